// A linked GLSL ES 3.00 program and its uniforms by name.
//
// Build() compiles and links; on failure it answers false with the compiler's
// log and the program stays empty (Id() 0), so callers can fall back. Build is
// also three steps (StartCompile, StartLink, Finish): a driver works on a
// shader until its status is asked for, so starting every program before
// finishing any keeps one program's compile from stalling the next. The
// active uniforms are listed once at link time, so Location() and the setters
// are map lookups; setting a uniform the program does not declare does
// nothing. Setters act on the program in use: call Use() first. Needs a
// current context; destroy before the context goes.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/gl/gles.h"

namespace engine::gl {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;
  ShaderProgram(ShaderProgram&& other) noexcept;
  ShaderProgram& operator=(ShaderProgram&& other) noexcept;
  ~ShaderProgram();

  // Sources are whole GLSL ES 3.00 shaders, "#version 300 es" first. Attribute locations are the
  // shader's own (layout(location = N)).
  bool Build(std::string_view vertexSource, std::string_view fragmentSource, std::string& error);
  void StartCompile(std::string_view vertexSource, std::string_view fragmentSource);
  void StartLink();
  // Reads the statuses: true and the program ready, or false with Build's message.
  bool Finish(std::string& error);
  GLuint Id() const { return id_; }
  bool Valid() const { return id_ != 0; }
  void Use() const { glUseProgram(id_); }

  // -1 when the program declares no such active uniform.
  GLint Location(std::string_view name) const;
  bool Has(std::string_view name) const { return Location(name) >= 0; }

  void Set(std::string_view name, int value) const;
  void Set(std::string_view name, float value) const;
  void Set(std::string_view name, const glm::vec2& value) const;
  void Set(std::string_view name, const glm::vec3& value) const;
  void Set(std::string_view name, const glm::vec4& value) const;
  void Set(std::string_view name, const glm::mat3& value) const;
  void Set(std::string_view name, const glm::mat4& value) const;
  // Material properties: set whatever the shader declares under that name, converted to its type
  // (a float reaches an int or bool uniform rounded, a vector reaches a vec2/vec3 as its first components).
  void SetProperty(std::string_view name, float value) const;
  void SetProperty(std::string_view name, const glm::vec4& value) const;
  // Binds `texture` to texture unit `unit` and points the sampler uniform at it.
  void SetTexture(std::string_view name, int unit, GLuint texture, GLenum target = GL_TEXTURE_2D) const;

 private:
  void Release();
  void DropPending();

  struct Uniform {
    GLint location = -1;
    GLenum type = 0;
  };
  const Uniform* Find(std::string_view name) const;

  GLuint id_ = 0;
  GLuint vertex_ = 0, fragment_ = 0, linking_ = 0;  // between StartCompile and Finish
  std::map<std::string, Uniform, std::less<>> uniforms_;
};

// Lets the driver compile on threads of its own when it offers GL_KHR_parallel_shader_compile; once per context.
void AllowParallelShaderCompiles();

}  // namespace engine::gl
