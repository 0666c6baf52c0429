/*
 * Checks where DefaultDataDir looks: an absolute XDG_DATA_HOME, then HOME, then a relative
 * directory. Each row sets both variables through scope guards, because the environment belongs to
 * the whole process.
 */
#include "engine/platform/data_dir.h"

#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Sets or unsets an environment variable for one scope.
class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    // Copied into a string, since setenv may invalidate the pointer getenv returned.
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvOverride() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultDataDir, FollowsXdgThenHomeThenWorkingDir) {
  struct Case {
    const char* xdg;
    const char* home;
    std::filesystem::path expected;
  };
  // Empty or relative values count as unset.
  const std::vector<Case> cases = {
      {"/x/data", "/home/p", "/x/data/hopshot"},
      {nullptr, "/home/p", "/home/p/.local/share/hopshot"},
      {"", "/home/p", "/home/p/.local/share/hopshot"},
      {"relative/dir", "/home/p", "/home/p/.local/share/hopshot"},
      {"/x/data", nullptr, "/x/data/hopshot"},
      {nullptr, nullptr, "hopshot-data"},
      {nullptr, "", "hopshot-data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") +
                 " HOME=" + (c.home ? c.home : "(unset)"));
    EnvOverride xdg("XDG_DATA_HOME", c.xdg);
    EnvOverride home("HOME", c.home);
    EXPECT_EQ(DefaultDataDir(), c.expected);
  }
}

}  // namespace
}  // namespace engine
