#pragma once
// The lending counter driven by keys, on a shop with two categories:
// comics (rows 1-2: 3 days; 3-5: 2 days and 1 off) and novels (any count:
// 7 days), members 1 and 2, and a non-member's visit as the default.
#include "CounterFixture.h"
#include "counter/LendForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <string>
#include <vector>

class LendCounter : public CounterTest {
protected:
    void SetUp() override {
        CounterTest::SetUp();
        comics = category("漫畫", {{1, 2, 3, 0}, {3, 5, 2, 1}});
        novels = category("小說", {{1, 9, 7, 0}});
        fire = series("火影", comics, 10, 20);
        for (int i = 1; i <= 4; ++i) a.push_back(copy(fire, i, "A" + std::to_string(i)));
        three = series("三國", novels, 8, 30, 1);
        n1 = copy(three, 1, "N1");
        m1 = member(1);
        m2 = member(2);
    }

    void serve(TLendForm& f, const std::string& number) {
        typeInto(f.memberId, number);
        pressKey(f.memberId, Qt::Key_Return);
    }
    void scan(TLendForm& f, const std::string& code) {
        typeInto(f.barcode, code);
        pressKey(f.barcode, Qt::Key_Return);
    }

    // Columns 1 to 7 of a line (category to coupons).
    static std::vector<std::string> line(const TLendForm& f, int row) {
        std::vector<std::string> out;
        for (int c = 1; c <= 7; ++c) out.push_back(f.todayBook->cell(c, row));
        return out;
    }
    static std::vector<std::string> dueRow(const TLendForm& f, int row) {
        return {f.lendDate->cell(0, row), f.lendDate->cell(1, row), f.lendDate->cell(2, row)};
    }
    static std::vector<std::string> loanRow(const TLendForm& f, int row) {
        std::vector<std::string> out;
        for (int c = 1; c <= 6; ++c) out.push_back(f.history->cell(c, row));
        return out;
    }
    static void selectRow(StringGrid* grid, int row) { grid->setRow(row); }

    dbReference<Category> comics, novels;
    dbReference<Item> fire, three;
    std::vector<dbReference<Book>> a;
    dbReference<Book> n1;
    dbReference<Member> m1, m2;
};

using Strings = std::vector<std::string>;
