/*
 * Keeps the matrices of a pass's instances in one GL buffer and points vertex attributes at a
 * slice of it. Upload must come before BindFrom, since it creates the buffer. Each attribute
 * remembers the buffer bound when its pointer was set, so unbinding afterwards does no harm.
 */
#include "engine/render/instance_buffer.h"

#include <cstdint>

namespace engine {

void InstanceBuffer::Upload(const std::vector<InstanceData>& instances) {
  if (!buffer_) glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const std::size_t bytes = instances.size() * sizeof(InstanceData);
  // Bytes, doubled so that small growth keeps the size: 1000 bytes reserve 2000, and a later 1500
  // still fit.
  if (bytes > capacity_) capacity_ = bytes * 2;
  // A fresh store each time: the draws still reading the old contents never hold this upload up.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void InstanceBuffer::BindFrom(std::size_t first) const {
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // The slice's start goes into the attribute offsets, so a run's draw can count its instances
  // from 0.
  const std::size_t base = first * sizeof(InstanceData);
  for (GLuint column = 0; column < 4; ++column) {
    const GLuint location = 4 + column;
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<const void*>(base + column * sizeof(glm::vec4)));
    // Divisor 1 steps the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(location, 1);
  }
  for (GLuint column = 0; column < 3; ++column) {
    const GLuint location = 8 + column;
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(
        location, 3, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
        reinterpret_cast<const void*>(base + offsetof(InstanceData, normalMatrix) + column * sizeof(glm::vec3)));
    glVertexAttribDivisor(location, 1);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void InstanceBuffer::Destroy() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
  buffer_ = 0;
  capacity_ = 0;
}

}  // namespace engine
