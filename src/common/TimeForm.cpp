#include "common/TimeForm.h"

#include "common/Dialogs.h"
#include "data/DateTime.h"

TTimeForm::TTimeForm(QWidget* owner) : Form(owner) {
    setCaption("輸入時段");
    setFixedSize(420, 232);

    msg = new Label("請輸入流行時段和列出數量:", this);
    msg->setGeometry(8, 10, 404, 26);
    msg->setAlignment(Qt::AlignCenter);
    msg->setBold(true);

    double now = kavorTDateTime::now().stamp;
    auto* fromLabel = new Label("由:", this);
    fromLabel->setGeometry(40, 48, 40, 26);
    from = new DatePicker(this);
    from->setGeometry(120, 46, 160, 28);
    from->setStamp(now);

    categoryPanel = new QWidget(this);
    categoryPanel->setGeometry(0, 80, 420, 102);
    auto* toLabel = new Label("至:", categoryPanel);
    toLabel->setGeometry(40, 2, 40, 26);
    to = new DatePicker(categoryPanel);
    to->setGeometry(120, 0, 160, 28);
    to->setStamp(now);
    totalLabel = new Label("列出數量:", categoryPanel);
    totalLabel->setGeometry(40, 36, 80, 26);
    total = new Edit(categoryPanel);
    total->setGeometry(120, 34, 80, 28);
    total->setText("10");
    categoryLabel = new Label("類別:", categoryPanel);
    categoryLabel->setGeometry(40, 70, 80, 26);
    category = new ComboBox(categoryPanel);
    category->setGeometry(120, 68, 160, 28);

    YesButton = new QPushButton(this);
    YesButton->setGeometry(80, 188, 120, 34);
    NoButton = new QPushButton(this);
    NoButton->setGeometry(220, 188, 120, 34);

    YesAction = addAction("確定 F10", Qt::Key_F10, [this] {
        if (from->stamp() > to->stamp()) {
            showMessageBox("'由'的時間必須在'至'的時間之前.", this);
            return;
        }
        setModalResult(mrOk);
    });
    YesAction->bind(YesButton);
    NoAction = addAction("取消 F12", Qt::Key_F12, [this] { setModalResult(mrCancel); });
    NoAction->bind(NoButton);
}
