// The renderer's compiled programs by shader name (shader_sources.h), built on
// first use and rebuilt when a registered source changes. A name with no
// source, or a source that does not compile, falls back (to "Standard" for
// meshes, to "Hidden/Blit" for full-screen passes) with one log line per name.
// Needs the current context; destroy before the context goes.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/render/gl/shader_program.h"
#include "engine/render/material.h"

namespace engine {

class ShaderLibrary {
 public:
  enum class Use { Mesh, FullScreen };

  // Builds the built-in programs as one batch (all compiled, then all linked, then all checked); false with the
  // compiler's message when one fails.
  bool Init(std::string& error);
  // The program for `name`, or the fallback of `use` (never nullptr after a successful Init).
  const gl::ShaderProgram& Program(std::string_view name, Use use);
  const gl::ShaderProgram& Builtin(std::string_view name);

  // Sets the material's colour, texture and every named property the program declares, after the
  // defaults of the built-in properties (highlight, sky exponent, blend mode). Texture unit 0.
  static void ApplyMaterial(const gl::ShaderProgram& program, const Material& material);
  // A vertex array with no attributes, for passes whose vertex shader makes its own corners.
  GLuint EmptyVertexArray() const { return emptyArray_; }
  // Deletes every program; Init again before the next use.
  void Destroy();

 private:
  struct Compiled {
    gl::ShaderProgram program;
    std::uint64_t revision = 0;
    bool failed = false;
  };
  const gl::ShaderProgram* Build(std::string_view name);

  std::map<std::string, Compiled, std::less<>> programs_;
  std::set<std::string, std::less<>> reported_;
  GLuint emptyArray_ = 0;
};

}  // namespace engine
