#pragma once
// The look of the list grids (pickers, the member screen's tabs): black
// text `indent` pixels from the left edge, the heading row in the grid's
// fixed colour, selected data rows highlighted with white text; the columns
// from `rightAlignedFrom` on (none when negative) aligned right.
class StringGrid;

void setListLook(StringGrid* grid, int indent, int rightAlignedFrom = -1);
