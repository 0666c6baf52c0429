/*
 * Turns shader source text into linked GL programs and hands them to the passes by name. Init
 * compiles the built-ins as a batch and has to succeed before Program or Builtin is called, since
 * both may end in a lookup that expects a built-in to be present. Program goes through Build,
 * which compares its stored revision with the one in the source table and recompiles when they
 * differ; when no usable program comes out, a built-in takes its place. Programs live in the map,
 * so references given out end with Destroy.
 */
#include "engine/render/shader_library.h"

#include "engine/core/log.h"
#include "engine/render/gl/texture_cache.h"
#include "engine/render/shader_sources.h"

namespace engine {
namespace {

// The compiler's log runs over several lines; the log keeps one per fault.
std::string OneLine(std::string text) {
  // Each line break turns into a space and the trailing ones are cut: "a\nb\n" becomes "a b".
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

bool ShaderLibrary::Init(std::string& error) {
  // The guard keeps a repeated Init from creating a second array and losing the first.
  if (!emptyArray_) glGenVertexArrays(1, &emptyArray_);
  gl::AllowParallelShaderCompiles();
  static constexpr const char* kBuiltins[] = {"Standard",        "Unlit",
                                              "Skybox",          "Particle",
                                              "Trail",           "Hidden/ShadowDepth",
                                              "Hidden/Blit",     "Hidden/MeshParticle",
                                              "Hidden/MeshTrail"};
  // Every stage compiled, then every program linked, then the statuses read: no program waits on another.
  for (const char* name : kBuiltins) {
    const ShaderSource* source = FindShaderSource(name);
    if (!source) {
      error = std::string("shader ") + name + ": no source";
      return false;
    }
    programs_[name].program.StartCompile(source->vertex, source->fragment);
  }
  for (const char* name : kBuiltins) programs_[name].program.StartLink();
  for (const char* name : kBuiltins) {
    Compiled& compiled = programs_[name];
    std::string message;
    if (!compiled.program.Finish(message)) {
      error = std::string("shader ") + name + ": " + OneLine(std::move(message));
      for (const char* other : kBuiltins) programs_[other].program = gl::ShaderProgram{};  // drops what is pending
      return false;
    }
    // Stamping the revision makes a later Build of this name find it up to date and skip
    // compiling.
    compiled.revision = ShaderSourceRevision(name);
  }
  return true;
}

void ShaderLibrary::Destroy() {
  programs_.clear();
  if (emptyArray_) glDeleteVertexArrays(1, &emptyArray_);
  emptyArray_ = 0;
}

// Returns nullptr for a name without source or one whose current source failed. A new entry starts
// at revision 0 while stored sources start at 1, so the first call compiles.
const gl::ShaderProgram* ShaderLibrary::Build(std::string_view name) {
  const ShaderSource* source = FindShaderSource(name);
  if (!source) return nullptr;
  const std::uint64_t revision = ShaderSourceRevision(name);
  auto it = programs_.find(name);
  if (it == programs_.end()) it = programs_.emplace(std::string(name), Compiled{}).first;
  Compiled& compiled = it->second;
  if (compiled.revision != revision) {
    // Stored before the attempt, so a source that fails is tried and logged once per revision, not
    // on each draw.
    compiled.revision = revision;
    std::string error;
    compiled.failed = !compiled.program.Build(source->vertex, source->fragment, error);
    if (compiled.failed) {
      log::Error("render", "shader \"" + std::string(name) + "\" does not build: " + OneLine(std::move(error)) +
                               "; what uses it is drawn with the built-in fallback");
    }
  }
  return compiled.failed ? nullptr : &compiled.program;
}

// The lookup is not checked: `name` must be one that Init has put in the map.
const gl::ShaderProgram& ShaderLibrary::Builtin(std::string_view name) { return programs_.find(name)->second.program; }

const gl::ShaderProgram& ShaderLibrary::Program(std::string_view name, Use use) {
  const char* fallback = use == Use::Mesh ? "Standard" : "Hidden/Blit";
  // These two redirects come before the kind test, which would otherwise reject both names for
  // meshes.
  if (use == Use::Mesh && name == "Particle") return Builtin("Hidden/MeshParticle");
  if (use == Use::Mesh && name == "Trail") return Builtin("Hidden/MeshTrail");
  // Built-ins made for another kind of pass have the wrong vertex shader for this one.
  const bool wrongKind =
      IsBuiltInShader(name) && (use == Use::Mesh ? name != "Standard" && name != "Unlit" : name != "Hidden/Blit");
  if (!wrongKind)
    if (const gl::ShaderProgram* program = Build(name)) return *program;
  // A source that exists but does not compile was already logged by Build, so only a wrong kind or
  // an unknown name warns here.
  if (reported_.emplace(name).second && (wrongKind || !FindShaderSource(name)))
    log::Warn("render", (wrongKind ? "shader \"" : "unknown shader \"") + std::string(name) +
                            (wrongKind ? "\" cannot draw here" : "\"") + ": drawn as " + fallback);
  return Builtin(fallback);
}

void ShaderLibrary::ApplyMaterial(const gl::ShaderProgram& program, const Material& material) {
  // Uniforms keep their values in the program from one material to the next, so the defaults are
  // written each time; the loops below then add what the material names.
  program.SetProperty("_Glossiness", material.GetFloat("_Glossiness", 0.25f));
  program.SetProperty("_Shininess", material.GetFloat("_Shininess", 24.0f));
  program.SetProperty("_Exponent", material.GetFloat("_Exponent", 0.7f));
  program.SetProperty("_Blend", material.GetFloat("_Blend", 0.0f));
  for (const auto& [name, value] : material.floats) program.SetProperty(name, value);
  for (const auto& [name, value] : material.vectors) program.SetProperty(name, value);
  program.Set("_Color", material.color);
  program.Set("uHasTexture", material.texture.empty() ? 0.0f : 1.0f);
  program.SetTexture("_MainTex", 0, gl::SpriteTexture(material.texture));
}

}  // namespace engine
