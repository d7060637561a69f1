#include "catalogue/BookStoreConfig.h"

#include "support/ShopDatabase.h"

#include <gtest/gtest.h>

class CaptionsRecord : public ShopDatabaseTest {};

TEST_F(CaptionsRecord, InsertedOnceWithDefaultsAndKeptOverCommit) {
    EXPECT_FALSE(readBookStoreConfig().stored);
    EXPECT_TRUE(ensureBookStoreConfig());
    EXPECT_FALSE(ensureBookStoreConfig());
    database.commit();
    ASSERT_EQ(count<BookStoreConfig>(), 1);
    BookStoreCaptions c = readBookStoreConfig();
    EXPECT_TRUE(c.stored);
    EXPECT_EQ(c.publisher, "出版社:");
    EXPECT_EQ(c.author, "作者:");
    EXPECT_TRUE(c.holdBarcode);
}

TEST_F(CaptionsRecord, WriteNeedsAnExistingRecord) {
    EXPECT_FALSE(writeBookStoreConfig("雜誌社:", "編者:", false));
    EXPECT_EQ(count<BookStoreConfig>(), 0);
    ensureBookStoreConfig();
    EXPECT_TRUE(writeBookStoreConfig("雜誌社:", "編者:", false));
    database.commit();
    BookStoreCaptions c = readBookStoreConfig();
    EXPECT_EQ(c.publisher, "雜誌社:");
    EXPECT_EQ(c.author, "編者:");
    EXPECT_FALSE(c.holdBarcode);
}
