/*
 * Checks the counting, switching and lazy opening of haptic pulses without needing a device. The
 * count and the on/off switch are process-wide, so the tests reset them; whether a device was
 * looked for is judged by the log lines.
 */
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
  // A repeated Init, like the repeated Shutdown below, must change nothing.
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

// Counts this module's lines; the log may hold others.
int HapticsLines() {
  int lines = 0;
  for (const log::Entry& e : log::Entries()) lines += e.module == "haptics";
  return lines;
}

TEST(Haptics, TheDeviceIsLookedForOnceAtTheFirstPulseOrOpenNowNotAtInit) {
  struct Case {
    const char* name;
    bool viaOpenNow;
  };
  for (const Case& c : {Case{"first pulse", false}, Case{"OpenNow", true}}) {
    SCOPED_TRACE(c.name);
    ResetCount();
    log::Clear();
    Init();
    // Init alone must not look for the device.
    EXPECT_EQ(HapticsLines(), 0);
    // Switched off, a pulse is not sent, so nothing is opened for it.
    SetEnabled(false);
    PulseMedium();
    EXPECT_EQ(HapticsLines(), 0);
    SetEnabled(true);
    if (c.viaOpenNow) OpenNow();
    PulseMedium();
    const int opened = HapticsLines();
    // Zero or one, depending on the machine, so the number is remembered and compared later.
    EXPECT_LE(opened, 1);
    PulseMedium();
    OpenNow();
    Init();  // already open: not looked for again
    PulseMedium();
    EXPECT_EQ(HapticsLines(), opened);
    // Three pulses were sent while switched on; the one sent while off and the OpenNow calls do
    // not count.
    EXPECT_EQ(PulseCount(), 3);
    Shutdown();
  }
  // Without Init nothing is ever opened; pulses are still counted.
  log::Clear();
  ResetCount();
  OpenNow();
  PulseMedium();
  EXPECT_EQ(HapticsLines(), 0);
  EXPECT_EQ(PulseCount(), 1);
  ResetCount();
}

}  // namespace
}  // namespace engine::haptics
