// One run of the game: content, saved progress, analytics and the frame loop,
// set up from the command-line options. main() and the end-to-end tests use it.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "game/art/art_jobs.h"
#include "game/core/game_data.h"

namespace app {

class GameSession {
 public:
  // Reads the content and opens the data folder. On bad content answers nullptr with one line in `error`.
  // The art is made on worker threads meanwhile (open the window now); the first Runtime() waits for it.
  static std::unique_ptr<GameSession> Create(const Options& options, std::string& error);
  ~GameSession();

  engine::Runtime& Runtime();
  game::GameData& Data() { return *data_; }
  void SetInput(engine::input::Source* source) { runtime_->SetInputSource(source); }

  // The state a tester needs, as one JSON object: scene, level, money, phase, frames, analytics events.
  nlohmann::json State() const;

 private:
  GameSession() = default;
  std::unique_ptr<game::GameData> data_;
  std::unique_ptr<game::art::ArtJobs> art_;
  std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace app
