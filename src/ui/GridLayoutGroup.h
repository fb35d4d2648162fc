#pragma once

#include "ui/LayoutGroup.h"

namespace brindle {

// Children in cells of cellSize, spacing apart, filled from startCorner along
// startAxis: a row (or column) holds as many cells as fit the inner room, or
// constraintCount columns (or rows) when constrained. The block of cells is
// placed by childAlignment; every child is sized to its cell.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100, 100};
    Vec2 spacing;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

protected:
    void Calculate(int axis) override;
    void Arrange(int axis) override;

private:
    // Cells per row and per column that the room (or the constraint) allows.
    void CellCounts(int& columns, int& rows) const;
    int Count() const { return static_cast<int>(Children().size()); }
    int ConstraintCount() const { return constraintCount < 1 ? 1 : constraintCount; }
};

}  // namespace brindle
