#include "MemberFixture.h"

#include "common/Globals.h"
#include "members/SearchMemberForm.h"
#include "platform/print/PrintPreview.h"
#include "printing/PrintPreviewForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"
#include "support/PrintTexts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<std::string> column(TSearchMemberForm& f, MemberCol c) {
    std::vector<std::string> out;
    for (int r = 1; r < f.grid->rowCount(); ++r) out.push_back(f.cellText(static_cast<int>(c), r));
    return out;
}

std::vector<std::string> row(TSearchMemberForm& f, int r) {
    std::vector<std::string> out;
    for (int c = 0; c < static_cast<int>(MemberCol::Count); ++c) out.push_back(f.cellText(c, r));
    return out;
}

}  // namespace

class MemberPicker : public MemberTest {
protected:
    void SetUp() override {
        MemberTest::SetUp();
        adult = addMemberCategory("成人");
        child = addMemberCategory("兒童");
        addMemberCategory("長者");
        // Table order differs from number order.
        member(30, "陳大文", adult, "A123456(7)", "2345 6789", "");
        member(10, "陳小明", child, "B222", "", "9123 4567");
        member(20, "李%文", adult, "a123", "8888", "2345 0000");
        member(40, "王五", {}, "", "", "");
    }
    dbReference<MemberCategory> adult, child;
};

TEST_F(MemberPicker, OpensWithEveryMemberByNumberAndTheCategories) {
    TSearchMemberForm f;
    EXPECT_EQ(f.caption(), "會員列表");
    EXPECT_EQ(row(f, 0), (std::vector<std::string>{"會員編號", "會員名稱", "身份證號碼", "住宅電話", "手提電話"}));
    EXPECT_EQ(f.grid->colWidth(1), 250);
    EXPECT_EQ(column(f, MemberCol::Id), (std::vector<std::string>{"10", "20", "30", "40"}));
    EXPECT_EQ(row(f, 1), (std::vector<std::string>{"10", "陳小明", "B222", "", "9123 4567"}));
    EXPECT_EQ(f.category->items(), (std::vector<std::string>{"所有", "成人", "兒童", "長者"}));
    EXPECT_EQ(f.category->text(), "所有");
    EXPECT_EQ(f.category->palette().color(QPalette::Button), qColor(clSilver));
    EXPECT_EQ(f.StatusBar1->panelText(0), "共4資料.");
    EXPECT_EQ(f.grid->fixedRows(), 1);
}

TEST_F(MemberPicker, FiltersTakePartOnlyWithTextAndListInTableOrder) {
    TSearchMemberForm f;
    struct Case {
        int category;
        std::string name, hkid, tel;
        std::vector<std::string> numbers;
    } cases[] = {
        {0, "  ", "", " ", {"30", "10", "20", "40"}},  // blanks only: every member, table order
        {0, "陳", "", "", {"30", "10"}},
        {0, " 陳", "", "", {}},  // a leading blank is part of the text
        {0, "%", "", "", {"20"}},  // typed % is no wildcard
        {0, "", "A12", "", {"30"}},  // case counts
        {0, "", "", "2345", {"30", "20"}},  // home or mobile telephone
        {0, "", "", "9123", {"10"}},
        {1, "", "", "", {"30", "20"}},
        {1, "陳", "", "2345", {"30"}},
        {3, "", "", "", {}},  // a category no member has
        {0, "x' or '1'='1", "", "", {}},
    };
    for (const auto& c : cases) {
        f.category->setItemIndex(c.category);
        f.name->setText(c.name);
        f.hkid->setText(c.hkid);
        f.homeTel->setText(c.tel);
        f.runFilter();
        EXPECT_EQ(column(f, MemberCol::Id), c.numbers) << c.category << "|" << c.name << "|" << c.hkid << "|" << c.tel;
        EXPECT_EQ(f.StatusBar1->panelText(0), "共" + std::to_string(c.numbers.size()) + "資料.");
        EXPECT_EQ(f.grid->fixedRows(), c.numbers.empty() ? 0 : 1);
    }
}

TEST_F(MemberPicker, KeysMoveThroughTheFiltersAndRunThem) {
    TSearchMemberForm f;
    f.show();
    typeInto(f.hkid, "B");
    pressKey(f.hkid, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.homeTel);
    EXPECT_EQ(column(f, MemberCol::Id), (std::vector<std::string>{"10"}));

    f.hkid->setText("");
    typeInto(f.homeTel, "2345");
    pressKey(f.homeTel, Qt::Key_Tab);
    EXPECT_EQ(f.focusWidget(), f.name);
    EXPECT_EQ(column(f, MemberCol::Id), (std::vector<std::string>{"30", "20"}));

    typeInto(f.name, "李");
    pressKey(f.name, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.category);
    EXPECT_EQ(column(f, MemberCol::Id), (std::vector<std::string>{"20"}));

    chooseItem(f.category, 2);  // a change runs the filter at once
    EXPECT_EQ(f.grid->rowCount(), 1);
    pressKey(f.category, Qt::Key_Tab);
    EXPECT_EQ(f.focusWidget(), f.grid);

    // Up: identity card -> name -> telephone -> identity card, whole text selected.
    f.name->setText("李");
    pressKey(f.hkid, Qt::Key_Up);
    EXPECT_EQ(f.focusWidget(), f.name);
    EXPECT_EQ(f.name->selectedText().toStdString(), "李");
    pressKey(f.name, Qt::Key_Up);
    EXPECT_EQ(f.focusWidget(), f.homeTel);
    EXPECT_EQ(f.homeTel->selectedText().toStdString(), "2345");
    pressKey(f.homeTel, Qt::Key_Up);
    EXPECT_EQ(f.focusWidget(), f.hkid);
}

TEST_F(MemberPicker, ChoosingHandsBackTheMember) {
    TSearchMemberForm f;
    ModalScript script;
    script.expectForm<TSearchMemberForm>([](TSearchMemberForm& p) {
        pressKey(p.grid, Qt::Key_Down);
        pressKey(p.grid, Qt::Key_Return);
    });
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_EQ(f.members->id, 20);

    // The one-line call of the counters; a double click chooses too.
    script.expectForm<TSearchMemberForm>([](TSearchMemberForm& p) {
        EXPECT_EQ(p.mode(), TSearchMemberForm::Mode::ChooseOnly);
        doubleClickCell(p.grid, 0, 3);
    });
    std::optional<MemberChoice> chosen = TSearchMemberForm::choose(nullptr);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, 30);
    EXPECT_EQ(record(chosen->member).name, "陳大文");

    script.expectForm<TSearchMemberForm>([](TSearchMemberForm& p) {
        p.name->setText("nobody");
        p.runFilter();
        pressKey(p.grid, Qt::Key_Return);  // an empty grid chooses nothing
        EXPECT_TRUE(p.isShowingModal());
        pressKey(p.grid, Qt::Key_F12);
    });
    EXPECT_FALSE(TSearchMemberForm::choose(nullptr));
    script.verifyAllShown();
}

TEST_F(MemberPicker, AChooseOnlyPickerOffersNoImportOrPointsChange) {
    TSearchMemberForm f(nullptr, TSearchMemberForm::Mode::ChooseOnly);
    EXPECT_TRUE(f.importButton->isHidden());
    EXPECT_TRUE(f.markButton->isHidden());
    EXPECT_FALSE(f.exportButton->isHidden());
    ModalScript script;  // any dialog would fail the test
    script.expectForm<TSearchMemberForm>([](TSearchMemberForm& p) {
        pressKey(p.grid, Qt::Key_F4);
        pressKey(p.grid, Qt::Key_F6);
        return mrCancel;
    });
    f.ShowModal();
    script.verifyAllShown();

    TSearchMemberForm full;
    EXPECT_FALSE(full.importButton->isHidden());
    EXPECT_FALSE(full.markButton->isHidden());
}

TEST_F(MemberPicker, PrintHeadsTheListWithTheFilterLine) {
    shopName = "卡沃書店";
    TSearchMemberForm f;
    f.name->setText("陳");
    f.homeTel->setText("2345");
    f.category->setItemIndex(1);
    f.runFilter();
    ModalScript script;
    script.expectForm<TPrintPreviewForm>([&](TPrintPreviewForm& p) {
        auto t = pageTexts(p.GmPreview1->document());
        for (const char* s : {"卡沃書店", "會員列表", "名稱: 陳 住宅/手提電話: 2345", "陳大文", "A123456(7)"})
            EXPECT_NE(std::find(t.begin(), t.end(), s), t.end()) << s;
        return mrCancel;
    });
    f.printAction->execute();
    EXPECT_EQ(f.grid->cell(1, 1), "陳大文");  // the texts were written into the grid

    // All fields blank: only the two heading lines.
    f.name->setText("");
    f.homeTel->setText("");
    f.runFilter();
    script.expectForm<TPrintPreviewForm>([&](TPrintPreviewForm& p) {
        auto t = pageTexts(p.GmPreview1->document());
        EXPECT_EQ(std::count_if(t.begin(), t.end(), [](const std::string& s) { return s.find("名稱:") == 0; }), 0);
        return mrCancel;
    });
    f.printAction->execute();
    script.verifyAllShown();
}

TEST(MemberFilterLine, NamesTheNonBlankFieldsOnly) {
    EXPECT_EQ(memberFilterLine({"成人", "陳", "A1", "23"}), "名稱: 陳 身份證號碼: A1 住宅/手提電話: 23");
    EXPECT_EQ(memberFilterLine({"", " ", "A1", ""}), "身份證號碼: A1");
    EXPECT_EQ(memberFilterLine({"成人", "", "", ""}), "");
}
