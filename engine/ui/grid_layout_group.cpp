/*
 * Turns a grid's settings and an area size into places for its child cells. Arrange() hands the
 * object to LayoutSubtree, while SetCellFields does the arithmetic: it gathers the children,
 * settles columns and rows, aligns the used block inside the padding and writes each cell's
 * RectTransform. It also records the fields it used, which ArrangedAsIs() compares with the
 * current ones.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {
namespace {

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// How many cells fit along one axis of `available` units.
int Fitting(float available, float cell, float gap) {
  if (cell + gap <= 0.0f) return INT_MAX;
  // A line of cells has one gap fewer than cells, so one gap is added to the room: 320 units with
  // cells of 100 and gaps of 10 give 330.001 / 110, so 3. The 0.001 keeps rounding from losing a
  // cell that fits exactly.
  return std::max(1, static_cast<int>(std::floor((available + gap + 0.001f) / (cell + gap))));
}

}  // namespace

void GridLayoutGroup::Arrange() { LayoutSubtree(gameObject()); }

void GridLayoutGroup::SetCellFields(glm::vec2 area) {
  arranged_ = true;
  // Recorded before the return for an empty grid, so that one counts as arranged too.
  arrangedWith_ = CurrentFields();
  std::vector<RectTransform*> cells;
  for (Transform* child : transform().Children()) {
    GameObject& c = child->gameObject();
    if (!c.ActiveSelf() || c.IsPendingDestroy()) continue;
    if (auto* rect = c.GetComponent<RectTransform>()) cells.push_back(rect);
  }
  const int n = static_cast<int>(cells.size());
  if (n == 0) return;

  if (constraintCount < 1 && constraint != Constraint::Flexible && !warned_) {
    warned_ = true;
    log::Warn("ui", "grid \"" + gameObject().name + "\" has constraintCount " + std::to_string(constraintCount) +
                        "; 1 is used");
  }
  const int fixed = std::max(1, constraintCount);

  int columns = 1;
  int rows = 1;
  switch (constraint) {
    case Constraint::FixedColumnCount:
      columns = fixed;
      rows = CeilDiv(n, columns);
      break;
    case Constraint::FixedRowCount:
      rows = fixed;
      columns = CeilDiv(n, rows);
      break;
    case Constraint::Flexible:
      columns = Fitting(area.x - padding.left - padding.right, cellSize.x, spacing.x);
      rows = Fitting(area.y - padding.top - padding.bottom, cellSize.y, spacing.y);
      break;
  }

  // Cells per line along the start axis, and how many lines are actually used.
  int perLine, usedColumns, usedRows;
  if (startAxis == Axis::Horizontal) {
    perLine = columns;
    // Columns left empty don't widen the block: 2 cells where 5 would fit use 2, and alignment
    // works with that width.
    usedColumns = std::clamp(columns, 1, n);
    usedRows = std::clamp(rows, 1, CeilDiv(n, perLine));
  } else {
    perLine = rows;
    usedRows = std::clamp(rows, 1, n);
    usedColumns = std::clamp(columns, 1, CeilDiv(n, perLine));
  }

  const glm::vec2 block(static_cast<float>(usedColumns) * cellSize.x + static_cast<float>(usedColumns - 1) * spacing.x,
                        static_cast<float>(usedRows) * cellSize.y + static_cast<float>(usedRows - 1) * spacing.y);
  // Offsets from the left and top edges of the area.
  const float startX =
      padding.left + (area.x - block.x - padding.left - padding.right) * HorizontalFraction(childAlignment);
  // The free height is shared out by 0, 0.5 or 1: a block of 320 in an unpadded 400, centred,
  // starts at 40.
  const float startY =
      padding.top + (area.y - block.y - padding.top - padding.bottom) * FractionFromTop(childAlignment);
  const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

  for (int i = 0; i < n; ++i) {
    int column = startAxis == Axis::Horizontal ? i % perLine : i / perLine;
    int row = startAxis == Axis::Horizontal ? i / perLine : i % perLine;
    if (fromRight) column = usedColumns - 1 - column;
    if (fromBottom) row = usedRows - 1 - row;
    const float left = startX + (cellSize.x + spacing.x) * static_cast<float>(column);
    const float top = startY + (cellSize.y + spacing.y) * static_cast<float>(row);
    RectTransform& cell = *cells[static_cast<std::size_t>(i)];
    // Anchored to the area's top-left corner, so the cell keeps its place whatever its pivot.
    cell.placed_ = false;
    cell.anchorMin = cell.anchorMax = glm::vec2(0.0f, 1.0f);
    cell.sizeDelta = cellSize;
    // Places the pivot, with y up while top counts downwards: a 100 by 100 cell at left 110, top 0
    // and a centred pivot gets (160, -50).
    cell.anchoredPosition = {left + cellSize.x * cell.pivot.x, -(top + cellSize.y * (1.0f - cell.pivot.y))};
  }
}

}  // namespace engine::ui
