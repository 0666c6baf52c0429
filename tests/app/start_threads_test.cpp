// A fork made while another thread runs leaves the child with whatever locks that thread held; under the
// sanitizers the child then spins forever on their allocator's lock and the game waits for it. SDL's first
// init forks a D-Bus helper when there is no session bus, so the session makes it before its own threads.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "app/game_session.h"

namespace {

namespace fs = std::filesystem;

std::atomic<int> g_forks{0};
std::atomic<int> g_forksBesideThreads{0};

void BeforeFork() {
  ++g_forks;
  const auto threads = std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
  if (threads > 1) ++g_forksBesideThreads;
}

TEST(StartThreadsTest, EveryForkAtTheStartOfADrawnSessionComesBeforeItsThreads) {
  // ctest runs each test in a process of its own; run alone, nothing of SDL is started before this.
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: D-Bus starts no helper without one";
  unsetenv("DBUS_SESSION_BUS_ADDRESS");  // so the helper is started, as on a machine without a desktop session
  ASSERT_EQ(pthread_atfork(&BeforeFork, nullptr, nullptr), 0);

  const fs::path dir = fs::temp_directory_path() / ("hopshot-start-threads-" + std::to_string(::getpid()));
  app::Options options;
  options.contentDir = HOPSHOT_CONTENT_DIR;
  options.dataDir = dir;
  options.headless = false;  // a drawn session: the art is made on worker threads
  std::string error;
  std::unique_ptr<app::GameSession> session = app::GameSession::Create(options, error);
  ASSERT_TRUE(session) << error;
  session.reset();
  fs::remove_all(dir);

  if (g_forks == 0) GTEST_SKIP() << "nothing forked at the start here";
  EXPECT_EQ(g_forksBesideThreads, 0) << g_forks << " fork(s) at the start, some while other threads ran";
}

}  // namespace
