#pragma once
// The message and question dialog: a bold centred message over two buttons.
// Callers that ask in their own words set msg, may recaption or hide the
// buttons and move YesButton, then compare ShowModal() with mrOk / mrCancel.
// It opens with the focus on YesButton and is guarded against scans
// (guardAgainstScans, ScanFocus.h). A question is answered by its two actions
// only; a message (NoButton hidden) also closes on Esc, as YesButton does.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <QPushButton>

class TYesNoForm : public Form {
    Q_OBJECT

public:
    explicit TYesNoForm(QWidget* owner = nullptr);

    Label* msg;
    QPushButton* YesButton;  // left edge 149
    QPushButton* NoButton;   // left edge 285
    Action* YesAction;       // "是 F10": OK
    Action* NoAction;        // "否 F12": Cancel

    // A message box when NoButton is hidden, else a question.
    ModalKind modalKind() const override;
    std::string modalText() const override { return msg->text(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
