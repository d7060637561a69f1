#include "settings/Clearing.h"

#include "data/Cursors.h"
#include "data/Records.h"

dbQueryExpression stampAtMost(const char* field, const double& stamp) {
    dbQueryExpression e;
    e.text(std::string(field) + ".stamp<=").realRef(stamp);
    return e;
}

double endOfDay(double dayStamp) {
    kavorTDateTime d(dayStamp);
    return makeDateTime(d.year(), d.month(), d.day(), 23, 59, 59).stamp;
}

namespace {

template <class T>
int countUpTo(const char* field, const double& cutOff) {
    dbQuery q;
    q = stampAtMost(field, cutOff);
    dbCursor<T> c;
    return c.select(q);
}

template <class T>
int countAll() {
    dbCursor<T> c;
    return c.select();
}

template <class T>
void removeUpTo(const char* field, const double& cutOff) {
    dbQuery q;
    q = stampAtMost(field, cutOff);
    dbCursor<T> c(dbCursorForUpdate);
    if (c.select(q) > 0) c.removeAllSelected();
}

template <class T>
void removeAll() {
    dbCursor<T> c(dbCursorForUpdate);
    if (c.select() > 0) c.removeAllSelected();
}

}  // namespace

ClearCounts countClearable(double dayStamp) {
    double cutOff = endOfDay(dayStamp);
    ClearCounts n;
    n.removeLend = countUpTo<LendHistory>("lendDate", cutOff);
    n.remainLend = countAll<LendHistory>() - n.removeLend;
    n.removeSale = countUpTo<Sale>("transDate", cutOff) + countUpTo<Purchase>("transDate", cutOff);
    n.remainSale = countAll<Sale>() + countAll<Purchase>() - n.removeSale;
    n.removeCoupon = countUpTo<Coupon>("transDate", cutOff);
    n.remainCoupon = countAll<Coupon>() - n.removeCoupon;
    return n;
}

void clearUpTo(double dayStamp) {
    double cutOff = endOfDay(dayStamp);
    removeUpTo<LendHistory>("lendDate", cutOff);
    removeUpTo<Sale>("transDate", cutOff);
    removeUpTo<Purchase>("transDate", cutOff);
    removeUpTo<Coupon>("transDate", cutOff);
}

int countRemovedCopies() {
    dbCursor<Book> c;
    return c.select("removed=true");
}

void clearRemovedCopies() {
    dbCursor<Book> books(dbCursorForUpdate);
    if (books.select("removed=true") > 0) books.removeAllSelected();
    dbCursor<SubItem> issues(dbCursorForUpdate);
    if (issues.select("length(books)=0") > 0) issues.removeAllSelected();
}

void clearAllButCatalogue() {
    removeAll<LendHistory>();
    removeAll<Sale>();
    removeAll<Purchase>();
    removeAll<Coupon>();
    removeAll<Lend>();
    removeAll<Member>();
    removeAll<SaleItem>();
}
