/*
 * Builds the game's data assets and level definitions from the JSON files of one content folder
 * and stops at the first fault, with a message that names the place and usually the remedy.
 * LoadContent runs one reader per file, and the readers append records to a shared GameContent.
 * Their order matters: levels are read along with game.json and check their pickups against the
 * bullet types, so bullet_types.json has to be read before it. A reader opens its file through
 * Open, lists the fields it accepts, copies the values and then checks their ranges. Rules that
 * span several files wait for CheckAcrossFiles, once the records are in place.
 */
#include "game/core/content.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "game/core/content_limits.h"
#include "game/core/json_reader.h"

namespace game {
namespace {

namespace limits = content_limits;

// The limit itself passes; only a larger value fails, and nothing is clamped. This is the upper
// bound alone, so callers that also need a lower bound test it themselves.
void AtMost(const JsonField& f, long long value, long long limit) {
  if (value > limit)
    f.Fail(std::to_string(value) + " is above the limit of " + std::to_string(limit) + "; use a smaller value");
}

// A list of the allowed length; reading it any further would build every entry first.
std::vector<JsonField> ListAtMost(const JsonField& f, int limit) {
  // An empty list passes here, because some lists may be empty; callers that need entries check
  // for that. The limit must not be negative, since the cast below would turn it into a huge
  // number and let any length through.
  std::vector<JsonField> items = f.Array();
  if (items.size() > static_cast<std::size_t>(limit))
    f.Fail("has " + std::to_string(items.size()) + " entries, more than the limit of " + std::to_string(limit) +
           "; use fewer");
  return items;
}

// Builds the path used in messages. Normalising works on the text alone, so it also serves for a
// file that is missing: "content/./levels/../game.json" becomes "content/game.json".
std::string Shown(const std::filesystem::path& root, const std::filesystem::path& relative) {
  return (root / relative).lexically_normal().string();
}

// The caller supplies the storage for the parsed document and declares it before the returned
// field, so the document outlives the field. Callers keep that order: first the json object, then
// the JsonField made from it.
JsonField Open(const std::filesystem::path& root, const std::filesystem::path& relative, nlohmann::json& storage) {
  const std::string shown = Shown(root, relative);
  // The error_code overload reports trouble without throwing. For a missing file both tests below
  // are false, so it falls through to ReadFile. Links are followed, so a link to a regular file is
  // accepted.
  std::error_code ec;
  const auto status = std::filesystem::status(root / relative, ec);
  // Reading a FIFO or a device would wait, or run, for ever.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw ContentError(shown + ": is not a regular file; put the content file itself there");
  if (std::filesystem::is_regular_file(status)) {
    // The size is taken before parsing, so an oversized file is refused without being loaded. When
    // file_size fails it returns the largest possible number, and without the !ec test that would
    // be reported as the file's size.
    const auto bytes = std::filesystem::file_size(root / relative, ec);
    if (!ec && bytes > limits::kFileBytes)
      throw ContentError(shown + ": is " + std::to_string(bytes) + " bytes, more than the limit of " +
                         std::to_string(limits::kFileBytes) + "; this is not a content file");
  }
  storage = JsonField::ReadFile(root / relative, shown);
  return JsonField(storage, shown, "");
}

// Appends the types in file order, which later code relies on: a pickup in a level names its type
// by its position in this list.
void ReadBulletTypes(const std::filesystem::path& root, GameContent& c) {
  nlohmann::json doc;
  const JsonField top = Open(root, "bullet_types.json", doc);
  top.OnlyFields({"bulletTypes"});
  const auto list = ListAtMost(top["bulletTypes"], limits::kBulletTypes);
  if (list.empty()) top["bulletTypes"].Fail("needs at least one bullet type");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const JsonField& f = list[i];
    // collectedCount is not among the accepted fields. It is run-time state and starts at 0 from
    // the struct's own initialiser.
    f.OnlyFields({"levelToUnlock", "sprite", "outlineSprite", "blackSprite", "power", "damage", "fireRate",
                  "canExplode", "explodeRadius", "itemIndex", "itemName", "isUnlocked", "priceToUnlock"});
    auto t = std::make_unique<BulletTypeSO>();
    t->levelToUnlock = f["levelToUnlock"].Int();
    t->sprite = f["sprite"].NonEmptyString();
    t->outlineSprite = f["outlineSprite"].NonEmptyString();
    t->blackSprite = f["blackSprite"].NonEmptyString();
    t->power = f["power"].Float();
    t->damage = f["damage"].Int();
    t->fireRate = f["fireRate"].Float();
    t->canExplode = f["canExplode"].Bool();
    t->explodeRadius = f["explodeRadius"].Float();
    t->itemIndex = f["itemIndex"].Int();
    t->itemName = f["itemName"].NonEmptyString();
    t->isUnlocked = f["isUnlocked"].Bool();
    t->priceToUnlock = f["priceToUnlock"].Int();
    if (t->levelToUnlock < 0) f["levelToUnlock"].Fail("must be 0 or more");
    if (t->power <= 0.0f) f["power"].Fail("must be more than 0");
    if (t->fireRate <= 0.0f) f["fireRate"].Fail("must be more than 0 seconds");
    // The radius is read for plain types too, but only an explosive one is held to a value above
    // 0, so a plain type can carry 0.
    if (t->canExplode && t->explodeRadius <= 0.0f) f["explodeRadius"].Fail("an explosive type needs a radius above 0");
    if (t->priceToUnlock < 0) f["priceToUnlock"].Fail("must be 0 or more");
    AtMost(f["priceToUnlock"], t->priceToUnlock, limits::kPrice);
    AtMost(f["damage"], t->damage, limits::kDamage);
    // Keeps the index stored in the record and the position in the list the same number, so either
    // can be used to look up a type. The third entry, i = 2, must say itemIndex 2; inserting a
    // type in the middle means renumbering those after it.
    if (t->itemIndex != static_cast<int>(i))
      f["itemIndex"].Fail("must equal the type's position in the list (" + std::to_string(i) + ")");
    c.bulletTypes.push_back(std::move(t));
  }
}

// Weapons and upgrades share this record and its checks. isWeapon only decides whether the two
// image names may be empty strings: an upgrade may leave them so, a weapon may not.
std::unique_ptr<PurchasableSO> ReadPurchasable(const JsonField& f, bool isWeapon) {
  f.OnlyFields({"itemName", "isUnlocked", "priceToUnlock", "fillImage", "backgroundImage", "pricesToUpgradeByLevel",
                "valuesByLevel"});
  auto p = std::make_unique<PurchasableSO>();
  p->itemName = f["itemName"].NonEmptyString();
  p->isUnlocked = f["isUnlocked"].Bool();
  p->priceToUnlock = f["priceToUnlock"].Int();
  p->fillImage = isWeapon ? f["fillImage"].NonEmptyString() : f["fillImage"].String();
  p->backgroundImage = isWeapon ? f["backgroundImage"].NonEmptyString() : f["backgroundImage"].String();
  // The returned lists are dropped on purpose: these two calls are here for the length check,
  // which has to come before IntArray and FloatArray convert the entries.
  ListAtMost(f["pricesToUpgradeByLevel"], limits::kUpgradeLevels);
  ListAtMost(f["valuesByLevel"], limits::kUpgradeLevels);
  p->pricesToUpgradeByLevel = f["pricesToUpgradeByLevel"].IntArray();
  p->valuesByLevel = f["valuesByLevel"].FloatArray();
  if (p->priceToUnlock < 0) f["priceToUnlock"].Fail("must be 0 or more");
  AtMost(f["priceToUnlock"], p->priceToUnlock, limits::kPrice);
  if (p->pricesToUpgradeByLevel.empty()) f["pricesToUpgradeByLevel"].Fail("needs at least one price");
  for (std::size_t k = 0; k < p->pricesToUpgradeByLevel.size(); ++k) {
    // Fetches the single entry again so that a failure is reported against that price and not
    // against the whole list. It is held by value, so it does not depend on the list that Array()
    // hands back.
    const JsonField price = f["pricesToUpgradeByLevel"].Array()[k];
    if (p->pricesToUpgradeByLevel[k] < 0) price.Fail("a price must be 0 or more");
    AtMost(price, p->pricesToUpgradeByLevel[k], limits::kPrice);
  }
  // Spare values are accepted, missing ones are not: with five prices, four values fail while five
  // or six pass. A level that can be bought thus has a value at the same index.
  if (p->valuesByLevel.size() < p->pricesToUpgradeByLevel.size())
    f["valuesByLevel"].Fail("has " + std::to_string(p->valuesByLevel.size()) +
                            " entries but pricesToUpgradeByLevel has " +
                            std::to_string(p->pricesToUpgradeByLevel.size()) + "; give every level a value");
  return p;
}

void ReadPurchasables(const std::filesystem::path& root, GameContent& c) {
  nlohmann::json doc;
  const JsonField top = Open(root, "purchasables.json", doc);
  top.OnlyFields({"weapons", "upgrades"});
  for (const JsonField& f : ListAtMost(top["weapons"], limits::kWeapons)) c.weapons.push_back(ReadPurchasable(f, true));
  // ListAtMost has already capped the list from above; this is the lower bound, which keeps
  // indices 0 to 2 valid.
  if (c.weapons.size() < 3) top["weapons"].Fail("needs at least three weapons (indices 0 to 2)");
  // The exact count below takes the place of ListAtMost. An upgrade gets its meaning from its
  // position, and only the number of entries is checked, so the order in the file has to be kept
  // by hand.
  const auto upgrades = top["upgrades"].Array();
  if (upgrades.size() != 3) top["upgrades"].Fail("needs exactly three upgrades: time, size and power, in that order");
  for (const JsonField& f : upgrades) c.upgrades.push_back(ReadPurchasable(f, false));
}

// Stages are stored in file order, and a bullet type's levelToUnlock is later checked against how
// many there are.
void ReadGrowthStages(const std::filesystem::path& root, GameContent& c) {
  nlohmann::json doc;
  const JsonField top = Open(root, "growth_stages.json", doc);
  top.OnlyFields({"stages"});
  const auto list = ListAtMost(top["stages"], limits::kGrowthStages);
  if (list.empty()) top["stages"].Fail("needs at least one growth stage");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const JsonField& f = list[i];
    f.OnlyFields({"upgradeIndex", "powerToNextUpgrade", "baseMoveSpeed", "baseSize", "cameraPos",
                  "firstDistanceToPlayer", "eachBetweenDistance", "scaleOfMagazines", "subLevelCountToNextLevel"});
    auto s = std::make_unique<UpgradeSO>();
    s->upgradeIndex = f["upgradeIndex"].Int();
    s->powerToNextUpgrade = f["powerToNextUpgrade"].Int();
    s->baseMoveSpeed = f["baseMoveSpeed"].Float();
    s->baseSize = f["baseSize"].Float();
    s->cameraPos = f["cameraPos"].Vec3();
    s->firstDistanceToPlayer = f["firstDistanceToPlayer"].Float();
    s->eachBetweenDistance = f["eachBetweenDistance"].Float();
    s->scaleOfMagazines = f["scaleOfMagazines"].Vec3();
    s->subLevelCountToNextLevel = f["subLevelCountToNextLevel"].Int();
    if (s->baseSize <= 0.0f) f["baseSize"].Fail("must be more than 0");
    if (s->baseMoveSpeed < 0.0f) f["baseMoveSpeed"].Fail("must be 0 or more");
    if (s->subLevelCountToNextLevel < 1) f["subLevelCountToNextLevel"].Fail("must be 1 or more");
    AtMost(f["subLevelCountToNextLevel"], s->subLevelCountToNextLevel, limits::kSubLevelsPerStage);
    AtMost(f["powerToNextUpgrade"], s->powerToNextUpgrade, limits::kStagePower);
    // The current stage is pushed only after this check, so back() is still the stage before it,
    // and i > 0 keeps back() off an empty list. The growth is strict: after a stage that needs
    // 100, another 100 fails and 101 passes.
    if (i > 0 && s->powerToNextUpgrade <= c.growthStages.back()->powerToNextUpgrade)
      f["powerToNextUpgrade"].Fail("must grow from stage to stage (the stage before needs " +
                                   std::to_string(c.growthStages.back()->powerToNextUpgrade) + ")");
    c.growthStages.push_back(std::move(s));
  }
}

// A count of 0 is accepted. The template name only has to be non-empty; it is not looked up here.
PoolSpec ReadPool(const JsonField& f) {
  f.OnlyFields({"template", "count"});
  PoolSpec p{f["template"].NonEmptyString(), f["count"].Int()};
  if (p.count < 0) f["count"].Fail("must be 0 or more");
  AtMost(f["count"], p.count, limits::kPoolCount);
  return p;
}

// Serves both the field and the arena. Both sides must be above 0 because the bounds checks halve
// them to get the reach on either side of the origin.
void ReadSize(const JsonField& f, float& width, float& length) {
  f.OnlyFields({"width", "length"});
  width = f["width"].Float();
  length = f["length"].Float();
  if (width <= 0.0f) f["width"].Fail("must be more than 0");
  if (length <= 0.0f) f["length"].Fail("must be more than 0");
}

// Needs level.fieldWidth and level.fieldLength to be set already, as the position check uses them.
void ReadPickups(const JsonField& list, int typeCount, LevelDefinition& level) {
  const auto items = ListAtMost(list, limits::kPickupsPerLevel);
  if (items.empty()) list.Fail("a level needs at least one pickup");
  for (const JsonField& f : items) {
    f.OnlyFields({"type", "position", "bonus", "active"});
    PickupPlacement p{f["type"].Int(), f["position"].Vec3(), f["bonus"].Bool(), f["active"].Bool()};
    if (p.type < 0 || p.type >= typeCount)
      f["type"].Fail("no bullet type " + std::to_string(p.type) + " (bullet_types.json has 0 to " +
                     std::to_string(typeCount - 1) + ")");
    // The field reaches half its size each way from the origin, edges included: with a width of
    // 20, x may run from -10 to 10. Height is not checked.
    if (std::abs(p.position.x) > level.fieldWidth / 2 || std::abs(p.position.z) > level.fieldLength / 2)
      f["position"].Fail("lies outside the field (width " + std::to_string(level.fieldWidth) + ", length " +
                         std::to_string(level.fieldLength) + ", centred on the origin)");
    level.pickups.push_back(p);
  }
}

// Keeps two counts across the waves: placedInLevel takes in each enemy listed, for the limit,
// while enemies takes only the active ones, for the check at the end.
void ReadWaves(const JsonField& list, LevelDefinition& level) {
  int enemies = 0;
  int placedInLevel = 0;
  for (const JsonField& wave : ListAtMost(list, limits::kWavesPerLevel)) {
    std::vector<EnemyPlacement> placed;
    for (const JsonField& f : wave.Array()) {
      // Counts the entry before reading it, so the enemy that goes over the limit is never stored.
      // The count is not reset between waves, so splitting enemies into more waves does not get
      // round the limit.
      if (++placedInLevel > limits::kEnemiesPerLevel)
        list.Fail("holds more than the limit of " + std::to_string(limits::kEnemiesPerLevel) +
                  " enemies in all its waves; use fewer");
      f.OnlyFields({"position", "active"});
      placed.push_back({f["position"].Vec3(), f["active"].Bool()});
      if (placed.back().active) ++enemies;
    }
    if (placed.empty()) wave.Fail("a wave needs at least one enemy");
    level.enemyWaves.push_back(std::move(placed));
  }
  // A wave made up only of inactive enemies is accepted as long as some other wave has an active
  // one.
  if (enemies == 0) list.Fail("a level needs at least one active enemy");
}

// Gives two decimals for messages, where std::to_string would print six: 7.5 becomes "7.50".
// snprintf cuts a longer number to fit the buffer and still terminates it.
std::string Fixed(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  return text;
}

// The margin is taken off both edges: for a width of 20 and a margin of 1, x may run from -9 to 9
// inclusive. Height is ignored. A margin of more than half the size leaves no valid point.
bool OnArena(const LevelDefinition& level, glm::vec3 p, float margin) {
  return std::abs(p.x) <= level.arenaWidth * 0.5f - margin && std::abs(p.z) <= level.arenaLength * 0.5f - margin;
}

// The arena's walkable area is its ground, centred on the world origin; the enemies walk to the origin.
void CheckSecondPhaseGround(const JsonField& f, const LevelDefinition& level) {
  // Used in messages only; the casts drop any fraction, so a width of 20.7 is shown as 20.
  const std::string size =
      std::to_string(static_cast<int>(level.arenaWidth)) + " x " + std::to_string(static_cast<int>(level.arenaLength));
  // These JSON entries run parallel to level.enemyWaves, so w and e index both. That holds because
  // ReadWaves stores each wave and enemy in file order and skips none, inactive ones included; the
  // inactive ones are checked here as well.
  const auto waves = f["enemyWaves"].Array();
  for (std::size_t w = 0; w < level.enemyWaves.size(); ++w)
    for (std::size_t e = 0; e < level.enemyWaves[w].size(); ++e)
      if (!OnArena(level, level.enemyWaves[w][e].position, kArenaEdgeMargin))
        waves[w].Array()[e]["position"].Fail("lies off the second phase's ground (the arena, " + size +
                                             " around the origin); move the enemy onto it");
  const JsonField weapon = f["secondPhase"]["weaponPosition"];
  if (!OnArena(level, level.secondPhaseWeaponPosition, kArenaEdgeMargin))
    weapon.Fail("lies off the second phase's ground (the arena, " + size + " around the origin)");
  const glm::vec3 p = level.secondPhaseWeaponPosition;
  // The distance is measured on the ground plane, without height: x = 3 and z = 4 give 5. Being on
  // the arena is not enough, since a large arena has ground that is out of reach from the origin.
  if (std::hypot(p.x, p.z) > kFiringPositionReach)
    weapon.Fail("lies " + Fixed(std::hypot(p.x, p.z)) +
                " from the world origin, where the enemies walk to; keep it within " + Fixed(kFiringPositionReach) +
                " or they never reach the hero");
}

// Only reads the values. Whether the weapon and the enemies stand on the arena is checked
// afterwards by CheckSecondPhaseGround, which needs the waves too.
void ReadSecondPhase(const JsonField& f, LevelDefinition& level) {
  f.OnlyFields({"weaponPosition", "weaponRotation", "cameraPosition", "cameraRotation", "arena"});
  level.secondPhaseWeaponPosition = f["weaponPosition"].Vec3();
  level.secondPhaseWeaponRotation = f["weaponRotation"].Vec3();
  level.secondPhaseCameraPosition = f["cameraPosition"].Vec3();
  level.secondPhaseCameraRotation = f["cameraRotation"].Vec3();
  ReadSize(f["arena"], level.arenaWidth, level.arenaLength);
}

LightingEnvironmentSO ReadLighting(const JsonField& f) {
  f.OnlyFields(
      {"skybox", "skyColor", "equatorColor", "groundColor", "cubemap", "useFog", "fogColor", "fogStart", "fogEnd"});
  LightingEnvironmentSO l;
  l.skybox = f["skybox"].NonEmptyString();
  l.skyColor = f["skyColor"].Color();
  l.equatorColor = f["equatorColor"].Color();
  l.groundColor = f["groundColor"].Color();
  l.cubemap = f["cubemap"].String();
  l.useFog = f["useFog"].Bool();
  l.fogColor = f["fogColor"].Color();
  l.fogStart = f["fogStart"].Float();
  l.fogEnd = f["fogEnd"].Float();
  // The fog range is checked even when useFog is false, so a level without fog still needs a valid
  // start and end. The end must be strictly greater, which keeps the range from being empty.
  if (l.fogStart < 0.0f) f["fogStart"].Fail("must be 0 or more");
  if (l.fogEnd <= l.fogStart) f["fogEnd"].Fail("must be beyond fogStart");
  return l;
}

BlackHoleDefinition ReadBlackHole(const JsonField& f) {
  f.OnlyFields({"position", "radius", "sphereRadius", "einsteinRadiusCompliance"});
  BlackHoleDefinition b;
  b.position = f["position"].Vec3();
  b.radius = f["radius"].Float();
  b.sphereRadius = f["sphereRadius"].Float();
  b.einsteinRadiusCompliance = f["einsteinRadiusCompliance"].Bool();
  if (b.radius <= 0.0f) f["radius"].Fail("must be more than 0 (the lens radius)");
  if (b.sphereRadius <= 0.0f) f["sphereRadius"].Fail("must be more than 0");
  return b;
}

std::vector<DecorationDefinition> ReadDecorations(const JsonField& list) {
  std::vector<DecorationDefinition> out;
  for (const JsonField& f : ListAtMost(list, limits::kDecorationsPerLevel)) {
    f.OnlyFields({"kind", "position", "scale", "spin"});
    DecorationDefinition d;
    // The match is exact, including case. A new kind needs a branch here and a place in the
    // failure text.
    const std::string kind = f["kind"].String();
    if (kind == "asteroid")
      d.kind = DecorationKind::Asteroid;
    else if (kind == "beacon")
      d.kind = DecorationKind::Beacon;
    else if (kind == "planet")
      d.kind = DecorationKind::Planet;
    else
      f["kind"].Fail("\"" + kind + "\" is not a decoration; use \"asteroid\", \"beacon\" or \"planet\"");
    d.position = f["position"].Vec3();
    d.scale = f["scale"].Float();
    // An entry without spin keeps the default from DecorationDefinition.
    if (f.Has("spin")) d.spin = f["spin"].Vec3();
    if (d.scale <= 0.0f) f["scale"].Fail("must be more than 0");
    out.push_back(d);
  }
  return out;
}

// A level entry names a regular file inside the content folder: anything else (/dev/zero, ../../etc) would be
// read as a level.
void CheckLevelEntry(const std::filesystem::path& root, const JsonField& entry, const std::filesystem::path& file) {
  std::error_code ec;
  // Both paths are resolved first because the comparison below works on text alone.
  // weakly_canonical follows links and removes ".." in the part that exists, and it accepts a file
  // that is missing.
  const auto folder = std::filesystem::weakly_canonical(root, ec);
  const auto target = std::filesystem::weakly_canonical(root / file, ec);
  // With the folder at /c, /c/levels/a.json gives "levels/a.json" and passes, while /d/a.json
  // gives "../d/a.json" and fails on its first part. An absolute entry is caught as well: joining
  // it to the root replaces the root.
  const auto inside = target.lexically_relative(folder);
  if (ec || inside.empty() || *inside.begin() == "..")
    entry.Fail("\"" + file.string() +
               "\" lies outside the content folder; name a level file inside it, such as "
               "levels/level_01.json");
  // Only something that exists and is not a regular file is refused here; a missing file is left
  // for Open to deal with.
  if (std::filesystem::exists(target, ec) && !std::filesystem::is_regular_file(target, ec))
    entry.Fail("\"" + file.string() + "\" is not a regular file; name a level file");
}

// Reads one level file and checks it as a whole. typeCount is the number of bullet types loaded,
// so pickup types from 0 to typeCount - 1 are valid.
LevelDefinition ReadLevel(const std::filesystem::path& root, const JsonField& entry, int typeCount) {
  LevelDefinition level;
  level.file = entry.NonEmptyString();
  // Has to come before Open, which would already read whatever the entry names.
  CheckLevelEntry(root, entry, level.file);
  nlohmann::json doc;
  const JsonField f = Open(root, level.file, doc);
  f.OnlyFields({"name", "levelDurationInSecond", "percentToComplete", "isCompletingRewardWeapon", "winCoinReward",
                "failCoinReward", "field", "heroStart", "pickups", "enemyWaves", "secondPhase", "lighting", "blackHole",
                "decorations"});
  level.name = f["name"].NonEmptyString();
  level.levelDurationInSecond = f["levelDurationInSecond"].Int();
  level.percentToComplete = f["percentToComplete"].Float();
  level.isCompletingRewardWeapon = f["isCompletingRewardWeapon"].Bool();
  level.winCoinReward = f["winCoinReward"].Int();
  level.failCoinReward = f["failCoinReward"].Int();
  if (level.levelDurationInSecond <= 0) f["levelDurationInSecond"].Fail("must be more than 0 seconds");
  AtMost(f["levelDurationInSecond"], level.levelDurationInSecond, limits::kLevelSeconds);
  AtMost(f["winCoinReward"], level.winCoinReward, limits::kReward);
  AtMost(f["failCoinReward"], level.failCoinReward, limits::kReward);
  if (level.percentToComplete <= 0.0f) f["percentToComplete"].Fail("must be more than 0");
  if (level.winCoinReward < 0) f["winCoinReward"].Fail("must be 0 or more");
  if (level.failCoinReward < 0) f["failCoinReward"].Fail("must be 0 or more");
  // Must stay ahead of ReadPickups, which tests positions against the field's size.
  ReadSize(f["field"], level.fieldWidth, level.fieldLength);
  level.heroStart = f["heroStart"].Vec3();
  ReadPickups(f["pickups"], typeCount, level);
  ReadWaves(f["enemyWaves"], level);
  ReadSecondPhase(f["secondPhase"], level);
  // Runs after both the waves and the second phase are read, because it compares the enemies from
  // one with the arena from the other.
  CheckSecondPhaseGround(f, level);
  level.lighting = ReadLighting(f["lighting"]);
  if (f.Has("blackHole")) level.blackHole = ReadBlackHole(f["blackHole"]);
  if (f.Has("decorations")) level.decorations = ReadDecorations(f["decorations"]);
  // The set counts distinct types: pickups of types 0, 0 and 2 count as two. Inactive and bonus
  // pickups count as well.
  std::set<int> types;
  for (const PickupPlacement& p : level.pickups) types.insert(p.type);
  if (static_cast<int>(types.size()) > kFireButtonSlots)
    f["pickups"].Fail("has " + std::to_string(types.size()) +
                      " bullet types, but the second phase has fire buttons for " + std::to_string(kFireButtonSlots) +
                      "; use fewer types in this level");
  return level;
}

void ReadGame(const std::filesystem::path& root, GameContent& c) {
  nlohmann::json doc;
  const JsonField top = Open(root, "game.json", doc);
  top.OnlyFields({"levels", "reloadWhenMagEmpty", "magazineMultiplierByIndex", "bulletHeightCurve",
                  "bulletBlackMaterial", "pools"});
  c.reloadWhenMagEmpty = top["reloadWhenMagEmpty"].Bool();
  // Checks the length before the numbers are converted. The entries are kept beside the plain
  // integers, at the same indices, so that a bad multiplier is reported at its own place in the
  // list.
  const auto multipliers = ListAtMost(top["magazineMultiplierByIndex"], limits::kBulletTypes);
  c.magazineMultiplierByIndex = top["magazineMultiplierByIndex"].IntArray();
  for (std::size_t i = 0; i < multipliers.size(); ++i) {
    if (c.magazineMultiplierByIndex[i] < 0) multipliers[i].Fail("must be 0 or more");
    AtMost(multipliers[i], c.magazineMultiplierByIndex[i], limits::kMagazineMultiplier);
  }
  c.bulletBlackMaterial = top["bulletBlackMaterial"].NonEmptyString();
  std::vector<engine::CurveKey> keys;
  for (const JsonField& k : ListAtMost(top["bulletHeightCurve"], limits::kCurveKeys)) {
    k.OnlyFields({"time", "value", "inTangent", "outTangent"});
    keys.push_back({k["time"].Float(), k["value"].Float(), k["inTangent"].Float(), k["outTangent"].Float()});
  }
  if (keys.size() < 2) top["bulletHeightCurve"].Fail("needs at least two keys");
  c.bulletHeightCurve = engine::AnimationCurve(std::move(keys));
  const JsonField pools = top["pools"];
  pools.OnlyFields({"particlePool", "deathParticlePool", "powerOnUiPool"});
  c.particlePool = ReadPool(pools["particlePool"]);
  c.deathParticlePool = ReadPool(pools["deathParticlePool"]);
  c.powerOnUiPool = ReadPool(pools["powerOnUiPool"]);
  // Levels come last in this reader, and the size of c.bulletTypes is passed down to them. If the
  // bullet types were not loaded yet, that size would be 0 and no pickup type would be valid.
  const auto levels = ListAtMost(top["levels"], limits::kLevels);
  if (levels.empty()) top["levels"].Fail("needs at least one level file");
  for (const JsonField& entry : levels)
    c.levels.push_back(ReadLevel(root, entry, static_cast<int>(c.bulletTypes.size())));
}

// Checks that need more than one file.
void CheckAcrossFiles(const std::filesystem::path& root, const GameContent& c) {
  // Unlock and upgrade keys are built from itemName: two records with one name would share saved state,
  // and an empty one would turn an upgrade's level key into the level counter itself.
  std::map<std::string, std::string> seen;
  // One map serves bullet types, weapons and upgrades, so a weapon may not take a bullet type's
  // name either. emplace leaves an existing entry untouched, so on a clash it->second still tells
  // where the name was first used.
  auto claim = [&](const std::string& name, const std::string& where) {
    auto [it, fresh] = seen.emplace(name, where);
    if (!fresh)
      throw ContentError(where + ".itemName: \"" + name + "\" is already used by " + it->second +
                         "; every item needs its own name");
  };
  for (std::size_t i = 0; i < c.bulletTypes.size(); ++i)
    claim(c.bulletTypes[i]->itemName, Shown(root, "bullet_types.json") + ": bulletTypes[" + std::to_string(i) + "]");
  for (std::size_t i = 0; i < c.weapons.size(); ++i)
    claim(c.weapons[i]->itemName, Shown(root, "purchasables.json") + ": weapons[" + std::to_string(i) + "]");
  for (std::size_t i = 0; i < c.upgrades.size(); ++i)
    claim(c.upgrades[i]->itemName, Shown(root, "purchasables.json") + ": upgrades[" + std::to_string(i) + "]");
  // Extra multipliers are accepted; too few would leave the last types without one at their
  // itemIndex.
  if (c.magazineMultiplierByIndex.size() < c.bulletTypes.size())
    throw ContentError(Shown(root, "game.json") + ": magazineMultiplierByIndex: has " +
                       std::to_string(c.magazineMultiplierByIndex.size()) + " entries for " +
                       std::to_string(c.bulletTypes.size()) + " bullet types; give every type a multiplier");
  // levelToUnlock is a stage index, so with five stages 0 to 4 are valid. ReadBulletTypes has
  // already refused negative values; the upper bound has to wait until the stages are read.
  for (std::size_t i = 0; i < c.bulletTypes.size(); ++i)
    if (c.bulletTypes[i]->levelToUnlock >= static_cast<int>(c.growthStages.size()))
      throw ContentError(Shown(root, "bullet_types.json") + ": bulletTypes[" + std::to_string(i) +
                         "].levelToUnlock: stage " + std::to_string(c.bulletTypes[i]->levelToUnlock) +
                         " does not exist (growth_stages.json has " + std::to_string(c.growthStages.size()) + ")");
}

// The pointers are borrowed and keep the list's order. The records stay owned by the unique_ptrs,
// so the pointers are good only while the GameContent that holds them lives.
template <class T>
std::vector<T*> Pointers(const std::vector<std::unique_ptr<T>>& list) {
  std::vector<T*> out;
  out.reserve(list.size());
  for (const auto& p : list) out.push_back(p.get());
  return out;
}

}  // namespace

// These four build a new vector on each call, so a caller that loops often should keep the result.
// The records can be changed through the pointers even though the methods are const.
std::vector<BulletTypeSO*> GameContent::BulletTypes() const { return Pointers(bulletTypes); }
std::vector<PurchasableSO*> GameContent::Weapons() const { return Pointers(weapons); }
std::vector<PurchasableSO*> GameContent::Upgrades() const { return Pointers(upgrades); }
std::vector<UpgradeSO*> GameContent::GrowthStages() const { return Pointers(growthStages); }

// Returns a complete, checked GameContent or throws. On an exception the partly filled object is
// released by its unique_ptr, so a caller never sees half-loaded content.
std::unique_ptr<GameContent> LoadContent(const std::filesystem::path& root) {
  if (!std::filesystem::is_directory(root))
    throw ContentError(root.string() + ": content folder not found; pass --content DIR or restore content/");
  auto c = std::make_unique<GameContent>();
  c->root = root;
  ReadBulletTypes(root, *c);
  ReadPurchasables(root, *c);
  ReadGrowthStages(root, *c);
  ReadGame(root, *c);
  CheckAcrossFiles(root, *c);
  return c;
}

}  // namespace game
