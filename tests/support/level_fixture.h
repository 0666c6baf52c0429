// A real game run for tests: the shipped content (or a given folder), an
// in-memory preference store, the scene list the executable uses and a fixed
// frame time of 1/60 s. Input goes through a queue, as a finger would.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/platform/analytics.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_data.h"
#include "game/level/level_scene_builder.h"
#include "support/scene_test.h"

namespace testing_support {

// Events pushed now reach the game on the next frame.
class QueueSource : public engine::input::Source {
 public:
  void Push(const engine::input::Event& e) { pending_.push_back(e); }
  void Poll(long long, std::vector<engine::input::Event>& out) override {
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
  }

 private:
  std::vector<engine::input::Event> pending_;
};

class LevelFixture : public SceneTest {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    SceneTest::SetUp();
    engine::analytics::ResetForTests();
    engine::haptics::ResetCount();
    engine::input::Reset();
  }

  // Loads the game from a content folder (default: the shipped one) without starting it.
  void LoadGame(const std::filesystem::path& content = HOPSHOT_CONTENT_DIR) {
    data = game::LoadGameData(content);
    runtime = std::make_unique<engine::Runtime>(game::MakeBuildList(*data), kFrame);
    runtime->SetInputSource(&input);
  }
  // Boots as the executable does: the boot scene picks the level scene at the end of the first frame.
  void Boot() {
    if (!runtime) LoadGame();
    runtime->Start(0);
    runtime->Frame();
  }
  // Loads one level scene directly.
  void StartLevelScene(int buildIndex) {
    if (!runtime) LoadGame();
    runtime->Start(buildIndex);
  }
  void Frames(long long n) { runtime->RunFrames(n); }
  void Seconds(double s) { runtime->RunFrames(static_cast<long long>(std::llround(s * 60.0))); }
  int ActiveScene() const { return runtime->Scenes().ActiveBuildIndex(); }

  engine::GameObject* Find(std::string_view name) const {
    return runtime->ActiveScene() ? runtime->ActiveScene()->FindByName(name) : nullptr;
  }
  // Taps the centre of an active interface element (down this frame, up the next), as a finger would.
  void Tap(std::string_view name) {
    engine::GameObject* o = Find(name);
    ASSERT_NE(o, nullptr) << "no active object named " << name;
    const auto* rect = o->GetComponent<engine::ui::RectTransform>();
    ASSERT_NE(rect, nullptr) << name << " is not an interface element";
    const glm::vec2 at = rect->ScreenRect().Center();
    input.Push({engine::input::Event::Type::PointerDown, engine::input::Key::Unknown, at});
    Frames(1);
    input.Push({engine::input::Event::Type::PointerUp, engine::input::Key::Unknown, at});
    Frames(1);
  }
  void PressKey(engine::input::Key key) {
    input.Push({engine::input::Event::Type::KeyDown, key, {}});
    Frames(1);
    input.Push({engine::input::Event::Type::KeyUp, key, {}});
    Frames(1);
  }

  QueueSource input;
  std::unique_ptr<game::GameData> data;
};

}  // namespace testing_support
