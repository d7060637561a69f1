#include "common/ListGrid.h"

#include "platform/forms/StringGrid.h"

void setListLook(StringGrid* grid, int indent, int rightAlignedFrom) {
    grid->setCellStyler([grid, indent, rightAlignedFrom](int col, int row, const CellState& state, CellLook& look) {
        look.textColor = clBlack;
        look.indent = indent;
        if (rightAlignedFrom >= 0 && col >= rightAlignedFrom) look.align = CellAlign::Right;
        if (row == 0) {
            look.background = grid->fixedColor();
        } else if (state.selected) {
            look.background = clHighlight;
            look.textColor = clWhite;
        } else {
            look.background = grid->color();
        }
    });
}
