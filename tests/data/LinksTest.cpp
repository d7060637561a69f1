#include "platform/db/EventGuard.h"
#include "support/ShopDatabase.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>

#include <stdexcept>

using Links = ShopDatabaseTest;

TEST_F(Links, InverseArraysKeepOrderThroughInsertRelinkAndRemoval) {
    auto item = addItem("火影忍者");
    auto issue1 = addSubItem(item, 1);
    auto issue2 = addSubItem(item, 2);
    auto b1 = addBook(issue1, "A1");
    auto b2 = addBook(issue1, "A2");
    auto b3 = addBook(issue1, "A3");
    auto c1 = addBook(issue2, "B1");

    dbCursor<SubItem> s;
    s.at(issue1);
    EXPECT_EQ(oids(s->books), (std::vector<oid_t>{b1.getOid(), b2.getOid(), b3.getOid()}));
    dbCursor<Item> i;
    i.at(item);
    EXPECT_EQ(oids(i->subItems), (std::vector<oid_t>{issue1.getOid(), issue2.getOid()}));

    // A copy moved to another issue goes to the end of the new array.
    dbCursor<Book> b(dbCursorForUpdate);
    b.at(b1);
    b->subItem = issue2;
    b.update();
    s.at(issue1);
    EXPECT_EQ(oids(s->books), (std::vector<oid_t>{b2.getOid(), b3.getOid()}));
    s.at(issue2);
    EXPECT_EQ(oids(s->books), (std::vector<oid_t>{c1.getOid(), b1.getOid()}));

    // Removal takes the record out of the array that holds it.
    b.at(b3);
    b.remove();
    s.at(issue1);
    EXPECT_EQ(oids(s->books), (std::vector<oid_t>{b2.getOid()}));
}

TEST_F(Links, ArrayInsertAtIndexSetsTheInverse) {
    auto cat = addCategory("A");
    RentDay d1;
    d1.min = 1;
    d1.max = 2;
    d1.category = cat;
    auto r1 = insert(d1);
    RentDay d2;
    d2.min = 5;
    d2.max = 9;
    auto r2 = insert(d2);  // not linked yet
    dbCursor<Category> c(dbCursorForUpdate);
    c.at(cat);
    ASSERT_EQ(c->rentDays.length(), 1);
    c->rentDays.insert(r2, 0);
    c.update();
    c.at(cat);
    EXPECT_EQ(oids(c->rentDays), (std::vector<oid_t>{r2.getOid(), r1.getOid()}));
    dbCursor<RentDay> r;
    r.at(r2);
    EXPECT_EQ(r->category, cat);
    EXPECT_THROW(c->rentDays[2], dbException);
}

TEST_F(Links, InsertingALinkedRecordRefetchesCursorsOnTheOwner) {
    auto mc = addMemberCategory("普通");
    auto member = addMember(1, "張三", mc);
    dbCursor<Member> m;
    m.at(member);
    EXPECT_EQ(m->lends.length(), 0);
    auto item = addItem("A");
    auto book = addBook(addSubItem(item, 1), "X1");
    Lend l;
    l.book = book;
    l.member = member;
    l.memberId = 1;
    auto lend = insert(l);
    EXPECT_EQ(oids(m->lends), (std::vector<oid_t>{lend.getOid()}));
    dbCursor<Book> b;
    EXPECT_EQ(b.at(book)->lend, lend);
}

TEST_F(Links, OwnerRemovalCascades) {
    auto mc = addMemberCategory("普通");
    auto member = addMember(1, "張三", mc);
    auto item = addItem("A");
    auto issue = addSubItem(item, 1);
    auto book = addBook(issue, "X1");
    Lend l;
    l.book = book;
    l.member = member;
    insert(l);
    LendHistory h;
    h.book = book;
    h.member = member;
    insert(h);
    Hold hold;
    hold.subItem = issue;
    hold.member = member;
    hold.position = 1;
    insert(hold);
    Request rq;
    rq.item = item;
    rq.member = member;
    insert(rq);
    Coupon cp;
    cp.member = member;
    insert(cp);
    database.commit();

    // Removing the series takes issues, copies, lendings, history, holds and requests.
    dbCursor<Item> i(dbCursorForUpdate);
    i.at(item);
    i.remove();
    EXPECT_EQ(count<SubItem>(), 0);
    EXPECT_EQ(count<Book>(), 0);
    EXPECT_EQ(count<Lend>(), 0);
    EXPECT_EQ(count<LendHistory>(), 0);
    EXPECT_EQ(count<Hold>(), 0);
    EXPECT_EQ(count<Request>(), 0);
    dbCursor<Member> m;
    m.at(member);
    EXPECT_EQ(m->lends.length(), 0);
    EXPECT_EQ(m->lendHistorys.length(), 0);
    EXPECT_EQ(m->holds.length(), 0);
    EXPECT_EQ(m->requests.length(), 0);

    // A rollback brings everything back, arrays included.
    database.rollback();
    EXPECT_EQ(count<Book>(), 1);
    EXPECT_EQ(count<LendHistory>(), 1);
    m.at(member);
    EXPECT_EQ(m->lends.length(), 1);
    EXPECT_EQ(m->holds.length(), 1);

    // Removing the member category removes its members and what they own;
    // coupons are not linked back and stay.
    dbCursor<MemberCategory> c(dbCursorForUpdate);
    c.at(mc);
    c.remove();
    EXPECT_EQ(count<Member>(), 0);
    EXPECT_EQ(count<Lend>(), 0);
    EXPECT_EQ(count<Hold>(), 0);
    EXPECT_EQ(count<Coupon>(), 1);
    dbCursor<Book> b;
    EXPECT_TRUE(b.at(book)->lend.isNull());
    EXPECT_EQ(b->lendHistorys.length(), 0);
}

TEST_F(Links, SaleTitleAndIssuesOwnEachOther) {
    auto makeTitle = [&](int issues) {
        SaleItem t;
        t.name = "雜誌";
        auto title = insert(t);
        std::vector<dbReference<SaleSubItem>> subs;
        for (int n = 1; n <= issues; ++n) {
            SaleSubItem s;
            s.no = static_cast<int2>(n);
            s.saleItem = title;
            subs.push_back(insert(s));
        }
        return std::make_pair(title, subs);
    };
    auto [t1, s1] = makeTitle(2);
    dbCursor<SaleSubItem> s(dbCursorForUpdate);
    s.at(s1[0]);
    s.remove();
    EXPECT_EQ(count<SaleItem>(), 1);  // the other issue keeps the title
    s.at(s1[1]);
    s.remove();
    EXPECT_EQ(count<SaleItem>(), 0);  // the last issue takes it along
    auto [t2, s2] = makeTitle(3);
    dbCursor<SaleItem> t(dbCursorForUpdate);
    t.at(t2);
    t.remove();
    EXPECT_EQ(count<SaleSubItem>(), 0);
    EXPECT_EQ(count<SaleItem>(), 0);
}

TEST_F(Links, OneToOneLinkMovesItsPartner) {
    auto book = addBook(addSubItem(addItem("A"), 1), "X1");
    Lend a;
    a.book = book;
    auto la = insert(a);
    dbCursor<Lend> c(dbCursorForUpdate);
    c.at(la);
    c->book = dbReference<Book>();
    c.update();
    dbCursor<Book> b;
    EXPECT_TRUE(b.at(book)->lend.isNull());
}

// Links added to an array in a transaction are written when something reads
// the array (a fetch, a selection on its table or through a path, a statement
// of its own, a removal, the commit); a rollback or a failed handler takes
// them away with the records that made them.
TEST_F(Links, LinksAddedInATransactionAreSeenByEveryReadAndUndoneWithIt) {
    auto adults = addMemberCategory("成人");
    database.commit();
    std::vector<oid_t> members;
    auto add = [&](int id) {
        auto ref = addMember(id, "會員", adults);
        members.push_back(ref.getOid());
        return ref;
    };
    for (int id = 1; id <= 3; ++id) add(id);
    {
        dbCursor<MemberCategory> c;
        dbQuery q;
        q = "length(members) =", 3;
        EXPECT_EQ(c.select(q), 1);
    }
    add(4);
    {
        dbCursor<Member> c;
        dbQuery q;
        q = "length(category.members) =", 4;
        EXPECT_EQ(c.select(q), 4);
    }
    add(5);
    {
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(database.connection(), "SELECT length(members) / 4 FROM MemberCategory", -1, &s,
                                     nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(s, 0), 5);
        sqlite3_finalize(s);
    }
    add(6);
    EXPECT_EQ(oids(record(adults).members), members);

    // A removal while links are kept takes the removed one out of them.
    auto gone = add(7);
    add(8);
    {
        dbCursor<Member> c(dbCursorForUpdate);
        c.at(gone);
        c.remove();
    }
    members.erase(std::find(members.begin(), members.end(), gone.getOid()));
    EXPECT_EQ(oids(record(adults).members), members);

    // A failed handler takes its own links, not the ones kept before it began.
    add(9);
    try {
        dbEventScope handler;
        addMember(10, "會員", adults);
        throw std::runtime_error("handler failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(oids(record(adults).members), members);
    EXPECT_EQ(count<Member>(), 8);

    database.commit();
    add(11);
    database.rollback();
    members.pop_back();
    EXPECT_EQ(oids(record(adults).members), members);

    add(12);
    database.commit();
    EXPECT_EQ(oids(record(adults).members), members);
}
