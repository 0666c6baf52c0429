// One content file replaced by the fuzzer's bytes, the rest as shipped; then
// loaded the way the game starts: read and checked, and when that passes, a
// level scene built and run for a few frames. A refusal must be ContentError;
// any other exception escaping, a crash or a sanitizer report is a fault.
//
// HOPSHOT_FUZZ_FILE names the file (relative to the content folder). The
// scene played is the one made from that file, or the first level.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/analytics.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"
#include "game/core/content.h"
#include "game/core/game_data.h"
#include "game/level/level_scene_builder.h"
#include "json_mutator.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFramesPlayed = 20;

const fs::path& ContentCopy() {
  static const fs::path root = [] {
    const fs::path r = fuzz::ScratchRoot() / "content";
    fs::copy(HOPSHOT_CONTENT_DIR, r, fs::copy_options::recursive);
    return r;
  }();
  return root;
}

void Play(game::GameData& data) {
  int buildIndex = 1;
  for (std::size_t i = 0; i < data.content->levels.size(); ++i)
    if (data.content->levels[i].file == HOPSHOT_FUZZ_FILE) buildIndex = static_cast<int>(i) + 1;
  engine::prefs::Install(engine::PreferenceStore::InMemory());
  engine::tween::KillAll();
  engine::random::Seed(1);
  {
    engine::Runtime runtime(game::MakeBuildList(data), 1.0f / 60.0f);
    runtime.Start(buildIndex);
    runtime.RunFrames(kFramesPlayed);
  }
  engine::tween::KillAll();
  engine::analytics::ResetForTests();
}

// HOPSHOT_FUZZ_LOG=1: show the log lines and each refusal.
const bool kShowLog = std::getenv("HOPSHOT_FUZZ_LOG") != nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::SetEcho(kShowLog);
  ContentCopy();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile(ContentCopy() / HOPSHOT_FUZZ_FILE, data, size);
  engine::log::Clear();
  std::unique_ptr<game::GameData> loaded;
  try {
    loaded = game::LoadGameData(ContentCopy());
  } catch (const game::ContentError& e) {
    if (kShowLog) std::fprintf(stderr, "refused: %s\n", e.what());
    return 0;
  }
  Play(*loaded);
  return 0;
}
