#pragma once
// The print of a picker's list: past 10000 rows the user is asked first
// (a yes/no box); every cell's text is written into the
// grid, since the preview reads cell texts; then the preview shows the shop
// name, the title and the filter line above the grid at left 60, top 150,
// every column aligned left.
#include <functional>
#include <string>

class QWidget;
class StringGrid;

void previewListGrid(QWidget* owner, StringGrid* grid, const std::function<std::string(int col, int row)>& cellText,
                     const std::string& title, const std::string& filterLine);
