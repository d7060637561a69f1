// A read that fails on the disk while the catalogue finds or steps to a
// series: the box tells it, the screen stays on the series it showed, and a
// save right after stores that series as it was, over no other.
#include "BookstoreFixture.h"

#include "catalogue/SearchBookForm.h"
#include "common/HoldQueue.h"
#include "platform/text/Cp950.h"
#include "printing/PrintPreviewForm.h"
#include "support/FullDisk.h"
#include "support/GridReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

class CatalogueFailedRead : public BookstoreTest {
protected:
    void SetUp() override {
        BookstoreTest::SetUp();
        one = addItem("系列1", comics, {.publisher = "P1", .price = 3, .deposit = 20});
        addBook(addSubItem(one, 1), "A001");
        two = addItem("系列2", comics, {.publisher = "P2", .author = "作者2", .price = 4, .deposit = 30});
        addBook(addSubItem(two, 2), "A010");
        three = addItem("系列3", magazines, {.publisher = "P3", .price = 5, .deposit = 40});
        int code = 18;
        for (int no : {1, 2}) {
            auto issue = addSubItem(three, no);
            for (int i = 0; i < 3; ++i) addBook(issue, "A0" + std::to_string(code++));
            appendHold(addMember(no, "會員" + std::to_string(no)), issue);
        }
        database.commit();
    }

    struct Stored {
        std::vector<Item> series;
        std::vector<SubItem> issues;
        std::vector<Book> copies;
        std::vector<Hold> holds;
        bool operator==(const Stored&) const = default;
        friend void PrintTo(const Stored& s, std::ostream* os) {
            for (const Item& i : s.series) *os << i.name << "/" << i.publisher << "/" << i.price << " ";
            *os << s.issues.size() << " issues, " << s.copies.size() << " copies, " << s.holds.size() << " holds";
        }
    };
    Stored stored() { return {records<Item>(), records<SubItem>(), records<Book>(), records<Hold>()}; }

    // What the screen shows of a series, its place in the order included.
    struct Shown {
        dbReference<Item> current;
        std::string name, publisher, price;
        std::vector<std::string> issues, copies;
        std::vector<bool> moves;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& s, std::ostream* os) {
            *os << "series " << s.current.getOid() << " " << s.name << "/" << s.publisher << "/" << s.price
                << " issues " << testing::PrintToString(s.issues) << " copies " << testing::PrintToString(s.copies)
                << " moves " << testing::PrintToString(s.moves);
        }
    };
    static Shown shown(const TBookstoreForm& f) {
        return {f.currentItem,
                f.name->text(),
                f.publisher->text(),
                f.price->text(),
                gridColumn(f.subItem, IssueCol::No),
                gridColumn(f.book, CopyCol::Barcode),
                {f.firstAction->isEnabled(), f.prevAction->isEnabled(), f.nextAction->isEnabled(),
                 f.lastAction->isEnabled()}};
    }

    dbReference<Item> one, two, three;
};

void scan(TBookstoreForm& f, const std::string& code) {
    typeInto(f.barcodeSearch, code);
    pressKey(f.barcodeSearch, Qt::Key_Return);
}

// Each command from 系列2, with the first of its reads failing, then the
// second, and so on until it runs through to the series it goes to.
TEST_F(CatalogueFailedRead, ACommandWhoseReadFailsLeavesTheShownSeriesAndASaveStoresOnlyIt) {
    struct Command {
        const char* name;
        std::function<void(TBookstoreForm&, ModalScript&, const std::function<void()>& failRead)> run;
        dbReference<Item> goesTo;
    };
    auto key = [](int k) {
        return [k](TBookstoreForm& f, ModalScript&, const std::function<void()>& failRead) {
            failRead();
            pressKey(&f, k);
        };
    };
    const Command commands[] = {
        {"barcode A020",
         [](TBookstoreForm& f, ModalScript&, const std::function<void()>& failRead) {
             typeInto(f.barcodeSearch, "A020");
             failRead();
             pressKey(f.barcodeSearch, Qt::Key_Return);
         },
         three},
        {"F2", key(Qt::Key_F2), one},
        {"F3", key(Qt::Key_F3), one},
        {"F4", key(Qt::Key_F4), three},
        {"F5", key(Qt::Key_F5), three},
        {"F10",
         [this](TBookstoreForm& f, ModalScript& script, const std::function<void()>& failRead) {
             script.expectForm<TSearchBookForm>([this, failRead](TSearchBookForm& p) {
                 p.items.at(three);
                 failRead();
                 return mrOk;
             });
             pressKey(&f, Qt::Key_F10);
         },
         three},
    };
    const Stored before = stored();
    FullDisk disk;
    auto f = openScreen();
    scan(*f, "A010");
    const Shown onTwo = shown(*f);
    ASSERT_EQ(onTwo.name, "系列2");
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        const int failed = disk.failEachRead(
            [&] { scan(*f, "A010"); },
            [&](ModalScript& script, const std::function<void()>& failRead) { c.run(*f, script, failRead); },
            [&] {
                EXPECT_EQ(shown(*f), onTwo);
                pressKey(f.get(), Qt::Key_F8);
                pressKey(f.get(), Qt::Key_F9);
                EXPECT_EQ(f->mode(), TBookstoreForm::Mode::Browsing);
                EXPECT_EQ(stored(), before);
            });
        if (HasFailure()) return;
        EXPECT_GT(failed, 0);
        EXPECT_EQ(f->currentItem, c.goesTo);
    }
}

// F7 deletes a series without issues, and each read after the question's
// yes fails in turn: while the series stands the screen still changes it;
// once the delete is committed it browses with no series, shows nothing of
// the one gone and offers no command that would change it.
TEST_F(CatalogueFailedRead, ASeriesDeletedWhoseNextReadFailsIsNeitherShownNorOfferedForChanging) {
    const int series = count<Item>();
    dbReference<Item> empty;
    FullDisk disk;
    auto f = openScreen();
    auto gone = [&] { return count<Item>() == series; };
    disk.failEachReadOfDelete(
        [&] { return f.get(); }, "刪除整個系列嗎?  ",
        [&] {
            if (f->mode() != TBookstoreForm::Mode::Browsing) {
                ModalScript script;
                script.expectQuestion("取消此單?", true);
                pressKey(f.get(), Qt::Key_F12);
                script.verifyAllShown();
            }
            if (empty.isNull() || gone()) {
                empty = addItem("系列0", comics);
                database.commit();
            }
            ModalScript script;
            script.expectForm<TSearchBookForm>([&](TSearchBookForm& p) {
                p.items.at(empty);
                return mrOk;
            });
            pressKey(f.get(), Qt::Key_F10);
            script.verifyAllShown();
            ASSERT_EQ(f->currentItem, empty);
            pressKey(f.get(), Qt::Key_F8);
        },
        gone,
        [&] {
            EXPECT_EQ(f->mode(), TBookstoreForm::Mode::Updating);
            EXPECT_EQ(f->currentItem, empty);
            EXPECT_TRUE(f->saveAction->isEnabled());
        },
        [&] {
            EXPECT_EQ(f->mode(), TBookstoreForm::Mode::Browsing);
            EXPECT_TRUE(f->currentItem.isNull());
            EXPECT_EQ(f->name->text(), "");
            for (Action* a : {f->deleteAction, f->updateAction, f->saveAction, f->moveAction})
                EXPECT_FALSE(a->isEnabled()) << a->caption();
            EXPECT_TRUE(f->searchAction->isEnabled());
        });
    EXPECT_EQ(f->currentItem, one);
}

// The item picker's list loses its rows to a search that fails (told); its
// export, its save and its print then read the list again and write the rows
// it shows, counting them, or are refused with the read's error, leaving an
// earlier file as it was.
TEST_F(CatalogueFailedRead, APickerListThatLostItsRowsIsReadAgainBeforeItIsWritten) {
    const std::string earlier = "earlier";
    struct Case {
        const char* what;
        Action* TSearchBookForm::*command;
        std::string file;  // empty: the command previews the list
        // Written when the list is read again; empty: the read fails again.
        std::string message, written;
    };
    const std::string list = "名稱,出版社:,作者:,(期數),類別,ID\r\n"
                             "系列1,P1,,(1-1),漫畫," + std::to_string(one.getOid()) + "\r\n"
                             "系列2,P2,作者2,(2-2),漫畫," + std::to_string(two.getOid()) + "\r\n";
    const Case cases[] = {
        {"輸出F3", &TSearchBookForm::exportAction, "copies.csv", "2資料已成功輸出到",
         "系列1,1,A001,P1,\r\n系列2,2,A010,P2,作者2\r\n"},
        {"儲存F8", &TSearchBookForm::saveAction, "list.csv", "2資料已成功存到", list},
        {"列印F9", &TSearchBookForm::printAction, "", "", ""},
        {"輸出F3, read again failing", &TSearchBookForm::exportAction, "copies.csv", "", ""},
        {"儲存F8, read again failing", &TSearchBookForm::saveAction, "list.csv", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.file.empty()) writeFile(c.file, earlier);
        FullDisk disk;
        TSearchBookForm picker;
        picker.runSearch();
        picker.category->setItemIndex(1);  // 漫畫: 系列1 and 系列2
        disk.failReadsOf([&] { pressKey(picker.category, Qt::Key_Return); });
        ASSERT_EQ(picker.grid->rowCount(), 4);
        if (c.file.empty()) {
            ModalScript script;
            script.expectForm<TPrintPreviewForm>([](TPrintPreviewForm& preview) {
                EXPECT_EQ(gridColumn(preview.sourceGrid, "名稱"), (std::vector<std::string>{"系列1", "系列2"}));
                return mrCancel;
            });
            (picker.*c.command)->execute();
            script.verifyAllShown();
            continue;
        }
        if (c.message.empty()) {
            disk.failReadsOf([&] { (picker.*c.command)->execute(); }, -1);
        } else {
            ModalScript script;
            script.expectSaveFile(path(c.file));
            script.expectQuestion("檔案存在, 取代它嗎?", true);
            script.expectMessage(c.message + path(c.file));
            (picker.*c.command)->execute();
            script.verifyAllShown();
        }
        EXPECT_EQ(readFile(c.file), c.message.empty() ? earlier : toCp950(c.written));
    }
}

}  // namespace
