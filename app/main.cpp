// hopshot: the game. See README.md for the options.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/game_session.h"
#include "app/options.h"
#include "app/sdl_input.h"
#include "engine/core/application.h"
#include "engine/input/scripted_source.h"
#include "engine/prefs/prefs.h"
#include "game/bot/autoplay.h"
#include "game/core/phase.h"
#include "game/core/prefs_keys.h"

namespace {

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
  void Add(engine::input::Source* s) {
    if (s) sources_.push_back(s);
  }
  void Poll(long long frame, std::vector<engine::input::Event>& out) override {
    for (auto* s : sources_) s->Poll(frame, out);
  }

 private:
  std::vector<engine::input::Source*> sources_;
};

int RunHeadless(app::GameSession& session, const app::Options& options) {
  long long frames = options.frames;
  if (frames < 0) frames = static_cast<long long>(std::llround(options.seconds * 60.0));
  session.Runtime().Start(0);
  session.Runtime().RunFrames(frames);
  std::printf("%s\n", session.State().dump().c_str());
  return 0;
}

int RunWindowed(app::GameSession& session, const app::Options& options, CombinedSource& input) {
  app::SdlInput window;
  std::string error;
  if (!window.Open("Hopshot", options.width, options.height, error)) {
    std::fprintf(stderr, "hopshot: %s\n", error.c_str());
    return 1;
  }
  input.Add(&window);
  session.Runtime().Start(0);
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  while (!window.QuitRequested()) {
    const Uint64 now = SDL_GetPerformanceCounter();
    const float elapsed = static_cast<float>(static_cast<double>(now - last) / frequency);
    last = now;
    if (!window.Paused()) session.Runtime().Frame(elapsed);
    window.Present("Hopshot  |  level " + std::to_string(engine::prefs::GetInt(game::keys::kLevel) + 1) +
                   "  |  coins " + std::to_string(engine::prefs::GetInt(game::keys::kMoney)) + "  |  " +
                   game::CurrentPhase());
    const int target = engine::application::TargetFrameRate();
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
    const double budget = 1.0 / target;
    if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
  }
  return 0;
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
  session->SetInput(recorder ? static_cast<engine::input::Source*>(&*recorder) : &input);
  return options->headless ? RunHeadless(*session, *options) : RunWindowed(*session, *options, input);
}
