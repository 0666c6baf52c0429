#include "game/ui/start_screen.h"

#include "game/ui/canvas_manager.h"

namespace game {

void StartScreen::OnEnable() {
  if (startButton) startButton->onClick.AddListener<&StartScreen::Begin>(*this);
}

void StartScreen::OnDisable() {
  if (startButton) startButton->onClick.RemoveListener<&StartScreen::Begin>(*this);
}

void StartScreen::Begin() {
  CanvasManager* canvas = CanvasManager::instance.Get();
  gameObject().SetActive(false);  // the start screen, upgrade panel included, goes away for the level
  if (canvas) canvas->StartTheGame();
}

}  // namespace game
