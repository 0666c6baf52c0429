/*
 * Maps template names to builder functions and builds a template when it is first requested.
 * FindTemplate remembers the result in a static map, so later calls with that name return the same
 * object, while an unknown name creates nothing.
 */
#include "game/core/template_library.h"

#include <functional>
#include <map>

#include "engine/render/particle_system.h"
#include "engine/scene/templates.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/enemy/character_canvas.h"
#include "game/fx/effect_looks.h"
#include "game/ui/hud_widgets.h"

namespace game {
namespace {

using Builder = std::function<void(engine::GameObject&)>;

void Particles(engine::GameObject& o, float duration, void (*look)(engine::ParticleSystem&)) {
  auto& p = o.AddComponent<engine::ParticleSystem>();
  // The duration is set after the look, so it wins over one the look function may set.
  look(p);
  p.duration = duration;
}

// The local static is built on first use, so the table does not depend on the start-up order of
// other globals. std::less<> allows a lookup by string_view without making a string.
const std::map<std::string, Builder, std::less<>>& Builders() {
  static const std::map<std::string, Builder, std::less<>> builders = {
      {"HitParticle", [](engine::GameObject& o) { Particles(o, 0.6f, fx::HitBurst); }},
      {"DeathParticle", [](engine::GameObject& o) { Particles(o, 1.0f, fx::DeathBurst); }},
      {"PowerOnUi",
       [](engine::GameObject& o) {
         auto& rect = o.AddComponent<engine::ui::RectTransform>();
         rect.sizeDelta = {200.0f, 80.0f};
         auto& text = o.AddComponent<engine::ui::Text>();
         text.fontSize = 48;
         text.raycastTarget = false;
         text.color = {1.0f, 0.9f, 0.3f, 1.0f};
         text.outlineWidth = 3.0f;  // reads over the field
         o.AddComponent<PowerIncreaseUi>().powerText = &text;
       }},
      {"CharacterCanvas", BuildCharacterCanvasTemplate},
      {"Coin",
       [](engine::GameObject& o) {
         auto& rect = o.AddComponent<engine::ui::RectTransform>();
         rect.sizeDelta = {64.0f, 64.0f};
         o.AddComponent<engine::ui::Image>().sprite = "coin";
       }},
  };
  return builders;
}

}  // namespace

engine::GameObject* FindTemplate(std::string_view name) {
  static std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> built;
  // A reference whose object is gone reads as empty; the template is then built again and its
  // entry replaced.
  if (auto it = built.find(name); it != built.end() && it->second) return it->second.Get();
  auto builder = Builders().find(name);
  if (builder == Builders().end()) return nullptr;
  engine::GameObject& o = engine::TemplateStore().CreateObject(std::string(name));
  builder->second(o);
  built[std::string(name)] = engine::Ref<engine::GameObject>(o);
  return &o;
}

std::vector<std::string> TemplateNames() {
  // The map is sorted, so the names come out in alphabetical order, CharacterCanvas first.
  std::vector<std::string> names;
  for (const auto& [name, _] : Builders()) names.push_back(name);
  return names;
}

}  // namespace game
