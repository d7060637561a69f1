#include "catalogue/BatchInsertForm.h"

#include "common/Globals.h"

namespace {
Label* label(QWidget* parent, const char* text, int x, int y, int w) {
    auto* l = new Label(text, parent);
    l->setGeometry(x, y, w, 26);
    return l;
}
}  // namespace

TBatchInsertForm::TBatchInsertForm(QWidget* owner) : Form(owner) {
    setCaption("一批加入");
    setFixedSize(400, 300);

    label(this, "類別:", 20, 16, 80);
    category = new ComboBox(this);
    category->setGeometry(110, 16, 180, 26);
    label(this, "條碼字串:", 20, 50, 80);
    string = new Edit(this);
    string->setGeometry(110, 50, 180, 26);
    string->setUpperCase(true);
    string->setText("V");
    label(this, "由", 20, 84, 30);
    from = new Edit(this);
    from->setGeometry(110, 84, 80, 26);
    from->setText("0001");
    label(this, "至", 200, 84, 30);
    to = new Edit(this);
    to->setGeometry(230, 84, 80, 26);
    to->setText("1000");

    name = new QCheckBox("設定名稱為條碼值", this);
    name->setGeometry(110, 118, 260, 24);
    name->setChecked(true);
    publisher = new QCheckBox("設定出版社為條碼值", this);
    publisher->setGeometry(110, 146, 260, 24);
    author = new QCheckBox("設定作者為條碼值", this);
    author->setGeometry(110, 174, 260, 24);

    YesButton = new QPushButton(this);
    YesButton->setGeometry(20, 240, 110, 34);
    NoButton = new QPushButton(this);
    NoButton->setGeometry(140, 240, 110, 34);
    helpButton = new QPushButton(this);
    helpButton->setGeometry(260, 240, 110, 34);

    YesAction = addAction("確定 F10", Qt::Key_F10, [this] { setModalResult(mrOk); });
    YesAction->bind(YesButton);
    NoAction = addAction("取消 F12", Qt::Key_F12, [this] { setModalResult(mrCancel); });
    NoAction->bind(NoButton);
    helpAction = addAction("說明F1", Qt::Key_F1, [] { openHelpPage("batch.htm"); });
    helpAction->bind(helpButton);
}
