#include "MemberFixture.h"

#include "common/Globals.h"
#include "members/SearchMemberForm.h"
#include "printing/MemberBarcodeForm.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

class MemberScreen : public MemberTest {
protected:
    void SetUp() override {
        MemberTest::SetUp();
        adult = addMemberCategory("成人", 365);
        child = addMemberCategory("兒童", 30);
        change(adult, [](MemberCategory& c) { c.enterPrice = 50; });
        database.commit();
    }

    dbReference<Member> stored(int id, const std::string& name, const std::string& hkid = "") {
        auto ref = member(id, name, child, hkid);
        database.commit();
        return ref;
    }

    dbReference<MemberCategory> adult, child;
};

TEST_F(MemberScreen, WithoutACategoryItIsNotOpened) {
    clearMembers();
    dbCursor<MemberCategory> c(dbCursorForUpdate);
    c.select();
    c.removeAllSelected();
    TMemberForm f;
    ModalScript script;
    script.expectMessage("請先到系統加入類別.");
    EXPECT_FALSE(f.loadCategories());
    script.verifyAllShown();
}

TEST_F(MemberScreen, ANewMemberThroughTheFieldChainWithItsFee) {
    stored(57, "舊會員");
    setClock(2026, 12, 14, 11, 30, 0);
    auto f = openScreen();
    EXPECT_EQ(f->caption(), shopName + "- 會員");
    pressKey(f.get(), Qt::Key_F6);
    EXPECT_EQ(f->mode(), TMemberForm::Mode::Inserting);
    EXPECT_EQ(f->id->text(), "58");
    EXPECT_EQ(f->id->palette().color(QPalette::Base), qColor(8253677));  // the focus stays in it
    EXPECT_EQ(f->level->text(), "1");
    EXPECT_EQ(f->category->text(), "成人");
    EXPECT_TRUE(f->PageControl1->isHidden());
    EXPECT_FALSE(f->joinDate->isEnabled());

    pressKey(f->id, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->name);
    typeInto(f->name, "陳大文");
    pressKey(f->name, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->hkid);
    typeInto(f->hkid, "a123 ");
    pressKey(f->hkid, Qt::Key_Tab);
    EXPECT_EQ(f->focusWidget(), f->category);
    pressKey(f->category, Qt::Key_Return);
    for (auto [field, text] : {std::pair{f->homeTel, "2345"}, {f->officeTel, "2111"}, {f->mobile, "9123"}, {f->pager, "7"}}) {
        EXPECT_EQ(f->focusWidget(), field);
        typeInto(field, text);
        pressKey(field, Qt::Key_Return);
    }
    EXPECT_EQ(f->focusWidget(), f->address);
    // Shift+Tab goes back, not along the Enter chain.
    f->mobile->setFocus();
    pressKey(f->mobile, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(f->focusWidget(), f->officeTel);
    f->address->setPlainText("九龍\n");
    typeInto(f->school, "中華");
    pressKey(f->school, Qt::Key_Up);
    EXPECT_EQ(f->focusWidget(), f->address);
    EXPECT_EQ(f->address->textCursor().selectedText(), QString("九龍") + QChar(QChar::ParagraphSeparator));
    pressKey(f->school, Qt::Key_Tab);
    EXPECT_EQ(f->focusWidget(), f->level);
    pressKey(f->level, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->message);

    ModalScript script;
    script.expectQuestion("收費會費50嗎?", true);
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    EXPECT_EQ(f->mode(), TMemberForm::Mode::Browsing);
    database.rollback();  // the save committed

    Member m = memberNumbered(58);
    EXPECT_EQ(m.name, "陳大文");
    EXPECT_EQ(m.hkid, "A123 ");  // a new member's number as typed
    EXPECT_EQ(m.category, adult);
    EXPECT_EQ(m.homeTel, "2345");
    EXPECT_EQ(m.officeTel, "2111");
    EXPECT_EQ(m.mobile, "9123");
    EXPECT_EQ(m.pager, "7");
    EXPECT_EQ(m.address, "九龍\n");
    EXPECT_EQ(m.school, "中華");
    EXPECT_EQ(m.level, "1");
    EXPECT_EQ(m.joinDate.stamp, kavorTDateTime::today().stamp);
    EXPECT_EQ(m.expireDate.stamp, kavorTDateTime::today().stamp + 365);
    EXPECT_EQ(m.discount, 0);
    Coupon fee = onlyRecord<Coupon>();
    EXPECT_EQ(fee.member, f->currentMember);
    EXPECT_EQ(fee.price, 50);
    EXPECT_EQ(fee.coupon, 0);
    EXPECT_NEAR(fee.transDate.stamp, kavorTDateTime::now().stamp, 1e-6);
    EXPECT_EQ(f->id->text(), "58");
}

TEST_F(MemberScreen, TheFeeIsAskedOnlyForACategoryWithOne) {
    auto f = openScreen();
    f->insertActionExecute();  // empty table: number 1
    EXPECT_EQ(f->id->text(), "1");
    typeInto(f->name, "甲");
    chooseItem(f->category, 1);  // 兒童: no fee
    EXPECT_EQ(f->expireDate->stamp(), kavorTDateTime::now().stamp + 30);
    ModalScript script;
    f->saveActionExecute();
    f->insertActionExecute();
    // Delete stays as the member shown before left it, and deletes nothing.
    EXPECT_TRUE(f->deleteAction->isEnabled());
    pressKey(f.get(), Qt::Key_F7);
    EXPECT_EQ(f->mode(), TMemberForm::Mode::Inserting);
    typeInto(f->name, "乙");
    script.expectQuestion("收費會費50嗎?", false);
    f->saveActionExecute();
    script.verifyAllShown();
    EXPECT_EQ(memberNumbers(), (std::vector<int>{1, 2}));
    EXPECT_EQ(count<Coupon>(), 0);
}

TEST_F(MemberScreen, SaveRefusals) {
    stored(5, "甲", "A1");
    stored(6, "乙", "");
    struct Case {
        std::string id, hkid, discount, mark;
        std::string message;
    } cases[] = {
        {"7", "", "101", "0", "折扣率必須是在 0-100 之間."},
        {"7", "", "-1", "0", "折扣率必須是在 0-100 之間."},
        {"0", "", "0", "0", "會員編號錯誤."},  // typed without Enter, so never cleaned
        {"2147483647", "", "0", "0", "會員編號錯誤."},
        {"5", "", "0", "0", "會員編號已存在."},
        {"7", "A1", "0", "0", "身份證號碼已存在."},
        {"7", "", "0", "1e40", "數值錯誤."},
        {"7", "", "0", "100000000", "數值錯誤."},
    };
    auto f = openScreen();
    for (const auto& c : cases) {
        f->insertActionExecute();
        f->id->setText(c.id);
        f->hkid->setText(c.hkid);
        f->discount->setText(c.discount);
        f->mark->setText(c.mark);
        ModalScript script;
        script.expectMessage(c.message);
        pressKey(f.get(), Qt::Key_F9);
        script.verifyAllShown();
        EXPECT_EQ(f->mode(), TMemberForm::Mode::Inserting) << c.message;
        EXPECT_EQ(count<Member>(), 2) << c.message;
    }
    // 0 and 100 are discounts; an empty identity card number may repeat.
    for (const char* d : {"0", "100"}) {
        f->insertActionExecute();
        f->discount->setText(d);
        ModalScript script;
        script.expectQuestion("收費會費50嗎?", false);
        pressKey(f.get(), Qt::Key_F9);
        EXPECT_EQ(f->mode(), TMemberForm::Mode::Browsing);
    }
    database.rollback();
    EXPECT_EQ(memberNumbered(8).discount, 100);
}

// 值分 the save refused, by its box or by the error of a text that is no
// number, is the clerk's to retype: a member card scanned into it next is
// refused with its box and 值分 shows the stored points again, not the
// refused entry, which the next save stores.
TEST_F(MemberScreen, AScanAfterARefusedPointsEntryGivesBackThePointsShownBefore) {
    const dbReference<Member> shown = stored(5, "甲");
    change(shown, [](Member& m) { m.mark = 35.5f; });
    database.commit();
    const struct {
        std::string typed, box;
        bool error;  // the text is no number: the action's error refuses it
    } cases[] = {
        {"99999999", "數值錯誤.", false},
        {"1X", "'1X' 不是有效的數值.", true},
    };
    for (const auto& c : cases) {
        auto f = openScreen();
        ASSERT_EQ(f->mark->text(), "35.5");
        pressKey(f.get(), Qt::Key_F8);
        ModalScript script;
        if (c.error)
            script.expectError(c.box);
        else
            script.expectMessage(c.box);
        typeInto(f->mark, c.typed);
        pressKey(f.get(), Qt::Key_F9);
        script.verifyAllShown();
        ASSERT_EQ(f->focusWidget(), f->mark) << c.typed;
        ASSERT_EQ(f->mark->text(), c.typed);

        script.expectPlainMessage("數值錯誤.");
        enterFromDevice(f.get(), "000123");
        script.verifyAllShown();
        EXPECT_EQ(f->mark->text(), "35.5") << c.typed;
        pressKey(f.get(), Qt::Key_F9);
        EXPECT_EQ(f->mode(), TMemberForm::Mode::Browsing) << c.typed;
        database.rollback();
        EXPECT_FLOAT_EQ(record(shown).mark, 35.5f) << c.typed;
    }
}

TEST_F(MemberScreen, AChangedMemberIsCheckedAgainstTheOthersOnly) {
    stored(5, "甲", "A1");
    auto own = stored(6, "乙", "B2");
    auto f = openScreen();
    f->lastActionExecute();
    ASSERT_EQ(f->currentMember, own);
    pressKey(f.get(), Qt::Key_F8);
    EXPECT_EQ(f->mode(), TMemberForm::Mode::Updating);
    EXPECT_EQ(f->focusWidget(), f->name);
    ModalScript script;
    // Its own number typed again, with Enter and in another form: no refusal.
    f->id->setText("0006");
    pressKey(f->id, Qt::Key_Return);
    EXPECT_EQ(f->id->text(), "0006");
    EXPECT_EQ(f->focusWidget(), f->name);
    f->hkid->setText(" B2 ");  // its own number with blanks
    f->address->setPlainText("地址\n\r\n");
    f->message->setPlainText("\n\n");
    pressKey(f.get(), Qt::Key_F9);
    EXPECT_EQ(f->mode(), TMemberForm::Mode::Browsing);
    database.rollback();
    Member m = record(own);
    EXPECT_EQ(m.id, 6);
    EXPECT_EQ(m.hkid, "B2");
    EXPECT_EQ(m.address, "地址");
    EXPECT_EQ(m.message, "");
    EXPECT_EQ(f->address->toPlainText().toStdString(), "地址");

    // Another member's numbers are refused.
    pressKey(f.get(), Qt::Key_F8);
    script.expectMessage("會員編號已存在.");
    f->id->setText("5");
    pressKey(f->id, Qt::Key_Return);
    script.expectMessage("會員編號已存在.");
    pressKey(f.get(), Qt::Key_F9);
    f->id->setText("6");
    f->hkid->setText("A1 ");
    script.expectMessage("身份證號碼已存在.");
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    EXPECT_EQ(f->focusWidget(), f->hkid);
}

TEST_F(MemberScreen, AnIdentityNumberSharedThroughAnImportDoesNotStopTheSave) {
    stored(5, "甲", "A1");
    auto twin = stored(7, "丙", "A1");  // imports do not check the number
    auto f = openScreen();
    f->lastActionExecute();
    ASSERT_EQ(f->currentMember, twin);
    pressKey(f.get(), Qt::Key_F8);
    typeInto(f->name, "丙二");
    ModalScript script;  // nothing is refused
    pressKey(f.get(), Qt::Key_F9);
    EXPECT_EQ(f->mode(), TMemberForm::Mode::Browsing);
    database.rollback();
    EXPECT_EQ(record(twin).name, "丙二");
}

TEST_F(MemberScreen, EnterTowardsTheCategoryKeepsAChosenOne) {
    auto ref = stored(5, "甲");  // of the second category
    auto f = openScreen();
    EXPECT_EQ(f->category->text(), "兒童");
    pressKey(f.get(), Qt::Key_F8);
    pressKey(f->email, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), f->category);
    EXPECT_EQ(f->category->text(), "兒童");
    pressKey(f->category, Qt::Key_Up);
    EXPECT_EQ(f->focusWidget(), f->hkid);
    pressKey(f.get(), Qt::Key_F9);
    database.rollback();
    EXPECT_EQ(record(ref).category, child);

    // A member whose category is gone shows none; Enter then takes the first.
    Member orphan;
    orphan.id = 9;
    auto gone = insert(orphan);
    database.commit();
    f->lastActionExecute();
    ASSERT_EQ(f->currentMember, gone);
    EXPECT_EQ(f->category->itemIndex(), -1);
    pressKey(f.get(), Qt::Key_F8);
    pressKey(f->hkid, Qt::Key_Return);
    EXPECT_EQ(f->category->text(), "成人");
}

TEST_F(MemberScreen, NumbersTypedIntoTheNumberBox) {
    stored(1234, "甲");
    stored(123456789, "乙");
    auto f = openScreen();
    struct Case {
        std::string typed, shown;
        std::string message;  // empty: found
        int found;
    } cases[] = {
        {"A12-34", "1234", "", 1234},
        {"999123456789", "123456789", "", 123456789},
        {"0", "0", "會員編號錯誤.", 0},
        {"000", "000", "會員編號錯誤.", 0},
        {"", "", "會員編號錯誤.", 0},
        {"77", "77", "會員編號不存在.", 0},
    };
    for (const auto& c : cases) {
        f->firstActionExecute();
        ModalScript script;
        if (!c.message.empty()) script.expectMessage(c.message);
        typeInto(f->id, c.typed);
        pressKey(f->id, Qt::Key_Return);
        script.verifyAllShown();
        EXPECT_EQ(f->id->text(), c.shown) << c.typed;
        if (c.found) EXPECT_EQ(record(f->currentMember).id, c.found) << c.typed;
        else EXPECT_EQ(f->id->selectedText().toStdString(), c.shown) << c.typed;
    }
}

TEST_F(MemberScreen, BrowsingGoesInNumberOrder) {
    {
        auto f = openScreen();  // no members
        EXPECT_TRUE(f->navPanel->isHidden());
        EXPECT_EQ(f->id->text(), "");
        EXPECT_FALSE(f->updateAction->isEnabled());
        pressKey(f.get(), Qt::Key_F4);
        pressKey(f.get(), Qt::Key_F5);
        EXPECT_TRUE(f->currentMember.isNull());
    }
    stored(30, "丙");
    stored(10, "甲");
    stored(20, "乙");
    auto f = openScreen();
    EXPECT_EQ(f->name->text(), "甲");
    EXPECT_FALSE(f->firstAction->isEnabled());
    EXPECT_FALSE(f->prevAction->isEnabled());
    EXPECT_TRUE(f->nextAction->isEnabled());
    pressKey(f.get(), Qt::Key_F4);
    EXPECT_EQ(f->name->text(), "乙");
    EXPECT_TRUE(f->firstAction->isEnabled());
    EXPECT_TRUE(f->lastAction->isEnabled());
    pressKey(f.get(), Qt::Key_F5);
    EXPECT_EQ(f->name->text(), "丙");
    EXPECT_FALSE(f->nextAction->isEnabled());
    EXPECT_FALSE(f->lastAction->isEnabled());
    pressKey(f.get(), Qt::Key_F3);
    EXPECT_EQ(f->name->text(), "乙");
    pressKey(f.get(), Qt::Key_F2);
    EXPECT_EQ(f->name->text(), "甲");

    // While a member is changed the navigation is gone.
    pressKey(f.get(), Qt::Key_F8);
    EXPECT_TRUE(f->navPanel->isHidden());
    pressKey(f.get(), Qt::Key_F4);
    EXPECT_EQ(f->name->text(), "甲");
}

TEST_F(MemberScreen, TheMemberPickerChoosesAndAnImportShowsTheFirst) {
    stored(10, "甲");
    stored(20, "乙");
    auto f = openScreen();
    ModalScript script;
    script.expectForm<TSearchMemberForm>([](TSearchMemberForm& p) {
        EXPECT_EQ(p.mode(), TSearchMemberForm::Mode::Full);
        doubleClickCell(p.grid, 0, 2);
    });
    pressKey(f.get(), Qt::Key_F10);
    EXPECT_EQ(f->name->text(), "乙");
    script.expectForm<TSearchMemberForm>([](TSearchMemberForm&) { return mrYes; });
    pressKey(f.get(), Qt::Key_F10);
    EXPECT_EQ(f->name->text(), "甲");
    script.verifyAllShown();
}

TEST_F(MemberScreen, RenumberingTakesLoansHistoryAndSalesAlong) {
    auto m = stored(5, "甲");
    auto book = copyOf("三國", 1, "B1");
    lend(book, m);
    returned(book, m, kavorTDateTime::today() - 10);
    sale(m, 1, 10, kavorTDateTime::now());
    database.commit();
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F8);
    f->id->setText("15");
    pressKey(f.get(), Qt::Key_F9);
    database.rollback();
    EXPECT_EQ(record(m).id, 15);
    EXPECT_EQ(onlyRecord<Lend>().memberId, 15);
    EXPECT_EQ(onlyRecord<LendHistory>().memberId, 15);
    EXPECT_EQ(onlyRecord<Sale>().memberId, 15);
}

TEST_F(MemberScreen, DeleteTakesCouponsAndSalesAndNeedsAMemberWithoutRecords) {
    auto busy = stored(1, "有記錄");
    auto free = stored(2, "無記錄");
    auto book = copyOf("三國", 1, "B1");
    returned(book, busy, kavorTDateTime::today());
    sale(free, 1, 10, kavorTDateTime::now());
    Coupon c;
    c.member = free;
    c.coupon = 10;
    insert(c);
    database.commit();

    auto f = openScreen();
    EXPECT_FALSE(f->deleteAction->isEnabled());
    ModalScript script;
    pressKey(f.get(), Qt::Key_F7);  // nothing asked

    pressKey(f.get(), Qt::Key_F4);
    EXPECT_TRUE(f->deleteAction->isEnabled());
    script.expectQuestion("刪除會員2嗎?", false);
    pressKey(f.get(), Qt::Key_F7);
    EXPECT_EQ(count<Member>(), 2);
    script.expectQuestion("刪除會員2嗎?", true);
    pressKey(f.get(), Qt::Key_F7);
    script.verifyAllShown();
    database.rollback();  // the delete committed
    EXPECT_EQ(memberNumbers(), (std::vector<int>{1}));
    EXPECT_EQ(count<Coupon>(), 0);
    EXPECT_EQ(count<Sale>(), 0);
    EXPECT_EQ(f->currentMember, busy);
}

TEST_F(MemberScreen, ClosingAnEditAsksAndItsYesRollsBack) {
    auto m = stored(5, "甲");
    auto f = openScreen();
    ModalScript script;
    script.expectForm<TMemberForm>([&](TMemberForm& s) {
        pressKey(&s, Qt::Key_F8);
        typeInto(s.name, "改名");
        // Something written into the open transaction during the edit.
        insert(Coupon{});
        script.expectQuestion("你是否要取消輸入資料嗎?", false);
        pressKey(&s, Qt::Key_F12);
        EXPECT_EQ(s.mode(), TMemberForm::Mode::Updating);
        script.expectQuestion("你是否要取消輸入資料嗎?", true);
        pressKey(&s, Qt::Key_F12);
        EXPECT_TRUE(s.isShowingModal());  // an edit never closes the screen
        EXPECT_EQ(s.mode(), TMemberForm::Mode::Browsing);
        EXPECT_EQ(s.name->text(), "甲");
        pressKey(&s, Qt::Key_F12);
    });
    EXPECT_EQ(f->ShowModal(), mrCancel);
    script.verifyAllShown();
    EXPECT_EQ(record(m).name, "甲");
    EXPECT_EQ(count<Coupon>(), 0);
}

// A save that fails on a full disk: when nothing written before was lost the
// edit stays for F9 once there is room; when the engine cancelled what the
// edit had written before, the screen browses the member as stored.
TEST_F(MemberScreen, ASaveOnAFullDiskKeepsTheEditOrBrowsesTheMemberAsStored) {
    stored(5, "甲");
    auto own = stored(6, "乙");
    FullDisk disk;
    auto f = openScreen();
    f->lastActionExecute();
    pressKey(f.get(), Qt::Key_F8);
    f->name->setText("改名");
    disk.fill();
    ModalScript script;
    script.expectError("資料庫錯誤.\n磁碟已滿.");
    testing::internal::CaptureStderr();
    pressKey(f.get(), Qt::Key_F9);
    testing::internal::GetCapturedStderr();
    script.verifyAllShown();
    EXPECT_EQ(f->mode(), TMemberForm::Mode::Updating);
    EXPECT_EQ(f->name->text(), "改名");
    disk.makeRoom();
    pressKey(f.get(), Qt::Key_F9);
    EXPECT_EQ(f->mode(), TMemberForm::Mode::Browsing);
    database.rollback();
    EXPECT_EQ(record(own).name, "改名");

    pressKey(f.get(), Qt::Key_F8);
    f->name->setText("再改");
    insert(Coupon{});  // written into the open transaction during the edit
    EXPECT_TRUE(disk.cancelByPressing(f.get(), Qt::Key_F9));
    EXPECT_EQ(f->mode(), TMemberForm::Mode::Browsing);
    EXPECT_EQ(f->currentMember, own);
    EXPECT_EQ(f->name->text(), "改名");
    database.rollback();
    EXPECT_EQ(record(own).name, "改名");
    EXPECT_EQ(count<Coupon>(), 0);
}

// The disk fills while the fee is asked: the save fails and the screen keeps
// the new member for F9, which stores it once there is room again.
TEST_F(MemberScreen, ANewMemberWhoseSaveFailedIsStoredOnceByTheNextSave) {
    FullDisk disk;
    auto f = openScreen();
    pressKey(f.get(), Qt::Key_F6);
    typeInto(f->name, "陳大文");
    ModalScript script;
    script.expectKeys("收費會費50嗎?", [&disk](QWidget& box) {
        disk.fill();
        pressKey(&box, Qt::Key_Return);
    });
    script.expectError("資料庫錯誤.\n磁碟已滿.");
    testing::internal::CaptureStderr();  // the engine's messages
    pressKey(f.get(), Qt::Key_F9);
    testing::internal::GetCapturedStderr();
    script.verifyAllShown();
    disk.makeRoom();
    EXPECT_EQ(f->mode(), TMemberForm::Mode::Inserting);
    EXPECT_TRUE(f->currentMember.isNull());

    script.expectQuestion("收費會費50嗎?", true);
    pressKey(f.get(), Qt::Key_F9);
    script.verifyAllShown();
    EXPECT_EQ(f->mode(), TMemberForm::Mode::Browsing);
    database.rollback();
    EXPECT_EQ(onlyRecord<Member>().name, "陳大文");
    EXPECT_EQ(onlyRecord<Coupon>().member, f->currentMember);
}

TEST_F(MemberScreen, HelpMailAndTheCardCommand) {
    stored(5, "甲");
    auto f = openScreen();
    ModalScript script;
    const std::string dataFolder = database.folder;
    database.folder = folder.string();
    script.expectShellOpen(addHelpPage("member.htm"));
    pressKey(f.get(), Qt::Key_F1);
    database.folder = dataFolder;

    f->email->setText("nobody");
    clickButton(f->mailButton);
    f->email->setText("chan@example.tw");
    script.expectShellOpen("mailto:chan@example.tw");
    clickButton(f->mailButton);
    script.verifyAllShown();

    // F11 prints the shown member's card, committing what is open.
    script.expectForm<TMemberBarcodeForm>([](TMemberBarcodeForm& card) {
        EXPECT_EQ(card.memberId, "5");
        EXPECT_EQ(card.memberName, "甲");
        EXPECT_NE(card.GmPreview1->document().items(1).size(), 0u);
        return mrOk;
    });
    pressKey(f.get(), Qt::Key_F11);
    script.verifyAllShown();
    database.rollback();
    EXPECT_EQ(count<BarcodeSetup>(), 1);
}
