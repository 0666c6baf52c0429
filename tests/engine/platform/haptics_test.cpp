#include "engine/platform/haptics.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine::haptics {
namespace {

TEST(Haptics, PulsesAreCountedBeforeInitWithAndAfterShutdown) {
  ResetCount();
  PulseMedium();
  EXPECT_EQ(PulseCount(), 1);
  Init();
  Init();
  PulseMedium();
  PulseMedium();
  EXPECT_EQ(PulseCount(), 3);
  Shutdown();
  Shutdown();
  PulseMedium();
  EXPECT_EQ(PulseCount(), 4);
  ResetCount();
  EXPECT_EQ(PulseCount(), 0);
}

TEST(Haptics, SwitchedOffNoPulseIsSentOrCountedUntilSwitchedOnAgain) {
  ResetCount();
  Init();
  EXPECT_TRUE(Enabled());
  SetEnabled(false);
  PulseMedium();
  PulseMedium();
  EXPECT_EQ(PulseCount(), 0);
  SetEnabled(true);
  PulseMedium();
  EXPECT_EQ(PulseCount(), 1);
  Shutdown();
  ResetCount();
}

TEST(Haptics, InitLogsAtMostOneLine) {
  log::Clear();
  Init();
  int lines = 0;
  for (const log::Entry& e : log::Entries()) lines += e.module == "haptics";
  EXPECT_LE(lines, 1);
  Shutdown();
}

}  // namespace
}  // namespace engine::haptics
