// Grid layouts: cell places for each constraint and start corner, padding, spacing and hidden cells.
#include <vector>

#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout.h"
#include "ui_fixture.h"

namespace {

using engine::ui::GridLayoutGroup;

class GridTest : public UiTest {
 protected:
  engine::ui::Canvas& canvas = MakeCanvas();
  // A 400 x 300 area with its bottom-left corner at (100, 100): top edge at y = 400.
  engine::GameObject& area = Box("area", canvas.gameObject(), {100, 100}, {400, 300});
  GridLayoutGroup& grid = area.AddComponent<GridLayoutGroup>();
  std::vector<engine::GameObject*> cells;

  void SetUp() override {
    UiTest::SetUp();
    grid.cellSize = {50, 40};
    grid.spacing = {10, 5};
    grid.padding = {20, 0, 30, 0};  // left, right, top, bottom
    for (int i = 0; i < 5; ++i) {
      // Cells come with odd pivots and places: the grid overrides their places.
      engine::GameObject& c = Box("cell" + std::to_string(i), area, {999, 999}, {1, 1});
      c.GetComponent<engine::ui::RectTransform>()->pivot = {0.3f, 0.9f};
      cells.push_back(&c);
    }
  }

  // Bottom-left corner of a cell on screen.
  glm::vec2 At(int index) const {
    return cells[static_cast<std::size_t>(index)]->GetComponent<engine::ui::RectTransform>()->ScreenRect().min;
  }
};

// Bottom-left corner of the cell in column c, row r (row 0 at the top) of this grid.
glm::vec2 Cell(int column, int row) { return {100 + 20 + column * 60.0f, 400 - 30 - 40 - row * 45.0f}; }

TEST_F(GridTest, CellsFollowTheConstraintAndStartCorner) {
  struct Case {
    GridLayoutGroup::Constraint constraint;
    int count;
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    std::vector<glm::ivec2> expected;  // column, row of each of the five cells
  };
  using C = GridLayoutGroup::Constraint;
  using K = GridLayoutGroup::Corner;
  using A = GridLayoutGroup::Axis;
  const Case cases[] = {
      {C::FixedColumnCount, 2, K::UpperLeft, A::Horizontal, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
      {C::FixedColumnCount, 3, K::UpperRight, A::Horizontal, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}}},
      {C::FixedRowCount, 2, K::UpperLeft, A::Horizontal, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
      {C::FixedColumnCount, 2, K::LowerLeft, A::Horizontal, {{0, 2}, {1, 2}, {0, 1}, {1, 1}, {0, 0}}},
      {C::FixedColumnCount, 2, K::UpperLeft, A::Vertical, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}},
      // Flexible: (400 - 20 + 10) / 60 -> 6 columns fit, so one row.
      {C::Flexible, 0, K::UpperLeft, A::Horizontal, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
  };
  scene.Awaken();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "constraint " << static_cast<int>(c.constraint) << " count " << c.count
                                    << " corner " << static_cast<int>(c.corner) << " axis "
                                    << static_cast<int>(c.axis));
    grid.constraint = c.constraint;
    grid.constraintCount = c.count;
    grid.startCorner = c.corner;
    grid.startAxis = c.axis;
    grid.Arrange();
    for (int i = 0; i < 5; ++i) {
      const glm::vec2 expected =
          Cell(c.expected[static_cast<std::size_t>(i)].x, c.expected[static_cast<std::size_t>(i)].y);
      EXPECT_NEAR(At(i).x, expected.x, 1e-3f) << "cell " << i;
      EXPECT_NEAR(At(i).y, expected.y, 1e-3f) << "cell " << i;
    }
  }
  ExpectRect(cells[0]->GetComponent<engine::ui::RectTransform>()->ScreenRect(), Cell(0, 0),
             Cell(0, 0) + glm::vec2(50, 40));
}

TEST_F(GridTest, HiddenChildrenLeaveNoGapAndTheNextLayoutCatchesUp) {
  grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 2;
  scene.Awaken();
  cells[1]->SetActive(false);
  engine::ui::UpdateLayout(scene);
  EXPECT_EQ(At(0), Cell(0, 0));
  EXPECT_EQ(At(2), Cell(1, 0));
  EXPECT_EQ(At(3), Cell(0, 1));

  // Like the fire buttons: one line up to five, two from six on.
  grid.constraintCount = 1;
  engine::ui::UpdateLayout(scene);
  EXPECT_EQ(At(4), Cell(0, 3));
}

TEST_F(GridTest, ChildAlignmentCentresTheCellBlockInsideThePadding) {
  grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 5;
  grid.childAlignment = engine::ui::Alignment::MiddleCenter;
  grid.padding = {};
  scene.Awaken();
  // Block 5 * 50 + 4 * 10 = 290 wide, 40 high, centred in 400 x 300.
  EXPECT_NEAR(At(0).x, 100 + 55.0f, 1e-3f);
  EXPECT_NEAR(At(0).y, 100 + 130.0f, 1e-3f);
}

}  // namespace
