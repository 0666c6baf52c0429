/*
 * Gives the static channels their one definition, so senders and listeners across the program
 * share the same objects.
 */
#include "game/core/event_manager.h"

namespace game {

engine::EventChannel<> EventManager::LevelStarted;
engine::EventChannel<> EventManager::LevelEnded;
engine::EventChannel<> EventManager::OnPointerDown;
engine::EventChannel<> EventManager::OnPointerDrag;
engine::EventChannel<> EventManager::OnPointerUp;
engine::EventChannel<int> EventManager::SizeUp;

}  // namespace game
