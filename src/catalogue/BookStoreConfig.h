#pragma once
// The catalogue's captions record: the publisher and author captions and the
// copy entry's "stay in the barcode field" option. There is at most one.
#include "data/Records.h"

#include <string>

// The values a new record gets.
constexpr const char* defaultPublisherCaption = "出版社:";
constexpr const char* defaultAuthorCaption = "作者:";

// Inserts the record with its default values when there is none, into the
// open transaction (no commit). True when it inserted one.
bool ensureBookStoreConfig();

// The captions record's values, or the defaults when there is none.
struct BookStoreCaptions {
    std::string publisher = defaultPublisherCaption;
    std::string author = defaultAuthorCaption;
    bool holdBarcode = true;
    bool stored = false;  // read from a record
};
BookStoreCaptions readBookStoreConfig();

// Writes the values over the first record; nothing when there is none.
// True when a record was written. No commit.
bool writeBookStoreConfig(const std::string& publisher, const std::string& author, bool holdBarcode);
