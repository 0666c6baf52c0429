// Reading the content folder: the shipped content loads, and each kind of
// authoring mistake is refused with one line naming the file, the field and
// what is wrong.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/core/content.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Lower bounds leave room for more bullet types and growth stages, while the counts of weapons,
// upgrades and levels are exact, so adding a level means changing this test. The pointer is
// declared outside the macro to stay usable after it, and ASSERT ends the test before a null one
// is read.
TEST(ShippedContentTest, LoadsWithEverythingTheGameNeeds) {
  std::unique_ptr<game::GameData> data;
  ASSERT_NO_THROW(data = game::LoadGameData(HOPSHOT_CONTENT_DIR));
  const game::GameContent& c = *data->content;
  EXPECT_GE(c.bulletTypes.size(), 6u);
  int explosive = 0;
  for (const auto& t : c.bulletTypes) explosive += t->canExplode ? 1 : 0;
  EXPECT_GE(explosive, 2);
  EXPECT_GE(c.growthStages.size(), 5u);
  EXPECT_EQ(c.weapons.size(), 3u);
  EXPECT_EQ(c.upgrades.size(), 3u);
  EXPECT_EQ(c.levels.size(), 6u);
  EXPECT_EQ(c.bulletTypes.front()->itemIndex, 0);
  // A pool needs both a template that was found and a positive count, so the two are checked for
  // the three pools alike.
  for (const game::PoolObject* pool : {&data->particlePool, &data->deathParticlePool, &data->powerOnUiPool}) {
    EXPECT_TRUE(pool->poolObject);
    EXPECT_GT(pool->count, 0);
  }
}

// The shipped content copied to a folder of the test's own, where one file is then spoiled.
class ContentCopy {
 public:
  ContentCopy() {
    // mkdtemp overwrites the six X characters in place, which is why the name sits in a string
    // that can be changed. The content goes one level down, into "content", so a path that climbs
    // out of it first lands in a folder this object owns.
    std::string pattern = (fs::temp_directory_path() / "hopshot-content-XXXXXX").string();
    if (mkdtemp(pattern.data())) root_ = fs::path(pattern) / "content";
    EXPECT_FALSE(root_.empty()) << "mkdtemp failed";
    fs::copy(HOPSHOT_CONTENT_DIR, root_, fs::copy_options::recursive);
  }
  ~ContentCopy() {
    // Removes the parent, that is the whole mkdtemp folder and not just "content". The error_code
    // overload reports failure without throwing, since an exception leaving a destructor would end
    // the test program.
    std::error_code ec;
    fs::remove_all(root_.parent_path(), ec);
  }
  // Two objects with the same root would both delete it, the first one while the other may still
  // be using it.
  ContentCopy(const ContentCopy&) = delete;
  ContentCopy& operator=(const ContentCopy&) = delete;

  const fs::path& Root() const { return root_; }
  // Parses the file, lets `change` alter the document in memory and writes it back whole. The path
  // is relative to the copy's root. In `change`, assigning to a key that does not exist adds it,
  // which is how the unknown-field rows work; an array index past the end would fill the gap with
  // nulls, so rows should index entries that the shipped files have.
  void Edit(const fs::path& file, const std::function<void(json&)>& change) const {
    json doc;
    {
      // The inner scope closes the input before the same file is opened again for writing, which
      // empties it.
      std::ifstream in(root_ / file);
      doc = json::parse(in);
    }
    change(doc);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and a
    // following LoadGameData reads the complete file.
    std::ofstream(root_ / file) << doc.dump(2);
  }

 private:
  fs::path root_;
};

struct BadContent {
  const char* name;
  const char* file;   // shown first in the message
  const char* field;  // shown after the file; empty when the whole file is at fault
  const char* fault;
  // Runs on the test's fresh copy, after it is made and before it is loaded. It may change several
  // files, as long as the expected fault is the one the loader reports.
  std::function<void(const ContentCopy&)> spoil;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadContent. Without it a failing row would be printed as raw bytes.
void PrintTo(const BadContent& c, std::ostream* os) { *os << c.name; }

// Builds a closure and touches no file yet: the table is filled before a copy exists. The file
// name is captured as a pointer, so it has to outlive the table, as a string literal does.
std::function<void(const ContentCopy&)> Edit(const char* file, std::function<void(json&)> change) {
  return [file, change](const ContentCopy& copy) { copy.Edit(file, change); };
}

// Replaces the whole file with raw text and does not go through the JSON library, so a row can
// hold text that does not parse.
std::function<void(const ContentCopy&)> Write(const char* file, const char* text) {
  return [file, text](const ContentCopy& copy) { std::ofstream(copy.Root() / file) << text; };
}

// A player who collects what the hero can reach, growing as it goes, must get through every level: grow at
// least once and carry enough power to kill every enemy.
TEST(ShippedContentTest, EveryLevelCanBeGrownThroughAndWon) {
  const auto data = game::LoadGameData(HOPSHOT_CONTENT_DIR);
  const game::GameContent& c = *data->content;
  for (const game::LevelDefinition& level : c.levels) {
    SCOPED_TRACE(level.name);
    float total = 0.0f;
    // The power of the whole field, locked pickups included. The bounds at the end are fractions
    // of it.
    for (const auto& p : level.pickups) total += c.bulletTypes[static_cast<std::size_t>(p.type)]->power;
    std::vector<bool> taken(level.pickups.size(), false);
    float collected = 0.0f;
    std::size_t stage = 0;
    // Passes over the pickups repeat until one takes nothing, because a pickup late in the list
    // can raise the stage and open one that was passed over earlier. A pass that makes progress
    // marks at least one pickup as taken, so the loop ends after at most one pass more than there
    // are pickups.
    for (bool progress = true; progress;) {
      progress = false;
      for (std::size_t i = 0; i < level.pickups.size(); ++i) {
        const auto& p = level.pickups[i];
        const auto& type = *c.bulletTypes[static_cast<std::size_t>(p.type)];
        // Bonus pickups are open from the start; others wait for their stage. With levelToUnlock 2
        // a pickup is skipped at stages 0 and 1 and can be taken as soon as the stage reaches 2,
        // even within the same pass.
        const bool open = p.bonus || type.levelToUnlock <= static_cast<int>(stage);
        if (taken[i] || !open) continue;
        taken[i] = true;
        progress = true;
        collected += type.power;
        // The size check comes first because `stage` equals the list's length once the last stage
        // is passed, and indexing with it would read past the end. The threshold is compared with
        // all the power collected so far, not the power since the last stage, and one pickup
        // raises the stage by one at most.
        if (stage < c.growthStages.size() && collected >= static_cast<float>(c.growthStages[stage]->powerToNextUpgrade))
          ++stage;
      }
    }
    EXPECT_GE(stage, 1u) << "the hero never grows";
    EXPECT_GE(collected, 0.9f * total) << "locked pickups keep most of the field out of reach";
    // Leaves a tenth of the collected power as a margin for missed shots. With a total of 200 and
    // 60 percent to complete, the enemies need 120; having collected 180 gives a bound of 162, so
    // that level would pass.
    EXPECT_LT(level.percentToComplete / 100.0f * total, 0.9f * collected) << "the enemies outlast the bullets";
  }
}

// A new player meets the levels in the order the scene-choice rule visits them from a saved counter of 0, 1, 2,
// ...: each one is at least as hard as the one before.
TEST(ShippedContentTest, LevelsRiseInDifficultyInTheOrderPlayersMeetThem) {
  const auto data = game::LoadGameData(HOPSHOT_CONTENT_DIR);
  const game::GameContent& c = *data->content;
  // Scene indices run one ahead of level indices, so there is one scene more than levels and the
  // loop below subtracts 1 from the rule's answer. Six levels make seven scenes, with the levels
  // at 1 to 6.
  const int scenes = static_cast<int>(c.levels.size()) + 1;
  std::vector<const game::LevelDefinition*> met;
  for (int saved = 0; saved < static_cast<int>(c.levels.size()); ++saved)
    met.push_back(&c.levels[static_cast<std::size_t>(game::LevelSceneFor(saved, scenes) - 1)]);
  // The set compares addresses within the level list, so a level met twice makes it smaller than
  // the list. That would also mean another level was left out of the round.
  std::set<const game::LevelDefinition*> distinct(met.begin(), met.end());
  EXPECT_EQ(distinct.size(), c.levels.size()) << "one round of the rule meets every level once";
  // Adds up the wave sizes, so waves of 3 and 4 enemies count as 7 however they are split.
  auto enemies = [](const game::LevelDefinition& l) {
    std::size_t n = 0;
    for (const auto& wave : l.enemyWaves) n += wave.size();
    return n;
  };
  for (std::size_t i = 1; i < met.size(); ++i) {
    const game::LevelDefinition& now = *met[i];
    const game::LevelDefinition& before = *met[i - 1];
    SCOPED_TRACE("level " + std::to_string(i + 1) + ": " + now.name + " after " + before.name);
    // Enemies and the completion percentage may stay level from one step to the next, but the
    // number of pickups has to rise strictly.
    EXPECT_GE(enemies(now), enemies(before));
    EXPECT_GT(now.pickups.size(), before.pickups.size());
    EXPECT_GE(now.percentToComplete, before.percentToComplete);
  }
}

// Holds no state of its own: a row of the table comes in as the parameter, and the test body makes
// a new copy for it, so rows cannot affect one another.
class ContentErrorTest : public ::testing::TestWithParam<BadContent> {};

// The control for the tests below: since a plain copy loads, a refusal there comes from the
// spoiled file and not from the copying.
TEST(ContentCopyTest, AnUntouchedCopyLoads) {
  ContentCopy copy;
  EXPECT_NO_THROW(game::LoadGameData(copy.Root()));
}

TEST(ContentCopyTest, AMissingFolderIsNamed) {
  ContentCopy copy;
  // A path inside the test's own fresh folder, so nothing else can have created it.
  const fs::path gone = copy.Root() / "nowhere";
  try {
    game::LoadGameData(gone);
    FAIL() << "loaded";
  } catch (const game::ContentError& e) {
    // Searching backwards from position 0 can match at the very start only, so this is a test for
    // a prefix. It gives 0 for a match and npos otherwise.
    EXPECT_EQ(std::string(e.what()).rfind(gone.string() + ": ", 0), 0u) << e.what();
  }
}

TEST_P(ContentErrorTest, IsRefusedWithOneLineNamingFileFieldAndFault) {
  const BadContent& c = GetParam();
  ContentCopy copy;
  c.spoil(copy);
  // Normalised so that the expected text has a plain path, without "." or ".." parts, whatever
  // form the temporary folder's path has.
  const std::string file = (copy.Root() / c.file).lexically_normal().string();
  // FAIL covers a load that succeeds. An exception of another type is not caught here and reaches
  // GoogleTest, which reports it as a failure, so the loader has to turn lower-level errors into
  // ContentError.
  try {
    game::LoadGameData(copy.Root());
    FAIL() << "loaded";
  } catch (const game::ContentError& e) {
    const std::string message = e.what();
    // For the first row this gives the file's path, then ": bulletTypes[1].power: ". With no field
    // the second part drops out and the fault may follow the path directly. The prefix must match
    // exactly, while the fault may stand anywhere in the message.
    const std::string where = file + ": " + (std::string(c.field).empty() ? "" : std::string(c.field) + ": ");
    EXPECT_EQ(message.rfind(where, 0), 0u) << message;
    EXPECT_NE(message.find(c.fault), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

// A row gives its name, the file and field the message must start with, a piece of the fault text,
// and how to spoil the copy. A row should break one rule only, because the loader's single message
// has to be about that one. Names must be unique and made of letters, digits or underscores, since
// they become test names.
const BadContent kBadContent[] = {
    {"MissingField", "bullet_types.json", "bulletTypes[1].power", "missing",
     Edit("bullet_types.json", [](json& d) { d["bulletTypes"][1].erase("power"); })},
    {"TextForANumber", "bullet_types.json", "bulletTypes[0].fireRate", "expected a number, found a string",
     Edit("bullet_types.json", [](json& d) { d["bulletTypes"][0]["fireRate"] = "fast"; })},
    {"FractionForAWholeNumber", "bullet_types.json", "bulletTypes[3].damage", "expected a whole number",
     Edit("bullet_types.json", [](json& d) { d["bulletTypes"][3]["damage"] = 1.5; })},
    {"ShortVector", "growth_stages.json", "stages[0].cameraPos", "three numbers",
     Edit("growth_stages.json",
          [](json& d) {
            // Two numbers where three are needed; both are valid, so the length is the only fault.
            d["stages"][0]["cameraPos"] = json::array({0, 9});
          })},
    {"UnknownField", "bullet_types.json", "bulletTypes[2].powr", "unknown field; check its spelling",
     Edit("bullet_types.json", [](json& d) { d["bulletTypes"][2]["powr"] = 3; })},
    {"UnknownTopLevelField", "game.json", "reloadWhenEmpty", "unknown field; check its spelling",
     Edit("game.json", [](json& d) { d["reloadWhenEmpty"] = true; })},
    {"EmptyItemName", "purchasables.json", "weapons[1].itemName", "must not be empty",
     Edit("purchasables.json", [](json& d) { d["weapons"][1]["itemName"] = ""; })},
    {"ItemNameUsedInAnotherFile", "purchasables.json", "upgrades[0].itemName", "already used by",
     Edit("purchasables.json", [](json& d) { d["upgrades"][0]["itemName"] = "RifleBullet"; })},
    {"ItemNameUsedTwiceInOneList", "bullet_types.json", "bulletTypes[4].itemName", "bulletTypes[1]",
     Edit("bullet_types.json", [](json& d) { d["bulletTypes"][4]["itemName"] = "RifleBullet"; })},
    {"NoUpgradePrice", "purchasables.json", "upgrades[1].pricesToUpgradeByLevel", "at least one price",
     Edit("purchasables.json", [](json& d) { d["upgrades"][1]["pricesToUpgradeByLevel"] = json::array(); })},
    {"FewerValuesThanPrices", "purchasables.json", "upgrades[2].valuesByLevel", "give every level a value",
     Edit("purchasables.json", [](json& d) { d["upgrades"][2]["valuesByLevel"].erase(4); })},
    {"TwoWeapons", "purchasables.json", "weapons", "at least three weapons",
     Edit("purchasables.json", [](json& d) { d["weapons"].erase(2); })},
    {"FourUpgrades", "purchasables.json", "upgrades", "exactly three upgrades",
     Edit("purchasables.json",
          [](json& d) {
            // The extra upgrade is a full copy of a valid one under a new name, so it breaks
            // neither the field checks nor the rule against repeated names, just the count of
            // three.
            json extra = d["upgrades"][0];
            extra["itemName"] = "SPEED";
            d["upgrades"].push_back(extra);
          })},
    {"ItemIndexNotItsPosition", "bullet_types.json", "bulletTypes[1].itemIndex", "position",
     Edit("bullet_types.json", [](json& d) { d["bulletTypes"][1]["itemIndex"] = 2; })},
    {"StagePowerNotGrowing", "growth_stages.json", "stages[2].powerToNextUpgrade", "must grow",
     Edit("growth_stages.json",
          [](json& d) { d["stages"][2]["powerToNextUpgrade"] = d["stages"][1]["powerToNextUpgrade"]; })},
    {"UnlockStageMissing", "bullet_types.json", "bulletTypes[5].levelToUnlock", "does not exist",
     Edit("bullet_types.json", [](json& d) { d["bulletTypes"][5]["levelToUnlock"] = 5; })},
    {"MultiplierMissingForAType", "game.json", "magazineMultiplierByIndex", "every type a multiplier",
     Edit("game.json", [](json& d) { d["magazineMultiplierByIndex"].erase(5); })},
    {"UnknownPoolTemplate", "game.json", "pools.deathParticlePool.template", "no template is called \"Smoke\"",
     Edit("game.json", [](json& d) { d["pools"]["deathParticlePool"]["template"] = "Smoke"; })},
    {"MissingFieldInALevel", "levels/level_02.json", "winCoinReward", "missing",
     Edit("levels/level_02.json", [](json& d) { d.erase("winCoinReward"); })},
    {"PickupOfAnUnknownBulletType", "levels/level_01.json", "pickups[3].type", "no bullet type 9",
     Edit("levels/level_01.json", [](json& d) { d["pickups"][3]["type"] = 9; })},
    {"PickupWithoutPosition", "levels/level_02.json", "pickups[0].position", "missing",
     Edit("levels/level_02.json", [](json& d) { d["pickups"][0].erase("position"); })},
    {"LevelWithoutPickups", "levels/level_03.json", "pickups", "at least one pickup",
     Edit("levels/level_03.json", [](json& d) { d["pickups"] = json::array(); })},
    {"LevelWithoutEnemies", "levels/level_04.json", "enemyWaves", "at least one active enemy",
     Edit("levels/level_04.json", [](json& d) { d["enemyWaves"] = json::array(); })},
    {"WaveWithoutEnemies", "levels/level_04.json", "enemyWaves[1]", "a wave needs at least one enemy",
     Edit("levels/level_04.json", [](json& d) { d["enemyWaves"][1] = json::array(); })},
    {"EnemyOffTheArena", "levels/level_02.json", "enemyWaves[1][2].position", "off the second phase's ground",
     Edit("levels/level_02.json",
          [](json& d) {
            // Spoils the third enemy of the second wave, so the indices in the message show that
            // both levels of the list are counted from 0.
            d["enemyWaves"][1][2]["position"] = json::array({0, 0, 30});
          })},
    {"FiringPositionOffTheArena", "levels/level_03.json", "secondPhase.weaponPosition", "off the second phase's ground",
     Edit("levels/level_03.json",
          [](json& d) {
            d["secondPhase"]["weaponPosition"] = json::array({30, 0, 0});
          })},
    {"FiringPositionOutOfTheEnemiesReach", "levels/level_01.json", "secondPhase.weaponPosition", "never reach the hero",
     Edit("levels/level_01.json",
          [](json& d) {
            // This position has to pass the check for the ground, unlike the 30 in the row above,
            // so that the distance to the enemies is what gets refused.
            d["secondPhase"]["weaponPosition"] = json::array({0, 0, -8});
          })},
    {"MoreTypesInALevelThanFireButtons", "levels/level_01.json", "pickups", "fire buttons for 10",
     [](const ContentCopy& copy) {
       // Ten types per level is the limit, so the row needs eleven valid ones. Three files have to
       // agree: the types themselves, a multiplier for each, and pickups that use them. If one
       // were left out, an earlier rule would be reported instead.
       copy.Edit("bullet_types.json", [](json& d) {
         auto& types = d["bulletTypes"];
         // Starts at the present number of types, so with six it adds indices 6 to 10. Index and
         // name are set anew for each copy because an index must equal its position and a name may
         // be used once.
         for (int i = static_cast<int>(types.size()); i < 11; ++i) {
           json extra = types[0];
           extra["itemIndex"] = i;
           extra["itemName"] = "ExtraBullet" + std::to_string(i);
           types.push_back(extra);
         }
       });
       // A type without a multiplier is a fault of its own, so the list is filled up to eleven as
       // well.
       copy.Edit("game.json", [](json& d) {
         while (d["magazineMultiplierByIndex"].size() < 11) d["magazineMultiplierByIndex"].push_back(2);
       });
       copy.Edit("levels/level_01.json", [](json& d) {
         // The first eleven pickups take types 0 to 10, one each, which is one type more than
         // there are buttons.
         for (int i = 0; i < 11; ++i) d["pickups"][i]["type"] = i;
       });
     }},
    {"LevelWhoseEnemiesAreAllOff", "levels/level_05.json", "enemyWaves", "at least one active enemy",
     Edit("levels/level_05.json",
          [](json& d) {
            // The loops go by reference, so the flags change in the document itself. The waves
            // keep their enemies, which sets this row apart from the ones with an empty list or an
            // empty wave.
            for (auto& wave : d["enemyWaves"])
              for (auto& enemy : wave) enemy["active"] = false;
          })},
    {"PickupOffTheField", "levels/level_01.json", "pickups[0].position", "outside the field",
     Edit("levels/level_01.json",
          [](json& d) {
            d["pickups"][0]["position"] = json::array({50, 0.4, 0});
          })},
    {"ColourOutOfRange", "levels/level_02.json", "lighting.fogColor[0]", "from 0 to 1",
     Edit("levels/level_02.json",
          [](json& d) {
            // Just the first component is out of range, so the message must name index 0 and not
            // the colour as a whole.
            d["lighting"]["fogColor"] = json::array({2, 0, 0});
          })},
    {"FogEndingBeforeItStarts", "levels/level_03.json", "lighting.fogEnd", "beyond fogStart",
     Edit("levels/level_03.json", [](json& d) { d["lighting"]["fogEnd"] = 5; })},
    {"BrokenJsonStrayComma", "growth_stages.json", "line 3", "not valid JSON",
     Write("growth_stages.json", "{\n  \"stages\": [\n    {,\n  ]\n}\n")},
    {"BrokenJsonUnfinishedString", "growth_stages.json", "line 2", "not valid JSON",
     Write("growth_stages.json", "{\n  \"stages\": \"growth\n}\n")},
    {"BrokenJsonBadWordAtLineEnd", "game.json", "line 2", "not valid JSON",
     Write("game.json", "{\n  \"reloadWhenMagEmpty\": tru\n}\n")},
    {"BrokenJsonMissingComma", "levels/level_04.json", "line 3", "not valid JSON",
     Write("levels/level_04.json", "{\n  \"name\": \"Dunes\"\n  \"levelDurationInSecond\": 30\n}\n")},
    {"EmptyFile", "bullet_types.json", "line 1", "not valid JSON", Write("bullet_types.json", "")},
    {"NumberTooLargeForADouble", "levels/level_02.json", "", "number overflow",
     Write("levels/level_02.json", "{\n  \"name\": \"Canyon\",\n  \"winCoinReward\": 1e999\n}\n")},
    {"MissingFile", "purchasables.json", "", "cannot be read",
     [](const ContentCopy& copy) { fs::remove(copy.Root() / "purchasables.json"); }},
    {"ListedLevelFileMissing", "levels/level_03.json", "", "cannot be read",
     [](const ContentCopy& copy) { fs::remove(copy.Root() / "levels/level_03.json"); }},
    // Bounds: each would take minutes or gigabytes to build, or overflow an int in play.
    {"PoolTooLarge", "game.json", "pools.particlePool.count", "10000000 is above the limit of 1000",
     Edit("game.json", [](json& d) { d["pools"]["particlePool"]["count"] = 10000000; })},
    {"PoolAtTheIntLimit", "game.json", "pools.powerOnUiPool.count", "limit of 1000",
     Edit("game.json", [](json& d) { d["pools"]["powerOnUiPool"]["count"] = 2147483647; })},
    {"MagazineMultiplierThatOverflows", "game.json", "magazineMultiplierByIndex[1]", "above the limit of 100",
     Edit("game.json", [](json& d) { d["magazineMultiplierByIndex"][1] = 800000000; })},
    {"NegativeMagazineMultiplier", "game.json", "magazineMultiplierByIndex[0]", "0 or more",
     Edit("game.json", [](json& d) { d["magazineMultiplierByIndex"][0] = -3; })},
    {"TooManyPickups", "levels/level_01.json", "pickups", "more than the limit of 5000",
     Edit("levels/level_01.json",
          [](json& d) { d["pickups"] = json::array_t(5001, d["pickups"][0]); })},
    {"TooManyEnemies", "levels/level_02.json", "enemyWaves", "limit of 500 enemies",
     Edit("levels/level_02.json",
          [](json& d) { d["enemyWaves"] = json::array_t(2, json::array_t(300, d["enemyWaves"][0][0])); })},
    {"PriceAboveTheLimit", "purchasables.json", "upgrades[0].pricesToUpgradeByLevel[1]", "above the limit",
     Edit("purchasables.json", [](json& d) { d["upgrades"][0]["pricesToUpgradeByLevel"][1] = 2000000000; })},
    {"RewardAboveTheLimit", "levels/level_03.json", "winCoinReward", "above the limit of 1000000",
     Edit("levels/level_03.json", [](json& d) { d["winCoinReward"] = 2147483647; })},
    // A level entry names a regular file inside the content folder.
    {"LevelEntryNamingADevice", "game.json", "levels[1]", "outside the content folder",
     Edit("game.json", [](json& d) { d["levels"][1] = "/dev/zero"; })},
    {"LevelEntryLeavingTheFolder", "game.json", "levels[0]", "outside the content folder",
     Edit("game.json", [](json& d) { d["levels"][0] = "../content/../../elsewhere.json"; })},
    {"LevelEntryNamingAFolder", "game.json", "levels[2]", "not a regular file",
     Edit("game.json", [](json& d) { d["levels"][2] = "levels"; })},
    {"LevelEntryNamingAFifo", "game.json", "levels[3]", "not a regular file",
     [](const ContentCopy& copy) {
       // Opening a FIFO for reading waits for a writer, and there is none here. A loader that
       // opened the file before checking its kind would hang instead of failing. ASSERT returns
       // from this lambda only, but the failure is still recorded against the test.
       ASSERT_EQ(mkfifo((copy.Root() / "levels/pipe.json").c_str(), 0600), 0);
       copy.Edit("game.json", [](json& d) { d["levels"][3] = "levels/pipe.json"; });
     }},
    {"AssetThatIsAFifo", "growth_stages.json", "", "not a regular file",
     [](const ContentCopy& copy) {
       // mkfifo fails if the path exists, so the regular file has to go first. The pipe takes the
       // name of a file the loader always reads, while the row above reaches one through a level
       // entry.
       fs::remove(copy.Root() / "growth_stages.json");
       ASSERT_EQ(mkfifo((copy.Root() / "growth_stages.json").c_str(), 0600), 0);
     }},
    {"FileTooLargeForContent", "bullet_types.json", "", "more than the limit of",
     [](const ContentCopy& copy) {
       std::ofstream out(copy.Root() / "bullet_types.json");
       // 5u << 20 is 5 x 1,048,576 = 5,242,880 spaces. White space before a value is valid JSON,
       // so the text would parse and the size has to be what is refused. The stream closes when
       // the lambda returns, before the load.
       out << std::string(5u << 20, ' ') << "{}";
     }},
};

// The generator appends the row's name to the test's name, so one row can be picked with a filter
// such as *MissingFile and a failure shows which mistake was let through.
INSTANTIATE_TEST_SUITE_P(Content, ContentErrorTest, ::testing::ValuesIn(kBadContent),
                         [](const auto& info) { return std::string(info.param.name); });

// The accepted side of the limit that the FewerValuesThanPrices row breaks: one value for one
// price. It also shows that a single price meets the minimum.
TEST(ContentEdgeTest, AValueListAsLongAsThePriceListIsEnough) {
  ContentCopy copy;
  // Both lists are cut to one entry in the same edit, so their lengths stay equal whatever the
  // shipped file holds.
  copy.Edit("purchasables.json", [](json& d) {
    d["upgrades"][0]["pricesToUpgradeByLevel"] = json::array({50});
    d["upgrades"][0]["valuesByLevel"] = json::array({0});
  });
  std::unique_ptr<game::GameData> data;
  ASSERT_NO_THROW(data = game::LoadGameData(copy.Root()));
  // The loader must keep the list as written, neither padding nor trimming it.
  EXPECT_EQ(data->content->upgrades[0]->valuesByLevel.size(), 1u);
}

}  // namespace
