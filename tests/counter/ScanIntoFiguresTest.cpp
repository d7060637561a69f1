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
#include "members/MemberForm.h"
#include "common/CouponForm.h"
#include "sales/InForm.h"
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

    // A person's 積分, entered, stays when a scan comes while it holds the focus.
    const dbReference<Book> afterPoints = copy(fire, ++issue, "900007");
    database.commit();
    f.mark->setFocus(Qt::MouseFocusReason);
    typeInto(f.mark, "50");
    pressKey(f.mark, Qt::Key_Return);
    ASSERT_EQ(f.focusWidget(), f.mark);
    enterFromDevice(&f, "900007");
    EXPECT_FALSE(record(afterPoints).lend.isNull());
    EXPECT_EQ(f.mark->text(), "50");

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

// A member card of one or two characters (members 1 to 99) from a scanner
// set to end with Tab takes its member at the sales counter, as it opens and
// after an order, so the goods scanned next are his at his price and the
// label is never taken for a member; a person's "7" and Tab walks on, and a
// fast clerk's "2" and Enter in 數量 is her quantity.
TEST_F(FigureScans, AShortMemberCardEndedByTheScannersTabTakesItsMember) {
    for (const auto& [id, discount] : {std::pair{7, 90}, {12, 80}})
        change(member(id), [d = discount](Member& m) { m.discount = static_cast<int1>(d); });
    member(3);
    const dbReference<SaleSubItem> goods = saleGoods("書", "A03", 9, 100);
    database.commit();
    FullDisk menu;
    TOutForm f(nullptr);
    f.show();
    QApplication::setActiveWindow(&f);
    for (const auto& [card, total] : {std::pair{"7", "90"}, {"12", "80"}}) {
        SCOPED_TRACE(card);
        ASSERT_EQ(f.focusWidget(), f.memberId);
        enterFromDevice(&f, card, KeyTimes{2}, 1, "\t");
        EXPECT_EQ(f.memberName->text(), std::string("會員") + card);
        ASSERT_EQ(f.focusWidget(), f.barcode);
        enterFromDevice(&f, "A03", KeyTimes{2}, 1, "\t");
        EXPECT_EQ(f.memberName->text(), std::string("會員") + card);
        EXPECT_EQ(f.total->text(), total);
        pressKey(&f, Qt::Key_F9);
    }
    EXPECT_EQ(record(goods).count, 7);

    // A person: the Tab after "7" walks on, the member untaken; "2" and Enter
    // 60 ms apart in 數量 are her quantity.
    enterFromDevice(&f, "7", KeyTimes{150}, 150, "\t");
    EXPECT_EQ(f.memberName->text(), "");
    EXPECT_NE(f.focusWidget(), f.memberId);
    focusToRetype(f.memberId);
    enterFromDevice(&f, "7", KeyPace::Person, 150);
    ASSERT_EQ(f.memberName->text(), "會員7");
    f.amount->setFocus(Qt::MouseFocusReason);
    f.amount->selectAll();
    enterFromDevice(&f, "2", KeyPace::Person, 60);
    EXPECT_EQ(f.amount->text(), "2");
    enter(f.barcode, "A03");
    EXPECT_EQ(record(goods).count, 5);
    EXPECT_EQ(f.total->text(), "180");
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

// Every window a clerk types a figure in, the figure reached as a clerk
// reaches it, the scan ended by Enter or by Tab: the code is lent, taken back
// or sold and nothing is bought, no balance, price or quantity changes; where
// no scan field that shows what it did is open (the member screen, stock-in)
// the figure refuses it with its own box and shows what it showed before.
TEST_F(FigureScans, AScanIntoAnyFigureReachesTheScanFieldOrIsRefusedWithTheFiguresBox) {
    change(reader, [](Member& m) { m.coupon = 12; });
    database.commit();
    FullDisk menu;
    ModalScript script;
    int serial = 0;
    auto newCode = [&] { return "9002" + std::to_string(10 + serial++); };
    auto newCopy = [&] {
        const std::string code = newCode();
        copy(fire, 100 + serial, code);
        database.commit();
        return code;
    };
    auto onLoan = [&](const std::string& code) { return !record(findCopyByBarcode(code)).lend.isNull(); };

    // The coupon purchase (F10) with the scan in one of its figures.
    enum class Reached { PriceAsItOpens, CouponAfterAPrice, PriceCaptionsPad, CouponCaptionsPad };
    const std::vector<std::pair<std::string, Reached>> purchase{
        {"金額 as the box opens", Reached::PriceAsItOpens},
        {"套票 after a price typed", Reached::CouponAfterAPrice},
        {"the number pad of 金額's caption", Reached::PriceCaptionsPad},
        {"the number pad of 套票's caption", Reached::CouponCaptionsPad},
    };
    auto scanIntoPurchase = [&](Form& counter, Reached reached, const std::string& code, const std::string& end) {
        script.expectForm<TCouponForm>([&](TCouponForm& box) {
            if (reached == Reached::PriceCaptionsPad || reached == Reached::CouponCaptionsPad) {
                script.expectForm<TNumPadForm>([&](TNumPadForm& pad) { enterFromDevice(&pad, code, KeyTimes{2}, 1, end); });
                clickWidget(reached == Reached::PriceCaptionsPad ? box.priceLabel : box.couponLabel);
                return;
            }
            if (reached == Reached::CouponAfterAPrice) {
                enterFromDevice(&box, "100", KeyPace::Person, 150);
                EXPECT_EQ(box.focusWidget(), box.coupon);
            }
            enterFromDevice(&box, code, KeyTimes{2}, 1, end);
        });
        pressKey(&counter, Qt::Key_F10);
        script.verifyAllShown();
    };

    const int priceCol = colIndex(OrderCol::Price);
    for (const std::string end : {"\r", "\t"}) {
        SCOPED_TRACE(end == "\r" ? "Enter" : "Tab");
        {
            TLendForm f;
            f.show();
            QApplication::setActiveWindow(&f);  // in front, as the menu shows it
            enter(f.memberId, "1");
            for (const auto& [how, reached] : purchase) {
                const std::string code = newCopy(), balance = f.coupon->text();
                scanIntoPurchase(f, reached, code, end);
                EXPECT_TRUE(onLoan(code)) << "lending, " << how;
                EXPECT_EQ(f.coupon->text(), balance) << "lending, " << how;
                EXPECT_EQ(f.focusWidget(), f.barcode) << "lending, " << how;
            }
        }
        {
            TReturnForm f;
            f.show();
            QApplication::setActiveWindow(&f);  // in front, as the menu shows it
            enter(f.memberId, "1");
            for (const auto& [how, reached] : purchase) {
                const std::string code = newCode();
                loan(copy(fire, 100 + serial, code), reader, daysFromToday(-5), daysFromToday(1));
                database.commit();
                const std::string balance = f.coupon->text();
                scanIntoPurchase(f, reached, code, end);
                EXPECT_FALSE(onLoan(code)) << "return, " << how;
                EXPECT_EQ(f.coupon->text(), balance) << "return, " << how;
                EXPECT_EQ(f.focusWidget(), f.barcode) << "return, " << how;
            }
        }
        EXPECT_EQ(count<Coupon>(), 0);
        EXPECT_EQ(record(reader).coupon, 12);

        {  // The member screen's balance box, 更改 beside 套票 while the member is changed.
            TMemberForm f(nullptr);
            ASSERT_TRUE(f.loadCategories());
            f.show();
            QApplication::setActiveWindow(&f);  // in front, as the menu shows it
            ASSERT_EQ(f.coupon->text(), "12");
            pressKey(&f, Qt::Key_F8);
            script.expectForm<TInputForm>([&](TInputForm& box) {
                script.expectPlainMessage("套票錯誤.");
                enterFromDevice(&box, "900112", KeyTimes{2}, 1, end);
                EXPECT_TRUE(box.isShowingModal());
                EXPECT_EQ(box.inputText->text(), "12");
                return mrCancel;
            });
            clickButton(f.updateCouponButton);
            script.verifyAllShown();
            pressKey(&f, Qt::Key_F9);
            EXPECT_EQ(f.coupon->text(), "12");
            EXPECT_EQ(record(reader).coupon, 12);
        }

        {  // Stock-in: a new title's figures before its line's 條碼 opens, then 數量 beside it.
            TInForm f(nullptr);
            ASSERT_TRUE(f.loadCategories());
            f.show();
            QApplication::setActiveWindow(&f);  // in front, as the menu shows it
            pressKey(&f, Qt::Key_F6);
            chooseItem(f.category, 0);
            pressKey(f.category, Qt::Key_Return);
            enter(f.name, "新書" + std::to_string(serial));
            enter(f.publisher, "");
            enter(f.author, "");
            enter(f.purchasePrice, "10");
            // Each figure reached by Enter refuses the scan, then takes what the clerk types.
            const struct {
                Edit* field;
                const char* refusal;
                const char* typed;
            } refusing[] = {{f.salePrice, "數值錯誤.", "20"}, {f.no, "期數錯誤.", "1"}};
            for (const auto& r : refusing) {
                ASSERT_EQ(f.focusWidget(), r.field) << r.refusal;
                script.expectPlainMessage(r.refusal);
                enterFromDevice(&f, newCode(), KeyTimes{2}, 1, end);
                script.verifyAllShown();
                EXPECT_EQ(r.field->text(), "") << r.refusal;
                EXPECT_EQ(f.focusWidget(), r.field) << r.refusal;
                enter(r.field, r.typed);
            }
            // Beside an open 條碼, which would take an unknown code as a new
            // issue's without a word: refused all the same, nothing stocked in.
            enter(f.count, "3");
            ASSERT_TRUE(f.barcode->isEnabled());
            f.count->setFocus(Qt::MouseFocusReason);  // as the click gives it
            clickWidget(f.count);
            const std::string code = newCode();
            script.expectPlainMessage("數量錯誤.");
            enterFromDevice(&f, code, KeyTimes{2}, 1, end);
            script.verifyAllShown();
            EXPECT_EQ(f.count->text(), "3");
            EXPECT_EQ(f.barcode->text(), "");
            EXPECT_EQ(f.focusWidget(), f.count);
            pressKey(&f, Qt::Key_F9);
            dbCursor<SaleSubItem> stocked;
            dbQuery q;
            q = "barcode=", code;
            EXPECT_EQ(stocked.select(q), 0);
        }

        {  // The sales counter.
            TOutForm f(nullptr);
            f.show();
            QApplication::setActiveWindow(&f);  // in front, as the menu shows it
            enter(f.memberId, "");  // a customer without membership
            const std::string first = newCode();
            saleGoods("書" + first, first, 50, 20);
            database.commit();
            enter(f.barcode, first);
            struct SaleCase {
                std::string how;
                std::function<void(const std::string& code)> scan;
            };
            auto scanAtFocus = [&](const std::string& code) { enterFromDevice(&f, code, KeyTimes{2}, 1, end); };
            auto clicked = [&](Edit* field) {
                return [&, field](const std::string& code) {
                    field->setFocus(Qt::MouseFocusReason);
                    clickWidget(field);
                    scanAtFocus(code);
                };
            };
            const std::vector<SaleCase> cases{
                {"條碼", scanAtFocus},
                {"數量 clicked", clicked(f.amount)},
                {"收取 clicked", clicked(f.receive)},
                {"the unit price box",
                 [&](const std::string& code) {
                     script.expectForm<TInputForm>(
                         [&](TInputForm& box) { enterFromDevice(&box, code, KeyTimes{2}, 1, end); });
                     doubleClickCell(f.grid, priceCol, 1);
                 }},
                {"數量 refused",
                 [&](const std::string& code) {
                     script.expectMessage("數量錯誤.");
                     typeInto(f.amount, "1X");
                     pressKey(f.amount, Qt::Key_Return);
                     scanAtFocus(code);
                 }},
            };
            for (const SaleCase& c : cases) {
                const std::string code = newCode();
                const dbReference<SaleSubItem> goods = saleGoods("書" + code, code, 5, 20);
                database.commit();
                const int sales = count<Sale>();
                c.scan(code);
                script.verifyAllShown();
                EXPECT_EQ(count<Sale>(), sales + 1) << c.how;
                EXPECT_EQ(record(goods).count, 4) << c.how;
                EXPECT_EQ(f.amount->text(), "1") << c.how;
                for (int row = 1; row < f.grid->rowCount(); ++row) EXPECT_EQ(f.grid->cell(priceCol, row), "20") << c.how;
                EXPECT_EQ(f.focusWidget(), f.barcode) << c.how;
            }
        }
    }
}

}  // namespace
