// hopshot: the game. See README.md for the options.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/display.h"
#include "app/game_session.h"
#include "app/options.h"
#include "app/sdl_input.h"
#include "engine/core/application.h"
#include "engine/core/clock.h"
#include "engine/input/scripted_source.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/prefs.h"
#include "game/bot/autoplay.h"

namespace {

// Failures to open the display or save the screenshot exit with 1 instead of these codes.
constexpr int kUsageError = 64;
constexpr int kContentError = 65;

std::optional<engine::input::ScriptedSource> LoadReplay(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file.string() + ": cannot read the replay file";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return engine::input::ScriptedSource::Parse(text.str(), file.string(), error);
}

// Several sources at once: a replay and the bot, say.
class CombinedSource : public engine::input::Source {
 public:
  // Keeps the bare pointer without owning it, so a source must outlive the last Poll(). Events
  // reach the game in the order the sources were added.
  void Add(engine::input::Source* s) {
    if (s) sources_.push_back(s);
  }
  void Poll(long long frame, std::vector<engine::input::Event>& out) override {
    for (auto* s : sources_) s->Poll(frame, out);
  }

 private:
  std::vector<engine::input::Source*> sources_;
};

// Converts --seconds at 60 frames a second, the same rate as the fixed 1/60 s step of a headless
// run: 2.5 s gives 150 frames, and 0.01 s rounds 0.6 up to 1. The -1 at the end means neither
// option was given, which ParseOptions() refuses for a headless run.
long long FramesToRun(const app::Options& options) {
  if (options.frames >= 0) return options.frames;
  if (options.seconds >= 0.0) return static_cast<long long>(std::llround(options.seconds * 60.0));
  return -1;
}

int SaveScreenshot(const app::Display& display, const app::Options& options) {
  if (options.screenshotFile.empty()) return 0;
  std::string error;
  if (!display.SaveScreenshot(options.screenshotFile, error)) {
    std::fprintf(stderr, "hopshot: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

int RunHeadless(app::GameSession& session, const app::Options& options) {
  const long long frames = FramesToRun(options);
  std::unique_ptr<app::Display> display;
  long long frame = 0;
  if (!options.screenshotFile.empty()) {
    std::string error;
    // Opened before the first Runtime() call, which waits for the art workers, so the two jobs
    // overlap.
    display = app::Display::OpenHeadless(options.width, options.height, error);
    if (!display) {
      std::fprintf(stderr, "hopshot: %s\n", error.c_str());
      return 1;
    }
    session.Runtime().SetDrawHook([&](engine::Scene& scene, float dt) {
      // Counts from 1, so with 3 frames the third call both draws and keeps, and the first two
      // only advance the effects. With --frames 0 no call matches, nothing is kept, and a
      // requested screenshot ends in exit code 1.
      const bool last = ++frame == frames;
      display->Frame(scene, dt, last, last);
    });
  }
  session.Runtime().Start(0);
  session.Runtime().RunFrames(frames);
  // The hook refers to locals of this function, and the session outlives them, so it is taken off
  // before returning.
  session.Runtime().SetDrawHook(nullptr);
  engine::prefs::Store().WaitUntilSaved();  // the state line reports what is on disk
  std::printf("%s\n", session.State().dump().c_str());
  return display ? SaveScreenshot(*display, options) : 0;
}

int RunWindowed(app::GameSession& session, const app::Options& options, CombinedSource& input) {
  std::string error;
  auto display = app::Display::OpenWindow(options.width, options.height, error);
  if (!display) {
    std::fprintf(stderr, "hopshot: %s\n", error.c_str());
    return 1;
  }
  app::SdlInput window(display->Window());
  input.Add(&window);
  // A bounded run (--frames, or --seconds of the game clock) ends by itself, as the window test under Xvfb needs.
  const bool bounded = options.frames >= 0 || options.seconds >= 0.0;
  long long frame = 0;
  // With --frames 0 the loop below is not entered at all. With --seconds 0 it is, because `done`
  // is worked out only inside the hook.
  bool done = options.frames == 0;
  session.Runtime().SetDrawHook([&](engine::Scene& scene, float dt) {
    ++frame;
    // Decided before Display::Frame() so that the last frame is known while it can still be kept.
    // ParseOptions() lets through only one of the two limits, so these lines do not overwrite each
    // other.
    if (options.frames >= 0) done = frame >= options.frames;
    if (options.seconds >= 0.0) done = engine::Time().time >= options.seconds;
    display->Frame(scene, dt, true, done && !options.screenshotFile.empty());
  });
  session.Runtime().Start(0);
  // Taken after Start(), so the time spent starting the first scene does not count as part of the
  // first frame.
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  while (!window.QuitRequested() && !done) {
    const Uint64 now = SDL_GetPerformanceCounter();
    const float elapsed = static_cast<float>(static_cast<double>(now - last) / frequency);
    // Moved on even while paused: after a ten-second pause the game sees a step of roughly 50 ms,
    // the length of the last wait, and not ten seconds.
    last = now;
    if (window.Paused()) {
      std::vector<engine::input::Event> dropped;  // only focus and quit matter while paused
      // The runtime is not run while paused, so the window has to be polled here; otherwise the
      // event that ends the pause, or a quit, would not be noticed.
      window.Poll(0, dropped);
      SDL_Delay(50);
      continue;
    }
    session.Runtime().Frame(elapsed);
    display->Present();
    // The haptic device is opened once the level is on screen, not before its first frame.
    if (frame >= 2 && !done) engine::haptics::OpenNow();
  }
  session.Runtime().SetDrawHook(nullptr);
  if (bounded) {
    engine::prefs::Store().WaitUntilSaved();
    std::printf("%s\n", session.State().dump().c_str());
  }
  return SaveScreenshot(*display, options);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "hopshot: %s\n", error.c_str());
    return kUsageError;
  }
  if (options->help) {
    std::printf("%s", app::Usage().c_str());
    return 0;
  }
  if (options->contentDir.empty()) options->contentDir = HOPSHOT_DEFAULT_CONTENT;
  // A first value from the options; in a windowed run SdlInput replaces it with the real drawable
  // size.
  engine::application::SetScreenSize(options->width, options->height);

  auto session = app::GameSession::Create(*options, error);
  if (!session) {
    std::fprintf(stderr, "hopshot: %s\n", error.c_str());
    return kContentError;
  }
  CombinedSource input;
  std::optional<engine::input::ScriptedSource> replay;
  if (!options->replayFile.empty()) {
    replay = LoadReplay(options->replayFile, error);
    if (!replay) {
      std::fprintf(stderr, "hopshot: %s\n", error.c_str());
      return kUsageError;
    }
    input.Add(&*replay);
  }
  game::Autoplay bot;
  if (options->autoplay) input.Add(&bot);
  std::ofstream recordFile;
  std::optional<engine::input::RecordingSource> recorder;
  if (!options->recordFile.empty()) {
    recordFile.open(options->recordFile, std::ios::trunc);
    if (!recordFile) {
      std::fprintf(stderr, "hopshot: %s: cannot write the recording there\n", options->recordFile.string().c_str());
      return kUsageError;
    }
    recorder.emplace(input, recordFile);
  }
  // The runtime holds a pointer, so the window source that RunWindowed() adds to `input` later is
  // still polled. A recorder, when there is one, stands in front of the combined source.
  session->SetInput(recorder ? static_cast<engine::input::Source*>(&*recorder) : &input);
  return options->headless ? RunHeadless(*session, *options) : RunWindowed(*session, *options, input);
}
