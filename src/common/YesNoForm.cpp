#include "common/YesNoForm.h"

#include "platform/forms/Layout.h"
#include "platform/forms/ScanFocus.h"

#include <QKeyEvent>

TYesNoForm::TYesNoForm(QWidget* owner) : Form(owner) {
    setCaption("信息");
    setFixedSize(546, 170);

    msg = new Label({}, this);
    msg->setGeometry(8, 12, 530, 84);
    msg->setAlignment(Qt::AlignCenter);
    msg->setWordWrap(true);
    msg->setBold(true);

    OkCancel pair = addOkCancel(this, {149, 112}, 130, {}, {"是 F10", Qt::Key_F10, "否 F12", Qt::Key_F12}, 36, 6);
    YesButton = pair.yesButton;
    NoButton = pair.noButton;
    YesAction = pair.yes;
    NoAction = pair.no;
    // The two actions are all the question answers to: Esc does nothing here.
    setCancelButton(nullptr);
    // It opens on 是 (確定), where Enter answers it; a scan's Enter does not.
    YesButton->setFocus();
    guardAgainstScans(this);
}

ModalKind TYesNoForm::modalKind() const { return NoButton->isHidden() ? ModalKind::Message : ModalKind::Question; }

void TYesNoForm::keyPressEvent(QKeyEvent* event) {
    // A box with one answer closes on Esc as on the platform's own boxes.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && modalKind() == ModalKind::Message &&
        YesButton->isVisibleTo(this)) {
        event->accept();
        YesAction->execute();
        return;
    }
    Form::keyPressEvent(event);
}
