/*
 * Creates the bullet shop and the weapon panel under the start panel and wires them to their
 * behaviours. Small helpers make the shared pieces (decoration, price tags, arrows and the dimmed
 * popup), and BuildShop and BuildInventory combine them. Each panel has an opening button on the
 * start panel and a full-size holder carrying the behaviour, with the hidden popup below it.
 * Widgets are created first, then stored in the behaviour's fields, and the click listeners are
 * connected last.
 */
#include "game/meta/meta_panels_builder.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/ui/grid_layout_group.h"
#include "game/art/meta_art.h"
#include "game/meta/inventory_manager.h"
#include "game/meta/popup_panel.h"
#include "game/meta/shop_button_display.h"
#include "game/meta/shop_display.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/ui_builder.h"

namespace game {

using namespace ui_builder;

namespace {

constexpr glm::vec4 kGold{1.0f, 0.83f, 0.2f, 1.0f};
constexpr glm::vec4 kWindow{0.12f, 0.14f, 0.22f, 0.97f};
constexpr glm::vec4 kCell{0.22f, 0.25f, 0.36f, 1.0f};
constexpr glm::vec4 kDarkPill{0.05f, 0.06f, 0.1f, 0.8f};
constexpr glm::vec4 kSoftText{0.78f, 0.8f, 0.86f, 1.0f};
// The content below is placed by hand against this size, so changing it means checking the offsets
// and the grid size too.
constexpr glm::vec2 kWindowSize{1000.0f, 1300.0f};
// Below the centre, so the close button keeps clear of the restart button in the corner above.
constexpr glm::vec2 kWindowOffset{0.0f, -80.0f};

std::string Upper(std::string text) {
  // Taking each character as unsigned char keeps toupper defined for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// "RifleBullet" reads "RIFLE" on its button.
std::string BulletCaption(const BulletTypeSO& type) {
  std::string name = type.itemName;
  constexpr std::string_view kSuffix = "Bullet";
  // The strict comparison keeps a type named just "Bullet" from ending up with an empty caption.
  if (name.size() > kSuffix.size() && name.ends_with(kSuffix)) name.resize(name.size() - kSuffix.size());
  return Upper(name);
}

// For pictures that are only looked at: with raycastTarget off, a touch passes through to the
// button they lie on or over.
engine::ui::Image& Decor(engine::GameObject& node, const std::string& sprite, glm::vec4 colour = {1, 1, 1, 1}) {
  auto& image = Picture(node, sprite, colour);
  image.raycastTarget = false;
  return image;
}

// For buttons that show an icon or a price instead of words. The Caption child that Button creates
// is switched off, not removed.
engine::ui::Button& CaptionlessButton(engine::Scene& scene, engine::GameObject& node, const std::string& sprite) {
  auto& button = Button(scene, node, sprite, "", 40);
  node.transform().Find("Caption")->gameObject().SetActive(false);
  return button;
}

// Relies on the button having a child named Caption with a Text on it; the result is dereferenced
// without a check.
engine::ui::Text& Caption(engine::ui::Button& button) {
  return *button.transform().Find("Caption")->gameObject().GetComponent<engine::ui::Text>();
}

// A coin and a price, centred on a button.
engine::ui::Text& PriceOn(engine::Scene& scene, engine::ui::Button& button, float width, float fontSize) {
  // The coin and the text box meet edge to edge. For width 250 and font size 46 the icon is 59.8
  // wide and centred at -65.1, so it ends at -35.2; the text box is 150.2 wide, centred at 39.9,
  // and starts at -35.2.
  const float icon = fontSize * 1.3f;
  Decor(Node(scene, "Coin", button.transform(), kCentre, {-0.5f * width + 0.5f * icon + 30.0f, 4}, {icon, icon}),
        "coin");
  engine::ui::Text& price =
      Label(Node(scene, "PriceText", button.transform(), kCentre, {0.5f * icon + 10.0f, 4}, {width - icon - 40, 90}),
            "0", fontSize, kAffordablePrice);
  return price;
}

// Plain pointers into the scene, which owns the objects; they serve to wire a behaviour while the
// panel is being built.
struct Popup {
  engine::GameObject* panel;
  engine::GameObject* window;
  engine::ui::Button* close;
  engine::ui::Text* money;
};

// The dimmed popup with its window, title, balance and close button; hidden until opened.
Popup BuildPopup(engine::Scene& scene, engine::Transform& holder, const std::string& name, const std::string& title) {
  engine::GameObject& panel = Fill(scene, name + "Panel", holder);
  // Made with Picture and not Decor, so its raycastTarget is left on and the dim can catch touches
  // meant for what lies behind the popup.
  Picture(panel, "dim", {0, 0, 0, kPopupDimAlpha});
  engine::GameObject& window = Node(scene, name + "Window", panel.transform(), kCentre, kWindowOffset, kWindowSize);
  Picture(window, art::kPopupWindowSprite, kWindow);
  Label(Node(scene, "Title", window.transform(), kTop, {0, -90}, {760, 120}), title, 72, kGold);
  auto& close = Button(scene, Node(scene, name + "CloseButton", window.transform(), kTopRight, {-80, -80}, {120, 120}),
                       "button_round", "X", 60);
  engine::GameObject& moneyRow = Node(scene, "Money", window.transform(), kTop, {0, -200}, {320, 90});
  Decor(moneyRow, "pill", kDarkPill);
  Decor(Node(scene, "Coin", moneyRow.transform(), kCentre, {-110, 0}, {70, 70}), "coin");
  auto& money = Label(Node(scene, "MoneyText", moneyRow.transform(), kCentre, {40, 0}, {220, 80}), "0", 52, kGold);
  // Only the panel is hidden. The holder above it stays active, so the behaviour there can still
  // answer the opening button.
  panel.SetActive(false);
  return {&panel, &window, &close, &money};
}

ShopButtonDisplay& BuildShopButton(engine::Scene& scene, engine::Transform& grid, BulletTypeSO& type) {
  engine::GameObject& cell = Node(scene, type.itemName + "ShopButton", grid, kCentre, {0, 0}, {300, 400});
  auto& display = cell.AddComponent<ShopButtonDisplay>();
  // The cell keeps a pointer to the type, so the content must outlive the scene built from it.
  display.bulletTypeSo = &type;
  Decor(Fill(scene, "Background", cell.transform()), art::kShopCellSprite, kCell);
  auto& picture = Decor(Node(scene, "ItemImage", cell.transform(), kTop, {0, -100}, {170, 170}), type.sprite);
  // The sprite is fitted into the 170 x 170 square without being stretched.
  picture.preserveAspect = true;
  display.itemImage = &picture;
  display.buttonText =
      &Label(Node(scene, "ButtonText", cell.transform(), kTop, {0, -210}, {290, 60}), BulletCaption(type), 44);
  display.powerText = &Label(Node(scene, "PowerText", cell.transform(), kTop, {0, -258}, {290, 46}),
                             "POWER " + FormatF(type.power), 34, kSoftText);

  auto& use =
      Button(scene, Node(scene, "UseButton", cell.transform(), kBottom, {0, 58}, {250, 96}), "button_green", "USE", 50);
  display.useButton = &use;
  // Sits in exactly the same place as the use button, so only one of the two may be active at a
  // time.
  auto& unlock = CaptionlessButton(scene, Node(scene, "UnlockButton", cell.transform(), kBottom, {0, 58}, {250, 96}),
                                   "button_blue");
  display.unlockButton = &unlock;
  display.priceText = &PriceOn(scene, unlock, 250, 46);
  // Starting state from the type's own isUnlocked flag; the two opposite calls keep exactly one
  // button visible.
  use.gameObject().SetActive(type.isUnlocked);
  unlock.gameObject().SetActive(!type.isUnlocked);

  // Last, so the frame draws over the cell; it lets every touch through to the buttons.
  engine::GameObject& selection = Fill(scene, "Selection", cell.transform());
  // The frame is 316 x 416 around a 300 x 400 cell, so it stands out 8 units on each side. With
  // grid gaps of 25, the frames of two neighbours would still be 9 units apart.
  Decor(Node(scene, "Frame", selection.transform(), kCentre, {0, 0}, {316, 416}), art::kSelectionFrameSprite, kGold);
  Decor(Node(scene, "Check", selection.transform(), kTopRight, {-36, -36}, {64, 64}), "icon_check", kGold);
  // Hidden only after its children are in place; the display gets the parent object, so one switch
  // shows or hides frame and check together.
  selection.SetActive(false);
  display.selection = &selection;
  return display;
}

engine::ui::Button& BuildShop(engine::Scene& scene, engine::Transform& start, const GameContent& content) {
  auto& open =
      Button(scene, Node(scene, "ShopButton", start, kBottom, {-330, 640}, {300, 140}), "button_orange", "SHOP", 60);

  // The behaviour sits on this holder and not on the popup, which spends most of its time
  // inactive.
  engine::GameObject& holder = Fill(scene, "ShopDisplay", start);
  auto& shop = holder.AddComponent<ShopDisplay>();
  const Popup popup = BuildPopup(scene, holder.transform(), "Shop", "BULLET SHOP");
  shop.panel = popup.panel;
  shop.moneyText = popup.money;
  shop.armButton = &open;

  // Three columns of 300 with two gaps of 25 take 950 of the 960 width, and two rows with one gap
  // take exactly 825. That is room for six types; a seventh would start a row below this
  // rectangle.
  engine::GameObject& gridObject = Node(scene, "ShopGrid", popup.window->transform(), kTop, {0, -672}, {960, 825});
  auto& grid = gridObject.AddComponent<engine::ui::GridLayoutGroup>();
  grid.cellSize = {300, 400};
  grid.spacing = {25, 25};
  grid.constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 3;
  grid.childAlignment = engine::ui::Alignment::UpperCenter;
  shop.armGrids = &grid;
  // Cells are added in content order, which is also the order in which the grid lays them out.
  for (const auto& type : content.bulletTypes) shop.AddButton(BuildShopButton(scene, gridObject.transform(), *type));
  Label(Node(scene, "Hint", popup.window->transform(), kBottom, {0, 110}, {940, 80}), "UNLOCK BULLETS WITH COINS", 44,
        kSoftText);

  // The listeners are bound to this shop object, so they depend on it staying alive as long as the
  // buttons do.
  open.onClick.AddListener<&ShopDisplay::OpenPanel>(shop);
  popup.close->onClick.AddListener<&ShopDisplay::ClosePanel>(shop);
  return open;
}

engine::ui::Button& Arrow(engine::Scene& scene, engine::Transform& window, const char* name, float x, float degrees) {
  auto& button = CaptionlessButton(scene, Node(scene, name, window, kCentre, {x, 120}, {140, 140}), "button_round");
  engine::GameObject& icon = Node(scene, "Arrow", button.transform(), kCentre, {0, 4}, {96, 96});
  Decor(icon, "icon_arrow");
  // Only the icon child is turned, so the round button and its touch area stay upright.
  icon.transform().SetLocalEulerAngles({0.0f, 0.0f, degrees});
  return button;
}

void BuildInventory(engine::Scene& scene, engine::Transform& start, const GameContent& content) {
  // Mirrors the shop button: the same size and height, at x = 330 instead of -330.
  auto& open = Button(scene, Node(scene, "WeaponsButton", start, kBottom, {330, 640}, {300, 140}), "button_orange",
                      "WEAPONS", 52);

  engine::GameObject& holder = Fill(scene, "InventoryManager", start);
  auto& inventory = holder.AddComponent<InventoryManager>();
  const Popup popup = BuildPopup(scene, holder.transform(), "Inventory", "WEAPONS");
  inventory.panel = popup.panel;
  inventory.moneyText = popup.money;
  engine::Transform& window = popup.window->transform();

  engine::GameObject& frame = Node(scene, "WeaponFrame", window, kCentre, {0, 120}, {520, 520});
  Decor(frame, art::kShopCellSprite, kCell);
  // One picture per weapon, in content order. UpdateUI picks the picture by its index into
  // GameManager::weapons, so both lists must have the same order or the wrong weapon is shown.
  for (const auto& weapon : content.weapons) {
    engine::GameObject& picture =
        Node(scene, weapon->itemName + "Picture", frame.transform(), kCentre, {0, 0}, {480, 480});
    Decor(picture, weapon->fillImage).preserveAspect = true;
    // All pictures share one spot in the frame and start hidden; UpdateUI switches on the one for
    // currentIndex.
    picture.SetActive(false);
    inventory.weapons.emplace_back(&picture);
    inventory.weaponSprites.push_back(weapon->fillImage);
  }
  // Created after the pictures, so that as a later sibling it draws over them.
  engine::GameObject& lock = Node(scene, "LockBadge", frame.transform(), kTopRight, {-60, -60}, {90, 90});
  Decor(lock, "icon_lock", kSoftText);
  inventory.lockBadge = &lock;

  // One arrow sprite serves both directions, turned by 90 degrees here and by -90 for the next
  // button.
  inventory.previousButton = &Arrow(scene, window, "PreviousButton", -420, 90.0f);
  inventory.nextButton = &Arrow(scene, window, "NextButton", 420, -90.0f);
  // The name, page and note start empty because UpdateUI fills them whenever the panel opens.
  inventory.weaponNameText = &Label(Node(scene, "WeaponName", window, kCentre, {0, -200}, {800, 90}), "", 64);
  inventory.pageText = &Label(Node(scene, "Page", window, kCentre, {0, -265}, {300, 56}), "", 40, kSoftText);

  auto& purchase =
      CaptionlessButton(scene, Node(scene, "PurchaseButton", window, kCentre, {0, -360}, {460, 150}), "button_blue");
  inventory.purchaseButton = &purchase;
  inventory.purchasePriceText = &PriceOn(scene, purchase, 460, 60);
  // Shares its place with the purchase button. Both start active, and UpdateUI leaves just one on,
  // depending on whether the weapon is owned.
  auto& use = Button(scene, Node(scene, "UseButton", window, kCentre, {0, -360}, {460, 150}), "button_green",
                     InventoryManager::kUseCaption, 60);
  inventory.useButton = &use;
  // Kept separately because the caption switches between the use and in-use texts while the button
  // itself stays.
  inventory.useButtonText = &Caption(use);
  inventory.noteText = &Label(Node(scene, "Note", window, kCentre, {0, -480}, {940, 70}), "", 42, kGold);

  open.onClick.AddListener<&InventoryManager::OpenPanel>(inventory);
  popup.close->onClick.AddListener<&InventoryManager::ClosePanel>(inventory);
  // Connected through the two small wrappers, since ChangeWeapon needs a direction that a click
  // does not supply.
  inventory.nextButton->onClick.AddListener<&InventoryManager::ShowNext>(inventory);
  inventory.previousButton->onClick.AddListener<&InventoryManager::ShowPrevious>(inventory);
  purchase.onClick.AddListener<&InventoryManager::PurchaseSelected>(inventory);
  use.onClick.AddListener<&InventoryManager::UseSelected>(inventory);
}

}  // namespace

// Adds both panels to the HUD's start panel and does nothing when the HUD has none. Call it once
// per scene, as each call creates a new set of buttons and behaviours, and InventoryManager is
// meant to exist only once.
void BuildShopAndInventory(engine::Scene& scene, const Hud& hud, const GameContent& content) {
  engine::GameObject* start = hud.startPanel.Get();
  if (!start) return;
  BuildShop(scene, start->transform(), content);
  BuildInventory(scene, start->transform(), content);
}

}  // namespace game
