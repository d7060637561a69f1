#include "platform/forms/Colors.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/Form.h"
#include "platform/forms/LogFont.h"
#include "platform/forms/ScanFocus.h"
#include "support/FormDriver.h"

#include <gtest/gtest.h>


#include <QApplication>
#include <QKeyEvent>
#include <QFontInfo>

namespace {

TEST(Edit, UpperCasesAsciiOnlyAndLimitsCp950Bytes) {
    Form f;
    Edit* e = new Edit(&f, FieldKind::Text);
    e->setUpperCase(true);
    typeInto(e, "abc中d-é");
    EXPECT_EQ(e->text(), "ABC中D-é");
    e->setText("xyz");  // the program's texts too
    EXPECT_EQ(e->text(), "XYZ");
    typeInto(e, "ａ１");  // full-width forms stay what they are in a name
    EXPECT_EQ(e->text(), "ａ１");
    e->setAsciiForms(true);  // a code's edit reads them as ASCII
    EXPECT_EQ(e->text(), "A1");
    typeInto(e, "ｂ２－　中");
    EXPECT_EQ(e->text(), "B2- 中");

    Edit* n = new Edit(&f, FieldKind::Text);
    n->setMaxBytes(5);
    typeInto(n, "中文字");  // 2 bytes each in CP950: the third does not fit
    EXPECT_EQ(n->text(), "中文");
    typeInto(n, "1234567");
    EXPECT_EQ(n->text(), "12345");
    n->setText("甲乙丙");  // a stored text longer than the limit is shown whole
    EXPECT_EQ(n->text(), "甲乙丙");
    n->end(false);
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(n, &x);  // and typing cannot make it longer
    EXPECT_EQ(n->text(), "甲乙丙");
    Label* l = new Label("<b>陳</b>", &f);  // a name is never markup
    EXPECT_EQ(l->textFormat(), Qt::PlainText);
}

TEST(Edit, PasswordShowsStarsAndColoursAreKept) {
    Form f;
    Edit* p = new Edit(&f, FieldKind::Text);
    p->setPasswordChar(true);
    typeInto(p, "ab 1");
    EXPECT_EQ(p->text(), "ab 1");
    EXPECT_EQ(p->displayText().toStdString(), "****");

    Edit* m = new Edit(&f, FieldKind::Text);
    m->setReadOnly(true);
    m->setColor(clSilver);
    m->setFontColor(clRed);
    EXPECT_EQ(m->color(), clSilver);
    EXPECT_EQ(m->palette().color(QPalette::Base), QColor(192, 192, 192));
    EXPECT_EQ(m->palette().color(QPalette::Text), QColor(255, 0, 0));
    typeInto(m, "x");  // read-only: nothing typed
    EXPECT_EQ(m->text(), "");
}

TEST(ComboBox, OnlyTheUsersChoiceIsAChange) {
    Form f;
    ComboBox* c = new ComboBox(&f, FieldKind::Choice);
    int changes = 0;
    f.on(c, &ComboBox::userChanged, [&] { ++changes; });
    c->addItem("所有");
    c->addItem("漫畫");
    EXPECT_EQ(c->itemIndex(), -1);  // adding chooses nothing
    c->setItemIndex(1);
    c->clearItems();
    c->addItem("甲");
    c->addItem("乙");
    c->setItemIndex(0);
    EXPECT_EQ(changes, 0);
    chooseItem(c, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(c->text(), "乙");
    EXPECT_EQ(c->indexOf("甲"), 0);
    EXPECT_EQ(c->items(), (std::vector<std::string>{"甲", "乙"}));
}

TEST(DatePicker, ShowsTheDateAndKeepsTheTimeOfDay) {
    Form f;
    DatePicker* d = new DatePicker(&f);
    int changes = 0;
    f.on(d, &DatePicker::userChanged, [&] { ++changes; });
    double june1At10 = 46174.0 + 10.0 / 24.0;  // 2026-06-01 10:00
    d->setStamp(june1At10);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(d->text().toStdString(), "2026/06/01");
    EXPECT_DOUBLE_EQ(d->stamp(), june1At10);
    d->setDate(QDate(2026, 6, 3));  // as the user picks another day
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(d->stamp(), 46176.0 + 10.0 / 24.0);
}

// Each control is made with its kind: the buttons are commands, a list a
// choice, a memo what its maker says, a display one that takes no typing.
TEST(Controls, EachIsMadeWithItsKind) {
    Form f;
    const std::pair<QWidget*, FieldKind::Of> made[] = {
        {new PushButton("確定", &f), FieldKind::Command},  {new ToolButton(&f), FieldKind::Command},
        {new CheckBox("現金", &f), FieldKind::Command},    {new RadioButton("A4", &f), FieldKind::Command},
        {new ListBox(&f), FieldKind::Choice},              {new CheckListBox(&f), FieldKind::Choice},
        {new Memo(&f, FieldKind::Text), FieldKind::Text},  {new Memo(&f, FieldKind::Display), FieldKind::Display},
        {new SpinBox(&f), FieldKind::Figure},              {new DatePicker(&f), FieldKind::Figure},
    };
    for (const auto& [control, kind] : made) {
        ASSERT_NE(kindOf(control), nullptr) << control->metaObject()->className();
        EXPECT_EQ(kindOf(control)->of, kind) << control->metaObject()->className();
    }

    f.show();
    auto* guide = new Memo(&f, FieldKind::Display);
    auto* note = new Memo(&f, FieldKind::Text);
    for (Memo* m : {guide, note}) {
        m->show();
        typeInto(m, "ab");
    }
    EXPECT_EQ(guide->toPlainText(), "");
    EXPECT_EQ(note->toPlainText(), "ab");
    for (const FieldKind& kind :
         {FieldKind(FieldKind::Code), FieldKind(FieldKind::Choice), FieldKind::figure("數量錯誤.")})
        EXPECT_THROW(new Memo(&f, kind), std::logic_error) << kind.of;
}

TEST(SmallControls, CheckListStatusBarProgressBeepAndBusyCursor) {
    CheckListBox list;
    list.addItem("系統");
    list.addItem("報表");
    list.setChecked(1, true);
    EXPECT_FALSE(list.checked(0));
    EXPECT_TRUE(list.checked(1));
    EXPECT_FALSE(list.checked(5));
    EXPECT_EQ(list.item(0), "系統");

    StatusBar bar;
    bar.addPanel(50);
    bar.setPanelText(0, "共 3 資料.");
    bar.setPanelText(4, "ignored");
    EXPECT_EQ(bar.panelText(0), "共 3 資料.");
    EXPECT_EQ(bar.panelCount(), 1);

    ProgressBar progress;
    progress.setPosition(95);
    progress.stepIt();  // past the end starts over
    EXPECT_EQ(progress.position(), 0);
    progress.stepIt();
    EXPECT_EQ(progress.position(), 10);

    int before = beepCount();
    beep();
    EXPECT_EQ(beepCount(), before + 1);

    EXPECT_FALSE(BusyCursor::active());
    {
        BusyCursor outer;
        {
            BusyCursor inner;
        }
        EXPECT_TRUE(BusyCursor::active());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_FALSE(BusyCursor::active());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Colors, StoredNumbersAreBgrAndSystemColoursComeFromThePalette) {
    EXPECT_EQ(qColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(qColor(clAqua), QColor(0, 255, 255));
    EXPECT_EQ(qColor(clNavy), QColor(0, 0, 128));
    EXPECT_EQ(qColor(0x00336699), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(tColor(QColor(0x99, 0x66, 0x33)), 0x00336699u);
    EXPECT_EQ(qColor(clHighlight), QApplication::palette().color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(qColor(clBtnFace), QApplication::palette().color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(qColor(clMenu), QColor(212, 208, 200));  // a classic value where the palette has none
    EXPECT_EQ(qColor(clNone).alpha(), 0);
}

// A stored LOGFONTA record.
std::string storedMingFont() {
    std::string b;
    auto int32 = [&](int v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF));
    };
    int32(-13);  // height
    int32(0);
    int32(0);
    int32(0);
    int32(700);  // bold
    b += std::string("\x01\x00\x00\x88\x03\x02\x01\x31", 8);  // italic, charset 136, ...
    b += "\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9";  // "新細明體" in CP950
    b.resize(60, '\0');
    return b;
}

TEST(LogFont, SixtyStoredBytesReadAndWrittenBack) {
    std::string stored = storedMingFont();
    LogFont lf = LogFont::fromBytes(stored);
    EXPECT_EQ(lf.height, -13);
    EXPECT_EQ(lf.weight, 700);
    EXPECT_EQ(lf.italic, 1);
    EXPECT_EQ(lf.charSet, LogFont::chineseBig5Charset);
    EXPECT_EQ(lf.quality, 1);
    EXPECT_EQ(lf.pitchAndFamily, 0x31);
    EXPECT_EQ(lf.faceName, "新細明體");
    EXPECT_EQ(lf.toBytes(), stored);

    // A short or damaged record reads as zeros; a long face never splits a character.
    EXPECT_EQ(LogFont::fromBytes("").faceName, "");
    LogFont longFace;
    longFace.faceName = std::string(15, 'a') + "細明體細明體細明體";  // 15 + 18 CP950 bytes
    std::string bytes = longFace.toBytes();
    ASSERT_EQ(bytes.size(), 60u);
    EXPECT_EQ(LogFont::fromBytes(bytes).faceName, std::string(15, 'a') + "細明體細明體細明");
}

TEST(LogFont, MingFacesDrawWithTheInstalledCjkFontAndKeepTheirName) {
    for (const char* face : {"細明體", "新細明體"}) {
        LogFont lf;
        lf.faceName = face;
        lf.height = -16;
        lf.weight = 700;
        QFont font = qFont(lf);
        EXPECT_EQ(QFontInfo(font).family().toStdString(), "WenQuanYi Micro Hei") << face;
        EXPECT_EQ(font.pixelSize(), 16);
        EXPECT_TRUE(font.bold());
        LogFont back = logFont(font);
        EXPECT_EQ(back.faceName, face);
        EXPECT_EQ(back.height, -16);
        EXPECT_EQ(back.weight, 700);
        EXPECT_EQ(back.charSet, LogFont::chineseBig5Charset);
    }
    LogFont cell;
    cell.faceName = "細明體";
    cell.height = 16;  // a cell height: the characters are smaller
    EXPECT_EQ(qFont(cell).pixelSize(), 14);
}

}  // namespace
