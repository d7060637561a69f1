#include "catalogue/BookStoreConfig.h"

#include "data/Cursors.h"

bool ensureBookStoreConfig() {
    dbCursor<BookStoreConfig> c;
    if (c.select() > 0) return false;
    BookStoreConfig rec;
    rec.publisher = defaultPublisherCaption;
    rec.author = defaultAuthorCaption;
    rec.holdBarcode = true;
    insert(rec);
    return true;
}

BookStoreCaptions readBookStoreConfig() {
    BookStoreCaptions captions;
    dbCursor<BookStoreConfig> c;
    if (c.select() > 0) {
        captions.publisher = c->publisher;
        captions.author = c->author;
        captions.holdBarcode = c->holdBarcode;
        captions.stored = true;
    }
    return captions;
}

bool writeBookStoreConfig(const std::string& publisher, const std::string& author, bool holdBarcode) {
    dbCursor<BookStoreConfig> c(dbCursorForUpdate);
    if (c.select() == 0) return false;
    c->holdBarcode = holdBarcode;
    c->publisher = publisher;
    c->author = author;
    c.update();
    return true;
}
