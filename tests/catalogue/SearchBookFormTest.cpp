#include "PickerFixture.h"

#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using Picker = PickerTest;

TEST_F(Picker, ConstructionFillsTheListsAndTakesTheStoredCaptions) {
    addCategory("漫畫");
    addCategory("小說");
    BookStoreConfig config;
    config.publisher = "雜誌社:";
    config.author = "編者:";
    insert(config);

    TSearchBookForm f;
    EXPECT_EQ(f.caption(), "貨庫列表");
    EXPECT_EQ(f.category->items(), (std::vector<std::string>{"所有", "漫畫", "小說"}));
    EXPECT_EQ(f.category->text(), "所有");
    EXPECT_EQ(f.sortBy->items(), (std::vector<std::string>{"無", "名稱", "出版社", "作者"}));
    EXPECT_EQ(f.sortBy->text(), "無");
    EXPECT_EQ(f.publisherLabel->text(), "雜誌社:");
    EXPECT_EQ(f.authorLabel->text(), "編者:");
    EXPECT_EQ(row(f, 0), (std::vector<std::string>{"名稱", "雜誌社:", "編者:", "期數", "類別", "ID"}));
    EXPECT_EQ(f.grid->colWidth(5), 0);
    EXPECT_FALSE(f.listMode);
    EXPECT_EQ(f.grid->rowCount(), 1);  // nothing selected before the first show
}

TEST_F(Picker, WithoutCaptionsRecordTheDesignedCaptionsStay) {
    TSearchBookForm f;
    EXPECT_EQ(f.publisherLabel->text(), "出版社:");
    EXPECT_EQ(f.cellText(1, 0), "出版社");
    EXPECT_EQ(f.cellText(2, 0), "作者");
}

TEST_F(Picker, RowsShowIssueRangeCategoryAndHiddenId) {
    auto comics = addCategory("漫畫");
    auto a = series("火影", comics, "ABC", "岸本", {7, 3, 12});
    auto b = series("雜誌", comics, "XYZ", "", {1000});
    auto c = series("孤兒", {}, "", "", {});
    TSearchBookForm f;
    f.runSearch();
    ASSERT_EQ(f.grid->rowCount(), 4);
    EXPECT_EQ(f.grid->fixedRows(), 1);
    EXPECT_EQ(row(f, 1), (std::vector<std::string>{"火影", "ABC", "岸本", "3-12", "漫畫", id(a)}));
    EXPECT_EQ(row(f, 2), (std::vector<std::string>{"雜誌", "XYZ", "", "1000-1000", "漫畫", id(b)}));
    EXPECT_EQ(row(f, 3), (std::vector<std::string>{"孤兒", "", "", "沒有", "Error", id(c)}));
    EXPECT_EQ(f.StatusBar1->panelText(0), "共3資料.");
}

TEST_F(Picker, FiltersTakePartOnlyWithTextAndKeepLeadingBlanks) {
    auto comics = addCategory("漫畫");
    auto novels = addCategory("小說");
    series("火影 忍者", comics, "ABC", "岸本");
    series("忍者亂太郎", novels, "abc", "尼子");
    series("三國", novels, "ABD", "岸本");
    TSearchBookForm f;

    struct Case {
        std::string name, publisher, author;
        int category;
        std::vector<std::string> expected;
    } cases[] = {
        {"   ", "", "", 0, {"火影 忍者", "忍者亂太郎", "三國"}},  // blanks only: no condition
        {"忍者", "", "", 0, {"火影 忍者", "忍者亂太郎"}},
        {" 忍者", "", "", 0, {"火影 忍者"}},  // the leading blank is part of the pattern
        {"", "AB", "", 0, {"火影 忍者", "三國"}},  // case counts
        {"", "", "岸本", 2, {"三國"}},
        {"", "", "", 1, {"火影 忍者"}},
        {"x' or '1'='1", "", "", 0, {}},
    };
    for (const auto& c : cases) {
        f.name->setText(c.name);
        f.publisher->setText(c.publisher);
        f.author->setText(c.author);
        f.category->setItemIndex(c.category);
        f.runSearch();
        EXPECT_EQ(gridColumn(f.grid, "名稱"), c.expected) << c.name << "|" << c.publisher << "|" << c.author;
        EXPECT_EQ(f.StatusBar1->panelText(0), "共" + std::to_string(c.expected.size()) + "資料.");
        EXPECT_EQ(f.grid->fixedRows(), c.expected.empty() ? 0 : 1);
    }
}

TEST_F(Picker, WildcardsTypedIntoTheFiltersFindOnlyWhatWasTyped) {
    auto comics = addCategory("漫畫");
    series("50% 折扣", comics, "A_B", "x\\y");
    series("500 本", comics, "AxB", "xy");
    TSearchBookForm f;
    struct Case {
        std::string name, publisher, author;
        std::vector<std::string> expected;
    } cases[] = {
        {"50%", "", "", {"50% 折扣"}},
        {"%", "", "", {"50% 折扣"}},
        {"", "_", "", {"50% 折扣"}},
        {"", "A_B", "", {"50% 折扣"}},
        {"", "", "\\", {"50% 折扣"}},
        {"", "", "x\\y", {"50% 折扣"}},
    };
    for (const auto& c : cases) {
        f.name->setText(c.name);
        f.publisher->setText(c.publisher);
        f.author->setText(c.author);
        f.runSearch();
        EXPECT_EQ(gridColumn(f.grid, "名稱"), c.expected) << c.name << "|" << c.publisher << "|" << c.author;
    }
}

TEST_F(Picker, SortOrdersAndAChangedChoiceSearchesAtOnce) {
    series("B", {}, "P2", "A1");
    series("C", {}, "P1", "A3");
    series("A", {}, "P2", "A2");
    TSearchBookForm f;
    f.show();
    f.runSearch();
    EXPECT_EQ(gridColumn(f.grid, "名稱"), (std::vector<std::string>{"B", "C", "A"}));  // table order
    chooseItem(f.sortBy, 1);
    EXPECT_EQ(gridColumn(f.grid, "名稱"), (std::vector<std::string>{"A", "B", "C"}));
    chooseItem(f.sortBy, 2);
    EXPECT_EQ(gridColumn(f.grid, "名稱"), (std::vector<std::string>{"C", "B", "A"}));  // equal publishers in table order
    chooseItem(f.sortBy, 3);
    EXPECT_EQ(gridColumn(f.grid, "名稱"), (std::vector<std::string>{"B", "A", "C"}));
}

TEST_F(Picker, EnterAndTabMoveThroughTheFiltersAndSearch) {
    series("火影", {}, "ABC", "岸本");
    series("三國", {}, "XYZ", "羅");
    TSearchBookForm f;
    f.show();
    f.runSearch();

    f.publisher->setText("ABC");
    typeInto(f.name, "三");
    EXPECT_EQ(f.grid->rowCount(), 3);  // typing alone does not search
    pressKey(f.name, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.publisher);
    EXPECT_EQ(f.publisher->selectedText().toStdString(), "ABC");
    EXPECT_EQ(f.grid->rowCount(), 1);  // 三 and ABC match nothing

    f.publisher->setText("");
    pressKey(f.publisher, Qt::Key_Tab);
    EXPECT_EQ(f.focusWidget(), f.author);
    EXPECT_EQ(gridColumn(f.grid, "名稱"), (std::vector<std::string>{"三國"}));

    pressKey(f.author, Qt::Key_Tab);
    EXPECT_EQ(f.focusWidget(), f.category);
    pressKey(f.category, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.sortBy);
    pressKey(f.sortBy, Qt::Key_Tab);
    EXPECT_EQ(f.focusWidget(), f.grid);

    // Up selects the whole text of the name and author fields only.
    f.name->setText("三國");
    f.name->setFocus();
    f.name->deselect();
    pressKey(f.name, Qt::Key_Up);
    EXPECT_EQ(f.name->selectedText().toStdString(), "三國");
}

TEST_F(Picker, ChoosingHandsBackTheSeriesAndAnEmptyGridChoosesNothing) {
    TSearchBookForm empty;
    ModalScript script;
    script.expectForm<TSearchBookForm>([](TSearchBookForm& f) {
        pressKey(f.grid, Qt::Key_Return);
        EXPECT_TRUE(f.isShowingModal());
        return mrCancel;
    });
    EXPECT_EQ(empty.ShowModal(), mrCancel);

    series("A", {}, "", "");
    auto b = series("B", {}, "P", "");
    TSearchBookForm f;
    script.expectForm<TSearchBookForm>([](TSearchBookForm& p) {
        pressKey(p.grid, Qt::Key_Down);
        pressKey(p.grid, Qt::Key_Return);
    });
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_EQ(f.items.currentId(), b);
    EXPECT_EQ(f.items->publisher, "P");

    script.expectForm<TSearchBookForm>([](TSearchBookForm& p) { doubleClickCell(p.grid, 0, 1); });
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_EQ(f.items->name, "A");
    script.verifyAllShown();
}

TEST_F(Picker, InListModeTheHiddenIdChoosesTheSeries) {
    auto a = series("A", {}, "", "", {1, 3});
    series("B", {}, "", "", {1, 2});
    TSearchBookForm f;
    ModalScript script;
    script.expectForm<TSearchBookForm>([](TSearchBookForm& p) {
        pressKey(p.grid, Qt::Key_F7);  // missing issues: only A
        EXPECT_TRUE(p.listMode);
        pressKey(p.grid, Qt::Key_Return);
    });
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_EQ(f.items.currentId(), a);
    EXPECT_EQ(f.items.getNumberOfRecords(), 1);
    script.verifyAllShown();
}

TEST_F(Picker, AChooseOnlyPickerAnswersOnlyHelpAndClose) {
    series("A", {}, "", "");
    const std::string help = addHelpPage("searchProduct.htm");
    TSearchBookForm f(nullptr, TSearchBookForm::Use::ChooseOnly);
    ModalScript script;  // any other dialog would fail the test
    script.expectForm<TSearchBookForm>([](TSearchBookForm& p) {
        for (int key : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9})
            pressKey(p.grid, key);
        EXPECT_FALSE(p.listMode);
        pressKey(p.name, Qt::Key_F1);
        pressKey(p.name, Qt::Key_F12);
    });
    script.expectShellOpen(help);
    EXPECT_EQ(f.ShowModal(), mrCancel);
    script.verifyAllShown();
}

TEST_F(Picker, HelpWithoutItsPageDoesNothing) {
    TSearchBookForm f;
    ModalScript script;
    pressKey(f.name, Qt::Key_F1);
    script.verifyAllShown();
}

TEST_F(Picker, ASearchAfterAListShowsTheCategoryHeadingAgain) {
    auto comics = addCategory("漫畫");
    auto s = series("A", comics, "", "");
    addBook(addSubItem(s, 1), "X");
    TSearchBookForm f;
    ModalScript script;
    script.expectTextInput("由幾多日前為新貨:", "0");
    f.newBookAction->execute();
    script.verifyAllShown();
    EXPECT_TRUE(f.listMode);
    EXPECT_EQ(f.cellText(4, 0), "貨號");
    f.runSearch();
    EXPECT_FALSE(f.listMode);
    EXPECT_EQ(f.cellText(4, 0), "類別");
    EXPECT_EQ(row(f, 1)[4], "漫畫");
}
