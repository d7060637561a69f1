// A read that fails on the disk while stock-in finds or steps to a title:
// the box tells it, the screen stays on the title it showed, and a save right
// after stores that title as it was, over no other.
#include "SalesFixture.h"

#include "printing/PrintPreviewForm.h"
#include "sales/DeleteSaleForm.h"
#include "sales/InForm.h"
#include "sales/SaleGoods.h"
#include "sales/SearchSaleForm.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/GridReader.h"
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>

namespace {

class StockInFailedRead : public SalesTest {
protected:
    void SetUp() override {
        SalesTest::SetUp();
        auto comics = addCategory("漫畫");
        auto novels = addCategory("小說");
        first = titled("書1", comics, 5, 8);
        issue(first, 1, 2, "S11");
        second = titled("書2", comics, 6, 9);
        issue(second, 2, 3, "S22");
        third = titled("書3", novels, 7, 10);
        issue(third, 1, 1, "S31");
        issue(third, 2, 4, "S32");
        database.commit();
    }

    dbReference<SaleItem> titled(const std::string& name, dbReference<Category> category, float purchase, float sale) {
        auto ref = title(name, category, "P" + name);
        dbCursor<SaleItem> c(dbCursorForUpdate);
        c.at(ref);
        c->purchasePrice = purchase;
        c->salePrice = sale;
        c.update();
        return ref;
    }

    struct Stored {
        std::vector<SaleItem> titles;
        std::vector<SaleSubItem> issues;
        bool operator==(const Stored&) const = default;
        friend void PrintTo(const Stored& s, std::ostream* os) {
            for (const SaleItem& t : s.titles) *os << t.name << "/" << t.publisher << "/" << t.salePrice << " ";
            *os << s.issues.size() << " issues";
        }
    };
    Stored stored() { return {records<SaleItem>(), records<SaleSubItem>()}; }

    // What the screen shows of a title, its place in the order included.
    struct Shown {
        dbReference<SaleItem> current;
        std::string name, publisher, salePrice;
        int category;
        std::vector<std::string> issues;
        std::vector<bool> moves;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& s, std::ostream* os) {
            *os << "title " << s.current.getOid() << " " << s.name << "/" << s.publisher << "/" << s.salePrice
                << " category " << s.category << " issues " << testing::PrintToString(s.issues) << " moves "
                << testing::PrintToString(s.moves);
        }
    };
    static Shown shown(const TInForm& f) {
        return {f.currentSaleItem,
                f.name->text(),
                f.publisher->text(),
                f.salePrice->text(),
                f.category->itemIndex(),
                gridColumn(f.saleSubItem, SaleIssueCol::Barcode),
                {f.firstAction->isEnabled(), f.prevAction->isEnabled(), f.nextAction->isEnabled(),
                 f.lastAction->isEnabled(), f.updateAction->isEnabled()}};
    }

    // The screen as the menu opens it: categories loaded, then shown.
    static std::unique_ptr<TInForm> openScreen() {
        auto form = std::make_unique<TInForm>(nullptr);
        EXPECT_TRUE(form->loadCategories());
        form->show();
        return form;
    }

    dbReference<SaleItem> first, second, third;
};

// Each command from 書2, with the first of its reads failing, then the
// second, and so on until it runs through to the title it goes to.
TEST_F(StockInFailedRead, ACommandWhoseReadFailsLeavesTheShownTitleAndASaveStoresOnlyIt) {
    struct Command {
        const char* name;
        std::function<void(TInForm&, ModalScript&, const std::function<void()>& failRead)> run;
        dbReference<SaleItem> goesTo;
    };
    auto key = [](int k) {
        return [k](TInForm& f, ModalScript&, const std::function<void()>& failRead) {
            failRead();
            pressKey(&f, k);
        };
    };
    const Command commands[] = {
        {"barcode S32",
         [](TInForm& f, ModalScript&, const std::function<void()>& failRead) {
             typeInto(f.barcodeSearch, "S32");
             failRead();
             pressKey(f.barcodeSearch, Qt::Key_Return);
         },
         third},
        {"F2", key(Qt::Key_F2), first},
        {"F3", key(Qt::Key_F3), first},
        {"F4", key(Qt::Key_F4), third},
        {"F5", key(Qt::Key_F5), third},
        {"F10",
         [this](TInForm& f, ModalScript& script, const std::function<void()>& failRead) {
             script.expectForm<TSearchSaleForm>([this, failRead](TSearchSaleForm& p) {
                 p.saleItems.at(third);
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
    enter(f->barcodeSearch, "S22");
    const Shown onSecond = shown(*f);
    ASSERT_EQ(onSecond.name, "書2");
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        const int failed = disk.failEachRead(
            [&] { enter(f->barcodeSearch, "S22"); },
            [&](ModalScript& script, const std::function<void()>& failRead) { c.run(*f, script, failRead); },
            [&] {
                EXPECT_EQ(shown(*f), onSecond);
                pressKey(f.get(), Qt::Key_F8);
                pressKey(f.get(), Qt::Key_F9);
                EXPECT_EQ(f->mode(), TInForm::Mode::Browsing);
                EXPECT_EQ(stored(), before);
            });
        if (HasFailure()) return;
        EXPECT_GT(failed, 0);
        EXPECT_EQ(f->currentSaleItem, c.goesTo);
    }
}

// F7 deletes a title with one issue, and each read after the question's yes
// fails in turn: before the delete is committed the screen still changes
// the title; once it is gone the screen browses with no title, shows nothing
// of it and offers no command that would change it.
TEST_F(StockInFailedRead, ATitleDeletedWhoseNextReadFailsIsNeitherShownNorOfferedForChanging) {
    const dbReference<Category> comics = record(second).category;
    const int titles = count<SaleItem>();
    FullDisk disk;
    auto f = openScreen();
    auto gone = [&] { return count<SaleItem>() < titles; };
    disk.failEachReadOfDelete(
        [&] { return f.get(); }, "刪除整個系列嗎?  ",
        [&] {
            if (f->mode() != TInForm::Mode::Browsing) {
                ModalScript script;
                script.expectQuestion("取消此單?", true);
                pressKey(f.get(), Qt::Key_F12);
                script.verifyAllShown();
                f = openScreen();
            }
            if (gone()) {
                second = titled("書2", comics, 6, 9);
                issue(second, 2, 3, "S22");
                database.commit();
            }
            enter(f->barcodeSearch, "S22");
            pressKey(f.get(), Qt::Key_F8);
        },
        gone,
        [&] {
            EXPECT_EQ(f->mode(), TInForm::Mode::Editing);
            EXPECT_EQ(f->currentSaleItem, second);
        },
        [&] {
            EXPECT_EQ(f->mode(), TInForm::Mode::Browsing);
            EXPECT_TRUE(f->currentSaleItem.isNull());
            EXPECT_EQ(f->name->text(), "");
            EXPECT_EQ(gridColumn(f->saleSubItem, SaleIssueCol::Barcode), std::vector<std::string>{});
            for (Action* a : {f->deleteAction, f->updateAction, f->saveAction})
                EXPECT_FALSE(a->isEnabled()) << a->caption();
        });
    EXPECT_EQ(f->currentSaleItem, first);
}

// A list whose select fails (told) keeps rows it can no longer read: the
// sale-goods picker's export, save and print and the sales list's save read
// it again and write what a list filtered alike writes, counting it, or are
// refused with the read's error, leaving an earlier file as it was.
TEST_F(StockInFailedRead, AListThatLostItsRowsIsReadAgainBeforeItIsWritten) {
    const dbReference<SaleSubItem> s11 = record(first).saleSubItems[0];
    sale(s11, 1, 8);
    sale(record(second).saleSubItems[0], 2, 18);
    sale(s11, 3, 24);
    database.commit();
    // 漫畫 lists 書1 and 書2 of the three titles; S11 two of the three sales.
    auto pickComics = [](Form& f) {
        auto& p = static_cast<TSearchSaleForm&>(f);
        p.category->setItemIndex(1);
        pressKey(p.category, Qt::Key_Return);
    };
    auto picker = [] { return std::unique_ptr<Form>(new TSearchSaleForm); };
    struct List {
        const char* what;
        std::function<std::unique_ptr<Form>()> open;
        std::function<void(Form&)> filter;
        int rowsBefore;  // what the list showed when the filter's select failed
        std::function<Action*(Form&)> command;
        std::string done;  // the message, before the file's name; empty: the list is previewed
    };
    const List lists[] = {
        {"sale-goods picker 輸出F3", picker, pickComics, 3,
         [](Form& f) { return static_cast<TSearchSaleForm&>(f).exportAction; }, "2資料已成功輸出到"},
        {"sale-goods picker 儲存F8", picker, pickComics, 3,
         [](Form& f) { return static_cast<TSearchSaleForm&>(f).saveAction; }, "2資料已成功存到"},
        {"sale-goods picker 列印F9", picker, pickComics, 3,
         [](Form& f) { return static_cast<TSearchSaleForm&>(f).printAction; }, ""},
        {"sales list 儲存F8", [] { return std::unique_ptr<Form>(new TDeleteSaleForm); },
         [](Form& f) {
             auto& l = static_cast<TDeleteSaleForm&>(f);
             typeInto(l.barcode, "S11");
             pressKey(l.barcode, Qt::Key_Return);
         },
         3, [](Form& f) { return static_cast<TDeleteSaleForm&>(f).saveAction; }, "檔案已成功存到"},
    };
    const std::string earlier = "earlier";
    for (const List& l : lists) {
        SCOPED_TRACE(l.what);
        // The titles a preview shows.
        auto previewed = [](ModalScript& script, std::vector<std::string>& titles) {
            script.expectForm<TPrintPreviewForm>([&titles](TPrintPreviewForm& preview) {
                titles = gridColumn(preview.sourceGrid, "名稱");
                return mrCancel;
            });
        };
        std::vector<std::string> filteredTitles;
        {
            std::filesystem::remove(path("filtered.csv"));
            auto f = l.open();
            l.filter(*f);
            ModalScript script;
            if (l.done.empty()) {
                previewed(script, filteredTitles);
            } else {
                script.expectSaveFile(path("filtered.csv"));
                script.expectMessage(l.done + path("filtered.csv"));
            }
            l.command(*f)->execute();
            script.verifyAllShown();
        }
        if (l.done.empty()) {
            ASSERT_EQ(filteredTitles, (std::vector<std::string>{"書1", "書2"}));
        }
        for (bool readAgainFails : {false, true}) {
            SCOPED_TRACE(readAgainFails ? "read again failing" : "read again");
            writeFile("list.csv", earlier);
            FullDisk disk;
            auto f = l.open();
            disk.failReadsOf([&] { l.filter(*f); });
            ASSERT_EQ(f->findChild<StringGrid*>()->rowCount(), l.rowsBefore + 1);
            if (readAgainFails) {
                disk.failReadsOf([&] { l.command(*f)->execute(); }, -1);
            } else if (l.done.empty()) {
                ModalScript script;
                std::vector<std::string> titles;
                previewed(script, titles);
                l.command(*f)->execute();
                script.verifyAllShown();
                EXPECT_EQ(titles, filteredTitles);
            } else {
                ModalScript script;
                script.expectSaveFile(path("list.csv"));
                script.expectQuestion("檔案存在, 取代它嗎?", true);
                script.expectMessage(l.done + path("list.csv"));
                l.command(*f)->execute();
                script.verifyAllShown();
            }
            if (!l.done.empty()) {
                EXPECT_EQ(readFile("list.csv"), readAgainFails ? earlier : readFile("filtered.csv"));
            }
        }
    }
}

}  // namespace
