#include "engine/tween/shake.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/block_pool.h"
#include "engine/core/random.h"
#include "engine/scene/game_object.h"

namespace engine::tween {
namespace {

glm::vec3 RandomDirection() {
  for (;;) {
    const glm::vec3 p = random::InsideUnitSphere();
    if (glm::dot(p, p) > 1e-4f) return glm::normalize(p);
  }
}

// `dir` turned by `degrees` about a random axis square to it.
glm::vec3 Turn(const glm::vec3& dir, float degrees) {
  for (;;) {
    const glm::vec3 axis = glm::cross(dir, RandomDirection());
    if (glm::dot(axis, axis) > 1e-4f) return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)) * dir;
  }
}

// Offsets from the resting value; the caller adds them to what it shakes. The last offset is exactly zero.
class ShakeDriver final : public detail::Driver {
 public:
  using Capture = PooledFunction<void()>;
  using Apply = PooledFunction<void(const glm::vec3& offset)>;

  ShakeDriver(const ShakeParams& params, Capture capture, Apply apply)
      : params_(params), capture_(std::move(capture)), apply_(std::move(apply)) {}

  void Begin(const Value*) override {
    capture_();
    const int moves = std::max(1, static_cast<int>(std::lround(std::max(0, params_.vibrato) * params_.duration)));
    const float randomness = std::clamp(params_.randomness, 0.0f, 180.0f);
    // Each move heads roughly back the way the last one came, so the shake rattles about the rest point.
    glm::vec3 dir = RandomDirection();
    points_.clear();
    points_.reserve(static_cast<std::size_t>(moves));
    for (int i = 0; i < moves; ++i) {
      if (i > 0) dir = Turn(-dir, random::Range(0.0f, randomness));
      const float fade = params_.fadeOut ? static_cast<float>(moves - i) / static_cast<float>(moves) : 1.0f;
      points_.push_back(dir * params_.strength * fade);
    }
  }

  void Show(float eased) override {
    const float e = std::clamp(eased, 0.0f, 1.0f);
    if (e >= 1.0f || points_.empty()) {
      apply_(glm::vec3(0.0f));
      return;
    }
    // The path runs rest, point 0, ..., point n-1, rest, in equal steps.
    const float steps = e * static_cast<float>(points_.size() + 1);
    const std::size_t step = std::min(static_cast<std::size_t>(steps), points_.size());
    const glm::vec3 from = step == 0 ? glm::vec3(0.0f) : points_[step - 1];
    const glm::vec3 to = step < points_.size() ? points_[step] : glm::vec3(0.0f);
    glm::vec3 offset = detail::Lerp(from, to, steps - static_cast<float>(step));
    if (params_.snapping) offset = glm::round(offset);
    apply_(offset);
  }

 private:
  ShakeParams params_;
  Capture capture_;
  Apply apply_;
  std::vector<glm::vec3, pool::Allocator<glm::vec3>> points_;  // pooled: explosions shake things often
};

Handle Shake(Transform& t, const ShakeParams& params, ShakeDriver::Capture capture, ShakeDriver::Apply apply) {
  return detail::Play(&t, t.gameObject().LifeToken(), params.duration,
                      std::make_unique<ShakeDriver>(params, std::move(capture), std::move(apply)))
      .SetEase(Ease::Linear);
}

}  // namespace

Handle ShakePosition(Transform& t, const ShakeParams& params) {
  auto rest = std::allocate_shared<glm::vec3>(pool::Allocator<glm::vec3>());
  return Shake(
      t, params, [&t, rest] { *rest = t.LocalPosition(); },
      [&t, rest](const glm::vec3& offset) { t.SetLocalPosition(*rest + offset); });
}

Handle ShakeRotation(Transform& t, const ShakeParams& params) {
  struct Rest {
    glm::quat rotation;
    glm::vec3 euler;
  };
  auto rest = std::allocate_shared<Rest>(pool::Allocator<Rest>());
  return Shake(
      t, params,
      [&t, rest] {
        *rest = {t.LocalRotation(), t.LocalEulerAngles()};
      },
      [&t, rest](const glm::vec3& offset) {
        // Back at rest, set the very rotation it had rather than one rebuilt from angles.
        t.SetLocalRotation(offset == glm::vec3(0.0f) ? rest->rotation : QuatFromEuler(rest->euler + offset));
      });
}

Handle ShakeScale(Transform& t, const ShakeParams& params) {
  auto rest = std::allocate_shared<glm::vec3>(pool::Allocator<glm::vec3>());
  return Shake(
      t, params, [&t, rest] { *rest = t.LocalScale(); },
      [&t, rest](const glm::vec3& offset) { t.SetLocalScale(*rest + offset); });
}

}  // namespace engine::tween
