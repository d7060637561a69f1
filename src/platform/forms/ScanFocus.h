#pragma once
// Where the keys of a barcode scanner go on a screen it types into. The
// scanner types into whatever control has the focus; a code typed into a list
// used to vanish without a trace (and the visit went on without the copy).
// A screen that names its field chain (keepTabToChain, Form.h) gets, wherever
// the focus is:
// - a command (an action's key or button) run while the focus is not in a
//   field of the chain that takes typing (a clicked list, a memo, a read-only
//   field, nowhere) starts with the focus in the scan field, its text
//   selected; the command may still move it on (a date list it opens). A
//   command a click or a double-click starts does the same, unless the
//   clicked control itself takes typing and holds the focus (the memo, a grid
//   whose cells are typed over): a click on a label, a button, a list or
//   empty space never leaves the next scan in the memo. One that leaves the
//   focus nowhere ends with it where it was, else in the scan field
//   (Form::keepFocus).
// - a click on anything that takes no typing (a label, the background, a
//   tick box, a button, a list), whether or not it starts a command, takes
//   the focus from a memo or another field outside the chain that takes
//   typing to the scan field, its text selected; a click into such a field
//   keeps typing there.
// - a printable key aimed at a control that takes no typing (a list, a tab,
//   a read-only field, the form itself) goes to the scan field as the first
//   key of a fresh scan: the field takes the focus with its text selected,
//   and the rest of the scan follows it there. With no scan field open at the
//   moment, the scan is refused, Enter included, with a box once it has
//   ended (its Enter, or a pause in the keys).
// - an entry typed into a list's cell (a due date typed over) is judged as a
//   whole, from its first key to the key that ends it (endsScan), by the X
//   server's key times: when the middle gap between its keys is faster than a
//   person types, it is a scan, one pause inside it or not, a correction key
//   and a key X took for a repeat (two alike in one of its batches)
//   included. When its end comes, at once or later, the cell is given back
//   its text from before and every key of the code goes to the scan field as
//   it was sent, the end and all; never a part of it. A person's entry (keys
//   at a person's pace, a held key's repeats) stays in the cell.
// - an entry typed into a field a clerk types a figure into
//   (judgeTypedEntries: a total, a payment, a quantity, a price, a figure a
//   box asks), in any window, is judged the same way: a scan goes whole to
//   the scan field of the window, or of the nearest window above it that
//   names a chain (every box between closes unanswered first, and the scan
//   follows once the command that opened them has ended), and the field
//   keeps what it showed before the entry (before a person's entry its
//   handler refused, too). With no scan field open there, the scan is
//   refused with the figure's own refusal of a wrong number.
// - a box that a key answers (guardAgainstScans) keeps a scan from answering
//   it.
// A memo, an edit, a drop-down or a grid cell that takes typing keeps its keys.
#include "platform/forms/TypedNumber.h"

#include <Qt>

#include <string>
#include <utility>
#include <vector>

class Form;
class QKeyEvent;
class QWidget;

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

// The message of a scan that has nowhere to go.
inline constexpr const char* noScanFieldText = "此處不能輸入.";

// Names the form's chain and its scan fields: the scan goes to the first of
// them that is shown, enabled and takes typing at the moment (the barcode
// while a visit is open, else the member number). Empty: the chain's fields.
void setScanFields(QWidget* form, const std::vector<QWidget*>& chain, const std::vector<QWidget*>& scanFields);

// Where a key of a scan goes, decided in this one place for every window:
// true when the key was taken (sent on to the scan field, or refused). The
// key router asks first, before the form's actions and the control's own
// handler see the key.
bool routeScanKey(QWidget* target, const QKeyEvent& key);

// A field a clerk types a figure into (an amount, a count, a date), with
// its own refusal of a wrong number.
struct TypedFigure {
    TypedFigure(QWidget* field, std::string refusal = numberOutOfRange) : field(field), refusal(std::move(refusal)) {}
    QWidget* field;
    std::string refusal;
};
// Names the figures of a window, in any window (see above): an entry at a
// scanner's pace goes whole to the scan field of the window, or of the
// nearest window above it that names one (a box closing unanswered first); a
// person's stays. With no scan field open there the scan is refused with the
// figure's refusal, and the field shows what it showed before.
void judgeTypedEntries(const std::vector<TypedFigure>& figures);
// The key router calls it once the field's own handler has had a key: an
// entry it ended that the handler refused (the focus left in the field) is
// one a scan gives back the text from before; one it took (the focus moved
// on) is not.
void figureKeyHandled(QWidget* target);
// Sends on to the scan field a scan a box of the form's command took: the
// forms layer calls it as the form's outermost handler ends.
void sendHeldScan(QWidget* form);

// Keeps a barcode scanner from answering a box that a key answers (a message,
// a question, the modal host's standard boxes): the scanner types its
// characters and Enter into whatever window is in front. Printable characters
// typed into the box are kept from it, and an Enter that follows them beeps
// and answers nothing, so the box stays for the clerk to read. A bare Enter,
// the action keys and the buttons answer as before.
void guardAgainstScans(QWidget* box);

// A mouse button pressed on `clicked`: the focus to the scan field when the
// click takes it from typing (see above). The key router calls it for every
// press, before the control handles it.
void focusAfterClick(QWidget* clicked);

// Before a command of the form: the focus to the scan field (see above).
// `clicked`: the control a click or double-click that starts it was on;
// nullptr for an action's key or button.
void focusForCommand(Form* form, QWidget* clicked = nullptr);
// Focuses the form's first open scan field, its text selected; false when it
// names none or none is open (Form::keepFocus falls back on it).
bool focusScanField(QWidget* form);
