#include "counter/CopyRecords.h"

#include "data/Cursors.h"

CopyRecords copyRecords(dbReference<Book> copy) {
    CopyRecords r;
    kavorCursor<Book> b;
    kavorCursor<SubItem> s;
    kavorCursor<Item> i;
    kavorCursor<Category> c;
    Book* book = b.at(copy);
    if (!book) return r;
    r.found = true;
    r.book = *book;
    if (SubItem* issue = s.at(book->subItem)) {
        r.issue = *issue;
        if (Item* series = i.at(issue->item)) {
            r.series = *series;
            r.categoryRef = series->category;
            if (Category* category = c.at(series->category)) r.category = *category;
        }
    }
    return r;
}
