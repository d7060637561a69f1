#pragma once
// The shared message box, yes/no question and one-line text input through
// which every screen talks to the user. Each creates its dialog owned by
// `owner` (the calling form, or none), shows it modally and deletes it.
#include "platform/forms/TypedNumber.h"

#include <string>

class QWidget;
struct FileDialogRequest;

// The message in a TYesNoForm with one centred button "確定"; F10, F12 and
// the button all close it.
void showMessageBox(const std::string& text, QWidget* owner = nullptr);

// A yes/no question (是 F10, 否 F12); true for 是.
bool askYesNo(const std::string& text, QWidget* owner = nullptr);

// A one-line text input with the prompt, preset with `text`. On OK `text`
// receives the typed text exactly as typed (not trimmed) and the result is
// true; otherwise `text` keeps its value. A blank text cannot be confirmed.
// A text (a caption, a name): whatever is typed is the answer.
bool askText(const std::string& prompt, std::string& text, QWidget* owner = nullptr);
// The same for a code (a barcode), which a scan may be.
bool askCode(const std::string& prompt, std::string& text, QWidget* owner = nullptr);
// The same for a figure (an amount, a count, a date): a scan typed into it
// never becomes the answer (platform/forms/ScanFocus.h). It goes to the scan
// field of the screen behind the box, which closes unanswered; with none
// open it is refused with `refusal`, the figure's own for a wrong number.
bool askFigure(const std::string& prompt, std::string& text, QWidget* owner = nullptr,
               const std::string& refusal = numberOutOfRange);

// The save chooser of an export or a list save: the chosen name of an Excel
// or comma-separated file, an existing one removed once "檔案存在, 取代它嗎?"
// is answered yes. Empty when cancelled, not to be replaced, not removable
// (said), or of another ending (said only with sayWrongEnding).
std::string chooseDataFileToWrite(const FileDialogRequest& request, QWidget* owner, bool sayWrongEnding);
