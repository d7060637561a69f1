#pragma once
// Building blocks of the fixed-position forms: captions, edits, buttons and
// the confirming pair of a dialog, each placed in one call.
//
//   name = labelledEdit(this, "名稱:", {10, 42}, 60, 300, FieldKind::Text).edit;
//   auto pair = addOkCancel(this, {80, 188}, 120, [this] { confirm(); });
//   YesAction = pair.yes;   // "確定 F10"; Esc presses pair.noButton
#include "platform/forms/Controls.h"

#include <QPoint>

#include <functional>
#include <string>

class Action;
class Form;

// The height of a one-line field.
constexpr int fieldHeight = 26;

Label* addLabel(QWidget* parent, const std::string& text, QPoint at, int width, int height = fieldHeight);
// `kind`: what the field takes (Controls.h).
Edit* addEdit(QWidget* parent, QPoint at, int width, FieldKind kind, int height = fieldHeight);
PushButton* addButton(QWidget* parent, QPoint at, int width, int height = 32, const std::string& caption = {});

struct LabelledEdit {
    Label* label;
    Edit* edit;
};
// A caption `captionWidth` wide at `at`, and its edit right after it.
LabelledEdit labelledEdit(QWidget* parent, const std::string& caption, QPoint at, int captionWidth, int editWidth,
                          FieldKind kind, int height = fieldHeight);

// The confirming and cancelling pair of a dialog, side by side from `at`.
struct OkCancel {
    PushButton* yesButton;
    PushButton* noButton;
    Action* yes;
    Action* no;
};
struct OkCancelCaptions {
    std::string yes = "確定 F10";
    int yesKey = Qt::Key_F10;
    std::string no = "取消 F12";
    int noKey = Qt::Key_F12;
};
// The yes action runs `onYes` (by default it closes with mrOk); the no
// action closes with mrCancel. The no button is the form's cancel button,
// so Esc presses it.
OkCancel addOkCancel(Form* form, QPoint at, int buttonWidth, std::function<void()> onYes = {},
                     const OkCancelCaptions& captions = {}, int buttonHeight = 34, int gap = 20);
