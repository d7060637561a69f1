#include "catalogue/BatchInsertForm.h"

#include "common/Globals.h"
#include "platform/forms/Layout.h"

TBatchInsertForm::TBatchInsertForm(QWidget* owner) : Form(owner) {
    setCaption("一批加入");
    setFixedSize(400, 300);

    addLabel(this, "類別:", {20, 16}, 90);
    category = new ComboBox(this, FieldKind::Choice);
    category->setGeometry(110, 16, 180, 26);
    string = labelledEdit(this, "條碼字串:", {20, 50}, 90, 180, FieldKind::Text).edit;
    string->setUpperCase(true);
    string->setAsciiForms(true);
    string->setText("V");
    from = labelledEdit(this, "由", {20, 84}, 90, 80, FieldKind::Figure).edit;
    from->setText("0001");
    to = labelledEdit(this, "至", {200, 84}, 30, 80, FieldKind::Figure).edit;
    to->setText("1000");

    name = new CheckBox("設定名稱為條碼值", this);
    name->setGeometry(110, 118, 260, 24);
    name->setChecked(true);
    publisher = new CheckBox("設定出版社為條碼值", this);
    publisher->setGeometry(110, 146, 260, 24);
    author = new CheckBox("設定作者為條碼值", this);
    author->setGeometry(110, 174, 260, 24);

    OkCancel pair = addOkCancel(this, {20, 240}, 110, {}, {}, 34, 10);
    YesButton = pair.yesButton;
    NoButton = pair.noButton;
    YesAction = pair.yes;
    NoAction = pair.no;
    helpButton = addButton(this, {260, 240}, 110, 34);
    helpAction = addAction("說明F1", Qt::Key_F1, [] { openHelpPage("batch.htm"); });
    helpAction->bind(helpButton);
}
