#include "engine/anim/clips.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine::anim {

namespace {

constexpr float kTau = glm::two_pi<float>();

glm::quat AboutX(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }
glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

// 0 -> 1 -> 0 over [0, 1] with a quick rise and a slower fall: the shape of a hit or a kick.
float Kick(float u, float peakAt) {
  u = std::clamp(u, 0.0f, 1.0f);
  if (u < peakAt) return std::sin(0.5f * glm::pi<float>() * u / peakAt);
  const float fall = (u - peakAt) / (1.0f - peakAt);
  return 0.5f * (1.0f + std::cos(glm::pi<float>() * fall));
}

}  // namespace

Clip IdleClip() {
  Clip clip;
  clip.length = 3.0f;
  clip.loop = true;
  clip.sample = [](float t, Pose& pose) {
    const float breath = std::sin(kTau * t / 3.0f);
    pose[HumanBone::Chest].rotation = AboutX(-1.5f * breath);
    pose[HumanBone::Head].rotation = AboutX(1.0f * breath);
    pose[HumanBone::LeftUpperArm].rotation = AboutZ(-2.0f - 1.0f * breath);
    pose[HumanBone::RightUpperArm].rotation = AboutZ(2.0f + 1.0f * breath);
  };
  return clip;
}

Clip WalkClip() {
  Clip clip;
  clip.length = 1.0f;
  clip.loop = true;
  clip.sample = [](float t, Pose& pose) {
    const float phase = kTau * t;  // one full stride per second
    const float swing = std::sin(phase);
    // Knees bend most while the leg passes under the body and never over-straighten.
    const float leftKnee = std::max(0.0f, std::sin(phase + 0.5f * glm::pi<float>()));
    const float rightKnee = std::max(0.0f, -std::sin(phase + 0.5f * glm::pi<float>()));
    pose[HumanBone::LeftUpperLeg].rotation = AboutX(-25.0f * swing);
    pose[HumanBone::RightUpperLeg].rotation = AboutX(25.0f * swing);
    pose[HumanBone::LeftLowerLeg].rotation = AboutX(35.0f * leftKnee);
    pose[HumanBone::RightLowerLeg].rotation = AboutX(35.0f * rightKnee);
    // Arms swing against their own side's leg.
    pose[HumanBone::LeftUpperArm].rotation = AboutX(20.0f * swing);
    pose[HumanBone::RightUpperArm].rotation = AboutX(-20.0f * swing);
    pose[HumanBone::LeftLowerArm].rotation = AboutX(-15.0f - 10.0f * std::max(0.0f, -swing));
    pose[HumanBone::RightLowerArm].rotation = AboutX(-15.0f - 10.0f * std::max(0.0f, swing));
    // Two bobs per stride: lowest as the feet pass each other.
    pose[HumanBone::Hips].offset = glm::vec3(0.0f, 0.02f * std::cos(2.0f * phase), 0.0f);
    pose[HumanBone::Spine].rotation = AboutX(3.0f);
  };
  return clip;
}

Clip FlinchClip() {
  Clip clip;
  clip.length = 0.5f;
  clip.sample = [](float t, Pose& pose) {
    const float k = Kick(t / 0.5f, 0.2f);
    pose[HumanBone::Spine].rotation = AboutX(10.0f * k);
    pose[HumanBone::Chest].rotation = AboutX(12.0f * k);
    pose[HumanBone::Head].rotation = AboutX(15.0f * k);
    pose[HumanBone::LeftUpperArm].rotation = AboutZ(-15.0f * k);
    pose[HumanBone::RightUpperArm].rotation = AboutZ(15.0f * k);
    pose[HumanBone::Hips].offset = glm::vec3(0.0f, 0.0f, -0.05f * k);
  };
  return clip;
}

Clip RecoilClip() {
  Clip clip;
  clip.length = 0.3f;
  clip.sample = [](float t, Pose& pose) {
    const float k = Kick(t / 0.3f, 0.15f);
    // Arms held forward at the gun, kicked up by the shot.
    pose[HumanBone::RightUpperArm].rotation = AboutX(-70.0f - 12.0f * k);
    pose[HumanBone::LeftUpperArm].rotation = AboutX(-60.0f - 10.0f * k);
    pose[HumanBone::RightLowerArm].rotation = AboutX(-20.0f - 10.0f * k);
    pose[HumanBone::LeftLowerArm].rotation = AboutX(-30.0f - 8.0f * k);
    pose[HumanBone::Chest].rotation = AboutX(6.0f * k);
    pose[HumanBone::Head].rotation = AboutX(4.0f * k);
  };
  return clip;
}

Clip ReloadClip() {
  Clip clip;
  clip.length = 1.2f;
  clip.sample = [](float t, Pose& pose) {
    // In for the first half, a short hold at the gun, back out.
    const float u = t / 1.2f;
    const float in = 0.5f * (1.0f - std::cos(kTau * std::clamp(u, 0.0f, 1.0f)));
    pose[HumanBone::RightUpperArm].rotation = AboutX(-70.0f + 10.0f * in);
    pose[HumanBone::RightLowerArm].rotation = AboutX(-20.0f - 30.0f * in);
    pose[HumanBone::LeftUpperArm].rotation = AboutX(-60.0f + 25.0f * in) * AboutZ(20.0f * in);
    pose[HumanBone::LeftLowerArm].rotation = AboutX(-30.0f - 60.0f * in);
    pose[HumanBone::Chest].rotation = AboutX(-4.0f * in);
    pose[HumanBone::Head].rotation = AboutX(12.0f * in);
  };
  return clip;
}

}  // namespace engine::anim
