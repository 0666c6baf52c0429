// BlackHoleSphere: tells the black hole's sphere material ("BlackHoleHorizon"
// shader) where its centre is, every frame. The material is shared: every
// renderer using it sees the same centre.
#pragma once

#include <string>

#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace game {

class BlackHoleSphere : public engine::Cloneable<BlackHoleSphere> {
 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  std::string mat;  // the mesh renderer's first shared material, looked up by name each frame
  engine::Transform* m_tansform = nullptr;
};

}  // namespace game
