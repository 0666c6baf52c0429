// Full-screen image effects: what runs after a camera has rendered.
//
// A component on a camera's object that also derives from ImageEffect (e.g.
// `class Lens : public Cloneable<Lens>, public ImageEffect`) gets the camera's
// picture as a texture and draws the output into the destination, usually
// with one Blit through a material whose shader is a full-screen shader
// (shader_sources.h). Effects run in component order, each one's output the
// next one's source; an effect that draws nothing passes its source through
// unchanged. A camera with no enabled effect draws straight to its target.
// OnRenderImage runs inside Renderer::RenderScene on the main thread.
#pragma once

#include "engine/render/gl/gles.h"

namespace engine {

class Camera;
class ShaderLibrary;
struct Material;

struct RenderImage {
  GLuint texture = 0;
  int width = 0;
  int height = 0;
};

class ImagePass {
 public:
  // Made by the renderer: `destination` is a framebuffer of the source's size.
  ImagePass(ShaderLibrary& shaders, RenderImage source, GLuint destination);

  const RenderImage& Source() const { return source_; }
  // Draws the source through the material's shader over the whole destination: "_MainTex" is the source,
  // "_MainTex_TexelSize" (1 / w, 1 / h, w, h), and every material property its uniform of that name.
  void Blit(const Material& material);
  // Copies the source unchanged.
  void Blit();
  bool Written() const { return written_; }

 private:
  ShaderLibrary* shaders_;
  RenderImage source_;
  GLuint destination_;
  bool written_ = false;
};

class ImageEffect {
 public:
  virtual ~ImageEffect() = default;
  virtual void OnRenderImage(const Camera& camera, ImagePass& pass) = 0;
};

// One full-screen triangle over the bound framebuffer with the program in use; the vertex shader makes the
// corners from gl_VertexID (GL ES still wants a vertex array bound: ShaderLibrary::EmptyVertexArray).
void DrawFullScreenTriangle(GLuint emptyVertexArray);

}  // namespace engine
