#pragma once
// A copy taken back, written directly against SQLite with every statement
// prepared once: the copy by barcode, its loan, issue, series and category
// (the fine and hold rules read them), the borrower's deposit duty; the Lend
// removed and a LendHistory inserted, the copy unlinked, both history arrays
// and the member's loans kept in step by hand; then the member's loans that
// are still out read again for the list the counter shows.
#include "BenchShop.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

class DirectReturn {
public:
    explicit DirectReturn(const std::string& file) : direct(file) {
        book = prepare("SELECT oid, lend, subItem, enterDate FROM Book WHERE barcode=?");
        lend = prepare(
            "SELECT lendDate, returnDate, price, deposit, book, member, memberId, coupon, gift FROM Lend WHERE oid=?");
        subItem = prepare("SELECT no, item, holds FROM SubItem WHERE oid=?");
        item = prepare("SELECT name, category FROM Item WHERE oid=?");
        category = prepare(
            "SELECT name, newDay, useNewSetup, punish, punishCoupon, newPunish, newPunishCoupon FROM Category "
            "WHERE oid=?");
        member = prepare("SELECT needDeposit, coupon FROM Member WHERE oid=?");
        insertHistory = prepare(
            "INSERT INTO LendHistory(oid, lendDate, returnDate, price, punish, book, member, deposit, memberId, "
            "coupon, punishCoupon, gift) VALUES(?,?,?,?,0,?,?,?,?,?,0,?)");
        removeLend = prepare("DELETE FROM Lend WHERE oid=?");
        unlinkBook = prepare("UPDATE Book SET lend=0 WHERE oid=?");
        appendBookHistory = direct.appendStatement("Book", "lendHistorys");
        appendMemberHistory = direct.appendStatement("Member", "lendHistorys");
        readLends = prepare("SELECT lends FROM Member WHERE oid=?");
        writeLends = prepare("UPDATE Member SET lends=? WHERE oid=?");
        loanRow = prepare(
            "SELECT l.lendDate, l.returnDate, s.no, s.holds, i.name, c.name, c.newDay, b.enterDate FROM Lend l "
            "JOIN Book b ON b.oid=l.book JOIN SubItem s ON s.oid=b.subItem JOIN Item i ON i.oid=s.item "
            "JOIN Category c ON c.oid=i.category WHERE l.oid=?");
        storeOid = prepare("UPDATE _kavor SET value=? WHERE key='nextOid'");
        sqlite3_stmt* s = prepare("SELECT value FROM _kavor WHERE key='nextOid'");
        if (sqlite3_step(s) == SQLITE_ROW) nextOid = sqlite3_column_int64(s, 0);
        sqlite3_reset(s);
    }
    DirectReturn(const DirectReturn&) = delete;
    DirectReturn& operator=(const DirectReturn&) = delete;

    void begin() { direct.exec("BEGIN"); }
    void commit() {
        sqlite3_bind_int64(storeOid, 1, nextOid);
        sqlite3_step(storeOid);
        sqlite3_reset(storeOid);
        direct.exec("COMMIT");
    }

    // One copy back; false when the barcode is unknown or the copy not lent.
    bool takeBack(const std::string& barcode, double now) {
        sqlite3_bind_text(book, 1, barcode.c_str(), static_cast<int>(barcode.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(book) != SQLITE_ROW) return done(book, false);
        const long long bookOid = sqlite3_column_int64(book, 0);
        const long long lendOid = sqlite3_column_int64(book, 1);
        const long long subOid = sqlite3_column_int64(book, 2);
        sqlite3_reset(book);
        if (lendOid == 0) return false;

        sqlite3_bind_int64(lend, 1, lendOid);
        if (sqlite3_step(lend) != SQLITE_ROW) return done(lend, false);
        const double lendDate = sqlite3_column_double(lend, 0);
        const double price = sqlite3_column_double(lend, 2);
        const double deposit = sqlite3_column_double(lend, 3);
        const long long memberOid = sqlite3_column_int64(lend, 5);
        const int memberId = sqlite3_column_int(lend, 6);
        const double coupon = sqlite3_column_double(lend, 7);
        const double gift = sqlite3_column_double(lend, 8);
        sqlite3_reset(lend);

        sqlite3_bind_int64(subItem, 1, subOid);
        sqlite3_step(subItem);
        const long long itemOid = sqlite3_column_int64(subItem, 1);
        sqlite3_reset(subItem);
        sqlite3_bind_int64(item, 1, itemOid);
        sqlite3_step(item);
        const long long catOid = sqlite3_column_int64(item, 1);
        sqlite3_reset(item);
        sqlite3_bind_int64(category, 1, catOid);
        sqlite3_step(category);
        sqlite3_reset(category);
        if (memberOid != 0) {
            sqlite3_bind_int64(member, 1, memberOid);
            sqlite3_step(member);
            sqlite3_reset(member);
        }

        const long long historyOid = nextOid++;
        sqlite3_stmt* h = insertHistory;
        sqlite3_bind_int64(h, 1, historyOid);
        sqlite3_bind_double(h, 2, lendDate);
        sqlite3_bind_double(h, 3, now);
        sqlite3_bind_double(h, 4, price);
        sqlite3_bind_int64(h, 5, bookOid);
        sqlite3_bind_int64(h, 6, memberOid);
        sqlite3_bind_double(h, 7, deposit);
        sqlite3_bind_int(h, 8, memberId);
        sqlite3_bind_double(h, 9, coupon);
        sqlite3_bind_double(h, 10, gift);
        sqlite3_step(h);
        sqlite3_reset(h);
        one(removeLend, lendOid);
        one(unlinkBook, bookOid);
        appendDirect(appendBookHistory, bookOid, historyOid);
        if (memberOid != 0) {
            appendDirect(appendMemberHistory, memberOid, historyOid);
            std::string lends = blobOf(readLends, memberOid);
            dropId(lends, lendOid);
            sqlite3_bind_blob(writeLends, 1, lends.data(), static_cast<int>(lends.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(writeLends, 2, memberOid);
            sqlite3_step(writeLends);
            sqlite3_reset(writeLends);

            // The loans still out, as the counter lists them again.
            std::vector<oid_t> ids;
            dbColumn::decodeRefs(lends.data(), lends.size(), ids);
            for (oid_t id : ids) {
                sqlite3_bind_int64(loanRow, 1, id);
                if (sqlite3_step(loanRow) == SQLITE_ROW) sqlite3_column_text(loanRow, 4);
                sqlite3_reset(loanRow);
            }
        }
        return true;
    }

private:
    sqlite3_stmt* prepare(const char* sql) { return direct.prepare(sql); }
    static bool done(sqlite3_stmt* s, bool result) {
        sqlite3_reset(s);
        return result;
    }
    static void one(sqlite3_stmt* s, long long key) {
        sqlite3_bind_int64(s, 1, key);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    static std::string blobOf(sqlite3_stmt* read, long long owner) {
        sqlite3_bind_int64(read, 1, owner);
        std::string blob;
        if (sqlite3_step(read) == SQLITE_ROW)
            blob.assign(static_cast<const char*>(sqlite3_column_blob(read, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(read, 0)));
        sqlite3_reset(read);
        return blob;
    }
    // Ids are little-endian 32-bit, in order.
    static void dropId(std::string& blob, long long id) {
        for (std::size_t at = 0; at + 4 <= blob.size(); at += 4) {
            long long v = 0;
            for (int i = 0; i < 4; ++i) v |= static_cast<long long>(static_cast<unsigned char>(blob[at + i])) << (8 * i);
            if (v == id) {
                blob.erase(at, 4);
                return;
            }
        }
    }

    Direct direct;
    sqlite3_stmt *book, *lend, *subItem, *item, *category, *member, *insertHistory, *removeLend, *unlinkBook,
        *appendBookHistory, *appendMemberHistory, *readLends, *writeLends,
        *loanRow, *storeOid;
    long long nextOid = 1;
};
