// The catalogue screens as the staff see them: every control in its place.
#include "BookstoreFixture.h"

#include "catalogue/BatchInsertForm.h"
#include "catalogue/HouseForm.h"
#include "catalogue/SearchBookForm.h"
#include "common/TimeForm.h"
#include "printing/ListForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"
#include "support/ScreenLook.h"

#include <gtest/gtest.h>

namespace {

class CatalogueLook : public BookstoreTest {};

TEST_F(CatalogueLook, EveryControlStandsWithinItsPanel) {
    auto item = addItem("海賊王", comics);
    auto issue = addSubItem(item, 1);
    auto copy = addBook(issue, "A1");
    // A monthly after it by name, its issues numbered by month: the picker shows "2601-2602".
    auto monthly = addItem("龍珠", comics);
    addSubItem(monthly, 2601);
    addSubItem(monthly, 2602);
    // The copy's and the issue's lists have rows to show.
    auto reader = addMember(12, "陳大文");
    returned(copy, reader, makeDateTime(2026, 3, 2, 10, 0, 0), 3, 0, 1, 0);
    Hold held;
    held.subItem = issue;
    held.member = reader;
    held.position = 1;
    held.holdDate = kavorTDateTime::today();
    insert(held);
    database.commit();
    auto check = [](QWidget& screen, const char* name) {
        screen.show();
        expectScreenLooksRight(screen, name);
    };
    auto f = openScreen();
    check(*f, "catalogue");
    ModalScript script;
    auto list = [&](const char* name) {
        script.expectForm<TListForm>([&check, name](TListForm& l) {
            check(l, name);
            return mrCancel;
        });
    };
    list("copy-lendings");
    doubleClickCell(f->book, 1, 1);
    list("issue-holds");
    doubleClickCell(f->subItem, 3, 1);
    script.expectForm<TTimeForm>([](TTimeForm&) { return mrOk; });
    list("issue-lendings");
    doubleClickCell(f->subItem, 4, 1);
    script.verifyAllShown();
    THouseForm house(f.get());
    check(house, "shelf moving");
    TBatchInsertForm batch(f.get());
    check(batch, "batch insert");
    TSearchBookForm picker;
    check(picker, "picker");
    TSearchBookForm chooser(nullptr, TSearchBookForm::Use::ChooseOnly);
    check(chooser, "picker to choose");
}

// Maximised on the shop's screen under a window manager, the catalogue still
// shows every control whole, its last row of buttons included.
TEST_F(CatalogueLook, TheCatalogueFitsTheShopsScreenUnderAWindowManager) {
    auto f = openScreen();
    expectFitsUnderAWindowManager(*f, "catalogue");
    for (auto use : {TSearchBookForm::Use::Full, TSearchBookForm::Use::ChooseOnly}) {
        TSearchBookForm picker(nullptr, use);
        picker.show();
        expectFitsUnderAWindowManager(picker, "picker");
    }
}

}  // namespace
