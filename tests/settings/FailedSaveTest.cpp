// A category the store refuses on a full disk: the lists show what the file
// holds, and with room again the same command stores the category once.
#include "SettingsFixture.h"

#include "common/MemberCategoryForm.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

namespace {

using FailedSave = SettingsTest;

TEST_F(FailedSave, ACategoryIsListedAsStoredAndStoredOnceByTheSameCommand) {
    addMemberCategory("永久", 0);
    addRentalCategory("OTHER");
    database.commit();
    FullDisk disk;
    auto f = openScreen();
    auto rentalList = [&f] { return f->rental->category->items(); };
    auto memberList = [&f] {
        std::vector<std::string> out;
        for (int i = 0; i < f->members->member->count(); ++i)
            out.push_back(f->members->member->item(i)->text().toStdString());
        return out;
    };
    struct Case {
        const char* what;
        QWidget* tab;
        std::function<void()> type;  // what is typed before the key, if anything
        int key;
        std::function<int(TMemberCategoryForm&)> dialog;  // the member category dialog, if it shows
        std::function<std::vector<std::string>()> list;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"a new rental category", f->rental,
         [&f] {
             pressKey(f.get(), Qt::Key_F6);
             enter(f->rental->categoryEdit, "COMIC");
             for (Edit* e : {f->rental->position, f->rental->deposit, f->rental->price, f->rental->coupon,
                             f->rental->punish, f->rental->punishCoupon, f->rental->newDay})
                 enter(e, "1");
             enter(f->rental->max, "2");
             enter(f->rental->day, "1");
             enter(f->rental->discountP, "0");
         },
         Qt::Key_F9, nullptr, rentalList, {"OTHER", "COMIC"}},
        {"a new member category", f->members, nullptr, Qt::Key_F6,
         [](TMemberCategoryForm& d) {
             typeInto(d.name, "普通");
             typeInto(d.enterPrice, "50");
             return mrOk;
         },
         memberList, {"永久 日數: 0 首費: 0 續費: 0", "普通 日數: 365 首費: 50 續費: 0"}},
        {"a changed member category", f->members, [&f] { f->members->member->setCurrentRow(0); }, Qt::Key_F8,
         [](TMemberCategoryForm& d) {
             typeInto(d.continuePrice, "25.5");
             return mrOk;
         },
         memberList, {"永久 日數: 0 首費: 0 續費: 25.5", "普通 日數: 365 首費: 50 續費: 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chooseTab(f->PageControl1, c.tab);
        if (c.type) c.type();
        const std::vector<std::string> before = c.list();
        ModalScript script;
        if (c.dialog) script.expectForm<TMemberCategoryForm>(c.dialog);
        disk.refuseByPressing(f.get(), c.key, script);
        EXPECT_EQ(c.list(), before);

        if (c.dialog) script.expectForm<TMemberCategoryForm>(c.dialog);
        pressKey(f.get(), c.key);
        script.verifyAllShown();
        EXPECT_EQ(c.list(), c.after);
    }
    database.rollback();
    EXPECT_EQ(count<Category>(), 2);
    EXPECT_EQ(count<RentDay>(), 2);
    EXPECT_EQ(count<MemberCategory>(), 2);
}

}  // namespace
