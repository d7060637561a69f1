// Where a scan goes on a screen that names its field chain: never nowhere.
#include "platform/forms/Controls.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/Form.h"
#include "platform/forms/ScanFocus.h"
#include "platform/forms/StringGrid.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCalendarWidget>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The one rule that tells a scan from a person's typing, at its bounds. Each
// case's keys: the gaps between them in ms (a negative one stamps a key
// before the one before it, as a clock gone back does), which of them X took
// for a repeat of the key before, how long after the last key its end came
// and what it was typed into. Three keys or more are judged by the median of
// their gaps, the end's not counted; one or two by every gap, the end's too,
// below the pace, and into a figure one of them below the tighter bound.
TEST(ScanRule, AnEntryIsAScanByTheMedianOfItsGapsOrAShortOneByEveryGapAndNoKeyHeldDown) {
    struct Case {
        const char* what;
        std::vector<int> gaps;
        bool scan;
        std::vector<std::size_t> repeats = {};  // indexes of keys X took for a repeat
        bool sameKeys = true;                   // a repeat repeats the key before it
        int endGap = 1;
        EntryInto into = EntryInto::Figure;
    } cases[] = {
        {"three keys at a scanner's pace", {1, 1}, true},
        {"just under the pace", {89, 89}, true},
        {"at the pace, a person's", {90, 90}, false},
        {"a person at 100 ms", {100, 100, 100}, false},
        {"three keys: the end's gap does not count", {1, 1}, true, {}, true, 500},
        {"one pause among three gaps", {2, 2, 400}, true},
        {"two pauses among three gaps", {2, 400, 400}, false},
        {"an even count: the mean of the middle two under the pace", {10, 10, 169, 170}, true},
        {"an even count: the mean of the middle two at the pace", {10, 10, 170, 170}, false},
        {"a stamp going back counts as the pace", {1, -5, 1}, true},
        {"every stamp going back", {-5, -5}, false},
        {"a scanner's second key alike, in one batch", {1, 1, 1}, true, {2}},
        {"a repeat past the pause: a held key", {1, 1, 101}, false, {3}},
        {"a repeat of another key", {1, 1, 1}, false, {2}, false},
        {"the first key a repeat: held before the entry", {1, 1}, false, {0}},
        // A card of one or two characters printed before into a figure: every
        // gap below the pace, one of them below the tighter bound.
        {"a card of one key and its end at a scanner's pace", {}, true},
        {"a card of two keys at a scanner's pace", {1}, true},
        {"two keys and the end just under the tighter bound", {34}, true, {}, true, 34},
        {"a fast clerk's 2 and Enter at the tighter bound", {}, false, {}, true, 35},
        {"two keys and the end both at the tighter bound: a person's", {35}, false, {}, true, 35},
        {"a card of two keys, the gap between them stretched to 40", {40}, true},
        {"a card of two keys, its end stretched to 89", {2}, true, {}, true, 89},
        {"a card of two keys, its end at the pace", {2}, false, {}, true, 90},
        {"a card of two keys, the gap between them at the pace", {90}, false},
        {"a key and Enter at 60 ms into a figure: a person's", {}, false, {}, true, 60},
        {"a short entry's end stamped before its key", {}, false, {}, true, -5},
        {"a short entry's first key a repeat: held", {1}, false, {0}},
        // The same card into a code field: below the scan's pace, its Tab a scanner's.
        {"a card of two keys, its Tab just under the pace", {1}, true, {}, true, 89, EntryInto::Code},
        {"a card of one key, its Tab at 60 ms: a scanner with a delay", {}, true, {}, true, 60, EntryInto::Code},
        {"a code of two keys, its Tab at the pace: a person's", {1}, false, {}, true, 90, EntryInto::Code},
        {"two keys a person typed, then a fast Tab", {120}, false, {}, true, 1, EntryInto::Code},
    };
    for (const Case& c : cases) {
        std::vector<StampedKey> keys;
        unsigned long long stamp = 1000;
        auto after = [&](int gap) {
            return gap < 0 ? stamp - static_cast<unsigned long long>(-gap) : stamp + static_cast<unsigned long long>(gap);
        };
        keys.push_back({Qt::Key_1, stamp, false});
        for (int gap : c.gaps) {
            stamp = after(gap);
            keys.push_back({Qt::Key_1 + static_cast<int>(c.sameKeys ? 0 : keys.size()), stamp, false});
        }
        for (std::size_t r : c.repeats) keys.at(r).repeat = true;
        EXPECT_EQ(isScan(keys, after(c.endGap), c.into), c.scan) << c.what;
    }
    EXPECT_FALSE(isScan({}, 1000, EntryInto::Figure)) << "an end key alone";
    EXPECT_FALSE(isScan({}, 1000, EntryInto::Code)) << "an end key alone";
}

// A counter in small: a member number, a barcode and an amount in the chain
// (a scan goes to the barcode while it is open, else to the member number),
// a list, a memo, a date list whose dates are typed over, a read-only name.
class CounterDemo : public Form {
public:
    CounterDemo() {
        auto* layout = new QVBoxLayout(this);
        memberId = new Edit(this, FieldKind::Code);
        barcode = new Edit(this, FieldKind::Code);
        amount = new Edit(this, FieldKind::figure("數量錯誤."));
        name = new Edit(this, FieldKind::Text);
        name->setReadOnly(true);
        memo = new QPlainTextEdit(this);
        list = new StringGrid(this);
        list->setRowSelect(true);
        dates = new StringGrid(this);
        dates->setEditable(true);
        tabs = new QTabWidget(this);
        tabs->addTab(new QWidget, "一");
        tabs->addTab(new QWidget, "二");
        button = new PushButton("列印", this);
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

// A box with a figure to type, its Enter its OK; F5 opens a box of its own.
class FigureBox : public Form {
public:
    explicit FigureBox(QWidget* owner, const std::string& refusal = numberOutOfRange) : Form(owner) {
        auto* layout = new QVBoxLayout(this);
        figure = new Edit(this, FieldKind::figure(refusal));
        layout->addWidget(figure);
        onKey(figure, [this](const KeyPress& k) {
            if (!k.isEnter()) return false;
            setModalResult(mrOk);
            return true;
        });
        addAction("數目F5", Qt::Key_F5, [this] {
            FigureBox inner(this);
            inner.ShowModal();
            ended.push_back("inner box " + std::to_string(inner.modalResult()));
        });
        figure->setFocus();
    }
    Edit* figure;
    std::vector<std::string> ended;
};

// A scan typed into a figure of a box the screen's command opened, or of a
// box of that box, closes every box unanswered and reaches the screen's scan
// field once the command has ended, never while it still runs.
TEST(ScanFocus, AScanIntoABoxsFigureReachesTheScanFieldOnceTheCommandHasEnded) {
    for (const bool inner : {false, true}) {
        SCOPED_TRACE(inner ? "a box of a box" : "a box of the screen");
        CounterDemo f;
        f.show();
        std::vector<std::string> ended;
        f.onKey(f.barcode, [&](const KeyPress& k) {
            if (!k.isEnter()) return false;
            ended.push_back("scan " + f.barcode->text());
            f.barcode->setText("");
            return true;
        });
        f.addAction("購買F10", Qt::Key_F10, [&] {
            FigureBox box(&f);
            box.figure->setText("7");
            box.ShowModal();
            ended.insert(ended.end(), box.ended.begin(), box.ended.end());
            ended.push_back("box " + std::to_string(box.modalResult()) + " " + box.figure->text());
        });
        ModalScript script;
        script.expectForm<FigureBox>([&](FigureBox& box) {
            if (!inner) {
                enterFromDevice(&box, "900101");
                return;
            }
            script.expectForm<FigureBox>([](FigureBox& second) { enterFromDevice(&second, "900102"); });
            pressKey(&box, Qt::Key_F5);
        });
        pressKey(&f, Qt::Key_F10);
        script.verifyAllShown();
        const std::vector<std::string> expected =
            inner ? std::vector<std::string>{"inner box 2", "box 2 7", "scan 900102"}
                  : std::vector<std::string>{"box 2 7", "scan 900101"};
        EXPECT_EQ(ended, expected);
        EXPECT_EQ(f.focusWidget(), f.barcode);
    }
}

// With no scan field open, in the window or above it, a scan typed into a
// figure is refused with the figure's own box; the figure shows what it
// showed before and takes nothing.
TEST(ScanFocus, AScanIntoAFigureWithNoScanFieldOpenIsRefusedWithTheFiguresBox) {
    // A box over a screen that names no chain.
    Form screen;
    screen.show();
    int answered = 0;
    ModalScript script;
    script.expectForm<FigureBox>([&](FigureBox& box) {
        box.figure->setText("12");
        script.expectPlainMessage("套票錯誤.");
        enterFromDevice(&box, "900112", KeyTimes{2}, 1, "\t");
        EXPECT_TRUE(box.isShowingModal());
        EXPECT_EQ(box.figure->text(), "12");
        answered = 1;
        return mrCancel;
    });
    {
        FigureBox box(&screen, "套票錯誤.");
        box.ShowModal();
    }
    script.verifyAllShown();
    EXPECT_EQ(answered, 1);

    // The screen's own figure while its scan fields are closed.
    CounterDemo f;
    f.show();
    f.memberId->setEnabled(false);
    f.barcode->setEnabled(false);
    f.amount->setText("3");
    f.amount->setFocus(Qt::MouseFocusReason);
    script.expectPlainMessage("數量錯誤.");
    enterFromDevice(&f, "C402");
    script.verifyAllShown();
    EXPECT_EQ(f.amount->text(), "3");
    EXPECT_EQ(f.focusWidget(), f.amount);
    EXPECT_TRUE(f.scanned.empty());
}

// In a window in front (the shop's, where the focus moves send FocusIn): an
// entry begins afresh when its figure takes the focus, so two quick keys
// before a click away and back and one after are two entries, a person's;
// the window coming back to the front (a box closed) is no new entry, so a
// scan after an entry the figure refused gives it back what it showed before
// that entry.
TEST(ScanFocus, AFiguresEntryBeginsWhenTheFigureTakesTheFocusNotWhenItsWindowComesBack) {
    CounterDemo f;
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(f.isActiveWindow());
    f.onKey(f.amount, [&](const KeyPress& k) {
        if (!k.isEnter()) return false;
        bool number = false;
        f.amount->qText().toInt(&number);
        if (!number) {
            refuseField(f.amount, [] { plainMessageBox("數量錯誤."); });
        }
        return true;
    });
    f.amount->setFocus(Qt::MouseFocusReason);
    typeFromDevice(&f, "12", KeyTimes{50});
    f.memberId->setFocus(Qt::MouseFocusReason);
    f.amount->setFocus(Qt::MouseFocusReason);
    enterFromDevice(&f, "3", KeyTimes{50}, 50);
    EXPECT_EQ(f.amount->text(), "123");
    EXPECT_TRUE(f.scanned.empty());

    f.amount->setText("4");
    f.amount->selectAll();
    ModalScript script;
    script.expectPlainMessage("數量錯誤.");
    enterFromDevice(&f, "1X", KeyPace::Person, 150);
    script.verifyAllShown();
    ASSERT_EQ(f.amount->text(), "1X");
    // The box took the window from the front; closed, it gives it back.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&f);
    ASSERT_EQ(QApplication::focusWidget(), f.amount);
    f.amount->selectAll();
    enterFromDevice(&f, "C402");
    EXPECT_EQ(f.scanned, std::vector<std::string>{"C402"});
    EXPECT_EQ(f.amount->text(), "4");
}

}  // namespace

// A screen in small with its drop-downs: a plain one made as a choice whose
// every change a person makes is counted, an editable one made as a figure,
// and a list made as a choice; `chain`: whether it names its chain, a
// barcode that takes every scan.
class ChoiceDemo : public Form {
public:
    explicit ChoiceDemo(bool chain) {
        auto* layout = new QVBoxLayout(this);
        barcode = new Edit(this, FieldKind::Code);
        category = new ComboBox(this, FieldKind::Choice);
        for (const char* item : {"普通", "7日會員", "學生"}) category->addItem(item);
        category->setItemIndex(0);
        issue = new ComboBox(this, FieldKind::figure("期數錯誤."));
        for (const char* item : {"70", "71", "72"}) issue->addItem(item);
        issue->setItemIndex(2);
        list = new QListWidget(this);
        giveKind(list, FieldKind::Choice);
        list->addItems({"7日", "普通", "學生"});
        list->setCurrentRow(1);
        for (QWidget* w : std::initializer_list<QWidget*>{barcode, category, issue, list}) layout->addWidget(w);
        resize(300, 300);
        on(category, &ComboBox::userChanged, [this] { changes.push_back(category->text()); });
        onKey(barcode, [this](const KeyPress& k) {
            if (!k.endsCode()) return false;
            scanned.push_back(barcode->text());
            barcode->setText("");
            return true;
        });
        if (chain) keepTabToChain(this, {barcode, category}, {barcode});
    }

    Edit* barcode;
    ComboBox* category;
    ComboBox* issue;
    QListWidget* list;
    std::vector<std::string> changes;  // every change of the category a person made, as it shows
    std::vector<std::string> scanned;
};

// A scan typed into a drop-down or a list made as a choice, ended by Enter or
// Tab, chooses nothing and signals no change: the choice shows as before (an
// editable drop-down its text, an open list closed), and the scan reaches the
// scan field, or with none is refused with the control's own box.
TEST(ScanFocus, AScanIntoAChoiceChoosesNothingAndGoesOnAsAFiguresScanDoes) {
    for (const std::string end : {"\r", "\t"}) {
        SCOPED_TRACE(end == "\r" ? "Enter" : "Tab");
        for (const bool chain : {true, false}) {
            SCOPED_TRACE(chain ? "a scan field" : "no scan field");
            ChoiceDemo f(chain);
            f.show();
            QApplication::setActiveWindow(&f);
            ModalScript script;
            const struct {
                const char* what;
                QWidget* control;
                std::string refusal;
                std::function<void()> before;
            } places[] = {
                {"the drop-down", f.category, noScanFieldText, [] {}},
                {"its open list", f.category, noScanFieldText, [&] { f.category->showPopup(); }},
                {"the editable figure", f.issue, "期數錯誤.", [] {}},
                {"the list", f.list, noScanFieldText, [] {}},
            };
            std::vector<std::string> expected;
            for (const auto& place : places) {
                SCOPED_TRACE(place.what);
                for (const char* code : {"7001", "72", "7"}) {
                    place.control->setFocus(Qt::MouseFocusReason);
                    place.before();
                    if (chain)
                        expected.push_back(code);
                    else
                        script.expectPlainMessage(place.refusal);
                    enterFromDevice(&f, code, KeyTimes{2}, 1, end);
                }
                script.verifyAllShown();
                EXPECT_EQ(f.category->itemIndex(), 0);
                EXPECT_FALSE(f.category->view()->isVisible());
                EXPECT_EQ(f.issue->itemIndex(), 2);
                EXPECT_EQ(f.issue->text(), "72");
                EXPECT_EQ(f.list->currentRow(), 1);
                EXPECT_EQ(f.changes, std::vector<std::string>{});
                EXPECT_EQ(f.scanned, expected);
            }
        }
    }
}

// A person's arrows, Home and End choose at once; her typed letters never
// reach a drop-down, her Enter after them chooses nothing and no box shows;
// her bare Space opens it.
TEST(ScanFocus, APersonsArrowsChooseInADropDownAndHerLettersNothing) {
    for (const bool chain : {true, false}) {
        SCOPED_TRACE(chain ? "a scan field" : "no scan field");
        ChoiceDemo f(chain);
        f.show();
        QApplication::setActiveWindow(&f);
        ModalScript script;
        f.category->setFocus(Qt::MouseFocusReason);
        pressKey(f.category, Qt::Key_Down);
        EXPECT_EQ(f.changes, std::vector<std::string>{"7日會員"});
        pressKey(f.category, Qt::Key_End);
        pressKey(f.category, Qt::Key_Home);
        EXPECT_EQ(f.changes, (std::vector<std::string>{"7日會員", "學生", "普通"}));
        typeFromDevice(&f, "學", KeyPace::Person);
        enterFromDevice(&f, "7", KeyPace::Person, 60);
        EXPECT_EQ(f.category->itemIndex(), 0);
        EXPECT_EQ(f.changes.size(), 3u);
        EXPECT_TRUE(f.scanned.empty());
        f.list->setFocus(Qt::MouseFocusReason);
        typeFromDevice(&f, "學", KeyPace::Person);
        EXPECT_EQ(f.list->currentRow(), 1);
        pressKey(f.list, Qt::Key_Up);
        EXPECT_EQ(f.list->currentRow(), 0);

        f.category->setFocus(Qt::MouseFocusReason);
        pressKey(f.category, Qt::Key_Space);
        EXPECT_FALSE(f.category->view()->isVisible()) << "a Space opens nothing while a scan may follow it";
        waitPastScanPause();
        EXPECT_TRUE(f.category->view()->isVisible());
        f.category->hidePopup();
        script.verifyAllShown();
    }
}

// A box of commands: a push button whose presses are counted, a tick box and
// two radio buttons, the first chosen; Esc cancels it.
class CommandBox : public Form {
public:
    explicit CommandBox(QWidget* owner = nullptr) : Form(owner) {
        auto* layout = new QVBoxLayout(this);
        press = new PushButton("儲存", this);
        tick = new CheckBox("黑名單", this);
        first = new RadioButton("POS", this);
        second = new RadioButton("A4", this);
        first->setChecked(true);
        for (QWidget* w : std::initializer_list<QWidget*>{press, tick, first, second}) layout->addWidget(w);
        onClick(press, [this] { ++presses; });
    }
    QPushButton* press;
    QCheckBox* tick;
    QRadioButton* first;
    QRadioButton* second;
    int presses = 0;
};

// A scan whose keys are aimed at a push button, a tick box or a radio button
// presses, ticks and chooses nothing, whatever it holds (a space, a leading
// one, one character) and however it ends: with no scan field open anywhere
// it is refused with one box, the focus where it was.
TEST(ScanFocus, AScanNeverPressesTicksOrChoosesAndIsRefusedWithNowhereToGo) {
    CommandBox box;
    box.show();
    QApplication::setActiveWindow(&box);
    ModalScript script;
    for (QAbstractButton* control : std::initializer_list<QAbstractButton*>{box.press, box.tick, box.second})
        for (const std::string end : {"\r", "\t"})
            for (const char* code : {"M0012", "M 12", " 12", "7"}) {
                SCOPED_TRACE(control->text().toStdString() + " " + code + (end == "\r" ? " Enter" : " Tab"));
                control->setFocus(Qt::MouseFocusReason);
                script.expectPlainMessage(noScanFieldText);
                enterFromDevice(&box, code, KeyTimes{2}, 1, end);
                script.verifyAllShown();
                EXPECT_EQ(box.focusWidget(), control);
            }
    EXPECT_EQ(box.presses, 0);
    EXPECT_FALSE(box.tick->isChecked());
    EXPECT_TRUE(box.first->isChecked());
}

// The same scan in a box a screen's command opened is handed on: the box
// closes unanswered and the scan reaches the screen's scan field once the
// command has ended. Should the screen close meanwhile, the scan is told by
// a beep, never dropped without a sign.
TEST(ScanFocus, AScanIntoABoxsButtonReachesTheScreensScanField) {
    for (const bool screenCloses : {false, true}) {
        SCOPED_TRACE(screenCloses ? "the screen closes" : "the screen stays");
        CounterDemo f;
        f.show();
        int answer = -1;
        f.addAction("設定F10", Qt::Key_F10, [&] {
            CommandBox box(&f);
            answer = box.ShowModal();
            EXPECT_EQ(box.presses, 0);
            EXPECT_FALSE(box.tick->isChecked());
            if (screenCloses) f.hide();
        });
        ModalScript script;
        script.expectForm<CommandBox>([](CommandBox& box) {
            box.tick->setFocus(Qt::MouseFocusReason);
            enterFromDevice(&box, "M 12");
        });
        const int beeps = beepCount();
        pressKey(&f, Qt::Key_F10);
        script.verifyAllShown();
        EXPECT_EQ(answer, mrCancel);
        EXPECT_EQ(f.scanned, screenCloses ? std::vector<std::string>{} : std::vector<std::string>{"M 12"});
        EXPECT_EQ(beepCount(), beeps + (screenCloses ? 1 : 0));
    }
}

// A person's keys work as they always did: her Enter presses a focused push
// button and changes no tick box or radio button, her Space presses, ticks
// and chooses once no key follows it at a scanner's pace, and her letters
// and Enter press the button.
TEST(ScanFocus, APersonsEnterPressesAPushButtonAndHerSpaceTicksAndChooses) {
    CommandBox box;
    box.show();
    QApplication::setActiveWindow(&box);
    ModalScript script;
    pressKey(box.press, Qt::Key_Return);
    pressKey(box.tick, Qt::Key_Return);
    pressKey(box.second, Qt::Key_Return);
    EXPECT_EQ(box.presses, 1);
    EXPECT_FALSE(box.tick->isChecked());
    EXPECT_TRUE(box.first->isChecked());
    for (QAbstractButton* control : std::initializer_list<QAbstractButton*>{box.press, box.tick, box.second}) {
        pressKey(control, Qt::Key_Space);
        waitPastScanPause();
    }
    EXPECT_EQ(box.presses, 2);
    EXPECT_TRUE(box.tick->isChecked());
    EXPECT_TRUE(box.second->isChecked());
    box.press->setFocus(Qt::MouseFocusReason);
    enterFromDevice(&box, "ok", KeyPace::Person, 150);
    EXPECT_EQ(box.presses, 3);
    script.verifyAllShown();
}

// A figure, a choice or a button is no scan field (a scan handed to it would
// be handed on again, to itself), and a control takes only a kind it can be.
TEST(ScanFocus, OnlyACodeFieldIsAScanFieldAndAControlTakesOnlyAKindItCanBe) {
    Form f;
    auto* code = new Edit(&f, FieldKind::Code);
    auto* figure = new Edit(&f, FieldKind::figure("期數錯誤."));
    auto* choice = new ComboBox(&f, FieldKind::Choice);
    auto* button = new PushButton(&f);
    EXPECT_THROW(setScanFields(&f, {code, figure}, {code, figure}), std::logic_error);
    EXPECT_THROW(setScanFields(&f, {code, choice}, {choice}), std::logic_error);
    EXPECT_THROW(setScanFields(&f, {code}, {code}, {button}), std::logic_error);
    EXPECT_THROW(keepTabToChain(&f, {code, figure}), std::logic_error) << "the chain's fields are its scan fields";
    EXPECT_NO_THROW(keepTabToChain(&f, {code, figure, choice}, {code}));
    EXPECT_TRUE(isScanField(code));
    EXPECT_FALSE(isScanField(figure));

    auto* list = new QListWidget(&f);
    EXPECT_THROW(giveKind(list, FieldKind::figure("數量錯誤.")), std::logic_error);
    EXPECT_THROW(giveKind(button, FieldKind::Text), std::logic_error);
    EXPECT_THROW(giveKind(code, FieldKind::Command), std::logic_error);
    EXPECT_THROW(giveKind(new QPlainTextEdit(&f), FieldKind::Code), std::logic_error);
    EXPECT_NO_THROW(giveKind(list, FieldKind::Choice));
}

// A scan into a list that writes its entry into its box's edit (a file
// chooser's name) leaves the edit as it was; one into an open calendar takes
// no date and is refused as the date picker's, the calendar closed.
TEST(ScanFocus, AScanIntoAListOrAnOpenCalendarLeavesItsBoxAsItWas) {
    Form box;
    auto* layout = new QVBoxLayout(&box);
    auto* list = new QListWidget(&box);
    giveKind(list, FieldKind::Choice);
    list->addItems({"kavor.kav", "7001.csv"});
    auto* name = new Edit(&box, FieldKind::Text);
    auto* date = new DatePicker(&box);
    for (QWidget* w : std::initializer_list<QWidget*>{list, name, date}) layout->addWidget(w);
    // As a file chooser does: a chosen entry is written into the name, none leaves it.
    QObject::connect(list, &QListWidget::itemSelectionChanged, name, [list, name] {
        if (!list->selectedItems().isEmpty()) name->setText(list->selectedItems().front()->text());
    });
    name->setText("報表.csv");
    date->setStamp(46000);
    box.show();
    QApplication::setActiveWindow(&box);

    ModalScript script;
    list->setFocus(Qt::MouseFocusReason);
    script.expectPlainMessage(noScanFieldText);
    enterFromDevice(&box, "7001");
    script.verifyAllShown();
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(name->text(), "報表.csv");

    date->setFocus(Qt::MouseFocusReason);
    {  // a click on its arrow opens the calendar
        const QPointF arrow(date->width() - 6, date->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, arrow, date->mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(date, &press);
    }
    QWidget* calendar = date->calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    script.expectPlainMessage(numberOutOfRange);
    enterFromDevice(calendar->window(), "20261231");
    script.verifyAllShown();
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(date->stamp(), 46000);
}
