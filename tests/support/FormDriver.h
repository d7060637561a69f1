#pragma once
// Drives forms as a user would, by events: typing, keys, clicks. Keys go
// through the form layer exactly as real ones do (action keys first, then the
// control's key handler, then Qt), so what a test sees is what the user gets.
#include <Qt>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class QWidget;
class QAbstractButton;
class ComboBox;
class StringGrid;
class QTabWidget;

// Focuses the control and types the text into it, replacing what it holds
// (an edit's text is selected first; "" empties it). Every character is a key press that
// the control's key handler sees, at a person's pace (as every key of the
// functions below but typeFromDevice's at a scanner's).
void typeInto(QWidget* control, const std::string& text);
// Types the text into the field and presses Enter, as a scan or a typed
// entry ends.
void enter(QWidget* field, const std::string& text);
// Types the text, key by key, into the focused control of the form as it
// stands (nothing is selected first): where the clerk's next keys go.
void typeKeys(QWidget* form, const std::string& text);
// How far apart the keys come, as the X server stamps them: a scanner's a
// millisecond apart, a person's 150 milliseconds.
enum class KeyPace { Scanner, Person };
// The same in detail: each key pressed `everyMs` after the one before was
// released (a millisecond after its press), but the key at index
// `pauseBefore` (0: none) `pauseMs` after it; the keys from index
// `repeatsFrom` on (0: none) repeat the key before them, held down: X repeats
// it after the keyboard's delay (half a second), then every `everyMs`.
// `batchMs` (0: none): the X server reads the device's events in batches this
// far apart and stamps each batch with the time it reads it. `stalled`: the
// pause is the X server's, which stamps the release before it with the key
// after it. `gapsMs` (empty: none): in place of `everyMs`, the keys from the
// second on are pressed these times after the release before, in turn and
// round again (a busy machine's uneven gaps); a negative one stamps the key
// before the one before, as a clock gone back does.
struct KeyTimes {
    // A constructor rather than an aggregate: gcc 12 at -O2 and above takes
    // the gaps of an aggregate left to their default in a table of cases for
    // uninitialised (-Wmaybe-uninitialized).
    KeyTimes(int everyMs = 1, std::size_t pauseBefore = 0, int pauseMs = 0, std::size_t repeatsFrom = 0,
             int batchMs = 0, bool stalled = false, std::vector<int> gapsMs = {})
        : everyMs(everyMs), pauseBefore(pauseBefore), pauseMs(pauseMs), repeatsFrom(repeatsFrom), batchMs(batchMs),
          stalled(stalled), gapsMs(std::move(gapsMs)) {}
    int everyMs;
    std::size_t pauseBefore;
    int pauseMs;
    std::size_t repeatsFrom;
    int batchMs;
    bool stalled;
    std::vector<int> gapsMs;
};
// Types the text into the window as a barcode scanner (or a keyboard) does
// through the X server: each key goes to the window, which hands it to its
// focused control; a capital is Shift pressed, the letter pressed in the same
// millisecond, then both released. "\b" is Backspace, "\t" Tab, "\r" Enter.
// As Qt does, a key's release followed in the same millisecond by a press of
// the same key makes both a repeat (a held key's, or two alike in one batch).
void typeFromDevice(QWidget* window, const std::string& text, KeyPace pace = KeyPace::Scanner);
void typeFromDevice(QWidget* window, const std::string& text, const KeyTimes& times);
// The same, then Enter (or the key `end`: "\t" Tab) `enterAfterMs` after the
// last key: a scan as the scanner sends it.
void enterFromDevice(QWidget* window, const std::string& text, KeyPace pace = KeyPace::Scanner, int enterAfterMs = 1);
void enterFromDevice(QWidget* window, const std::string& text, const KeyTimes& times, int enterAfterMs = 1,
                     const std::string& end = "\r");
// Focuses the control and presses one key (Enter = Qt::Key_Return). A form
// (any window) given here gets the key in its focused control.
void pressKey(QWidget* control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Lets the pause after a person's bare Space pass, until the keys held from
// a button or a choice have ended (ScanFocus.h): her Space reaches it only then.
void waitPastScanPause();
// Clicks a button as the user would: false (and a test failure) when the
// button is hidden; a disabled button does nothing.
bool clickButton(QAbstractButton* button);
// A mouse click (press and release at its centre) on any control, e.g. a label.
void clickWidget(QWidget* control);
// A click on the form's background, where no control stands (a test failure
// when there is no such place).
void clickBackground(QWidget* form);
void doubleClickWidget(QWidget* control);
// A click or double click on a grid cell that is in view (a test failure otherwise).
void clickCell(StringGrid* grid, int col, int row);
void doubleClickCell(StringGrid* grid, int col, int row);
// Chooses an entry of a drop-down list as the user would (its change event runs).
void chooseItem(ComboBox* combo, int index);
// Chooses the tab that holds `page` as the user would (its change event runs);
// a test failure when the page is not a visible, enabled tab.
void chooseTab(QTabWidget* tabs, QWidget* page);

// A field of a screen's field chain, named for the failure messages.
// tabActs: Tab is one of the field's own keys (it acts as Enter does), so only
// Shift+Tab is walked from it.
struct ChainField {
    QWidget* field;
    std::string name;
    bool tabActs = false;
};
// From each field of the chain that can take the focus now (enabled, shown
// and not read-only) presses Tab and Shift+Tab and expects the focus on the
// next and the previous of those fields, round the chain; a failure names
// each key that goes anywhere else.
void expectTabKeepsToChain(QWidget* form, const std::vector<ChainField>& chain, const std::string& screen);

// A control the focus may be on when a scan comes, as a click leaves it
// (nullptr: no control has the focus).
struct StrayFocus {
    std::string name;
    QWidget* control;
};
// From each place, types codes whose first, middle and last keys are capitals,
// as a scanner sends them (typeFromDevice), and expects each whole in
// `scanField` (emptied after each). With no scan field (nullptr) each scan,
// Enter included, is refused with the box once.
void expectScansReach(QWidget* form, QWidget* scanField, const std::vector<StrayFocus>& places,
                      const std::string& screen);
