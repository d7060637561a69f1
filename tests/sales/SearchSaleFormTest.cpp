#include "SalesFixture.h"

#include "common/Globals.h"
#include "platform/text/Cp950.h"
#include "printing/PrintPreviewForm.h"
#include "sales/SearchSaleForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

std::vector<std::string> row(TSearchSaleForm& f, int r) {
    std::vector<std::string> out;
    for (int c = 0; c < 6; ++c) out.push_back(f.cellText(c, r));
    return out;
}

std::vector<std::string> names(TSearchSaleForm& f) {
    std::vector<std::string> out;
    for (int r = 1; r < f.grid->rowCount(); ++r) out.push_back(f.cellText(0, r));
    return out;
}

}  // namespace

class SalePicker : public SalesTest {
protected:
    void SetUp() override {
        SalesTest::SetUp();
        comics = addCategory("漫畫");
        novels = addCategory("小說");
    }
    dbReference<Category> comics, novels;
};

TEST_F(SalePicker, OpensOnEveryTitleWithTheStoredCaptions) {
    BookStoreConfig config;
    config.publisher = "雜誌社:";
    config.author = "編者:";
    insert(config);
    auto a = title("火影", comics, "集英社", "岸本");
    issue(a, 1500, 3);
    issue(a, 1200, 2);
    title("孤兒");

    TSearchSaleForm f;
    EXPECT_EQ(f.caption(), "銷售貨品列表");
    EXPECT_EQ(f.category->items(), (std::vector<std::string>{"所有", "漫畫", "小說"}));
    EXPECT_EQ(f.category->text(), "所有");
    EXPECT_EQ(f.publisherLabel->text(), "雜誌社:");
    EXPECT_EQ(f.authorLabel->text(), "編者:");
    EXPECT_FALSE(f.stockCheckMode);
    ASSERT_EQ(f.grid->rowCount(), 3);
    EXPECT_EQ(row(f, 0), (std::vector<std::string>{"名稱", "雜誌社:", "編者:", "期數", "數量", "類別"}));
    EXPECT_EQ(row(f, 1), (std::vector<std::string>{"火影", "集英社", "岸本", "1200-1500", "5", "漫畫"}));
    EXPECT_EQ(row(f, 2), (std::vector<std::string>{"孤兒", "", "", "沒有", "沒有", ""}));
    EXPECT_EQ(f.StatusBar1->panelText(0), "共2資料.");

    f.applyFilter();  // the fixed headings after every filter
    EXPECT_EQ(row(f, 0), (std::vector<std::string>{"名稱", "出版社", "作者", "期數", "數量", "類別"}));
}

TEST_F(SalePicker, FiltersMatchNameAndAuthorAnywhereAndThePublisherFromItsStart) {
    title("AB集", comics, "ABC", "岸本");
    title("XAB", novels, "XAB", "尼子");
    title("三國", novels, "abc", "岸本");
    title("50%_off", novels, "A_C", "");
    TSearchSaleForm f;

    struct Case {
        std::string name, publisher, author;
        int category;
        std::vector<std::string> expected;
    } cases[] = {
        {"   ", "  ", "", 0, {"AB集", "XAB", "三國", "50%_off"}},  // blanks alone add no condition
        {"AB", "", "", 0, {"AB集", "XAB"}},
        {"", "AB", "", 0, {"AB集"}},  // a prefix, and letter case counts
        {"%", "", "", 0, {"50%_off"}},  // typed text is no pattern
        {"", "A_", "", 0, {"50%_off"}},
        {"", "", "岸本", 0, {"AB集", "三國"}},
        {"", "", "岸本", 2, {"三國"}},
        {"", "", "", 1, {"AB集"}},
        {"x' or '1'='1", "", "", 0, {}},
    };
    for (const auto& c : cases) {
        f.name->setText(c.name);
        f.publisher->setText(c.publisher);
        f.author->setText(c.author);
        f.category->setItemIndex(c.category);
        f.applyFilter();
        EXPECT_EQ(names(f), c.expected) << c.name << "|" << c.publisher << "|" << c.author;
        EXPECT_EQ(f.StatusBar1->panelText(0), "共" + std::to_string(c.expected.size()) + "資料.");
        EXPECT_EQ(f.grid->fixedRows(), c.expected.empty() ? 0 : 1);
    }
}

TEST_F(SalePicker, EnterFiltersAndMovesOnUpGoesBackAndTheCategoryChoiceFilters) {
    title("火影", comics, "ABC", "KISHI");
    title("三國", novels, "XYZ", "LUO");
    TSearchSaleForm f;
    f.show();

    typeInto(f.name, "三");
    EXPECT_EQ(f.grid->rowCount(), 3);  // typing alone does not filter
    pressKey(f.name, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.publisher);
    EXPECT_EQ(names(f), (std::vector<std::string>{"三國"}));

    typeInto(f.name, "");
    typeInto(f.author, "kish");  // typed in capitals
    EXPECT_EQ(f.author->text(), "KISH");
    pressKey(f.author, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.category);
    EXPECT_EQ(names(f), (std::vector<std::string>{"火影"}));
    pressKey(f.author, Qt::Key_Up);
    EXPECT_EQ(f.focusWidget(), f.publisher);

    f.author->setText("");
    chooseItem(f.category, 2);
    EXPECT_EQ(names(f), (std::vector<std::string>{"三國"}));
    pressKey(f.category, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.grid);
}

TEST_F(SalePicker, ChoosingHandsBackTheTitle) {
    {
        TSearchSaleForm empty;
        ModalScript script;
        script.expectForm<TSearchSaleForm>([](TSearchSaleForm& p) {
            pressKey(p.grid, Qt::Key_Return);
            EXPECT_TRUE(p.isShowingModal());
            return mrCancel;
        });
        EXPECT_EQ(empty.ShowModal(), mrCancel);
    }
    title("A");
    auto b = title("B", {}, "P");
    TSearchSaleForm f;
    ModalScript script;
    script.expectForm<TSearchSaleForm>([](TSearchSaleForm& p) {
        pressKey(p.grid, Qt::Key_Down);
        pressKey(p.grid, Qt::Key_Return);
    });
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_EQ(f.saleItems.currentId(), b);

    script.expectForm<TSearchSaleForm>([](TSearchSaleForm& p) { doubleClickCell(p.grid, 0, 1); });
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_EQ(f.saleItems->name, "A");

    script.expectForm<TSearchSaleForm>([](TSearchSaleForm& p) { pressKey(p.name, Qt::Key_F12); });
    EXPECT_EQ(f.ShowModal(), mrCancel);
    script.verifyAllShown();
}

TEST_F(SalePicker, LowStockListAndChoosingFromIt) {
    auto a1 = title("A", comics);
    issue(a1, 1, 0, "", 2.5f);
    issue(a1, 2, 50);
    auto a2 = title("A", novels);  // a second title of the same name
    issue(a2, 1, 8);
    issue(title("B", novels), 4, -3, "", 1, 2);
    TSearchSaleForm f;
    f.name->setText("A");
    ModalScript script;
    script.expectTextInput("查詢幾多件數以下的貨品:", "10");
    f.checkAction->execute();
    script.verifyAllShown();
    EXPECT_TRUE(f.stockCheckMode);
    EXPECT_EQ(f.name->text(), "");
    EXPECT_EQ(row(f, 0), (std::vector<std::string>{"名稱", "期數", "數量", "採購金額", "銷售金額", "成本"}));
    EXPECT_EQ(names(f), (std::vector<std::string>{"B", "A", "A"}));  // lowest first
    EXPECT_EQ(row(f, 1), (std::vector<std::string>{"B", "4", "-3", "1", "2", "-3"}));
    EXPECT_EQ(f.StatusBar1->panelText(0), "共3資料   總數量: 5   總成本: -3");

    // A row of the list picks the first title of its name.
    script.expectForm<TSearchSaleForm>([](TSearchSaleForm& p) {
        pressKey(p.grid, Qt::Key_Down);
        pressKey(p.grid, Qt::Key_Return);
    });
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_EQ(f.saleItems.currentId(), a1);

    // Only the chosen category's issues; none left keeps the heading row alone.
    f.category->setItemIndex(1);
    script.expectTextInput("查詢幾多件數以下的貨品:", "0");
    f.checkAction->execute();
    EXPECT_EQ(f.grid->rowCount(), 1);
    EXPECT_EQ(f.StatusBar1->panelText(0), "共0資料   總數量: 0   總成本: 0");

    script.expectTextInput("查詢幾多件數以下的貨品:", "-5");
    script.expectMessage("沒有資料.");
    f.checkAction->execute();
    EXPECT_EQ(f.grid->rowCount(), 1);
    script.verifyAllShown();
}

TEST_F(SalePicker, ALowStockRowWhoseTitleIsGoneKeepsThePickerOpen) {
    auto t = title("A");
    issue(t, 1, 0);
    TSearchSaleForm f;
    ModalScript script;
    script.expectTextInput("查詢幾多件數以下的貨品:", "1");
    f.checkAction->execute();
    dbCursor<SaleItem> c(dbCursorForUpdate);
    c.at(t);
    c->name = "A2";
    c.update();
    script.expectForm<TSearchSaleForm>([](TSearchSaleForm& p) {
        pressKey(p.grid, Qt::Key_Return);
        EXPECT_TRUE(p.isShowingModal());
        return mrCancel;
    });
    script.expectMessage("找不到貨品資料.");
    EXPECT_EQ(f.ShowModal(), mrCancel);
    script.verifyAllShown();
}

TEST_F(SalePicker, SavingTheListWritesTheIssueRangeInBrackets) {
    auto t = title("火影,忍者", comics, "集英社");
    issue(t, 1, 2);
    issue(t, 5, 3);
    TSearchSaleForm f;
    ModalScript script;
    script.expectSaveFile(path("list.csv"), [](const FileDialogRequest& r) {
        EXPECT_EQ(r.filter, "Excel File|*.xls|Comma 分隔檔案|*.csv");
        EXPECT_EQ(r.defaultExt, "xls");
    });
    script.expectMessage("1資料已成功存到" + path("list.csv"));
    f.saveAction->execute();
    EXPECT_EQ(readFile("list.csv"),
              toCp950("名稱,出版社:,作者:,(期數),數量,類別\r\n火影忍者,集英社,,(1-5),5,漫畫\r\n"));

    // Another ending writes nothing, deletes nothing and says nothing.
    writeFile("list.XLS", "old");
    script.expectSaveFile(path("list.XLS"));
    f.saveAction->execute();
    EXPECT_EQ(readFile("list.XLS"), "old");

    // An existing file is replaced only on yes.
    script.expectSaveFile(path("list.csv"));
    script.expectQuestion("檔案存在, 取代它嗎?", false);
    f.saveAction->execute();
    script.verifyAllShown();
}

TEST_F(SalePicker, AListOrAnExportThatCannotBeWrittenIsReportedNotSaved) {
    issue(title("火影", comics), 1, 2);
    TSearchSaleForm f;
    ModalScript script;
    for (Action* command : {f.saveAction, f.exportAction}) {
        script.expectSaveFile(path("missing/goods.csv"));
        script.expectMessage("無法寫入檔案 " + path("missing/goods.csv") + ": 找不到檔案或資料夾.");
        command->execute();
        EXPECT_TRUE(f.ProgressBar1->isHidden());
    }
    script.verifyAllShown();
}

TEST_F(SalePicker, PrintHeadsThePreviewWithTheFiltersOrTheLowStockStatus) {
    shopName = "卡沃書店";
    auto t = title("火影", comics, "集英社", "岸本");
    issue(t, 1, 0);
    title("三國", novels);
    TSearchSaleForm f;
    f.name->setText("火");
    f.author->setText("岸");
    f.applyFilter();
    auto expectPage = [](ModalScript& script, std::vector<std::string> wanted) {
        script.expectForm<TPrintPreviewForm>([wanted](TPrintPreviewForm& p) {
            std::vector<std::string> texts;
            for (const PrintItem& it : p.GmPreview1->document().items(1)) texts.push_back(it.text);
            for (const std::string& t : wanted)
                EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
            EXPECT_EQ(std::find(texts.begin(), texts.end(), "三國"), texts.end());
            return mrCancel;
        });
    };
    ModalScript script;
    expectPage(script, {"卡沃書店", "銷售貨品列表", "類別: 所有 名稱: 火 作者: 岸", "火影", "1-1"});
    f.printAction->execute();

    script.expectTextInput("查詢幾多件數以下的貨品:", "1");
    f.checkAction->execute();
    expectPage(script, {"共1資料   總數量: 0   總成本: 0", "火影"});
    f.printAction->execute();
    script.verifyAllShown();
}

TEST_F(SalePicker, HelpOpensTheStockInPage) {
    std::filesystem::create_directories(path("help"));
    writeFile("help/in.htm", "<html></html>");
    const std::string dataFolder = database.folder;
    database.folder = folder.string();
    TSearchSaleForm f;
    ModalScript script;
    script.expectShellOpen(ModalScript::fileUrl(path("help/in.htm")));
    pressKey(f.name, Qt::Key_F1);
    script.verifyAllShown();
    database.folder = dataFolder;
}
