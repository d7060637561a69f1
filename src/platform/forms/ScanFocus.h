#pragma once
// Where the keys of a barcode scanner go. The scanner types into whatever
// control has the focus, as fast as it can, and ends its code with Enter or
// Tab; a code typed into a list used to vanish, one typed into an amount
// became the amount, one typed into a drop-down chose an entry by its first
// characters, and its Enter pressed a focused button. One guard decides, for
// every window:
// - a screen a scanner types into names its chain and its scan fields
//   (setScanFields, through keepTabToChain in Form.h). A printable key aimed
//   at what takes no typing there (a list, a tab, a read-only field, the form
//   itself) goes to the scan field as the first key of a fresh scan; with no
//   scan field open the scan is refused with one box once it has ended. A
//   command started away from the chain starts with the focus in the scan
//   field, and a click on what takes no typing takes the focus from a memo or
//   another field outside the chain to it (focusForCommand, focusAfterClick).
// - an entry typed into a figure (FieldKind.h: an amount, a count, a date, in
//   any window) or into a list's cell on a screen with a chain is judged as a
//   whole, from its first key to the key that ends it (endsScan), by the X
//   server's key times (isScan). A person's entry stays for the control's own
//   handler. A scan changes nothing: what it does is stated once (actOnScan
//   in ScanFocus.cpp). The control shows again what it showed before the
//   entry and the scan goes whole to the scan field of the window, or of the
//   nearest window above it, when that field shows what it did (a line, a
//   search's result, its refusal); every box between closes unanswered first
//   and the scan follows once the command that opened them has ended. With no
//   such field open the scan is refused with the control's own box.
// - the typed keys aimed at a choice (a drop-down, a list, an open list or
//   calendar counting as its control's), anywhere, and at anything else that
//   takes no typing (a button, a tick box, a read-only field) in a window with
//   no chain never reach it: they are an entry judged at its end key as a
//   figure's is, and a scan goes on as above. A person's end key does what it
//   always did; her bare Space is the control's (a press, a tick).
// - an entry typed into a code field is followed the same way, so that its
//   handler can tell a scanner's Tab from a person's (KeyPress::endsCode).
// - a box that a key answers (guardAgainstScans) keeps a scan from answering
//   it.
// A memo or a text keeps its keys.
#include "platform/forms/FieldKind.h"

#include <Qt>

#include <functional>
#include <string>
#include <vector>

class Form;
class QKeyEvent;
class QWidget;

// ----- how a scan is told from a person's typing --------------------------------

// A scanner sends a key every few milliseconds, up to about 65 with a delay
// set between characters, and a busy machine stretches some of its gaps to
// 85; a person types a figure or a date 100 ms a key or slower. An entry
// whose median gap between keys is below this bound, between the two, is a
// scan as a whole, whatever its slower gaps are: pauses inside it (a busy USB
// hub) leave it a scan while fewer than half of its gaps are slow. In doubt
// it is a scan, where the scan then shows what it did.
inline constexpr double scanPaceMs = 90;
// A key this close after a refused one belongs to the same refused scan,
// whose box waits for a pause this long. A held key repeats only after the
// keyboard's delay, which is longer: a key X took for a repeat this close
// after the key it repeats is a scanner's second one alike, stamped in the
// same batch as the first one's release.
inline constexpr unsigned long long scanPauseMs = 100;
// An entry of at least this many keys is judged by the median of its gaps.
inline constexpr int scannedKeys = 3;
// The member card the program prints carries at least three digits, so its
// scan is judged by the median. A card of one or two characters printed
// before (members 1 to 99) is too short for one: such an entry is judged by
// every gap, the one to its end key included, each below scanPaceMs; into a
// code field that is all, so that a short card ended by the scanner's Tab is
// taken where a person's Tab walks on (taking a short code there is harmless
// either way); into a figure, a choice or a button one of its gaps must be
// below this tighter bound too, which a scanner meets at its usual pace and
// no person's key and Enter do, so that a fast clerk's "2" and Enter in a
// count stays hers, while a card "12" whose one gap a busy machine stretched
// stays a scan.
inline constexpr double shortScanPaceMs = 35;
static_assert(scannedKeys >= 2, "the median is of the gaps between keys: a code has at least one");
static_assert(scanPaceMs < scanPauseMs, "a pause that ends a refused scan is longer than a scan's pace");
static_assert(shortScanPaceMs < scanPaceMs, "a short entry into a figure needs a tighter bound than a code");

// A key of an entry as the X server stamped it.
struct StampedKey {
    int key = 0;
    unsigned long long stamp = 0;
    bool repeat = false;  // X took it for a repeat of the key before
};
// What an entry is typed into: a code field, or a figure, a choice, a cell or a button.
enum class EntryInto { Code, Figure };
// Whether an entry of these keys, ended by a key stamped `endStamp` (not
// among them), came from a scanner: no key held down (a repeat later than
// scanPauseMs after its key, or of another key), and at least scannedKeys
// keys with the median of the gaps between them (the mean of the middle two
// for an even number) below scanPaceMs, or one or two keys whose every gap,
// the one to the end key included, is below scanPaceMs, one of them below
// shortScanPaceMs unless `into` is a code field. A stamp that goes back (a
// clock wrapped) counts as a gap of scanPaceMs.
bool isScan(const std::vector<StampedKey>& keys, unsigned long long endStamp, EntryInto into);

// ----- keys -----------------------------------------------------------------------

// Whether a key types text: printable characters, without Ctrl, Alt or Meta.
bool typesText(const QKeyEvent& key);
// The keys a scanner ends a code with, one list for every bar code field and
// for the scan guard: Enter, the keypad's Enter, a plain Tab.
inline bool endsScan(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    return key == Qt::Key_Tab &&
           !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}
// Focuses a field with its text selected (a drop-down's edit too), so that
// what is typed next replaces it.
void focusToRetype(QWidget* field);

// ----- what a control is, given where it is made ----------------------------------

// Gives the control its kind (FieldKind.h), as the program's own controls do
// when they are made (Controls.h) and a Qt box's parts are given theirs where
// the program makes the box: every entry typed into a figure or a choice is
// judged (see above), a code field's are followed, a text and a display are
// only named.
void giveKind(QWidget* control, const FieldKind& kind);
// The kind given to the control, or nullptr when it was given none.
const FieldKind* kindOf(const QWidget* control);
// For the census of controls: a list's cells judged on a screen that names
// its chain, and a scan field of a window's chain.
bool cellsJudged(const QWidget* grid);
bool isScanField(const QWidget* field);

// Names the form's chain and its scan fields: a scan goes to the first of
// them that is shown, enabled and takes typing at the moment (the barcode
// while a visit is open, else the member number). Empty: the chain's fields.
// `silentFields`: scan fields that take a code without showing what they did
// (stock-in's line 條碼 makes a new issue of an unknown code). A scan typed
// into a figure is never handed to one: it is refused with the figure's box.
void setScanFields(QWidget* form, const std::vector<QWidget*>& chain, const std::vector<QWidget*>& scanFields,
                   const std::vector<QWidget*>& silentFields = {});

// ----- what the forms layer calls (Form.h names the places) -------------------------

// What the guard did with a key.
struct KeyRoute {
    bool taken = false;        // sent on to the scan field, or refused: nobody else sees it
    bool endsScannedCode = false;  // the key ends a code typed into a code field at a scanner's pace
};
// Every key, before the form's actions and the control's own handler see it.
KeyRoute routeScanKey(QWidget* target, const QKeyEvent& key);
// The shortcut override Qt sends before a key (an open list chooses by it
// at Enter): true when the key ends a scan the guard takes, so nothing acts
// on it first.
bool scanTakesKey(QWidget* target, const QKeyEvent& key);
// The one refusal of what a person typed into a field, every refusal's:
// the box (`showBox` shows it; nothing when an error's box was shown
// already), the field ready to retype (focused with its text selected; a
// list's cell being edited takes back its text from before the edit), and
// the entry marked refused: a scan typed next, while the field still shows
// that entry, gives back what it showed before it.
void refuseField(QWidget* field, const std::function<void()>& showBox = {});
// Whether keys typed at a control that takes no typing wait for their end
// key or a pause (a person's bare Space reaches its control only then).
bool keysHeld();
// A command's outermost handler has ended: a scan a box of it took goes on to
// the form's scan field.
void sendHeldScan(QWidget* form);
// A mouse button pressed on `clicked`: the focus to the scan field when the
// click takes it from typing (see above); before the control handles it.
void focusAfterClick(QWidget* clicked);
// Before a command of the form: the focus to the scan field (see above).
// `clicked`: the control a click or double-click that starts it was on;
// nullptr for an action's key or button.
void focusForCommand(Form* form, QWidget* clicked = nullptr);
// Focuses the form's first open scan field, its text selected; false when it
// names none or none is open (Form::keepFocus falls back on it).
bool focusScanField(QWidget* form);

// Keeps a barcode scanner from answering a box that a key answers (a message,
// a question, the modal host's standard boxes): the scanner types its
// characters and Enter into whatever window is in front. Printable characters
// typed into the box are kept from it, and an Enter that follows them beeps
// and answers nothing, so the box stays for the clerk to read. A bare Enter,
// the action keys and the buttons answer as before.
void guardAgainstScans(QWidget* box);
