// The one include of the OpenGL ES 3.0 API. Everything that calls GL includes
// this header instead of <GLES3/gl3.h>, so the API version is chosen once.
// GL calls need a current context (gl_context.h) on the calling thread.
//
// Draws and state changes go through counting wrappers, so the renderer's
// statistics see every call whichever file makes it (scene, shadows,
// interface) at the cost of an add.
#pragma once

#include <GLES3/gl3.h>

#include "engine/render/render_stats.h"

namespace engine::gl {

// Running totals since the last reset (Renderer resets them at each frame). Main thread only.
inline RenderStats counters;

inline std::int64_t Triangles(GLenum mode, GLsizei count, GLsizei instances) {
  std::int64_t perInstance = 0;
  if (mode == GL_TRIANGLES) perInstance = count / 3;
  if ((mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN) && count > 2) perInstance = count - 2;
  return perInstance * (instances > 0 ? instances : 0);
}

inline void CountedDrawArrays(GLenum mode, GLint first, GLsizei count) {
  ++counters.draws;
  counters.triangles += Triangles(mode, count, 1);
  glDrawArrays(mode, first, count);
}
inline void CountedDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances) {
  ++counters.draws;
  counters.triangles += Triangles(mode, count, instances);
  glDrawArraysInstanced(mode, first, count, instances);
}
inline void CountedDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  ++counters.draws;
  counters.triangles += Triangles(mode, count, 1);
  glDrawElements(mode, count, type, indices);
}
inline void CountedDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                         GLsizei instances) {
  ++counters.draws;
  counters.triangles += Triangles(mode, count, instances);
  glDrawElementsInstanced(mode, count, type, indices, instances);
}
inline void CountedDrawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type,
                                     const void* indices) {
  ++counters.draws;
  counters.triangles += Triangles(mode, count, 1);
  glDrawRangeElements(mode, start, end, count, type, indices);
}
inline void CountedUseProgram(GLuint program) {
  ++counters.programBinds;
  glUseProgram(program);
}
inline void CountedBindTexture(GLenum target, GLuint texture) {
  ++counters.textureBinds;
  glBindTexture(target, texture);
}
inline void CountedEnable(GLenum cap) {
  if (cap == GL_BLEND) ++counters.blendChanges;
  glEnable(cap);
}
inline void CountedDisable(GLenum cap) {
  if (cap == GL_BLEND) ++counters.blendChanges;
  glDisable(cap);
}
inline void CountedBlendFunc(GLenum source, GLenum destination) {
  ++counters.blendChanges;
  glBlendFunc(source, destination);
}
inline void CountedBlendFuncSeparate(GLenum sourceRgb, GLenum destinationRgb, GLenum sourceAlpha,
                                     GLenum destinationAlpha) {
  ++counters.blendChanges;
  glBlendFuncSeparate(sourceRgb, destinationRgb, sourceAlpha, destinationAlpha);
}
inline void CountedBlendEquation(GLenum mode) {
  ++counters.blendChanges;
  glBlendEquation(mode);
}
inline void CountedBlendEquationSeparate(GLenum modeRgb, GLenum modeAlpha) {
  ++counters.blendChanges;
  glBlendEquationSeparate(modeRgb, modeAlpha);
}
inline void CountedBindBuffer(GLenum target, GLuint buffer) {
  ++counters.bufferBinds;
  glBindBuffer(target, buffer);
}
inline void CountedBindVertexArray(GLuint array) {
  ++counters.bufferBinds;
  glBindVertexArray(array);
}
inline void CountedBindFramebuffer(GLenum target, GLuint framebuffer) {
  ++counters.bufferBinds;
  glBindFramebuffer(target, framebuffer);
}

}  // namespace engine::gl

// From here on the calls above reach GL through their counting wrapper.
#define glDrawArrays(...) ::engine::gl::CountedDrawArrays(__VA_ARGS__)
#define glDrawArraysInstanced(...) ::engine::gl::CountedDrawArraysInstanced(__VA_ARGS__)
#define glDrawElements(...) ::engine::gl::CountedDrawElements(__VA_ARGS__)
#define glDrawElementsInstanced(...) ::engine::gl::CountedDrawElementsInstanced(__VA_ARGS__)
#define glDrawRangeElements(...) ::engine::gl::CountedDrawRangeElements(__VA_ARGS__)
#define glUseProgram(...) ::engine::gl::CountedUseProgram(__VA_ARGS__)
#define glBindTexture(...) ::engine::gl::CountedBindTexture(__VA_ARGS__)
#define glEnable(...) ::engine::gl::CountedEnable(__VA_ARGS__)
#define glDisable(...) ::engine::gl::CountedDisable(__VA_ARGS__)
#define glBlendFunc(...) ::engine::gl::CountedBlendFunc(__VA_ARGS__)
#define glBlendFuncSeparate(...) ::engine::gl::CountedBlendFuncSeparate(__VA_ARGS__)
#define glBlendEquation(...) ::engine::gl::CountedBlendEquation(__VA_ARGS__)
#define glBlendEquationSeparate(...) ::engine::gl::CountedBlendEquationSeparate(__VA_ARGS__)
#define glBindBuffer(...) ::engine::gl::CountedBindBuffer(__VA_ARGS__)
#define glBindVertexArray(...) ::engine::gl::CountedBindVertexArray(__VA_ARGS__)
#define glBindFramebuffer(...) ::engine::gl::CountedBindFramebuffer(__VA_ARGS__)
