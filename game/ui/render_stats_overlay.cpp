/*
 * Shows the last frame's rendering counters as one line of text, switched by a key. The component
 * sits on a holder that stays active, while only the child label is shown and hidden, so the key
 * still works when the line is off.
 */
#include "game/ui/render_stats_overlay.h"

#include <string>

#include "engine/input/input.h"
#include "engine/render/render_stats.h"
#include "game/ui/ui_builder.h"

namespace game {
namespace {

// Inserts commas from the right: 1234567 becomes 1234,567 and then 1,234,567. The sign is added
// last, as counting it as a digit would turn -123 into -,123.
std::string Grouped(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return n < 0 ? "-" + digits : digits;
}

}  // namespace

std::string FormatRenderStats(int draws, long long triangles, int stateChanges) {
  return "draws " + Grouped(draws) + "  triangles " + Grouped(triangles) + "  state changes " + Grouped(stateChanges);
}

void RenderStatsOverlay::OnUpdate() {
  engine::ui::Text* text = label.Get();
  if (!text) return;
  engine::GameObject& shown = text->gameObject();
  // Checked before the visibility test, so the line is filled in the same frame it is switched on.
  if (engine::input::GetKeyDown(engine::input::Key::F3)) shown.SetActive(!shown.ActiveSelf());
  if (!shown.ActiveSelf()) return;
  const engine::RenderStats& stats = engine::LastFrameStats();
  std::string line = FormatRenderStats(stats.draws, stats.triangles, stats.StateChanges());
  // Only a changed text is laid out again.
  if (line != text->text) text->text = std::move(line);
}

void BuildRenderStatsOverlay(engine::Scene& scene, engine::Transform& canvasRoot) {
  using namespace ui_builder;
  engine::GameObject& holder = Node(scene, "RenderStatsOverlay", canvasRoot, kBottom, {0, 40}, {1040, 60});
  auto& overlay = holder.AddComponent<RenderStatsOverlay>();
  engine::GameObject& line = Node(scene, "RenderStatsText", holder.transform(), kCentre, {0, 0}, {1040, 60});
  overlay.label = &Label(line, "", 36, {0.6f, 1.0f, 0.6f, 1.0f});
  line.SetActive(false);
}

}  // namespace game
