// A read that fails on the disk while the member screen finds or steps to a
// member: the box tells it, the screen stays on the member it showed, its
// number box included, and a save right after stores that member as it was,
// over no other.
#include "MemberFixture.h"

#include "members/HistoryListForm.h"
#include "members/SearchMemberForm.h"
#include "printing/PrintPreviewForm.h"
#include "platform/text/Cp950.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/GridReader.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

class MemberFailedRead : public MemberTest {
protected:
    void SetUp() override {
        MemberTest::SetUp();
        auto adult = addMemberCategory("成人", 365);
        auto child = addMemberCategory("兒童", 30);
        first = member(1, "甲", child, "A1", "1111");
        second = member(2, "乙", adult, "B2", "2222", "92222");
        third = member(3, "丙", child, "C3", "3333");
        lend(copyOf("三國", 1, "B1"), third);
        database.commit();
    }

    struct Stored {
        std::vector<Member> members;
        bool operator==(const Stored&) const = default;
        friend void PrintTo(const Stored& s, std::ostream* os) {
            for (const Member& m : s.members)
                *os << m.id << "/" << m.name << "/" << m.hkid << "/" << m.homeTel << "/" << m.mobile << " ";
        }
    };
    Stored stored() { return {records<Member>()}; }

    // What the screen shows of a member, its place in the order included.
    struct Shown {
        dbReference<Member> current;
        std::string id, name, hkid, homeTel, mobile;
        int category;
        int loans;
        std::vector<bool> moves;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& s, std::ostream* os) {
            *os << "member " << s.current.getOid() << " " << s.id << "/" << s.name << "/" << s.hkid << "/"
                << s.homeTel << "/" << s.mobile << " category " << s.category << " loans " << s.loans << " moves "
                << testing::PrintToString(s.moves);
        }
    };
    static Shown shown(const TMemberForm& f) {
        return {f.currentMember,
                f.id->text(),
                f.name->text(),
                f.hkid->text(),
                f.homeTel->text(),
                f.mobile->text(),
                f.category->itemIndex(),
                f.historyPage->dataRows(),
                {f.firstAction->isEnabled(), f.prevAction->isEnabled(), f.nextAction->isEnabled(),
                 f.lastAction->isEnabled(), f.deleteAction->isEnabled()}};
    }

    dbReference<Member> first, second, third;
};

void enterNumber(TMemberForm& f, const std::string& number) {
    typeInto(f.id, number);
    pressKey(f.id, Qt::Key_Return);
}

// Each command from member 2, with the first of its reads failing, then the
// second, and so on until it runs through to the member it goes to.
TEST_F(MemberFailedRead, ACommandWhoseReadFailsLeavesTheShownMemberAndASaveStoresOnlyIt) {
    struct Command {
        const char* name;
        std::function<void(TMemberForm&, ModalScript&, const std::function<void()>& failRead)> run;
        dbReference<Member> goesTo;
    };
    auto key = [](int k) {
        return [k](TMemberForm& f, ModalScript&, const std::function<void()>& failRead) {
            failRead();
            pressKey(&f, k);
        };
    };
    const Command commands[] = {
        {"number 3",
         [](TMemberForm& f, ModalScript&, const std::function<void()>& failRead) {
             typeInto(f.id, "3");
             failRead();
             pressKey(f.id, Qt::Key_Return);
         },
         third},
        {"F2", key(Qt::Key_F2), first},
        {"F3", key(Qt::Key_F3), first},
        {"F4", key(Qt::Key_F4), third},
        {"F5", key(Qt::Key_F5), third},
        {"F10",
         [this](TMemberForm& f, ModalScript& script, const std::function<void()>& failRead) {
             script.expectForm<TSearchMemberForm>([this, failRead](TSearchMemberForm& p) {
                 p.members.at(third);
                 failRead();
                 return mrOk;
             });
             pressKey(&f, Qt::Key_F10);
         },
         third},
    };
    const Stored before = stored();
    FullDisk disk;
    auto f = openScreen();
    enterNumber(*f, "2");
    const Shown onSecond = shown(*f);
    ASSERT_EQ(onSecond.name, "乙");
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        const int failed = disk.failEachRead(
            [&] { enterNumber(*f, "2"); },
            [&](ModalScript& script, const std::function<void()>& failRead) { c.run(*f, script, failRead); },
            [&] {
                EXPECT_EQ(shown(*f), onSecond);
                pressKey(f.get(), Qt::Key_F8);
                pressKey(f.get(), Qt::Key_F9);
                EXPECT_EQ(f->mode(), TMemberForm::Mode::Browsing);
                EXPECT_EQ(stored(), before);
            });
        if (HasFailure()) return;
        EXPECT_GT(failed, 0);
        EXPECT_EQ(f->currentMember, c.goesTo);
    }
}

// F7 deletes a member, and each read after the question's yes fails in
// turn: before the delete is committed the screen stays on the member; once
// it is gone the screen shows no member and offers no command that would
// change it. The shop has members enough for the first not to be read by the
// delete, so that reads after the commit reach the disk.
TEST_F(MemberFailedRead, AMemberDeletedWhoseNextReadFailsIsNeitherShownNorOfferedForChanging) {
    const std::string padding(200, 'x');
    for (int id = 4; id <= 300; ++id) member(id, "會員" + padding);
    database.commit();
    const int members = count<Member>();
    FullDisk disk;
    auto f = openScreen();
    Shown shownBefore;
    disk.failEachReadOfDelete(
        [&] { return f.get(); }, "刪除會員200嗎?",
        [&] {
            if (count<Member>() < members) {
                member(200, "會員" + padding);
                database.commit();
            }
            enterNumber(*f, "200");
            shownBefore = shown(*f);
        },
        [&] { return count<Member>() < members; }, [&] { EXPECT_EQ(shown(*f), shownBefore); },
        [&] {
            EXPECT_TRUE(f->currentMember.isNull());
            EXPECT_EQ(f->id->text(), "");
            EXPECT_EQ(f->name->text(), "");
            EXPECT_FALSE(f->updateAction->isEnabled());
            EXPECT_FALSE(f->deleteAction->isEnabled());
        });
    EXPECT_EQ(f->currentMember, first);
}

// The member picker's list loses its rows to a select that fails (told);
// its export and its points change then read the list again and act on the
// rows it shows, counting what they wrote, or are refused with the read's
// error, leaving an earlier file and every member as they were.
TEST_F(MemberFailedRead, APickerListThatLostItsRowsIsReadAgainBeforeItIsExportedOrChanged) {
    const std::string earlier = "earlier";
    struct Case {
        const char* what;
        Action* TSearchMemberForm::*command;
        // What it asks and tells when the list is read again.
        std::function<void(ModalScript&)> expect;
        std::string file;          // the file after it
        std::vector<float> marks;  // of members 1, 2 and 3 after it
    };
    auto exported = [this](ModalScript& script) {
        script.expectSaveFile(path("list.csv"));
        script.expectQuestion("檔案存在, 取代它嗎?", true);
        script.expectMessage("2會員資料已成功輸出到" + path("list.csv"));
    };
    auto printed = [](ModalScript& script) {
        script.expectForm<TPrintPreviewForm>([](TPrintPreviewForm& preview) {
            EXPECT_EQ(gridColumn(preview.sourceGrid, "會員名稱"), (std::vector<std::string>{"甲", "丙"}));
            return mrCancel;
        });
    };
    auto changed = [](ModalScript& script) {
        script.expectTextInput("這功能會更改表格內所有會員的值分. 請輸入更新值分.", "77");
        script.expectMessage("已成功更改表格內所有會員的值分為 '77' 分");
    };
    const Case cases[] = {
        {"輸出F3", &TSearchMemberForm::exportAction, exported,
         toCp950("1,甲,A1,兒童,1111,,,,,,,,\r\n3,丙,C3,兒童,3333,,,,,,,,\r\n"), {0, 0, 0}},
        {"值分更改F6", &TSearchMemberForm::markAction, changed, earlier, {77, 0, 77}},
        {"列印F9", &TSearchMemberForm::printAction, printed, earlier, {0, 0, 0}},
        {"輸出F3, read again failing", &TSearchMemberForm::exportAction, {}, earlier, {0, 0, 0}},
        {"值分更改F6, read again failing", &TSearchMemberForm::markAction, {}, earlier, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("list.csv", earlier);
        for (const dbReference<Member>& m : {first, second, third}) {
            dbCursor<Member> points(dbCursorForUpdate);
            points.at(m)->mark = 0;
            points.update();
        }
        database.commit();
        FullDisk disk;
        TSearchMemberForm picker;
        // Members 1 and 3 have 兒童; the list shows all three when the select fails.
        picker.category->setItemIndex(2);
        disk.failReadsOf([&] { pressKey(picker.category, Qt::Key_Return); });
        ASSERT_EQ(picker.grid->rowCount(), 4);
        if (c.expect) {
            ModalScript script;
            c.expect(script);
            (picker.*c.command)->execute();
            script.verifyAllShown();
        } else {
            disk.failReadsOf([&] { (picker.*c.command)->execute(); }, -1);
        }
        EXPECT_EQ(readFile("list.csv"), c.file);
        std::vector<float> marks;
        for (const Member& m : records<Member>()) marks.push_back(m.mark);
        EXPECT_EQ(marks, c.marks);
    }
}

// A cancel whose read back fails too: the card's commit on a full disk (列印
// F11), or a read of the 租借 list, cancels an edit of member 2 with an entry
// pending, and the rollback's read and the reads after it fail. Each failure
// is told once; the screen then shows no member's field and browses, 更改 is
// refused with a box, and nothing it could not read back is stored; once the
// member is read again it is offered for changing again.
TEST_F(MemberFailedRead, AMemberNotReadBackAfterACancelIsNeitherShownNorStored) {
    const std::string lost = "\n未儲存的資料已經取消, 請重新輸入.";
    struct Case {
        const char* name;
        bool fullDisk;
        int failing, passing;  // reads failing (every one when negative) past the first `passing`
        bool throughList;
        std::string cancelBox;
    };
    const Case cases[] = {
        // Past the card's read of its layout.
        {"列印F11, the rollback's read and the read back failing", true, 2, 1, false, "資料庫錯誤.\n磁碟已滿." + lost},
        {"列印F11, every read failing from the rollback's on", true, -1, 1, false, "資料庫錯誤.\n磁碟已滿." + lost},
        {"租借, its read, the rollback's and the read back failing", false, 3, 0, true,
         "資料庫錯誤.\n輸入/輸出錯誤." + lost},
        {"租借, every read failing from its own on", false, -1, 0, true, "資料庫錯誤.\n輸入/輸出錯誤." + lost},
    };
    const Stored before = stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FullDisk disk;
        auto f = openScreen();
        enterNumber(*f, "2");
        const Shown onSecond = shown(*f);
        pressKey(f.get(), Qt::Key_F8);
        typeInto(f->name, "改名");
        insert(Coupon{});  // written into the open transaction during the edit
        {
            ModalScript script;
            // The list closes with the cancel its show met.
            if (c.throughList) script.expectForm<THistoryListForm>([](THistoryListForm&) {});
            script.expectError(c.cancelBox);
            script.expectError("資料庫錯誤.\n輸入/輸出錯誤.");
            if (c.fullDisk) disk.fill();
            disk.failReads(c.failing, c.passing);
            testing::internal::CaptureStderr();  // the engine's messages
            if (c.throughList)
                clickButton(f->hsitoryButton);
            else
                pressKey(f.get(), Qt::Key_F11);
            testing::internal::GetCapturedStderr();
            script.verifyAllShown();
        }
        disk.mend();
        EXPECT_EQ(f->mode(), TMemberForm::Mode::Browsing);
        for (const Edit* field : {f->id, f->name, f->hkid, f->homeTel, f->mobile}) EXPECT_EQ(field->text(), "");
        EXPECT_EQ(f->coupon->text(), "0");
        {
            ModalScript script;
            script.expectError(unreadRecordMessage);
            pressKey(f.get(), Qt::Key_F8);
            pressKey(f.get(), Qt::Key_F9);
            script.verifyAllShown();
        }
        EXPECT_EQ(f->mode(), TMemberForm::Mode::Browsing);
        database.rollback();
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(count<Coupon>(), 0);

        enterNumber(*f, "2");
        EXPECT_EQ(shown(*f), onSecond);
        pressKey(f.get(), Qt::Key_F8);
        EXPECT_EQ(f->mode(), TMemberForm::Mode::Updating);
        if (HasFailure()) return;
    }
}

// A new member ends a show that could not be read back: it stores what is
// typed into it, nothing that was shown.
TEST_F(MemberFailedRead, ANewMemberAfterAShowThatCouldNotBeReadBackIsStored) {
    FullDisk disk;
    auto f = openScreen();
    enterNumber(*f, "2");
    pressKey(f.get(), Qt::Key_F8);
    typeInto(f->name, "改名");
    insert(Coupon{});  // written into the open transaction during the edit
    {
        ModalScript script;
        script.expectError("資料庫錯誤.\n磁碟已滿.\n未儲存的資料已經取消, 請重新輸入.");
        script.expectError("資料庫錯誤.\n輸入/輸出錯誤.");
        disk.fill();
        disk.failReads(-1, 1);
        testing::internal::CaptureStderr();  // the engine's messages
        pressKey(f.get(), Qt::Key_F11);
        testing::internal::GetCapturedStderr();
        script.verifyAllShown();
    }
    disk.mend();
    ASSERT_TRUE(f->currentMember.isNull());
    pressKey(f.get(), Qt::Key_F6);
    ASSERT_EQ(f->mode(), TMemberForm::Mode::Inserting);
    typeInto(f->name, "陳大文");
    pressKey(f.get(), Qt::Key_F9);
    EXPECT_EQ(f->mode(), TMemberForm::Mode::Browsing);
    EXPECT_EQ(memberNumbered(4).name, "陳大文");
    EXPECT_EQ(count<Member>(), 4);
}

}  // namespace
