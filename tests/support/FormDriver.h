#pragma once
// Drives forms as a user would, by events: typing, keys, clicks. Keys go
// through the form layer exactly as real ones do (action keys first, then the
// control's key handler, then Qt), so what a test sees is what the user gets.
#include <Qt>

#include <string>

class QWidget;
class QAbstractButton;
class ComboBox;
class StringGrid;
class QTabWidget;

// Focuses the control and types the text into it, replacing what it holds
// (an edit's text is selected first; "" empties it). Every character is a key press that
// the control's key handler sees.
void typeInto(QWidget* control, const std::string& text);
// Focuses the control and presses one key (Enter = Qt::Key_Return). A form
// (any window) given here gets the key in its focused control.
void pressKey(QWidget* control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Clicks a button as the user would: false (and a test failure) when the
// button is hidden; a disabled button does nothing.
bool clickButton(QAbstractButton* button);
// A mouse click (press and release at its centre) on any control, e.g. a label.
void clickWidget(QWidget* control);
void doubleClickWidget(QWidget* control);
// A click or double click on a grid cell that is in view (a test failure otherwise).
void clickCell(StringGrid* grid, int col, int row);
void doubleClickCell(StringGrid* grid, int col, int row);
// Chooses an entry of a drop-down list as the user would (its change event runs).
void chooseItem(ComboBox* combo, int index);
// Chooses the tab that holds `page` as the user would (its change event runs);
// a test failure when the page is not a visible, enabled tab.
void chooseTab(QTabWidget* tabs, QWidget* page);
