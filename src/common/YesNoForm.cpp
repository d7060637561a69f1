#include "common/YesNoForm.h"

TYesNoForm::TYesNoForm(QWidget* owner) : Form(owner) {
    setCaption("信息");
    setFixedSize(546, 170);

    msg = new Label({}, this);
    msg->setGeometry(8, 12, 530, 84);
    msg->setAlignment(Qt::AlignCenter);
    msg->setWordWrap(true);
    msg->setBold(true);

    YesButton = new QPushButton(this);
    YesButton->setGeometry(149, 112, 130, 36);
    NoButton = new QPushButton(this);
    NoButton->setGeometry(285, 112, 130, 36);

    YesAction = addAction("是 F10", Qt::Key_F10, [this] { setModalResult(mrOk); });
    YesAction->bind(YesButton);
    NoAction = addAction("否 F12", Qt::Key_F12, [this] { setModalResult(mrCancel); });
    NoAction->bind(NoButton);
}

ModalKind TYesNoForm::modalKind() const { return NoButton->isHidden() ? ModalKind::Message : ModalKind::Question; }
