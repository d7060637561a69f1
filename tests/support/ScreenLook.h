#pragma once
// Looking at screens as the staff see them.
//
// Pictures for a person to look at are taken by the disabled Screenshot tests,
// run by hand under Xvfb on an 800 x 600 desktop:
//   KAVOR_SCREENSHOT=/tmp/shot QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 800x600x24' build/<you>/tests/<folder>/test_<folder> --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Screenshot'
// writes /tmp/shot-<name>.png for each screen.
#include <string>
#include <vector>

class QWidget;

// The base of the picture names (KAVOR_SCREENSHOT), empty when no pictures are wanted.
std::string screenshotBase();
// Handles pending events, then saves the widget as <base>-<name>.png.
bool saveScreenshot(QWidget& widget, const std::string& name);

// The controls shown on `screen` that stand partly outside the panel, page or
// form that holds them (so part of them is cut off), one line each naming the
// control, its place and its holder's size. Empty when everything fits.
std::vector<std::string> cutOffControls(QWidget& screen);
// The pairs of controls shown on `screen` that lie partly over one another in
// the same panel, page or form, one line each.
std::vector<std::string> overlappingControls(QWidget& screen);
// The grids shown on `screen` whose columns do not fit their width (they
// show a horizontal scroll bar), one line each.
std::vector<std::string> gridsWiderThanShown(QWidget& screen);

// The shop's screen, which every form must fit.
constexpr int shopScreenWidth = 800, shopScreenHeight = 600;
// What of the form lies beyond the shop's screen: a minimum size or a size
// larger than it, and each shown control that stands partly outside the
// form or the screen (measured from the form's corner), one line each.
std::vector<std::string> partsOffScreen(QWidget& form);
// A window manager's title bar and frame: a screen maximised on the shop's
// screen under one keeps 800 x 568 (openbox takes 19).
constexpr int titleBarAndFrame = 32;
// Sizes the shown screen as it is maximised under a window manager and
// expects every shown control whole within it; it is maximised again after.
void expectFitsUnderAWindowManager(QWidget& screen, const std::string& name);
// The columns of the grids shown on `screen` too narrow for a typical value
// of their kind, in the grid's font: a 4-digit issue, a 9-digit member
// number, a 13-digit barcode, a 7-digit amount, ... (known by the heading).
std::vector<std::string> columnsCuttingTheirValues(QWidget& screen);

// The cells in view on the grids shown on `screen` whose text is wider than
// its column (so part of it is cut off), one line each.
std::vector<std::string> cutCells(QWidget& screen);

// The texts shown on `screen` that read at less than 4.5:1 against what lies
// behind them (the contrast of the web's accessibility guidelines), one line
// each. Measured on the screen as drawn, whether a palette or a style sheet
// gave the colours: in the part of a control where its text stands, the
// colour most of it shows lies behind, and the text's is the one that stands
// out most from it. A grid's cells are measured by the colours it paints them
// with. A command that is off is passed over: its grey says it is off.
std::vector<std::string> faintTexts(QWidget& screen);

// Every check above on a screen as it stands, a failure naming the screen.
void expectScreenLooksRight(QWidget& screen, const std::string& name);
