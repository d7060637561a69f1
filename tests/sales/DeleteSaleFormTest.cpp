// The sales list: finding, voiding, saving and printing.
#include "SalesFixture.h"

#include "common/Globals.h"
#include "common/PasswordGate.h"
#include "platform/text/Cp950.h"
#include "printing/PrintPreviewForm.h"
#include "sales/DeleteSaleForm.h"
#include "platform/forms/ScanFocus.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"
#include "support/PrintTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

std::vector<std::string> row(TDeleteSaleForm& f, int r) {
    std::vector<std::string> out;
    for (int c = 0; c < 8; ++c) out.push_back(f.saleCellText(c, r));
    return out;
}

std::vector<std::string> column(TDeleteSaleForm& f, int c) {
    std::vector<std::string> out;
    for (int r = 1; r < f.grid->rowCount(); ++r) out.push_back(f.saleCellText(c, r));
    return out;
}

}  // namespace

class SalesList : public SalesTest {
protected:
    void SetUp() override {
        SalesTest::SetUp();
        auto normal = addMemberCategory("普通");
        ann = addMember(7, "陳大文", normal);
        bob = addMember(8, "李小明", normal);
        a = issue(title("火影"), 5, 10, "A,1", 40, 100);
        b = issue(title("三國"), 2, 4, "B1", 20, 9.9f);
        // Dates 2025/12/09 to 12/12, entered out of order; s2 as an older
        // file kept it, to the cent.
        s1 = sale(a, 3, 90, ann, 46001.5);
        s2 = sale(b, 1, 27.45f, {}, 46000.5);
        s3 = sale(a, 2, 100, {}, 46003.5);
        s4 = sale(b, 1, 12.5f, bob, 46002.5);
        database.commit();
    }
    dbReference<Member> ann, bob;
    dbReference<SaleSubItem> a, b;
    dbReference<Sale> s1, s2, s3, s4;
};

TEST_F(SalesList, OpensOnEverySaleInTheTablesOrder) {
    TDeleteSaleForm f;
    EXPECT_EQ(f.caption(), "銷貨列表");
    EXPECT_EQ(row(f, 0), (std::vector<std::string>{"日期", "會員編號", "會員名稱", "貨品條碼", "貨品名稱", "期", "數量", "金額"}));
    EXPECT_EQ(f.StatusBar1->panelText(0), "共4資料.");
    EXPECT_EQ(row(f, 1), (std::vector<std::string>{"10/12", "7", "陳大文", "A,1", "火影", "5", "3", "90"}));
    // A price as the counter took it.
    EXPECT_EQ(row(f, 2), (std::vector<std::string>{"09/12", "0", "非會員", "B1", "三國", "2", "1", "27.5"}));
    EXPECT_EQ(f.saleCellText(8, 1), "Error");
}

TEST_F(SalesList, FiltersByMemberAndBarcodeNewestFirst) {
    TDeleteSaleForm f;
    struct Case {
        std::string member, barcode;
        std::vector<std::string> dates;
    } cases[] = {
        {"", "", {"12/12", "11/12", "10/12", "09/12"}},
        {" 0", "", {"12/12", "09/12"}},   // sales without member
        {"0", "B1", {"09/12"}},
        {"7", "", {"10/12"}},
        {"card 8", "", {"11/12"}},        // a typed number keeps its digits
        {"99", "", {}},                   // nobody has it
        {"abc", "", {}},
        {"", "A,1", {"12/12", "10/12"}},
        {"", "a,1", {}},                  // the barcode as typed
        {"０", "Ｂ１", {"09/12"}},         // full-width forms are their ASCII ones
    };
    for (const auto& c : cases) {
        typeInto(f.memberId, c.member);
        typeInto(f.barcode, c.barcode);
        pressKey(f.barcode, Qt::Key_Return);
        EXPECT_EQ(column(f, 0), c.dates) << c.member << "|" << c.barcode;
        EXPECT_EQ(f.StatusBar1->panelText(0), "共" + std::to_string(c.dates.size()) + "資料.");
    }
    f.show();
    typeInto(f.barcode, "");
    typeInto(f.memberId, "7");
    pressKey(f.memberId, Qt::Key_Return);  // Enter in the member number filters and moves on
    EXPECT_EQ(f.focusWidget(), f.barcode);
    EXPECT_EQ(column(f, 0), (std::vector<std::string>{"10/12"}));
    pressKey(f.barcode, Qt::Key_Up);
    EXPECT_EQ(f.focusWidget(), f.memberId);

    // Codes a scanner ends with Tab filter as Enter does; typed by hand, Tab
    // walks on and filters nothing.
    focusToRetype(f.memberId);
    enterFromDevice(&f, "000", KeyTimes{2}, 1, "\t");
    EXPECT_EQ(column(f, 0), (std::vector<std::string>{"12/12", "09/12"}));
    typeInto(f.barcode, "A,1");
    pressKey(f.barcode, Qt::Key_Tab);
    EXPECT_NE(f.focusWidget(), f.barcode);
    EXPECT_EQ(column(f, 0), (std::vector<std::string>{"12/12", "09/12"}));
    focusToRetype(f.barcode);
    enterFromDevice(&f, "A,1", KeyTimes{2}, 1, "\t");
    EXPECT_EQ(column(f, 0), (std::vector<std::string>{"12/12"}));
}

TEST_F(SalesList, VoidingGivesTheStockBackAndCommits) {
    TDeleteSaleForm f;
    f.show();
    typeInto(f.barcode, "A,1");
    pressKey(f.barcode, Qt::Key_Return);
    ASSERT_EQ(column(f, 0), (std::vector<std::string>{"12/12", "10/12"}));
    clickCell(f.grid, 0, 2);

    ModalScript script;
    script.expectQuestion("取消火影,第5期銷售嗎? 數量: 3", false);
    pressKey(f.grid, Qt::Key_F10);
    EXPECT_EQ(record(a).count, 10);

    Config config;
    config.password = passwordDigest("1234");
    config.passwordSet = 0x40;
    insert(config);
    script.expectPassword("9999");
    script.expectMessage("密碼錯誤.");
    pressKey(f.grid, Qt::Key_F10);
    script.expectPassword("1234");
    script.expectQuestion("取消火影,第5期銷售嗎? 數量: 3", true);
    pressKey(f.grid, Qt::Key_F10);
    script.verifyAllShown();
    EXPECT_EQ(column(f, 0), (std::vector<std::string>{"12/12"}));  // the same filter again
    database.rollback();  // the void committed
    EXPECT_EQ(record(a).count, 13);
    EXPECT_FALSE(exists(s1));
    EXPECT_EQ(record(ann).mark, 0);  // the points stay as they are
}

TEST_F(SalesList, AVoidThatWouldOverflowTheStockIsRefused) {
    {
        dbCursor<SaleSubItem> cur(dbCursorForUpdate);
        cur.at(b);
        cur->count = 32767;
        cur.update();
        database.commit();
    }
    TDeleteSaleForm f;
    f.show();
    typeInto(f.barcode, "B1");
    pressKey(f.barcode, Qt::Key_Return);
    clickCell(f.grid, 0, 1);
    ModalScript script;
    script.expectQuestion("取消三國,第2期銷售嗎? 數量: 1", true);
    script.expectMessage("數量錯誤.");
    pressKey(f.grid, Qt::Key_F10);
    script.verifyAllShown();
    EXPECT_TRUE(exists(s4));
    EXPECT_EQ(record(b).count, 32767);
    EXPECT_EQ(f.grid->rowCount(), 3);
}

TEST_F(SalesList, SavingWritesTheBarcodeInBracketsWithoutItsComma) {
    TDeleteSaleForm f;
    typeInto(f.memberId, "0");
    pressKey(f.memberId, Qt::Key_Return);
    ModalScript script;
    script.expectSaveFile(path("sales.csv"), [](const FileDialogRequest& r) {
        EXPECT_EQ(r.filter, "Comma 分隔檔案|*.csv");
        EXPECT_EQ(r.defaultExt, "csv");
    });
    script.expectMessage("檔案已成功存到" + path("sales.csv"));
    f.saveAction->execute();
    EXPECT_EQ(readFile("sales.csv"), toCp950("日期,會員編號,會員名稱,(貨品條碼),貨品名稱,期,數量,金額\r\n"
                                             "12/12,0,非會員,(A1),火影,5,2,100\r\n"
                                             "09/12,0,非會員,(B1),三國,2,1,27.5\r\n"));

    script.expectSaveFile(path("sales.csv"));
    script.expectQuestion("檔案存在, 取代它嗎?", false);
    f.saveAction->execute();

    // A file that cannot be written is said so, not reported saved.
    std::filesystem::create_directories(path("locked"));
    script.expectSaveFile(path("locked"));
    script.expectQuestion("檔案存在, 取代它嗎?", true);
    script.expectMessage("無法寫入檔案 " + path("locked") + ": Is a directory.");
    f.saveAction->execute();
    script.verifyAllShown();
}

TEST_F(SalesList, PrintingARangeOfRowsPrintsOnlyThoseUnderTheHeading) {
    shopName = "卡沃書店";
    TDeleteSaleForm f;
    f.show();
    typeInto(f.memberId, "");
    pressKey(f.memberId, Qt::Key_Return);
    pressKey(f.barcode, Qt::Key_Return);  // newest first: 12/12, 11/12, 10/12, 09/12
    clickCell(f.grid, 0, 2);
    f.grid->setSelection({0, 2, 7, 3});
    ModalScript script;
    script.expectForm<TPrintPreviewForm>([&](TPrintPreviewForm& p) {
        auto t = pageTexts(p.GmPreview1->document());
        for (const char* want : {"卡沃書店", "銷貨列表", "日期", "11/12", "10/12"})
            EXPECT_NE(std::find(t.begin(), t.end(), want), t.end()) << want;
        for (const char* gone : {"12/12", "09/12"}) EXPECT_EQ(std::find(t.begin(), t.end(), gone), t.end()) << gone;
        return mrCancel;
    });
    f.printAction->execute();
    EXPECT_EQ(f.grid->rowCount(), 5);  // the whole list is back
    EXPECT_EQ(f.saleCellText(0, 1), "12/12");

    typeInto(f.memberId, "0");
    pressKey(f.memberId, Qt::Key_Return);
    script.expectForm<TPrintPreviewForm>([&](TPrintPreviewForm& p) {
        auto t = pageTexts(p.GmPreview1->document());
        EXPECT_NE(std::find(t.begin(), t.end(), "會員編號: 0"), t.end());
        EXPECT_NE(std::find(t.begin(), t.end(), "09/12"), t.end());
        return mrCancel;
    });
    f.printAction->execute();
    script.verifyAllShown();
}
