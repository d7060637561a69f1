#pragma once
// A copy with its issue, series and category, as the counter rules read them.
#include "data/Records.h"

struct CopyRecords {
    bool found = false;  // the copy exists
    Book book;
    SubItem issue;        // empty where the copy has none
    Item series;          // empty where the issue has none
    dbReference<Category> categoryRef;
    Category category;    // empty (no rates, no day table) where the series has none
};

CopyRecords copyRecords(dbReference<Book> copy);
