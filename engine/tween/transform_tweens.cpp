/*
 * Builds the tweens that drive a Transform's position, rotation and scale in world or local space.
 * Plain moves, turns and scales pass a getter, a setter and an end value to To, while looks and
 * jumps hand their own driver to detail::Play. A driver's Begin reads the start state once the
 * delay is over, then Show writes each eased step back. The callbacks refer to the Transform
 * without owning it, so each tween carries the owner's life token, which is checked before a step
 * runs.
 */
#include "engine/tween/transform_tweens.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/scene/game_object.h"

namespace engine::tween {
namespace {

std::shared_ptr<const Liveness> LifeOf(const Transform& t) { return t.gameObject().LifeToken(); }

// Callers name T themselves, since it cannot be deduced from a lambda passed as a PooledFunction.
template <class T>
Handle Tween(Transform& t, PooledFunction<T()> get, PooledFunction<void(T)> set, T end, float duration) {
  return To<T>(&t, LifeOf(t), std::move(get), std::move(set), end, duration);
}

class LookDriver final : public detail::Driver {
 public:
  LookDriver(Transform& t, glm::vec3 point) : t_(&t), point_(point) {}
  void Begin(const Value* from) override {
    start_ = from ? detail::StartValue<glm::quat>(*from, t_->Rotation()) : t_->Rotation();
    const glm::vec3 dir = point_ - t_->Position();
    // Closer than 1e-6 units (squared, 1e-12) there is no usable direction, so the start rotation
    // is held. LookRotation gets its default up, so any roll at the start is gone by the end.
    end_ = glm::dot(dir, dir) < 1e-12f ? start_ : LookRotation(dir);
  }
  void Show(float eased) override { t_->SetRotation(detail::Lerp(start_, end_, eased)); }

 private:
  Transform* t_;
  glm::vec3 point_;
  glm::quat start_{1, 0, 0, 0};
  glm::quat end_{1, 0, 0, 0};
};

class JumpDriver final : public detail::Driver {
 public:
  // A count of 0 or less leaves hops at 0, which makes a straight move without lift.
  JumpDriver(PooledFunction<glm::vec3()> get, PooledFunction<void(glm::vec3)> set, glm::vec3 end, float height,
             int count)
      : get_(std::move(get)), set_(std::move(set)), end_(end), height_(height), count_(std::max(0, count)) {}
  void Begin(const Value* from) override { start_ = from ? detail::StartValue<glm::vec3>(*from, get_()) : get_(); }
  void Show(float eased) override {
    // Each hop is a parabola over its share of the way: 0 at both ends, `height` at its middle.
    const float hops = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(count_);
    // With 2 hops, eased 0.25 gives hops 0.5 and phase 0.5, so lift = 4 * height * 0.25 = height;
    // eased 0.5 gives phase 0, the landing between hops.
    const float phase = hops - std::floor(hops);
    const float lift = eased >= 1.0f ? 0.0f : 4.0f * height_ * phase * (1.0f - phase);
    // Progress is not clamped here, so an ease that overshoots carries on along the straight line
    // with no lift.
    set_(detail::Lerp(start_, end_, eased) + glm::vec3(0.0f, lift, 0.0f));
  }

 private:
  PooledFunction<glm::vec3()> get_;
  PooledFunction<void(glm::vec3)> set_;
  glm::vec3 end_;
  float height_;
  int count_;
  glm::vec3 start_{0.0f};
};

Handle Jump(Transform& t, PooledFunction<glm::vec3()> get, PooledFunction<void(glm::vec3)> set, glm::vec3 end,
            float jumpHeight, int jumpCount, float duration) {
  return detail::Play(&t, LifeOf(t), duration,
                      std::make_unique<JumpDriver>(std::move(get), std::move(set), end, jumpHeight, jumpCount));
}

}  // namespace

Handle MoveTo(Transform& t, glm::vec3 end, float duration) {
  return Tween<glm::vec3>(
      t, [&t] { return t.Position(); }, [&t](glm::vec3 v) { t.SetPosition(v); }, end, duration);
}

Handle LocalMoveTo(Transform& t, glm::vec3 end, float duration) {
  return Tween<glm::vec3>(
      t, [&t] { return t.LocalPosition(); }, [&t](glm::vec3 v) { t.SetLocalPosition(v); }, end, duration);
}

Handle ScaleTo(Transform& t, glm::vec3 end, float duration) {
  return Tween<glm::vec3>(
      t, [&t] { return t.LocalScale(); }, [&t](glm::vec3 v) { t.SetLocalScale(v); }, end, duration);
}

Handle RotateTo(Transform& t, glm::vec3 eulerDegrees, float duration) {
  // Whole turns are lost in the quaternion: from 0, 270 degrees about Y turns 90 the other way.
  return RotateTo(t, QuatFromEuler(eulerDegrees), duration);
}

Handle RotateTo(Transform& t, glm::quat end, float duration) {
  return Tween<glm::quat>(
      t, [&t] { return t.Rotation(); }, [&t](glm::quat q) { t.SetRotation(q); }, end, duration);
}

Handle LocalRotateTo(Transform& t, glm::vec3 eulerDegrees, float duration) {
  return LocalRotateTo(t, QuatFromEuler(eulerDegrees), duration);
}

Handle LocalRotateTo(Transform& t, glm::quat end, float duration) {
  return Tween<glm::quat>(
      t, [&t] { return t.LocalRotation(); }, [&t](glm::quat q) { t.SetLocalRotation(q); }, end, duration);
}

Handle LookAt(Transform& t, glm::vec3 worldPoint, float duration) {
  return detail::Play(&t, LifeOf(t), duration, std::make_unique<LookDriver>(t, worldPoint));
}

Handle JumpTo(Transform& t, glm::vec3 end, float jumpHeight, int jumpCount, float duration) {
  return Jump(
      t, [&t] { return t.Position(); }, [&t](glm::vec3 v) { t.SetPosition(v); }, end, jumpHeight, jumpCount, duration);
}

Handle LocalJumpTo(Transform& t, glm::vec3 end, float jumpHeight, int jumpCount, float duration) {
  return Jump(
      t, [&t] { return t.LocalPosition(); }, [&t](glm::vec3 v) { t.SetLocalPosition(v); }, end, jumpHeight, jumpCount,
      duration);
}

}  // namespace engine::tween
