/*
 * Checks that the free functions keep values with no store installed, and that after Install they
 * read and write the installed store.
 */
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace engine {
namespace {

TEST(Prefs, FreeFunctionsWorkWithoutAnInstalledStore) {
  prefs::SetInt("level", 4);
  prefs::SetFloat("maxScore", 2.5f);
  EXPECT_EQ(prefs::GetInt("level"), 4);
  EXPECT_EQ(prefs::GetFloat("maxScore"), 2.5f);
  EXPECT_EQ(prefs::GetInt("absent", 9), 9);
}

TEST(Prefs, FreeFunctionsGoToTheInstalledStore) {
  ScratchDir dir;
  prefs::Install(PreferenceStore::Open(dir.Path()));
  EXPECT_EQ(prefs::Store().Path(), dir.Path() / "prefs.sqlite3");
  prefs::SetInt("money", 250);
  prefs::SetFloat("maxScore", 12.0f);
  EXPECT_EQ(prefs::GetInt("money"), 250);

  prefs::Install(PreferenceStore::InMemory());  // closes the file store
  EXPECT_FALSE(prefs::Store().HasKey("money"));
  // The free functions now go to the in-memory store, so reading through a second file store shows
  // that the values reached the disk.
  auto reopened = PreferenceStore::Open(dir.Path());
  EXPECT_EQ(reopened->GetInt("money"), 250);
  EXPECT_EQ(reopened->GetFloat("maxScore"), 12.0f);
}

}  // namespace
}  // namespace engine
