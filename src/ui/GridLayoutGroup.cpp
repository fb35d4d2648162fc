/*
 * Turns a child count and a cell size into the grid's totals and into cell positions. Calculate
 * reports how much room the cells need on one axis; Arrange later converts each child's index into
 * a column and row. The vertical pass relies on the horizontal one having finished, because the
 * number of flexible rows follows from the width the node has been given.
 */
#include "ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/engine/SceneNode.h"

namespace brindle {

namespace {

// Cells needed for `count` items at `per` a line.
int Lines(int count, int per) { return static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(per) - 0.001f)); }

// How many cells of `cell` fit `room` with `gap` between them (at least 1).
int Fitting(float room, float cell, float gap) {
    // Cells that do not advance never fill the room, and the division below would have a zero or
    // negative divisor.
    if (cell + gap <= 0) return INT_MAX;
    // n cells have only n - 1 gaps, so one gap is added to the room: room 320, cell 100 and gap 10
    // give 330 / 110 = 3 cells.
    const float cells = std::floor((room + gap + 0.001f) / (cell + gap));
    if (!(cells >= 1)) return 1;  // NaN sizes too
    // Converting a float beyond int's range is undefined, so large results stop at INT_MAX.
    return cells >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(cells);
}

}  // namespace

void GridLayoutGroup::Calculate(int axis) {
    const float cell = axis == 0 ? cellSize.x : cellSize.y, gap = axis == 0 ? spacing.x : spacing.y;
    int least = 1, preferred = 1;
    if (axis == 0) {
        if (constraint == Constraint::FixedColumnCount) {
            least = preferred = ConstraintCount();
        } else if (constraint == Constraint::FixedRowCount) {
            least = preferred = Lines(Count(), ConstraintCount());
        } else {
            // Prefers a roughly square block: 10 children ask for 4 columns, while the minimum
            // stays at one.
            preferred = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(Count()))));
        }
    } else {
        if (constraint == Constraint::FixedColumnCount) {
            least = Lines(Count(), ConstraintCount());
        } else if (constraint == Constraint::FixedRowCount) {
            least = ConstraintCount();
        } else {
            // Size(0) is already the final width here, so the height asked for matches the columns
            // that really fit.
            least = Lines(Count(), Fitting(Size(0) - Padding(0), cellSize.x, spacing.x));
        }
        preferred = least;
    }
    // The last cell has no gap after it: 3 cells of 100, gap 10 and padding 20 total 20 + 330 - 10
    // = 340. Flexible 0 means the grid claims no leftover room.
    SetTotals(axis, Padding(axis) + (cell + gap) * static_cast<float>(least) - gap,
              Padding(axis) + (cell + gap) * static_cast<float>(preferred) - gap, 0);
}

void GridLayoutGroup::CellCounts(int& columns, int& rows) const {
    columns = rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        columns = ConstraintCount();
        if (Count() > columns) rows = Lines(Count(), columns);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = ConstraintCount();
        if (Count() > rows) columns = Lines(Count(), rows);
    } else {
        columns = Fitting(Size(0) - Padding(0), cellSize.x, spacing.x);
        rows = Fitting(Size(1) - Padding(1), cellSize.y, spacing.y);
    }
}

void GridLayoutGroup::Arrange(int axis) {
    if (axis == 0) {
        // Widths first, so what lies inside the cells is laid out to them.
        for (SceneNode* child : Children()) {
            Place(*child, 0, 0, cellSize.x);
            Place(*child, 1, 0, cellSize.y);
        }
        return;
    }
    // std::clamp below needs an upper bound of at least 1.
    if (Count() == 0) return;
    int columns = 1, rows = 1;
    CellCounts(columns, rows);
    const bool byRows = startAxis == Axis::Horizontal;
    const int perLine = byRows ? columns : rows;
    // perLine can be as large as INT_MAX, so the block is measured by the cells in use: 5 children
    // at 3 a line use 3 cells and 2 lines.
    const int used = std::clamp(perLine, 1, Count()), lines = std::max(1, Lines(Count(), perLine));
    const int usedColumns = byRows ? used : std::min(columns, lines), usedRows = byRows ? std::min(rows, lines) : used;
    const float startX = StartOffset(0, static_cast<float>(usedColumns) * cellSize.x + static_cast<float>(usedColumns - 1) * spacing.x);
    const float startY = StartOffset(1, static_cast<float>(usedRows) * cellSize.y + static_cast<float>(usedRows - 1) * spacing.y);
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < Count(); ++i) {
        int x = byRows ? i % perLine : i / perLine, y = byRows ? i / perLine : i % perLine;
        // Mirrors the index within the used block: with 3 used columns, column 0 becomes 2.
        if (fromRight) x = usedColumns - 1 - x;
        if (fromBottom) y = usedRows - 1 - y;
        Place(*Children()[i], 0, startX + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
        Place(*Children()[i], 1, startY + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
    }
}

}  // namespace brindle
