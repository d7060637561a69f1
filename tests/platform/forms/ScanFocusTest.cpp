// Where a scan goes on a screen that names its field chain: never nowhere.
#include "platform/forms/Controls.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/Form.h"
#include "platform/forms/ScanFocus.h"
#include "platform/forms/StringGrid.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace {

// A counter in small: a member number, a barcode and an amount in the chain
// (a scan goes to the barcode while it is open, else to the member number),
// a list, a memo, a date list whose dates are typed over, a read-only name.
class CounterDemo : public Form {
public:
    CounterDemo() {
        auto* layout = new QVBoxLayout(this);
        memberId = new Edit(this);
        barcode = new Edit(this);
        amount = new Edit(this);
        name = new Edit(this);
        name->setReadOnly(true);
        memo = new QPlainTextEdit(this);
        list = new StringGrid(this);
        list->setRowSelect(true);
        dates = new StringGrid(this);
        dates->setEditable(true);
        tabs = new QTabWidget(this);
        tabs->addTab(new QWidget, "一");
        tabs->addTab(new QWidget, "二");
        button = new QPushButton("列印", this);
        for (QWidget* w : std::initializer_list<QWidget*>{memberId, barcode, amount, name, memo, list, dates, tabs, button})
            layout->addWidget(w);
        resize(400, 600);
        onKey(barcode, [this](const KeyPress& k) {
            if (!k.isEnter()) return false;
            scanned.push_back(barcode->text());
            barcode->setText("");
            return true;
        });
        addAction("續借F6", Qt::Key_F6, [this] { ++renewals; });
        addAction("更改日期F11", Qt::Key_F11, [this] { dates->setFocus(); });
        keepTabToChain(this, {memberId, barcode, amount}, {barcode, memberId});
    }

    Edit* memberId;
    Edit* barcode;
    Edit* amount;
    Edit* name;
    QPlainTextEdit* memo;
    StringGrid* list;
    StringGrid* dates;
    QTabWidget* tabs;
    QPushButton* button;
    std::vector<std::string> scanned;
    int renewals = 0;
};

// A scan as the scanner sends it, into whatever has the focus.
void scan(QWidget* form, const std::string& code) { enterFromDevice(form, code); }

// A scan typed while a control that takes no typing has the focus (a clicked
// list, a read-only field, nothing) reaches the barcode whole, replacing the
// code it still showed; its Enter is the barcode's. Typing where text is
// typed stays there: the memo, a date cell, a field.
TEST(ScanFocus, AScanGoesToTheScanFieldUnlessTheFocusedControlTakesTyping) {
    CounterDemo f;
    f.show();
    const std::vector<std::pair<std::string, std::function<void()>>> places{
        {"a clicked list", [&] { f.list->setFocus(Qt::MouseFocusReason); }},
        {"a read-only field", [&] { f.name->setFocus(Qt::MouseFocusReason); }},
        {"nowhere",
         [&] {
             if (QWidget* w = f.focusWidget()) w->clearFocus();
         }},
    };
    for (const auto& [place, focus] : places) {
        f.scanned.clear();
        f.barcode->setText("OLD");
        focus();
        scan(&f, "A1");
        EXPECT_EQ(f.scanned, std::vector<std::string>{"A1"}) << place;
        EXPECT_EQ(f.focusWidget(), f.barcode) << place;
    }
    // While no visit is open the member number takes it.
    f.barcode->setEnabled(false);
    f.list->setFocus(Qt::MouseFocusReason);
    typeKeys(&f, "1001");
    EXPECT_EQ(f.memberId->text(), "1001");

    f.memo->setFocus(Qt::MouseFocusReason);
    typeKeys(&f, "ab");
    EXPECT_EQ(f.memo->toPlainText().toStdString(), "ab");
    f.dates->moveTo(1, 1);
    f.dates->setFocus(Qt::MouseFocusReason);
    typeKeys(&f, "12");
    EXPECT_EQ(f.dates->cell(1, 1), "12");
    f.amount->setFocus(Qt::MouseFocusReason);
    typeKeys(&f, "3");
    EXPECT_EQ(f.amount->text(), "3");
    EXPECT_EQ(f.memberId->text(), "1001");
}

// Where the focus may be when a scan comes, as a clerk's click leaves it.
std::vector<std::pair<std::string, std::function<void()>>> strayFocus(CounterDemo& f) {
    return {
        {"a clicked list", [&f] { clickWidget(f.list->viewport()); }},
        {"a clicked tab",
         [&f] {
             clickWidget(f.tabs->tabBar());
             f.tabs->tabBar()->setFocus(Qt::MouseFocusReason);
         }},
        {"a focused button", [&f] { f.button->setFocus(Qt::MouseFocusReason); }},
        {"a read-only field", [&f] { f.name->setFocus(Qt::MouseFocusReason); }},
        {"nowhere",
         [&f] {
             if (QWidget* w = f.focusWidget()) w->clearFocus();
         }},
    };
}

// Keys as the X server sends them: a capital is Shift pressed, the letter in
// the same millisecond, then both released. Every key of the code reaches the
// barcode, whichever of them is a capital and wherever the focus was.
TEST(ScanFocus, EveryKeyOfAScanSentAsTheXServerDoesReachesTheScanField) {
    CounterDemo f;
    f.show();
    for (const auto& [place, focus] : strayFocus(f))
        for (const std::string code : {"C402", "c4O2", "op020S", "OP0201", "ABC"}) {
            f.scanned.clear();
            f.barcode->setText("OLD");
            focus();
            enterFromDevice(&f, code);
            EXPECT_EQ(f.scanned, std::vector<std::string>{code}) << place << ", " << code;
            EXPECT_EQ(f.focusWidget(), f.barcode) << place << ", " << code;
        }
}

// A code typed into a cell at a scanner's pace is a scan: its Enter, at once
// or a moment later, takes it whole to the barcode and the cell keeps the text
// it had. A person's keys stay in the cell, and so does their Enter.
TEST(ScanFocus, ACodeTypedIntoACellAtAScannersPaceGoesToTheScanField) {
    CounterDemo f;
    f.show();
    f.dates->setCell(1, 1, "old");
    for (int enterAfterMs : {1, 50}) {
        f.scanned.clear();
        f.dates->moveTo(1, 1);
        f.dates->setFocus(Qt::MouseFocusReason);
        enterFromDevice(&f, "C402", KeyPace::Scanner, enterAfterMs);
        EXPECT_EQ(f.scanned, std::vector<std::string>{"C402"}) << enterAfterMs;
        EXPECT_EQ(f.dates->cell(1, 1), "old") << enterAfterMs;
        EXPECT_FALSE(f.dates->isEditing()) << enterAfterMs;
        EXPECT_EQ(f.focusWidget(), f.barcode) << enterAfterMs;
    }
    f.scanned.clear();
    f.dates->setFocus(Qt::MouseFocusReason);
    enterFromDevice(&f, "1225", KeyPace::Person, 150);
    EXPECT_EQ(f.dates->cell(1, 1), "1225");
    EXPECT_TRUE(f.scanned.empty());
}

// With no scan field open, such a scan is refused with one box wherever the
// focus was, shown once the scan has ended (a box shown at its first key would
// be blocked from the rest, and its Enter would close it unseen).
TEST(ScanFocus, AScanSentAsTheXServerDoesWithNowhereToGoIsRefusedOnce) {
    CounterDemo f;
    f.show();
    f.memberId->setEnabled(false);
    f.barcode->setEnabled(false);
    for (const auto& [place, focus] : strayFocus(f)) {
        focus();
        ModalScript script;
        script.expectPlainMessage(noScanFieldText);
        for (const char* key : {"C", "4", "0", "2"}) {
            typeFromDevice(&f, key);
            EXPECT_TRUE(script.shown().empty()) << place << ", a box at " << key;
        }
        enterFromDevice(&f, "");
        script.verifyAllShown();
        EXPECT_EQ(f.scanned.size(), 0u) << place;
    }
}

// A command run from a list or the memo leaves the focus in the barcode with
// its text selected, so the next scan replaces it; one that moves the focus on
// keeps it where it put it; one run from a field of the chain leaves it there.
TEST(ScanFocus, ACommandRunOutsideTheChainLeavesTheFocusInTheScanField) {
    CounterDemo f;
    f.show();
    for (QWidget* from : std::initializer_list<QWidget*>{f.list, f.memo}) {
        f.barcode->setText("A1");
        from->setFocus(Qt::MouseFocusReason);
        pressKey(&f, Qt::Key_F6);
        EXPECT_EQ(f.focusWidget(), f.barcode) << from->metaObject()->className();
        EXPECT_EQ(f.barcode->selectedText().toStdString(), "A1");
    }
    EXPECT_EQ(f.renewals, 2);
    f.list->setFocus(Qt::MouseFocusReason);
    pressKey(&f, Qt::Key_F11);
    EXPECT_EQ(f.focusWidget(), f.dates);
    f.amount->setFocus(Qt::MouseFocusReason);
    pressKey(&f, Qt::Key_F6);
    EXPECT_EQ(f.focusWidget(), f.amount);
}

// With no scan field open the scan is refused with one box, and its Enter
// answers nothing.
TEST(ScanFocus, AScanWithNowhereToGoIsRefusedWithOneBox) {
    CounterDemo f;
    f.show();
    f.memberId->setEnabled(false);
    f.barcode->setEnabled(false);
    f.list->setFocus(Qt::MouseFocusReason);
    ModalScript script;
    script.expectPlainMessage(noScanFieldText);
    const int beeps = beepCount();
    scan(&f, "A1");
    script.verifyAllShown();
    EXPECT_EQ(beepCount(), beeps + 2);  // the refusal and its Enter
    EXPECT_EQ(f.focusWidget(), f.list);

    // A key typed after the box is a new one: its box comes once the keys pause.
    script.expectPlainMessage(noScanFieldText);
    typeKeys(&f, "x");
    script.verifyAllShownWithin();
}

}  // namespace
