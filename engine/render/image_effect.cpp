/*
 * Draws a source picture over a whole framebuffer through a material's shader. The overload of
 * Blit without arguments builds a material and goes through the other one, so both set the same GL
 * state and mark the pass as written. That state is left as it is on return.
 */
#include "engine/render/image_effect.h"

#include <glm/vec4.hpp>

#include "engine/render/material.h"
#include "engine/render/shader_library.h"

namespace engine {

void DrawFullScreenTriangle(GLuint emptyVertexArray) {
  glBindVertexArray(emptyVertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

ImagePass::ImagePass(ShaderLibrary& shaders, RenderImage source, GLuint destination)
    : shaders_(&shaders), source_(source), destination_(destination) {}

void ImagePass::Blit(const Material& material) {
  const gl::ShaderProgram& program = shaders_->Program(material.shader, ShaderLibrary::Use::FullScreen);
  glBindFramebuffer(GL_FRAMEBUFFER, destination_);
  glViewport(0, 0, source_.width, source_.height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  program.Use();
  ShaderLibrary::ApplyMaterial(program, material);
  program.SetTexture("_MainTex", 0, source_.texture);
  // Set after the material's own properties, so a vector of this name in the material cannot
  // replace it. A 200 x 100 source gives (0.005, 0.01, 200, 100).
  program.Set("_MainTex_TexelSize",
              glm::vec4(1.0f / static_cast<float>(source_.width), 1.0f / static_cast<float>(source_.height),
                        static_cast<float>(source_.width), static_cast<float>(source_.height)));
  DrawFullScreenTriangle(shaders_->EmptyVertexArray());
  written_ = true;
}

void ImagePass::Blit() {
  Material copy;
  copy.shader = "Hidden/Blit";
  Blit(copy);
}

}  // namespace engine
