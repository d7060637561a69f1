#include "common/MemberCategoryForm.h"

#include "common/Dialogs.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"

TMemberCategoryForm::TMemberCategoryForm(QWidget* owner) : Form(owner) {
    setCaption("會員類別");
    setFixedSize(380, 224);

    struct Row {
        const char* caption;
        const char* preset;
        Edit** edit;
    };
    Row rows[] = {{"會員類別名稱:", "", &name},
                  {"到期日數:", "365", &expireDay},
                  {"首次會費:", "0", &enterPrice},
                  {"續期會費:", "0", &continuePrice}};
    int y = 16;
    for (const Row& r : rows) {
        auto* label = new Label(r.caption, this);
        label->setGeometry(16, y, 120, 26);
        *r.edit = new Edit(this);
        (*r.edit)->setGeometry(140, y, 220, 26);
        (*r.edit)->setText(r.preset);
        // Enter moves on only once the category has a name.
        onKey(*r.edit, [this](const KeyPress& k) {
            if (!k.isEnter()) return false;
            if (!trimText(name->text()).empty()) focusNextChild();
            return true;
        });
        y += 36;
    }

    YesButton = new QPushButton(this);
    YesButton->setGeometry(60, 172, 120, 34);
    NoButton = new QPushButton(this);
    NoButton->setGeometry(200, 172, 120, 34);

    YesAction = addAction("是 F10", Qt::Key_F10, [this] {
        double amount;
        int days;
        if (!tryStrToFloat(enterPrice->text(), amount) || !tryStrToFloat(continuePrice->text(), amount) ||
            !tryStrToInt(expireDay->text(), days)) {
            showMessageBox("數值錯誤.", this);
            return;
        }
        if (!trimText(name->text()).empty()) setModalResult(mrOk);
    });
    YesAction->bind(YesButton);
    NoAction = addAction("否 F12", Qt::Key_F12, [this] { setModalResult(mrCancel); });
    NoAction->bind(NoButton);
    name->setFocus();
}
