#include "engine/render/gl/shader_program.h"

#include <cmath>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

namespace engine::gl {
namespace {

GLuint Compile(GLenum kind, std::string_view source, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  const GLchar* text = source.data();
  const GLint length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint logLength = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
  std::string log(static_cast<std::size_t>(logLength > 0 ? logLength : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.c_str();
  glDeleteShader(shader);
  return 0;
}

}  // namespace

ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept : id_(other.id_), uniforms_(std::move(other.uniforms_)) {
  other.id_ = 0;
}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  if (this != &other) {
    Release();
    id_ = other.id_;
    uniforms_ = std::move(other.uniforms_);
    other.id_ = 0;
  }
  return *this;
}

ShaderProgram::~ShaderProgram() { Release(); }

void ShaderProgram::Release() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
  uniforms_.clear();
}

bool ShaderProgram::Build(std::string_view vertexSource, std::string_view fragmentSource, std::string& error) {
  Release();
  const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vertex) return false;
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fragment) {
    glDeleteShader(vertex);
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint logLength = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    std::string log(static_cast<std::size_t>(logLength > 0 ? logLength : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("link: ") + log.c_str();
    glDeleteProgram(program);
    return false;
  }
  id_ = program;
  GLint count = 0, maxLength = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
  std::vector<GLchar> name(static_cast<std::size_t>(maxLength > 0 ? maxLength : 1));
  for (GLint i = 0; i < count; ++i) {
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), maxLength, &length, &size, &type, name.data());
    std::string uniform(name.data(), static_cast<std::size_t>(length));
    // Arrays are listed as "name[0]"; answer them by their plain name too.
    if (uniform.size() > 3 && uniform.compare(uniform.size() - 3, 3, "[0]") == 0) uniform.resize(uniform.size() - 3);
    const GLint location = glGetUniformLocation(program, uniform.c_str());
    if (location >= 0) uniforms_.emplace(std::move(uniform), Uniform{location, type});
  }
  return true;
}

const ShaderProgram::Uniform* ShaderProgram::Find(std::string_view name) const {
  auto it = uniforms_.find(name);
  return it == uniforms_.end() ? nullptr : &it->second;
}

GLint ShaderProgram::Location(std::string_view name) const {
  const Uniform* u = Find(name);
  return u ? u->location : -1;
}

void ShaderProgram::SetProperty(std::string_view name, float value) const {
  const Uniform* u = Find(name);
  if (!u) return;
  switch (u->type) {
    case GL_FLOAT:
      glUniform1f(u->location, value);
      break;
    case GL_INT:
    case GL_BOOL:
      glUniform1i(u->location, static_cast<GLint>(std::lround(value)));
      break;
    default:
      break;  // a sampler or a vector: not something a float can set
  }
}

void ShaderProgram::SetProperty(std::string_view name, const glm::vec4& value) const {
  const Uniform* u = Find(name);
  if (!u) return;
  switch (u->type) {
    case GL_FLOAT:
      glUniform1f(u->location, value.x);
      break;
    case GL_FLOAT_VEC2:
      glUniform2f(u->location, value.x, value.y);
      break;
    case GL_FLOAT_VEC3:
      glUniform3f(u->location, value.x, value.y, value.z);
      break;
    case GL_FLOAT_VEC4:
      glUniform4fv(u->location, 1, glm::value_ptr(value));
      break;
    default:
      break;
  }
}

void ShaderProgram::Set(std::string_view name, int value) const {
  if (const GLint l = Location(name); l >= 0) glUniform1i(l, value);
}
void ShaderProgram::Set(std::string_view name, float value) const {
  if (const GLint l = Location(name); l >= 0) glUniform1f(l, value);
}
void ShaderProgram::Set(std::string_view name, const glm::vec2& value) const {
  if (const GLint l = Location(name); l >= 0) glUniform2fv(l, 1, glm::value_ptr(value));
}
void ShaderProgram::Set(std::string_view name, const glm::vec3& value) const {
  if (const GLint l = Location(name); l >= 0) glUniform3fv(l, 1, glm::value_ptr(value));
}
void ShaderProgram::Set(std::string_view name, const glm::vec4& value) const {
  if (const GLint l = Location(name); l >= 0) glUniform4fv(l, 1, glm::value_ptr(value));
}
void ShaderProgram::Set(std::string_view name, const glm::mat3& value) const {
  if (const GLint l = Location(name); l >= 0) glUniformMatrix3fv(l, 1, GL_FALSE, glm::value_ptr(value));
}
void ShaderProgram::Set(std::string_view name, const glm::mat4& value) const {
  if (const GLint l = Location(name); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(value));
}

void ShaderProgram::SetTexture(std::string_view name, int unit, GLuint texture, GLenum target) const {
  const GLint l = Location(name);
  if (l < 0) return;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(target, texture);
  glUniform1i(l, unit);
}

}  // namespace engine::gl
