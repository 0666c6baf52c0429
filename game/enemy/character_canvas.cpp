#include "game/enemy/character_canvas.h"

#include "engine/scene/game_object.h"

namespace game {

void CharacterCanvas::ChangeHealthBar(float) {}
void CharacterCanvas::OnEnable() {}
void CharacterCanvas::OnLateUpdate() {}
void BuildCharacterCanvasTemplate(engine::GameObject& root) { root.AddComponent<CharacterCanvas>(); }

}  // namespace game
