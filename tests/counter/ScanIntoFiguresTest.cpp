// A scan typed into a figure at the counters (a total, 收取, 積分, the sales
// counter's quantity, a figure a box of the counter asks) goes whole to 條碼,
// after a refused entry as after a click: the copy or the goods are taken,
// no figure or line becomes the code, and no box comes. A person's entry
// there is taken as the figure it is.
#include "CounterFixture.h"

#include "common/InputForm.h"
#include "common/NumPadForm.h"
#include "counter/CounterLookup.h"
#include "counter/LendForm.h"
#include "counter/ReturnForm.h"
#include "counter/ReturnRules.h"
#include "platform/forms/GridColumns.h"
#include "sales/OutForm.h"
#include "sales/SalesCounter.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>

namespace {

using Texts = std::vector<std::string>;

class FigureScans : public CounterTest {
protected:
    void SetUp() override {
        CounterTest::SetUp();
        comics = category("漫畫", {{1, 9, 3, 0}});
        fire = series("火影", comics);
        reader = member(1);
    }

    Texts column(const StringGrid* grid, int col) const {
        Texts out;
        for (int r = 1; r < grid->rowCount(); ++r) out.push_back(grid->cell(col, r));
        return out;
    }

    static std::string sumOf(const Texts& cells) {
        double sum = 0;
        for (const std::string& c : cells) sum += strToFloat(c);
        return amountText(sum);
    }

    dbReference<Category> comics;
    dbReference<Item> fire;
    dbReference<Member> reader;
};

// The clerk's entry before the scan: typed at a person's pace and refused
// with the box, or the field clicked.
struct Before {
    std::string typed;  // "" for a click
    std::string box;
    int end = Qt::Key_Return;
    bool error = false;  // the box is the error display: the text is no number
};

struct FigureCase {
    std::string how;
    Edit* field;
    Before before;
    std::string code;
    KeyTimes times = {2};
    std::string end = "\r";
};

// A scanner set to 65 ms a key on a busy machine: gaps of 66 to 85 ms.
const KeyTimes slowScanner{65, 0, 0, 0, 0, false, {84, 70, 84, 65, 84}};

// The clerk's entry: typed and refused, or a click into the field.
void clerk(ModalScript& script, const FigureCase& c) {
    if (c.before.typed.empty()) {
        c.field->setFocus(Qt::MouseFocusReason);  // as the click gives it
        clickWidget(c.field);
    } else {
        if (c.before.error)
            script.expectError(c.before.box);
        else
            script.expectMessage(c.before.box);
        typeInto(c.field, c.before.typed);
        pressKey(c.field, c.before.end);
        script.verifyAllShown();
    }
}

// The scanner types into the field the clerk left the focus in.
void scan(QWidget* form, ModalScript& script, const FigureCase& c) {
    enterFromDevice(form, c.code, c.times, 1, c.end);
    script.verifyAllShown();
}

TEST_F(FigureScans, AtTheLendingCounterAScanIntoAFigureIsLentAndNoFigureTakesIt) {
    int issue = 0;
    for (const char* code :
         {"A1", "A2", "A3", "900001", "900002", "900003", "900004", "M008", "M009", "M010", "900011", "900012"})
        copy(fire, ++issue, code);
    database.commit();
    FullDisk menu;
    TLendForm f;
    f.show();
    enter(f.memberId, "1");
    for (const char* code : {"A1", "A2", "A3"}) enter(f.barcode, code);
    using Col = TLendForm::LineCol;
    const std::vector<FigureCase> cases{
        {"租金 refused below zero", f.totalPrice, {"-5", "不能負數."}, "900001"},
        {"收取 short of 應收", f.receive, {"1", "收取不能少於應收."}, "900002"},
        {"套票 refused", f.payCoupon, {"1", "當總套票是零, 不能更改."}, "M008"},
        {"租金 refused, a code with a letter, Tab as the end", f.totalPrice, {"-1", "不能負數."}, "M009", {2}, "\t"},
        {"租金 clicked, a slow scanner on a busy machine", f.totalPrice, {}, "900003", slowScanner},
        {"收取 clicked, 50 ms a key", f.receive, {}, "900004", {50}},
        {"積分 clicked", f.mark, {}, "M010"},
        {"租金 no number, Enter", f.totalPrice, {"1..2", "'1..2' 不是有效的數值.", Qt::Key_Return, true}, "900011"},
        {"套票 no number, Tab", f.payCoupon, {"1..2", "'1..2' 不是有效的數值.", Qt::Key_Tab, true}, "900012", {2}, "\t"},
    };
    ModalScript script;
    for (const FigureCase& c : cases) {
        clerk(script, c);
        const Texts rents = column(f.todayBook, colIndex(Col::Rent));
        scan(&f, script, c);
        EXPECT_FALSE(record(findCopyByBarcode(c.code)).lend.isNull()) << c.how;
        EXPECT_EQ(f.focusWidget(), f.barcode) << c.how;
        // The copy is the newest line; the others keep their rent.
        EXPECT_EQ(f.todayBook->cell(colIndex(Col::Name), 1).find("火影"), 0u) << c.how;
        Texts after = column(f.todayBook, colIndex(Col::Rent));
        after.erase(after.begin());
        EXPECT_EQ(after, rents) << c.how;
        EXPECT_EQ(f.totalPrice->text(), sumOf(column(f.todayBook, colIndex(Col::Rent)))) << c.how;
        EXPECT_EQ(f.payCoupon->text(), "0") << c.how;
        EXPECT_EQ(f.receive->text(), f.total->text()) << c.how;
        EXPECT_EQ(f.mark->text(), "0") << c.how;
    }

    // A figure a box of the counter asks: the box closes unanswered and the
    // copy is lent once the double click's command has ended.
    const dbReference<Book> boxed = copy(fire, ++issue, "900005");
    database.commit();
    const Texts rents = column(f.todayBook, colIndex(Col::Rent));
    script.expectForm<TInputForm>([](TInputForm& box) { enterFromDevice(&box, "900005"); });
    doubleClickCell(f.todayBook, colIndex(Col::Rent), 2);
    script.verifyAllShown();
    EXPECT_FALSE(record(boxed).lend.isNull());
    Texts after = column(f.todayBook, colIndex(Col::Rent));
    after.erase(after.begin());
    EXPECT_EQ(after, rents);
    EXPECT_EQ(f.focusWidget(), f.barcode);

    // 收取 on the number pad a click on its caption opens: the same.
    const dbReference<Book> padded = copy(fire, ++issue, "900006");
    database.commit();
    const std::string received = f.receive->text();
    script.expectForm<TNumPadForm>([](TNumPadForm& pad) { enterFromDevice(&pad, "900006"); });
    clickWidget(f.Label16);
    script.verifyAllShown();
    EXPECT_FALSE(record(padded).lend.isNull());
    EXPECT_EQ(f.receive->text(), f.total->text());
    EXPECT_NE(f.receive->text(), received);  // the copy's rent is added

    // A person's 租金, typed as fast as a person types, is the visit's rent.
    f.totalPrice->setFocus(Qt::MouseFocusReason);
    clickWidget(f.totalPrice);
    f.totalPrice->selectAll();
    enterFromDevice(&f, "25", KeyTimes{99}, 150);
    script.verifyAllShown();
    EXPECT_EQ(f.totalPrice->text(), "25");
    EXPECT_EQ(sumOf(column(f.todayBook, colIndex(Col::Rent))), "25");
}

TEST_F(FigureScans, AtTheReturnCounterAScanIntoAFigureIsTakenBackAndNoFigureTakesIt) {
    std::vector<std::string> codes{"A1", "A2", "900001", "900002", "900003", "M008", "M009", "900011", "900012"};
    int issue = 0;
    for (const std::string& code : codes)
        loan(copy(fire, ++issue, code), reader, daysFromToday(-10), daysFromToday(-3));
    database.commit();
    FullDisk menu;
    TReturnForm f;
    f.show();
    for (const char* code : {"A1", "A2"}) enter(f.barcode, code);
    const int fineCol = colIndex(ReturnedCol::Fine);
    const std::vector<FigureCase> cases{
        {"總罰款 refused below zero", f.totalPrice, {"-5", "不能負數."}, "900001"},
        {"總罰票 refused", f.totalPunishCoupon, {"1", "套票不足."}, "900002"},
        {"收取 short of 應收", f.receive, {"1", "收取:不能少於應收:."}, "M008"},
        {"總罰款 clicked, a slow scanner on a busy machine", f.totalPrice, {}, "900003", slowScanner},
        {"收取 clicked, Tab as the end", f.receive, {}, "M009", {2}, "\t"},
        {"總罰款 no number, Tab", f.totalPrice, {"1..2", "'1..2' 不是有效的數值.", Qt::Key_Tab, true}, "900011"},
        {"總罰票 no number, Enter", f.totalPunishCoupon, {"1..2", "'1..2' 不是有效的數值.", Qt::Key_Return, true},
         "900012", {2}, "\t"},
    };
    ModalScript script;
    for (const FigureCase& c : cases) {
        clerk(script, c);
        const Texts fines = column(f.todayBook, fineCol);
        const std::string received = f.receive->text();
        scan(&f, script, c);
        EXPECT_TRUE(record(findCopyByBarcode(c.code)).lend.isNull()) << c.how;
        EXPECT_EQ(f.focusWidget(), f.barcode) << c.how;
        Texts after = column(f.todayBook, fineCol);
        after.erase(after.begin());
        EXPECT_EQ(after, fines) << c.how;
        EXPECT_EQ(f.totalPrice->text(), sumOf(column(f.todayBook, fineCol))) << c.how;
        EXPECT_EQ(f.totalPunishCoupon->text(), "0") << c.how;
        EXPECT_EQ(f.receive->text(), received) << c.how;
    }
    EXPECT_EQ(count<LendHistory>(), static_cast<int>(codes.size()));
}

TEST_F(FigureScans, AtTheSalesCounterAScanIntoAFigureIsSoldAndNoFigureTakesIt) {
    for (const char* code : {"S001", "S002", "S003", "S004", "S005"}) saleGoods(std::string("書") + code, code, 5, 20);
    database.commit();
    FullDisk menu;
    TOutForm f(nullptr);
    f.show();
    enter(f.barcode, "S001");
    const int priceCol = colIndex(OrderCol::Price);
    const std::vector<FigureCase> cases{
        {"數量 clicked", f.amount, {}, "S002"},
        {"收取 short of 應收", f.receive, {"1", "收取不能少於應收."}, "S003"},
        {"數量 clicked, a slow scanner on a busy machine", f.amount, {}, "S004", slowScanner},
    };
    ModalScript script;
    for (const FigureCase& c : cases) {
        const int sales = count<Sale>();
        clerk(script, c);
        scan(&f, script, c);
        EXPECT_EQ(count<Sale>(), sales + 1) << c.how;
        EXPECT_EQ(f.grid->cell(priceCol, 1), "20") << c.how;
        EXPECT_EQ(f.amount->text(), "1") << c.how;
        EXPECT_EQ(f.totalAmount->text(), std::to_string(sales + 1)) << c.how;
        EXPECT_EQ(f.focusWidget(), f.barcode) << c.how;
    }

    // The unit price asked in a box: it closes unanswered, the price stays and
    // the goods are sold once the double click's command has ended.
    script.expectForm<TInputForm>([](TInputForm& box) { enterFromDevice(&box, "S005"); });
    doubleClickCell(f.grid, priceCol, 2);
    script.verifyAllShown();
    EXPECT_EQ(count<Sale>(), 5);
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(f.grid->cell(priceCol, row), "20") << row;
    EXPECT_EQ(f.total->text(), "100");
}

// The same box in the program's own modal loop, which ends a show after the
// key that closed it: the goods are sold once the box has closed.
TEST_F(FigureScans, AScanIntoABoxClosesItInTheProgramsOwnLoopToo) {
    saleGoods("書一", "S001", 5, 20);
    const dbReference<SaleSubItem> scanned = saleGoods("書二", "S002", 5, 30);
    database.commit();
    FullDisk menu;
    TOutForm f(nullptr);
    f.show();
    enter(f.barcode, "S001");
    ModalHandler* scripted = setModalHandler(nullptr);
    QObject context;
    QTimer::singleShot(0, &context, [] {
        if (QWidget* box = QApplication::activeModalWidget()) enterFromDevice(box, "S002");
    });
    QTimer::singleShot(5000, &context, [] {
        ADD_FAILURE() << "the box did not close";
        if (QWidget* box = QApplication::activeModalWidget()) box->hide();
    });
    doubleClickCell(f.grid, colIndex(OrderCol::Price), 1);
    setModalHandler(scripted);
    EXPECT_EQ(record(scanned).count, 4);
    EXPECT_EQ(f.grid->cell(colIndex(OrderCol::Price), 2), "20");
    EXPECT_EQ(f.total->text(), "50");
    EXPECT_EQ(f.focusWidget(), f.barcode);
}

}  // namespace
