/*
 * Builds the settings panel node by node on the HUD's canvas and wires the buttons and texts into
 * a SettingsPanel component. That component sits on a holder object beside the overlay, not on it,
 * so it goes on listening to the gear while the overlay is hidden. The gear belongs to the start
 * panel and the overlay to the canvas root; both must exist before the call, as they are used
 * without a check.
 */
#include "game/meta/settings_panel_builder.h"

#include <cmath>

#include "engine/render/sprite_library.h"
#include "game/art/painter.h"
#include "game/ui/ui_builder.h"

namespace game {

using namespace ui_builder;

namespace {

constexpr glm::vec4 kPanelTint{0.08f, 0.1f, 0.16f, 0.95f};
constexpr glm::vec4 kGold{1.0f, 0.83f, 0.2f, 1.0f};
constexpr const char* kGearSprite = "icon_gear";

// The gear picture, painted once beside the rest of the interface art (only where the art was made).
void RegisterGearIcon() {
  // "button_round" stands for the interface art as a whole: without it no gear is painted. The
  // second test keeps a later build from registering the gear again.
  if (!engine::FindSprite("button_round") || engine::FindSprite(kGearSprite)) return;
  constexpr int kSize = 128;
  const glm::vec2 c(0.5f * kSize);
  const art::Shape teeth = art::Star(c, 0.42f * kSize, 0.3f * kSize, 8);
  // The disc, of radius 0.33 * 128 = 42.24, joins the star first and the hole, of radius 0.13 *
  // 128 = 16.64, is cut last; in the other order the disc would fill the hole again.
  const art::Shape gear =
      art::Subtract(art::Union(teeth, art::Circle(c, 0.33f * kSize)), art::Circle(c, 0.13f * kSize));
  engine::Bitmap b(kSize, kSize);
  // The grown, translucent black shape goes down first, so the white gear covers its middle and
  // leaves a soft dark rim.
  art::Paint(b, art::Grow(gear, 0.04f * kSize), art::Solid({0.0f, 0.0f, 0.0f, 0.3f}), 0.05f * kSize);
  art::Paint(b, gear, art::Solid({1.0f, 1.0f, 1.0f, 1.0f}));
  engine::RegisterSprite(kGearSprite, std::move(b));
}

// Plain pointers to components the scene holds; the struct only carries them from SwitchRow to the
// builder.
struct Switch {
  engine::ui::Button* button;
  engine::ui::Text* state;
};

Switch SwitchRow(engine::Scene& scene, engine::Transform& box, const char* name, const char* caption, float y) {
  Label(Node(scene, std::string(name) + "Caption", box, kCentre, {-170, y}, {360, 110}), caption, 60);
  auto& button = Button(scene, Node(scene, std::string(name) + "Switch", box, kCentre, {200, y}, {280, 120}),
                        SettingsPanel::kOnLook, std::string(SettingsPanel::kOn), 56);
  // Relies on Button naming its text child "Caption". The result of Find is used unchecked, so the
  // two names must stay the same.
  auto* state = button.transform().Find("Caption")->gameObject().GetComponent<engine::ui::Text>();
  return {&button, state};
}

}  // namespace

engine::Ref<SettingsPanel> BuildSettingsPanel(engine::Scene& scene, const Hud& hud) {
  RegisterGearIcon();
  engine::Transform& root = hud.canvasObject->transform();
  engine::GameObject& holder = scene.CreateObject("Settings", &root);
  auto& settings = holder.AddComponent<SettingsPanel>();

  // Across from the restart button, below the level's labels.
  engine::GameObject& gearNode =
      Node(scene, "SettingsButton", hud.startPanel->transform(), kTopLeft, {80, -330}, {110, 110});
  settings.gearButton = &Button(scene, gearNode, "button_round", "", 40);
  gearNode.transform().Find("Caption")->gameObject().SetActive(false);
  // The picture gives up the pointer, so a tap on the gear reaches the round button beneath it.
  Picture(Node(scene, "GearIcon", gearNode.transform(), kCentre, {0, 4}, {80, 80}), kGearSprite).raycastTarget = false;

  // Over everything on the canvas: the dim backdrop takes every tap meant for what lies under it.
  engine::GameObject& panel = Fill(scene, "SettingsPanel", root);
  Picture(panel, "dim", {0, 0, 0, 0.6f});
  engine::GameObject& box = Node(scene, "SettingsBox", panel.transform(), kCentre, {0, 0}, {860, 760});
  Picture(box, "panel", kPanelTint);
  Label(Node(scene, "SettingsTitle", box.transform(), kTop, {0, -100}, {700, 120}), "SETTINGS", 76, kGold);
  // Both rows are built with the ON look whatever is saved; SettingsPanel::Open refreshes them
  // before the overlay appears.
  const Switch sound = SwitchRow(scene, box.transform(), "Sound", "SOUND", 110);
  const Switch haptics = SwitchRow(scene, box.transform(), "Haptics", "HAPTICS", -60);
  settings.soundButton = sound.button;
  settings.soundText = sound.state;
  settings.hapticsButton = haptics.button;
  settings.hapticsText = haptics.state;
  settings.closeButton = &Button(scene, Node(scene, "SettingsClose", box.transform(), kBottom, {0, 110}, {380, 130}),
                                 "button_blue", "CLOSE", 56);
  settings.panel = &panel;
  panel.SetActive(false);
  return &settings;
}

}  // namespace game
