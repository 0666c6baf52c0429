#include "app/game_session.h"

#include <cstdio>
#include <future>

#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/platform/analytics.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/haptics.h"
#include "engine/platform/sdl_setup.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "engine/render/icon_cache.h"
#include "game/art/art.h"
#include "game/core/game_manager.h"
#include "game/core/phase.h"
#include "game/core/prefs_keys.h"
#include "game/fx/sounds.h"
#include "game/level/level_scene_builder.h"
#include "game/meta/settings_panel.h"
#include "game/player/player.h"

namespace app {

std::unique_ptr<GameSession> GameSession::Create(const Options& options, std::string& error) {
  std::unique_ptr<GameSession> session(new GameSession());
  const std::filesystem::path dataDir = options.dataDir.empty() ? engine::DefaultDataDir() : options.dataDir;
  // Icons made from the models are kept beside the progress, so the next start reads them back.
  engine::icon::SetCacheFolder(dataDir / "icons");
  try {
    session->data_ = game::LoadGameData(options.contentDir);
    // Before the art workers and the store's thread start (SDL's first init may fork), after the content
    // checks (bad content stops the game before anything of SDL's is up).
    engine::platform::SetUpSdl();
    // Only what is drawn needs the art; a headless run without a picture starts without making it.
    if (!options.headless || !options.screenshotFile.empty()) session->art_ = game::StartArt(*session->data_->content);
  } catch (const game::ContentError& e) {
    error = std::string("content error: ") + e.what();
    return nullptr;
  }
  // Opening (or creating) the store is file work of tens of milliseconds: it runs while the sound device opens.
  auto store = std::async(std::launch::async, [&dataDir] { return engine::PreferenceStore::Open(dataDir); });
  engine::analytics::Open(dataDir);
  engine::haptics::Init();
  // A headless run has no one listening: SDL's "dummy" driver, unless SDL_AUDIODRIVER asks for another ("disk").
  engine::audio::Open({.driver = options.headless ? "dummy" : ""});
  engine::prefs::Install(store.get());
  if (options.level > 0) {
    const int was = engine::prefs::GetInt(game::keys::kLevel);
    engine::prefs::SetInt(game::keys::kLevel, options.level - 1);
    std::fprintf(stderr, "hopshot: --level %d: the saved level counter is now %d (it was %d)\n", options.level,
                 options.level - 1, was);
  }
  game::ApplySavedSettings();
  game::sounds::Load();
  engine::random::Seed(options.seed);
  engine::input::Reset();  // a new session starts with no key or finger down, whatever ran before it
  const float frameTime = options.headless ? 1.0f / 60.0f : 0.0f;
  session->runtime_ = std::make_unique<engine::Runtime>(game::MakeBuildList(*session->data_), frameTime);
  return session;
}

engine::Runtime& GameSession::Runtime() {
  if (art_) {
    art_->Finish();
    art_.reset();
  }
  return *runtime_;
}

GameSession::~GameSession() {
  art_.reset();      // the workers read the content
  runtime_.reset();  // unload the scene before the content it points at
  game::sounds::Unload();
  engine::audio::Close();
  engine::haptics::Shutdown();
  engine::analytics::Close();
}

nlohmann::json GameSession::State() const {
  nlohmann::json events = nlohmann::json::array();
  for (const auto& e : engine::analytics::SentThisRun())
    events.push_back({{"time", e.time}, {"event", e.event}, {"level", e.level}});
  nlohmann::json state = {
      {"scene", runtime_->Scenes().ActiveBuildIndex()},     {"level", engine::prefs::GetInt(game::keys::kLevel)},
      {"money", engine::prefs::GetInt(game::keys::kMoney)}, {"phase", game::CurrentPhase()},
      {"frames", runtime_->GetClock().State().frameCount},  {"analytics", events}};
  // Where the run left the hero, and the field it ran on (centred on the origin), for a tester without a picture.
  if (const game::GameManager* gm = game::GameManager::instance.Get(); gm && gm->player) {
    const glm::vec3 at = gm->player->transform().Position();
    state["hero"] = {at.x, at.y, at.z};
  }
  const int index = runtime_->Scenes().ActiveBuildIndex();
  const auto& levels = data_->content->levels;
  if (index >= 1 && index <= static_cast<int>(levels.size())) {
    const game::LevelDefinition& level = levels[static_cast<std::size_t>(index - 1)];
    state["field"] = {{"width", level.fieldWidth}, {"length", level.fieldLength}};
  }
  return state;
}

}  // namespace app
