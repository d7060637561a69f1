// Deleting, undeleting and moving copies, issues and series while a series
// is being changed (F8).
#include "catalogue/BookstoreForm.h"

#include "catalogue/CatalogueRules.h"
#include "catalogue/SearchBookForm.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "platform/forms/GridColumns.h"
#include "platform/text/Convert.h"

namespace {
template <class T>
void removeRecord(dbReference<T> ref) {
    dbCursor<T> c(dbCursorForUpdate);
    c.at(ref);
    c.remove();
}

void addToCopies(StringGrid* grid, int row, int delta) {
    int value = 0;
    tryStrToInt(gridCell(grid, IssueCol::Copies, row), value);
    grid->setCell(colIndex(IssueCol::Copies), row, intToText(value + delta));
}
}  // namespace

void TBookstoreForm::reshowWhileEditing() {
    Edit* fields[] = {name, publisher, author, deposit, price, coupon, punish, punishCoupon};
    std::string typed[8];
    for (int i = 0; i < 8; ++i) typed[i] = fields[i]->text();
    int chosen = category->itemIndex();
    showSeries(currentItem);
    for (int i = 0; i < 8; ++i) fields[i]->setText(typed[i]);
    category->setItemIndex(chosen);
}

void TBookstoreForm::deleteSeries() {
    if (!askYesNo("刪除整個系列嗎?  ", this)) return;
    removeRecord(currentItem);
    database.commit();
    backToBrowsing();
}

void TBookstoreForm::deleteActionExecute() {
    if (currentItem.isNull()) return;
    if (issueCount() == 0) {
        deleteSeries();
        return;
    }
    const dbReference<Book> copy = selectedCopy();
    if (copy.isNull()) return;  // an issue without copies has no copy to act on
    const dbReference<SubItem> issue = selectedIssue();
    const int issueRow = subItem->row();
    const int copyRow = book->row();

    dbCursor<Book> b(dbCursorForUpdate);
    dbCursor<SubItem> s;
    b.at(copy);
    const std::string what =
        "第" + intToText(s.at(issue)->no) + "期第" + intToText(b->no) + "貨品嗎?  ";

    if (b->removed) {
        if (!askYesNo("取消刪除" + what, this)) return;
        b.at(copy);
        b->removed = false;
        b.update();
        book->setCell(colIndex(CopyCol::Removed), copyRow, "0");
        addToCopies(subItem, issueRow, 1);
        return;
    }
    if (!b->lend.isNull()) {
        showMessageBox("不能刪除.", this);
        return;
    }
    if (!askYesNo("刪除" + what, this)) return;
    if (askYesNo("永久刪除嗎?  ", this)) {
        if (s.at(issue)->books.length() == 1) {
            removeRecord(issue);
            reshowWhileEditing();
        } else {
            removeRecord(copy);
            reshowWhileEditing();
            selectGridRow(subItem, issueRow);
            showCopies(issueAtRow(issueRow));
        }
        return;
    }
    b.at(copy);
    b->removed = true;
    b.update();
    book->setCell(colIndex(CopyCol::Removed), copyRow, "1");
    addToCopies(subItem, issueRow, -1);
}

void TBookstoreForm::moveActionExecute() {
    int result = mrCancel;
    dbReference<Item> target;
    {
        // Only a choice here: an import would commit the edit in progress.
        TSearchBookForm picker(this, TSearchBookForm::Use::ChooseOnly);
        result = picker.ShowModal();
        target = picker.items.currentId();
    }
    if (result != mrOk || currentItem.isNull() || !editing()) return;
    if (issueCount() == 0) {
        showMessageBox("沒有資料.", this);
        return;
    }
    if (target == currentItem) {
        showMessageBox("目標系列和移動系列不能相同.", this);
        return;
    }
    if (target.isNull()) return;

    dbCursor<Item> t;
    const std::string targetName = t.at(target)->name;
    dbCursor<Item> source;
    dbCursor<SubItem> s;
    source.at(currentItem);
    if (source->subItems.length() == 1 && s.at(source->subItems[0])->books.length() == 1) {
        const dbReference<SubItem> issue = source->subItems[0];
        const dbReference<Book> copy = s->books[0];
        if (!askYesNo("移動整個系列到 '" + targetName + "' 嗎?", this)) return;
        if (!joinCopy(copy, target)) giveIssue(issue, target);
        removeRecord(currentItem);
        database.commit();
        backToBrowsing();
        return;
    }

    const dbReference<Book> copy = selectedCopy();
    if (copy.isNull()) return;  // an issue without copies has no copy to act on
    const dbReference<SubItem> issue = selectedIssue();
    const int issueRow = subItem->row();
    dbCursor<Book> b;
    const std::string question = "移動第" + intToText(s.at(issue)->no) + "期第" + intToText(b.at(copy)->no) +
                                 "貨品到 '" + targetName + "' 嗎?";
    if (!askYesNo(question, this)) return;
    if (joinCopy(copy, target)) {
        if (s.at(issue)->books.length() == 0) removeRecord(issue);
        reshowWhileEditing();
        int row = std::min(issueRow, subItem->rowCount() - 1);
        if (row >= 1) {
            selectGridRow(subItem, row);
            showCopies(issueAtRow(row));
        }
        return;
    }
    giveIssue(issue, target);
    reshowWhileEditing();
}
