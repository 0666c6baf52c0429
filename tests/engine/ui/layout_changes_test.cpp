// A canvas is laid out again only when something changed: every kind of change must still reach the screen.
#include <vector>

#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout.h"
#include "ui_fixture.h"

namespace {

using engine::ui::GridLayoutGroup;
using engine::ui::RectTransform;

// Changes a canvas that has already been laid out, runs a frame and checks the screen rectangles
// that result. SetUp builds a panel with a stretched bar and a corner badge, wakes the scene and
// runs one frame, so later changes meet an existing layout; a derived fixture adds a grid of three
// cells. RectOf gives the tests direct access to the fields and needs an object with a
// RectTransform, because it dereferences the lookup unchecked.
RectTransform& RectOf(engine::GameObject& o) { return *o.GetComponent<RectTransform>(); }

class LayoutChangesTest : public UiTest {
 protected:
  // Members are initialised in declaration order, so the canvas and the panel must come before the
  // children built inside them.
  engine::ui::Canvas& canvas = MakeCanvas();
  // A 400 x 200 panel at (100, 100), a bar stretched along its top edge, a badge in its top-right corner.
  engine::GameObject& panel = Box("panel", canvas.gameObject(), {100, 100}, {400, 200});
  engine::GameObject& bar = Box("bar", panel, {0, 0}, {0, 20});
  engine::GameObject& badge = Box("badge", panel, {0, 0}, {30, 30});

  void SetUp() override {
    UiTest::SetUp();
    RectTransform& b = RectOf(bar);
    // Anchors spanning x from 0 to 1 make the width 400 + 0, while both y anchors at 1 leave the
    // height at 20. With the panel's top at 300, the bar covers y 280 to 300.
    b.anchorMin = {0, 1};
    b.anchorMax = {1, 1};
    b.pivot = {0, 1};
    RectTransform& g = RectOf(badge);
    // All three at the top-right corner, so the 30 x 30 badge ends at (500, 300) and starts at
    // (470, 270).
    g.anchorMin = g.anchorMax = g.pivot = glm::vec2(1.0f);
    scene.Awaken();
    Frame();
  }
};

TEST_F(LayoutChangesTest, ASteadyFrameLeavesEverythingWhereItWas) {
  ExpectRect(RectOf(bar).ScreenRect(), {100, 280}, {500, 300});
  for (int i = 0; i < 3; ++i) Frame();
  ExpectRect(RectOf(bar).ScreenRect(), {100, 280}, {500, 300});
  ExpectRect(RectOf(badge).ScreenRect(), {470, 270}, {500, 300});
}

TEST_F(LayoutChangesTest, FieldsWrittenDirectlyMoveTheElementAndItsChildrenNextFrame) {
  RectTransform& p = RectOf(panel);
  struct Case {
    const char* what;
    void (*change)(RectTransform&);
    glm::vec2 barMin, barMax;
  };
  // The cases build on each other, since the panel is not reset between them; changing their order
  // changes the expected numbers.
  const Case cases[] = {
      {"sizeDelta",
       [](RectTransform& r) {
         // The top edge moves to 100 + 300 = 400, and the bar hangs 20 below it.
         r.sizeDelta = {600, 300};
       },
       {100, 380},
       {700, 400}},
      {"anchoredPosition",
       [](RectTransform& r) {
         r.anchoredPosition = {0, 0};
       },
       {0, 280},
       {600, 300}},
      {"pivot",
       [](RectTransform& r) {
         // Half of the 600 width now lies left of the position, so the left edge is at -300.
         r.pivot = {0.5f, 0.0f};
       },
       {-300, 280},
       {300, 300}},
      {"anchors",
       [](RectTransform& r) {
         // Half of the 1080 wide canvas is 540, so the left edge is 540 - 300 = 240.
         r.anchorMin = r.anchorMax = {0.5f, 0.0f};
       },
       {240, 280},
       {840, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change(p);
    Frame();
    ExpectRect(RectOf(bar).ScreenRect(), c.barMin, c.barMax);
  }
}

TEST_F(LayoutChangesTest, AScreenSizeOrCanvasChangeLaysTheTreeOutAgain) {
  engine::application::SetScreenSize(540, 960);  // scale 0.5
  Frame();
  ExpectRect(RectOf(bar).ScreenRect(), {50, 140}, {250, 150});

  canvas.match = 1.0f;
  // The height ratio is 960 / 960 = 1, which brings the bar back to its first pixels although the
  // screen stays at half size.
  canvas.referenceResolution = {1080, 960};  // follows the height: scale 1
  Frame();
  ExpectRect(RectOf(bar).ScreenRect(), {100, 280}, {500, 300});
}

TEST_F(LayoutChangesTest, AMovedElementKeepsItsPlaceAndItsChildrenFollow) {
  panel.transform().SetPosition({200.0f, 500.0f, 0.0f});
  Frame();
  // The second frame would show a move that was lost or applied twice.
  Frame();
  EXPECT_NEAR(RectOf(panel).anchoredPosition.x, 200.0f, 1e-3f) << "the move is folded into the field";
  ExpectRect(RectOf(bar).ScreenRect(), {200, 680}, {600, 700});

  // A field change after the move still lands the child where the fields say.
  RectOf(panel).sizeDelta = {400, 100};
  Frame();
  ExpectRect(RectOf(bar).ScreenRect(), {200, 580}, {600, 600});
}

TEST_F(LayoutChangesTest, AReparentedElementIsPlacedInItsNewParent) {
  engine::GameObject& other = Box("other", canvas.gameObject(), {600, 1000}, {200, 100});
  Frame();
  bar.transform().SetParent(&other.transform(), false);
  Frame();
  // The bar keeps its fields and is measured against the new parent, which is 200 wide with its
  // top at 1100.
  ExpectRect(RectOf(bar).ScreenRect(), {600, 1080}, {800, 1100});

  // Created in a running scene, into the recorded tree.
  engine::GameObject& late = Box("late", panel, {0, 0}, {0, 0});
  RectTransform& l = RectOf(late);
  // Stretched over both axes with no extra size, so it must cover the panel exactly.
  l.anchorMin = {0, 0};
  l.anchorMax = {1, 1};
  Frame();
  ExpectRect(l.ScreenRect(), {100, 100}, {500, 300});
}

TEST_F(LayoutChangesTest, AChangedPartAndALaterChangeInTheSameFrameAreBothSeen) {
  engine::GameObject& other = Box("other", canvas.gameObject(), {600, 1000}, {200, 100});
  Frame();
  panel.SetActive(false);  // hidden panels are still laid out, ready to be shown
  RectOf(panel).sizeDelta = {200, 100};
  // A second change in another branch: finding the one in the panel must not end the search.
  RectOf(other).sizeDelta = {300, 100};
  Frame();
  ExpectRect(RectOf(bar).ScreenRect(), {100, 180}, {300, 200});
  ExpectRect(RectOf(other).ScreenRect(), {600, 1000}, {900, 1100});

  panel.SetActive(true);
  RectOf(other).anchoredPosition = {0, 0};
  Frame();
  ExpectRect(RectOf(other).ScreenRect(), {0, 0}, {300, 100});
}

TEST_F(LayoutChangesTest, ADestroyedElementLeavesTheRestInPlace) {
  engine::Destroy(bar);
  scene.FlushDestroyed();
  RectOf(panel).sizeDelta = {200, 100};
  Frame();
  // The bar came before the badge under the panel, so the layout must get past the destroyed child
  // to reach the badge. The panel's corner is now at (300, 200).
  ExpectRect(RectOf(badge).ScreenRect(), {270, 170}, {300, 200});
}

// Adds a 300 x 200 area whose top edge is at y = 1200, with three columns of 100 x 100 cells. The
// third cell therefore starts at (200, 1100).
class GridChangesTest : public LayoutChangesTest {
 protected:
  std::vector<engine::GameObject*> cells;
  GridLayoutGroup* grid = nullptr;

  void SetUp() override {
    LayoutChangesTest::SetUp();
    engine::GameObject& area = Box("area", canvas.gameObject(), {0, 1000}, {300, 200});
    grid = &area.AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 100};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    for (int i = 0; i < 3; ++i) cells.push_back(&Box("cell" + std::to_string(i), area, {0, 0}, {1, 1}));
    // The area was added after the base SetUp had laid out the scene, so it needs a frame of its
    // own.
    Frame();
  }
  glm::vec2 At(int i) const { return RectOf(*cells[static_cast<std::size_t>(i)]).ScreenRect().min; }
};

TEST_F(GridChangesTest, TheGridArrangesAgainWhenItsFieldsOrCellsChange) {
  EXPECT_EQ(At(2), glm::vec2(200, 1100));

  grid->constraintCount = 1;  // written directly, as the game does
  Frame();
  // With one column the third cell falls in the third row: 1200 - 3 * 100 = 900, below the area
  // itself.
  EXPECT_EQ(At(2), glm::vec2(0, 900));

  grid->constraintCount = 3;
  Frame();
  cells[0]->SetActive(false);
  Frame();
  EXPECT_EQ(At(1), glm::vec2(0, 1100)) << "a hidden cell takes no place";

  cells[0]->SetActive(true);
  // The child order becomes 2, 0, 1, and places follow that order rather than the order of
  // creation.
  cells[2]->transform().SetSiblingIndex(0);
  Frame();
  EXPECT_EQ(At(2), glm::vec2(0, 1100));
  EXPECT_EQ(At(0), glm::vec2(100, 1100));
}

TEST_F(GridChangesTest, ACellMovedOrResizedOnItsOwnGoesBackToItsCell) {
  cells[1]->transform().SetPosition({700.0f, 700.0f, 0.0f});
  Frame();
  // Unlike a free element, whose move is kept, a cell is put back because the grid decides its
  // place.
  EXPECT_EQ(At(1), glm::vec2(100, 1100));

  // The grid also sets the size, so 10 x 10 becomes 100 x 100 again.
  RectOf(*cells[1]).SetSizeDelta({10, 10});
  Frame();
  ExpectRect(RectOf(*cells[1]).ScreenRect(), {100, 1100}, {200, 1200});
}

TEST_F(LayoutChangesTest, CanvasesComeInSortOrderThenInTheOrderTheyWereEnabled) {
  auto& top = MakeCanvas("top", 5);
  auto& second = MakeCanvas("second", 0);
  const auto& order = engine::ui::CanvasesInDrawOrder(scene);
  // Two canvases share sort order 0 and keep the order they were enabled in; 5 comes last.
  EXPECT_EQ(order, (std::vector<engine::ui::Canvas*>{&canvas, &second, &top}));

  top.sortOrder = -1;
  EXPECT_EQ(engine::ui::CanvasesInDrawOrder(scene), (std::vector<engine::ui::Canvas*>{&top, &canvas, &second}));

  canvas.SetEnabled(false);
  EXPECT_EQ(engine::ui::CanvasesInDrawOrder(scene), (std::vector<engine::ui::Canvas*>{&top, &second}));
  // Enabling it again counts as new, so it now follows `second`, which has the same sort order.
  canvas.SetEnabled(true);
  EXPECT_EQ(engine::ui::CanvasesInDrawOrder(scene), (std::vector<engine::ui::Canvas*>{&top, &second, &canvas}));

  second.gameObject().SetActive(false);
  EXPECT_EQ(engine::ui::CanvasesInDrawOrder(scene), (std::vector<engine::ui::Canvas*>{&top, &canvas}));
  engine::Scene other("other");
  // Canvases of one scene must not show up in the list of another.
  EXPECT_TRUE(engine::ui::CanvasesInDrawOrder(other).empty());
}

}  // namespace
