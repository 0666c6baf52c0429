/*
 * Builds a GL program from two sources and sets its uniforms by name. The build has three stages,
 * StartCompile, StartLink and Finish, so that several programs can be started before the first is
 * waited for; Build runs them in a row. Until Finish succeeds the work sits in vertex_, fragment_
 * and linking_, and only then does id_ hold a program and uniforms_ its table. The setters look
 * names up in that table and write to the program in use, so this one must be made current before
 * they are called.
 */
#include "engine/render/gl/shader_program.h"

#include <EGL/egl.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

namespace engine::gl {
namespace {

// Does not ask for the compile status, since that query would wait for the compiler. The length is
// passed because the view need not end in a NUL.
GLuint StartCompile(GLenum kind, std::string_view source) {
  const GLuint shader = glCreateShader(kind);
  const GLchar* text = source.data();
  const GLint length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  return shader;
}

// Empty when the stage compiled; otherwise the compiler's message, "vertex shader: ..." or "fragment shader: ...".
std::string CompileError(GLenum kind, GLuint shader) {
  GLint ok = GL_FALSE;
  // This query waits for a compile still running in the background.
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return {};
  GLint logLength = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
  // At least one byte is kept so that GL has room for a terminator; c_str() below then cuts the
  // message at the first NUL.
  std::string log(static_cast<std::size_t>(logLength > 0 ? logLength : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  return std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.c_str();
}

bool HasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i)
    if (const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        e && std::strcmp(e, name) == 0)
      return true;
  return false;
}

}  // namespace

void AllowParallelShaderCompiles() {
  using MaxThreads = void (*)(GLuint);
  if (!HasExtension("GL_KHR_parallel_shader_compile")) return;
  if (auto set = reinterpret_cast<MaxThreads>(eglGetProcAddress("glMaxShaderCompilerThreadsKHR")))
    set(0xFFFFFFFFu);  // as many as the driver likes
}

// Goes through the assignment, which releases the old handles first, so the members must start out
// as zero.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept { *this = std::move(other); }

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  if (this != &other) {
    Release();
    // Each handle is zeroed in the source, so its destructor does not delete objects that now
    // belong here.
    id_ = std::exchange(other.id_, 0);
    vertex_ = std::exchange(other.vertex_, 0);
    fragment_ = std::exchange(other.fragment_, 0);
    linking_ = std::exchange(other.linking_, 0);
    uniforms_ = std::move(other.uniforms_);
    other.uniforms_.clear();
  }
  return *this;
}

ShaderProgram::~ShaderProgram() { Release(); }

// Frees both a build in progress and the finished program, and can be called repeatedly since the
// handles are zeroed.
void ShaderProgram::Release() {
  DropPending();
  if (id_) glDeleteProgram(id_);
  id_ = 0;
  uniforms_.clear();
}

bool ShaderProgram::Build(std::string_view vertexSource, std::string_view fragmentSource, std::string& error) {
  StartCompile(vertexSource, fragmentSource);
  StartLink();
  return Finish(error);
}

void ShaderProgram::StartCompile(std::string_view vertexSource, std::string_view fragmentSource) {
  // The previous program goes before the new compile begins, so a failed rebuild leaves no program
  // to fall back on.
  Release();
  vertex_ = engine::gl::StartCompile(GL_VERTEX_SHADER, vertexSource);
  fragment_ = engine::gl::StartCompile(GL_FRAGMENT_SHADER, fragmentSource);
}

void ShaderProgram::StartLink() {
  // A second call, or one without both shaders, does nothing. This lets Finish call it whether or
  // not the caller already has.
  if (!vertex_ || !fragment_ || linking_) return;
  linking_ = glCreateProgram();
  glAttachShader(linking_, vertex_);
  glAttachShader(linking_, fragment_);
  glLinkProgram(linking_);
}

void ShaderProgram::DropPending() {
  if (vertex_) glDeleteShader(vertex_);
  if (fragment_) glDeleteShader(fragment_);
  if (linking_) glDeleteProgram(linking_);
  vertex_ = fragment_ = linking_ = 0;
}

// Waits for the pending stages and publishes the program. The pending handles are gone on every
// return, so a second Finish without a new StartCompile answers false.
bool ShaderProgram::Finish(std::string& error) {
  if (!vertex_ || !fragment_) {
    DropPending();
    error = "nothing compiled: StartCompile first";
    return false;
  }
  // The compiler's message first: a link after a failed compile only says that it failed.
  error = CompileError(GL_VERTEX_SHADER, vertex_);
  if (error.empty()) error = CompileError(GL_FRAGMENT_SHADER, fragment_);
  if (!error.empty()) {
    DropPending();
    return false;
  }
  StartLink();
  // Taken out of linking_ before DropPending, which would otherwise delete the program just
  // linked. The shaders are still attached, so GL only marks them for deletion until the program
  // goes.
  const GLuint program = linking_;
  linking_ = 0;
  DropPending();  // the shaders go with the program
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
  // The maximum length counts the terminator and is 0 for a program without uniforms; one byte
  // keeps the buffer valid then.
  std::vector<GLchar> name(static_cast<std::size_t>(maxLength > 0 ? maxLength : 1));
  for (GLint i = 0; i < count; ++i) {
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), maxLength, &length, &size, &type, name.data());
    std::string uniform(name.data(), static_cast<std::size_t>(length));
    // Arrays are listed as "name[0]"; answer them by their plain name too.
    if (uniform.size() > 3 && uniform.compare(uniform.size() - 3, 3, "[0]") == 0) uniform.resize(uniform.size() - 3);
    // Uniforms inside a uniform block are listed as active but have no location, so they get -1
    // and are left out of the table.
    const GLint location = glGetUniformLocation(program, uniform.c_str());
    if (location >= 0) uniforms_.emplace(std::move(uniform), Uniform{location, type});
  }
  return true;
}

const ShaderProgram::Uniform* ShaderProgram::Find(std::string_view name) const {
  auto it = uniforms_.find(name);
  return it == uniforms_.end() ? nullptr : &it->second;
}

// Answers -1 for a name the program does not use, including uniforms the compiler removed.
GLint ShaderProgram::Location(std::string_view name) const {
  const Uniform* u = Find(name);
  return u ? u->location : -1;
}

// Converts the value to the type the shader declared, so the caller need not know it. An unknown
// name is ignored.
void ShaderProgram::SetProperty(std::string_view name, float value) const {
  const Uniform* u = Find(name);
  if (!u) return;
  switch (u->type) {
    case GL_FLOAT:
      glUniform1f(u->location, value);
      break;
    case GL_INT:
    case GL_BOOL:
      // GL rejects a float call on an int uniform, so the value is rounded: 1.6 sets 2, and for a
      // bool 0.4 sets false.
      glUniform1i(u->location, static_cast<GLint>(std::lround(value)));
      break;
    default:
      break;  // a sampler or a vector: not something a float can set
  }
}

// Narrower uniforms take the leading components: a vec2 gets x and y, and z and w are dropped.
// Integer uniforms and samplers are left alone.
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

// The Set overloads skip names the program lacks, so one caller can serve shaders that declare
// different uniforms. Unlike SetProperty they do not look at the declared type, so the argument
// has to match it.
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
  // Returning before the bind leaves the texture units untouched for a shader without this
  // sampler.
  if (l < 0) return;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(target, texture);
  // A sampler holds the number of its texture unit, not the texture's name: unit 1 binds on
  // GL_TEXTURE1 and stores 1. That unit stays active afterwards, so a later glBindTexture
  // elsewhere acts on it.
  glUniform1i(l, unit);
}

}  // namespace engine::gl
