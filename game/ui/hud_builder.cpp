/*
 * Assembles the level scene's interface from nodes, pictures, labels and buttons, and stores a
 * reference to each piece in the component that will drive it. BuildHud comes first and returns
 * the handles that BuildSteering and BuildUpgradePanel attach to. Siblings draw in child order, so
 * the sequence of build calls also decides what covers what; moving a call changes the picture
 * even where no data depends on it. Panels that must not show at the start are switched off once
 * their contents are in place.
 */
#include "game/ui/hud_builder.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "game/core/template_library.h"
#include "game/player/player_input.h"
#include "game/ui/coin_explotion.h"
#include "game/ui/render_stats_overlay.h"
#include "game/ui/start_screen.h"
#include "game/ui/ui_builder.h"

namespace game {

using namespace ui_builder;

namespace {

constexpr glm::vec4 kGold{1.0f, 0.83f, 0.2f, 1.0f};
constexpr glm::vec4 kPanel{0.08f, 0.1f, 0.16f, 0.85f};

// The progress panel: the bar with what is collected and the best attempt, each with its caption, and the best
// marker riding on the bar at the best ratio.
void BuildProgressPanel(engine::Scene& scene, CanvasManager& c, engine::Transform& gamePanel) {
  engine::GameObject& panel = Node(scene, "ScoreProgressPanel", gamePanel, kTop, {-20, -335}, {760, 80});
  c.scoreProgressPanel = &panel;
  Picture(panel, "bar_back", kPanel);
  // The fill is 20 units smaller than the panel both ways, which leaves a 10 unit border of the
  // backing visible around it. It starts empty and grows horizontally through its fill amount.
  engine::GameObject& fill = Node(scene, "ProgressFill", panel.transform(), kCentre, {0, 0}, {740, 60});
  auto& fillImage = Picture(fill, "bar_fill", {0.3f, 0.85f, 0.4f, 1.0f});
  fillImage.fillMethod = engine::ui::FillMethod::Horizontal;
  fillImage.SetFillAmount(0.0f);
  c.progressFillImage = &fillImage;
  // This slider gets no handle and no picture, so it adds nothing visible; the bar that is seen is
  // the fill image above.
  c.currentScoreSlider = &Node(scene, "CurrentScoreSlider", panel.transform(), kCentre, {0, 0}, {740, 60})
                              .AddComponent<engine::ui::Slider>();
  engine::GameObject& best = Node(scene, "MaxScoreSlider", panel.transform(), kCentre, {0, 0}, {740, 60});
  auto& bestSlider = best.AddComponent<engine::ui::Slider>();
  // At 96 units against the bar's 60, the marker sticks out 18 above and below, so it can be told
  // from the fill at any ratio. Its slider is created after the fill and therefore draws over it.
  engine::GameObject& marker = Node(scene, "BestMarker", best.transform(), kCentre, {0, 0}, {12, 96});
  Picture(marker, "marker", kGold);
  bestSlider.handleRect = marker.GetComponent<engine::ui::RectTransform>();  // the marker sits at the best ratio
  c.maxScoreSlider = &bestSlider;
  c.currentScoreText =
      &Label(Node(scene, "CurrentScoreText", panel.transform(), kCentre, {-240, 0}, {240, 56}), "0.00", 36);
  c.maxScoreText =
      &Label(Node(scene, "MaxScoreText", panel.transform(), kCentre, {250, 0}, {220, 56}), "0.00", 36, kGold);
  Label(Node(scene, "CollectedCaption", panel.transform(), kCentre, {-240, 62}, {260, 40}), "COLLECTED", 30);
  Label(Node(scene, "BestCaption", panel.transform(), kCentre, {250, 62}, {220, 40}), "BEST", 30, kGold);
}

// Builds both pages of the level end under one dimmed full-screen panel. The bullet page is left
// active and the rewards page inactive, so switching on the panel alone shows the bullet page; its
// CONTINUE button calls ShowOtherRewardUi, and the rewards page's button claims. Code that wants
// to skip the bullet page has to switch the pages itself.
void BuildEndPanel(engine::Scene& scene, CanvasManager& c, engine::Transform& root) {
  engine::GameObject& end = Fill(scene, "EndGamePanel", root);
  Picture(end, "dim", {0, 0, 0, 0.6f});
  c.endGamePanel = &end;
  c.levelCompletedText = &Label(Node(scene, "LevelCompletedText", end.transform(), kTop, {0, -370}, {820, 140}),
                                "LEVEL COMPLETED", 76, kGold);

  engine::GameObject& bulletPage = Node(scene, "BulletRewardUi", end.transform(), kCentre, {0, 100}, {800, 800});
  c.bulletRewardUi = &bulletPage;
  Label(Node(scene, "NewBulletCaption", bulletPage.transform(), kTop, {0, -60}, {800, 100}), "NEW BULLET", 64);
  c.newBulletImage = &Picture(Node(scene, "NewBulletImage", bulletPage.transform(), kCentre, {0, 40}, {400, 400}), "");
  auto& next = Button(scene, Node(scene, "ContinueButton", bulletPage.transform(), kBottom, {0, 60}, {420, 140}),
                      "button_green", "CONTINUE", 56);
  next.onClick.AddListener<&CanvasManager::ShowOtherRewardUi>(c);

  engine::GameObject& rewards = Node(scene, "OtherRewardsUi", end.transform(), kCentre, {0, 0}, {900, 900});
  rewards.SetActive(false);
  c.otherRewardsUi = &rewards;
  c.rewardText = &Label(Node(scene, "RewardText", rewards.transform(), kTop, {0, -40}, {800, 90}), "YOUR REWARD", 56);
  // Low enough in the page that a failed level's page, moved up by 260, leaves the title free.
  engine::GameObject& coinRow = Node(scene, "CoinRow", rewards.transform(), kTop, {0, -260}, {500, 120});
  Picture(Node(scene, "CoinIcon", coinRow.transform(), kCentre, {-150, 0}, {100, 100}), "coin");
  c.coinText = &Label(Node(scene, "CoinText", coinRow.transform(), kCentre, {60, 0}, {300, 110}), "0", 80, kGold);

  engine::GameObject& weapon = Node(scene, "WeaponRewardUi", rewards.transform(), kCentre, {0, 0}, {420, 420});
  c.weaponRewardUi = &weapon;
  // Background and fill have the same size and centre, and the fill comes second, so it covers the
  // background from one end as its amount rises. Both start without a sprite name, as does the new
  // bullet's picture.
  c.newWeaponBackgroundImage =
      &Picture(Node(scene, "NewWeaponBackground", weapon.transform(), kCentre, {0, 0}, {400, 400}), "");
  auto& weaponFill = Picture(Node(scene, "NewWeaponFill", weapon.transform(), kCentre, {0, 0}, {400, 400}), "");
  weaponFill.fillMethod = engine::ui::FillMethod::Vertical;
  weaponFill.SetFillAmount(0.0f);
  c.newWeaponFillImage = &weaponFill;
  c.fillValueText = &Label(Node(scene, "FillValueText", weapon.transform(), kBottom, {0, -60}, {400, 80}), "%0.00", 48);

  auto& claim = Button(scene, Node(scene, "ClaimButton", rewards.transform(), kBottom, {0, 80}, {480, 150}),
                       "button_green", "NEXT LEVEL", 60);
  claim.onClick.AddListener<&CanvasManager::ClaimRewardAndLoadNextLevel>(c);
  // CanvasManager keeps the caption's text, not the button, so the wording can be changed later.
  // The lookup is not checked for null: it relies on Button creating a child called Caption.
  c.nextLevelButton = claim.transform().Find("Caption")->gameObject().GetComponent<engine::ui::Text>();
  // Hides the whole level end, whatever state its two pages are in.
  end.SetActive(false);
}

// Builds three notices that start out unseen in two different ways. SIZE UP and TIME IS UP are
// inactive objects and must be activated to appear; the too-small notice stays active at zero
// scale and appears when it is scaled up. Code that shows or hides one of them has to use the
// matching way.
void BuildNotices(engine::Scene& scene, CanvasManager& c, engine::Transform& gamePanel) {
  engine::GameObject& sizeUp = Node(scene, "SizeUpText", gamePanel, kCentre, {0, 350}, {700, 140});
  c.sizeUpText = &Label(sizeUp, "SIZE UP!", 90, kGold);
  sizeUp.SetActive(false);
  engine::GameObject& tooSmall = Node(scene, "NotEnoughSizeText", gamePanel, kCentre, {0, 250}, {900, 120});
  Label(tooSmall, "GROW BIGGER TO PICK THIS UP", 56, {1.0f, 0.4f, 0.35f, 1.0f});
  tooSmall.transform().SetLocalScale(glm::vec3(0.0f));
  c.notEnoughSizeText = &tooSmall;
  engine::GameObject& timeUp = Node(scene, "TimeIsUp", gamePanel, kCentre, {0, 0}, {900, 200});
  Label(timeUp, "TIME IS UP!", 110, {1.0f, 0.76f, 0.3f, 1.0f});
  timeUp.SetActive(false);
  c.timeIsUp = &timeUp;
}

// Sets up the payout animation. The money icon is both the counter's picture and the coins'
// destination, so it has to exist before this is called.
void BuildCoinBurst(engine::Scene& scene, CanvasManager& c, engine::Transform& root, engine::GameObject& moneyIcon) {
  engine::GameObject& burstObject = Fill(scene, "CoinExplotion", root);
  auto& burst = burstObject.AddComponent<CoinExplotion>();
  burst.startPos = &Node(scene, "CoinStart", burstObject.transform(), kCentre, {0, -200}, {10, 10});
  burst.endPos = &moneyIcon;
  constexpr int kCoins = 10;
  for (int i = 0; i < kCoins; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / kCoins;
    // Spreads the points over a full turn around the start point, 36 degrees apart, with radii
    // cycling through 220, 280 and 340 so that they do not form a plain ring. Point 0 lies at
    // (220, -200); point 5 has angle 180 and radius 340 and lies at (-340, -200). The -200 matches
    // the height of CoinStart.
    const float radius = 220.0f + 60.0f * static_cast<float>(i % 3);
    burst.dagilma.emplace_back(&Node(scene, "CoinScatter" + std::to_string(i), burstObject.transform(), kCentre,
                                     {radius * std::cos(angle), -200.0f + radius * std::sin(angle)}, {10, 10}));
  }
  // Should the prefab be unset, CoinExplotion pays at once and no coins fly.
  burst.moneyPrefab = FindTemplate("Coin");
  // Replaces the component's default OutQuad: with OutBack the coins overshoot their scatter
  // points a little and settle back. The flight to the counter is not affected, as it uses its own
  // linear ease.
  burst.easeType = engine::tween::Ease::OutBack;
  (void)c;
}

}  // namespace

// Creates the canvas root and everything under it, roughly from back to front: game panel, start
// panel, restart button, level end, money counter, coins, statistics line. The root gets its
// Canvas, RectTransform and CanvasManager before any child is added. The returned handles are the
// ones later build steps and the game code need; the rest is reached through CanvasManager.
Hud BuildHud(engine::Scene& scene) {
  Hud hud;
  engine::GameObject& root = scene.CreateObject("Canvas");
  // Phones differ in height more than in width: the canvas follows the width, so a row always fits across and
  // taller screens get more room between the top and the bottom.
  root.AddComponent<engine::ui::Canvas>().match = 0.0f;
  root.AddComponent<engine::ui::RectTransform>();
  auto& c = root.AddComponent<CanvasManager>();
  hud.canvasObject = &root;
  hud.canvas = &c;

  engine::GameObject& gamePanel = Fill(scene, "GamePanel", root.transform());
  c.gamePanel = &gamePanel;
  // On the canvas itself, not in the first phase's panel: the level end's coins fly into it, over the panel.
  engine::GameObject& moneyPanel = Node(scene, "MoneyPanel", root.transform(), kTopRight, {-200, -100}, {340, 110});
  Picture(moneyPanel, "pill", kPanel);
  engine::GameObject& moneyIcon = Node(scene, "MoneyIcon", moneyPanel.transform(), kCentre, {-110, 0}, {90, 90});
  Picture(moneyIcon, "coin");
  c.moneyText = &Label(Node(scene, "MoneyText", moneyPanel.transform(), kCentre, {50, 0}, {220, 100}), "0", 64, kGold);

  engine::GameObject& levelPanel = Node(scene, "LevelPanel", gamePanel.transform(), kTopLeft, {200, -100}, {340, 110});
  Picture(levelPanel, "pill", kPanel);
  Label(Node(scene, "LevelCaption", levelPanel.transform(), kCentre, {-60, 0}, {200, 100}), "LEVEL", 48);
  c.levelText = &Label(Node(scene, "LevelText", levelPanel.transform(), kCentre, {90, 0}, {120, 100}), "1", 64);

  engine::GameObject& timerObject = Node(scene, "Timer", gamePanel.transform(), kTop, {0, -170}, {300, 110});
  auto& timer = timerObject.AddComponent<Timer>();
  timer.timerText = &Label(Node(scene, "TimerText", timerObject.transform(), kCentre, {0, 0}, {300, 110}), "00:00", 80);
  // A child of the timer, though it appears 700 units below it, so hiding the timer's object hides
  // this notice too.
  engine::GameObject& half = Node(scene, "HalfTimeText", timerObject.transform(), kCentre, {0, -700}, {800, 140});
  timer.halfTimeText = &Label(half, "HALF TIME!", 90, kGold);
  half.SetActive(false);
  hud.timer = &timer;

  BuildProgressPanel(scene, c, gamePanel.transform());
  Label(Node(scene, "GrowthCaption", gamePanel.transform(), kTop, {-265, -440}, {140, 40}), "SIZE", 30);
  engine::GameObject& gauge = Node(scene, "GrowthGauge", gamePanel.transform(), kTop, {40, -440}, {440, 36});
  Picture(gauge, "bar_back", kPanel);
  // The gauge's fill leaves a 5 unit border inside its backing. CanvasManager has no reference to
  // it; it is handed out through the Hud.
  auto& gaugeFill =
      Picture(Node(scene, "GrowthFill", gauge.transform(), kCentre, {0, 0}, {430, 26}), "bar_fill", kGold);
  gaugeFill.fillMethod = engine::ui::FillMethod::Horizontal;
  gaugeFill.SetFillAmount(0.0f);
  hud.growthGauge = &gaugeFill;
  c.attemptText =
      &Label(Node(scene, "AttemptText", gamePanel.transform(), kTopLeft, {200, -190}, {340, 50}), "Attempt:0", 36);
  engine::GameObject& preview =
      Node(scene, "NextBulletUnlock", gamePanel.transform(), kTopRight, {-75, -335}, {96, 96});
  // What completing this level unlocks, said in so many words; it goes with the picture when there is none.
  Label(Node(scene, "NextUnlockCaption", preview.transform(), kBottom, {0, -22}, {140, 36}), "NEXT", 28, kGold);
  c.nextBulletUnlock = &Picture(preview, "");
  // An empty full-size layer. It is created before the notices, so whatever is put into it draws
  // under them.
  c.onUiObjectParent = &Fill(scene, "OnUiObjectParent", gamePanel.transform());
  BuildNotices(scene, c, gamePanel.transform());

  engine::GameObject& start = Fill(scene, "StartPanel", root.transform());
  // The game's name and what to do, in one line each.
  Label(Node(scene, "Title", start.transform(), kCentre, {0, 400}, {900, 150}), "HOPSHOT", 120, kGold);
  Label(Node(scene, "HowToPlay", start.transform(), kCentre, {0, 300}, {900, 70}), "DRAG TO STEER", 52);
  auto& screen = start.AddComponent<StartScreen>();
  screen.startButton = &Button(scene, Node(scene, "StartButton", start.transform(), kBottom, {0, 420}, {560, 180}),
                               "button_green", "TAP TO PLAY", 72);
  // On the canvas itself, not a panel that hides: it reloads the level at any moment.
  auto& restart = Button(scene, Node(scene, "RestartButton", root.transform(), kTopRight, {-80, -220}, {100, 100}),
                         "button_round", "R", 56);
  restart.onClick.AddListener<&CanvasManager::ResetLevel>(c);
  hud.startPanel = &start;

  BuildEndPanel(scene, c, root.transform());
  // Moves the counter from its early place to the last one, above the dimmed level-end panel built
  // just before. This has to happen before the burst is added: the coins then come after the
  // counter and fly over it instead of vanishing behind it.
  moneyPanel.transform().SetSiblingIndex(root.transform().Children().size() - 1);
  BuildCoinBurst(scene, c, root.transform(), moneyIcon);
  BuildRenderStatsOverlay(scene, root.transform());
  return hud;
}

// Needs the Hud from BuildHud with its canvas and game panel set, as neither is checked. The touch
// area receives the finger and passes press, drag and release to InputHandler; the joystick is
// drawn separately and takes no input events.
void BuildSteering(engine::Scene& scene, const Hud& hud) {
  // In the first phase's panel: the second phase hides it, and with it the joystick that fire-button presses
  // would otherwise bring up.
  engine::Transform& root = hud.canvas->gamePanel->transform();
  engine::GameObject& touch = Fill(scene, "TouchArea", root);
  // First among the siblings, so the panel's other elements lie over it and it gets only the
  // touches they leave.
  touch.transform().SetSiblingIndex(0);
  Picture(touch, "", {0, 0, 0, 0});  // invisible, but it takes the finger
  auto& trigger = touch.AddComponent<engine::ui::EventTrigger>();
  auto& relay = touch.AddComponent<InputHandler>();
  trigger.pointerDown.AddListener<&InputHandler::OnPointerDown>(relay);
  trigger.drag.AddListener<&InputHandler::OnPointerDrag>(relay);
  trigger.pointerUp.AddListener<&InputHandler::OnPointerUp>(relay);

  engine::GameObject& stick = scene.CreateObject("Joystick", &root);
  auto& joystick = stick.AddComponent<Joystick>();
  engine::GameObject& base = Node(scene, "JoystickBase", stick.transform(), kCentre, {0, 0}, {300, 300});
  auto& baseImage = Picture(base, "joystick_base", {1, 1, 1, 0.6f});
  // The joystick lies above the touch area, so its pictures must let touches through; otherwise
  // they could take the finger meant for the area below.
  baseImage.raycastTarget = false;
  auto& knobImage =
      Picture(Node(scene, "JoystickKnob", base.transform(), kCentre, {0, 0}, {130, 130}), "joystick_knob");
  knobImage.raycastTarget = false;
  // Only the base, and the knob with it, is hidden. The parent object carrying the Joystick
  // component stays active.
  base.SetActive(false);
  joystick.joystickImage = &baseImage;
  joystick.joystick = &knobImage;
  joystick.max = 100.0f;
  joystick.minToMoveJoystick = 200.0f;
  joystick.sensitivity = 0.01f;
}

// Sits in the start panel, so the upgrades disappear together with it. The start panel must exist,
// as its pointer is used unchecked.
engine::Ref<UpgradeManager> BuildUpgradePanel(engine::Scene& scene, const Hud& hud, const GameContent& content) {
  engine::GameObject* start = hud.startPanel.Get();
  engine::GameObject& panel = Node(scene, "UpgradePanel", start->transform(), kBottom, {0, 180}, {1000, 260});
  auto& manager = panel.AddComponent<UpgradeManager>();
  // Pairs list positions with the manager's fields: content.upgrades must hold time, size and
  // speed in this order. The same index becomes the display's state. With fewer than three records
  // the remaining fields stay unset, and records past the third get no button.
  engine::Ref<UpgradeButtonDisplay>* slots[] = {&manager.timeButtonDisplay, &manager.sizeButtonDisplay,
                                                &manager.speedButtonDisplay};
  for (int i = 0; i < 3 && i < static_cast<int>(content.upgrades.size()); ++i) {
    PurchasableSO* record = content.upgrades[static_cast<std::size_t>(i)].get();
    // Slots are 300 wide and centred at -330, 0 and 330, which leaves gaps of 30 and keeps the
    // row, from -480 to 480, inside the 1000 wide panel.
    engine::GameObject& slot =
        Node(scene, record->itemName + "Upgrade", panel.transform(), kCentre, {-330.0f + 330.0f * i, 0}, {300, 240});
    auto& display = slot.AddComponent<UpgradeButtonDisplay>();
    *slots[i] = &display;
    display.upgradeManager = &manager;
    display.state = i;
    display.purchasableSo = record;
    // Makes one of two buttons that cover the same area of the slot, one for each look. The
    // built-in caption is switched off because level and price get labels of their own.
    auto makeButton = [&](const char* name, const char* sprite) -> engine::ui::Button& {
      engine::GameObject& node = Node(scene, name, slot.transform(), kCentre, {0, 0}, {300, 240});
      auto& button = Button(scene, node, sprite, "", 40);
      node.transform().Find("Caption")->gameObject().SetActive(false);
      return button;
    };
    auto& buy = makeButton("UpgradeButton", "button_blue");
    auto& off = makeButton("UpgradeButtonDisabled", "button_grey");
    display.upgradeButton = &buy;
    display.upgradeButtonDisabled = &off;
    // Each button has its own pair of labels, since a label under one button is hidden along with
    // it. A changed level or price therefore has to be written to both pairs.
    display.levelText = &Label(Node(scene, "LevelText", buy.transform(), kTop, {0, -50}, {290, 70}), "", 34);
    display.priceText = &Label(Node(scene, "PriceText", buy.transform(), kBottom, {0, 50}, {290, 70}), "", 48, kGold);
    display.disabledLevelText = &Label(Node(scene, "LevelText", off.transform(), kTop, {0, -50}, {290, 70}), "", 34);
    display.disabledPriceText = &Label(Node(scene, "PriceText", off.transform(), kBottom, {0, 50}, {290, 70}), "", 48);
    display.imagesToAlpha = {buy.gameObject().GetComponent<engine::ui::Image>(),
                             off.gameObject().GetComponent<engine::ui::Image>()};
  }
  return &manager;
}

}  // namespace game
