// A developer line over the HUD with what the last frame asked of GL: draw
// calls, triangles and state changes (engine/render/render_stats.h). Key F3
// shows and hides it; hidden, it costs one key check a frame.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"

namespace game {

class RenderStatsOverlay : public engine::Cloneable<RenderStatsOverlay> {
 public:
  engine::Ref<engine::ui::Text> label;  // its object is shown only while the overlay is on

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(label); }

 protected:
  void OnUpdate() override;
};

// "draws 12  triangles 3,456  state changes 78"
std::string FormatRenderStats(int draws, long long triangles, int stateChanges);

// The overlay along the bottom of `canvasRoot`, hidden; build it last so it draws over the rest.
void BuildRenderStatsOverlay(engine::Scene& scene, engine::Transform& canvasRoot);

}  // namespace game
