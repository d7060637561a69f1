#include "support/ShopDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <utility>
#include <vector>

using Cursors = ShopDatabaseTest;

namespace {
void addMembers(int n, int startId = 1) {
    for (int i = 0; i < n; ++i) {
        Member m;
        m.id = startId + i;
        m.name = "M" + std::to_string(startId + i);
        insert(m);
    }
}
}  // namespace

TEST_F(Cursors, MoveToOnASelection) {
    addMembers(3000);
    kavorCursor<Member> c;
    ASSERT_EQ(c.select("id>0"), 3000);
    EXPECT_TRUE(c.moveTo(1500));
    EXPECT_EQ(c.getPosition(), 1500);
    EXPECT_TRUE(c.moveNext());
    EXPECT_EQ(c.getPosition(), 1501);
    EXPECT_EQ(c.at(1501)->id, 1502);
    EXPECT_FALSE(c.moveTo(3000));
    EXPECT_FALSE(c.moveTo(-1));
    EXPECT_EQ(c.at(2999)->id, 3000);
    EXPECT_EQ(c.at(3000), nullptr);
}

// A long selection walked row after row reads each record as it is stored
// when the walk reaches it, whatever was written before or on the way: in
// table order, in a text order, and over every record (""); with the values
// the select reads kept whole, and kept only for some rows (a small limit).
class LongWalks : public ShopDatabaseTest,
                  public testing::WithParamInterface<std::tuple<const char*, std::size_t>> {
protected:
    void SetUp() override {
        ShopDatabaseTest::SetUp();
        if (std::get<1>(GetParam())) formerLimit = dbKeptRows::setLimit(std::get<1>(GetParam()));
    }
    void TearDown() override {
        if (formerLimit) dbKeptRows::setLimit(formerLimit);
        ShopDatabaseTest::TearDown();
    }
    template <class C>
    int selectIn(C& c) {
        const char* condition = std::get<0>(GetParam());
        return *condition ? c.select(condition) : c.select();
    }
    std::size_t formerLimit = 0;
};

INSTANTIATE_TEST_SUITE_P(Cursors, LongWalks,
                         testing::Combine(testing::Values("id > 0", "id > 0 order by name desc", ""),
                                          testing::Values(std::size_t{0}, std::size_t{8} << 10)));

TEST_P(LongWalks, ReadEachRecordAsStoredThroughWritesOnTheWay) {
    auto adults = addMemberCategory("成人");
    for (int i = 1; i <= 2000; ++i) addMember(i, "M" + std::to_string(i), adults);
    database.commit();
    auto walk = [&](const std::function<void(int)>& onRow) {
        std::vector<std::pair<dbReference<Member>, Member>> seen;
        dbCursor<Member> c;
        if (selectIn(c) > 0) do {
                seen.emplace_back(c.currentId(), *c);
                onRow(static_cast<int>(seen.size()) - 1);
            } while (c.next());
        return seen;
    };
    // A loan linked to a member, not yet committed, before the select.
    dbReference<Member> tenth;
    {
        dbCursor<Member> m;
        ASSERT_EQ(m.select("id = 10"), 1);
        tenth = m.currentId();
    }
    LendHistory loan;
    loan.member = tenth;
    insert(loan);
    auto first = walk([](int) {});
    ASSERT_EQ(first.size(), 2000u);
    for (const auto& [ref, member] : first) ASSERT_EQ(member, record(ref)) << member.id;
    EXPECT_EQ(record(tenth).lendHistorys.length(), 1);

    auto second = walk([&](int row) {
        if (row != 1000) return;
        dbCursor<Member> writer(dbCursorForUpdate);
        writer.at(first[1500].first);
        writer->address = "搬了";
        writer.update();
        LendHistory loan;
        loan.member = first[1800].first;
        insert(loan);
        dbCursor<Member> gone(dbCursorForUpdate);
        gone.at(first[1900].first);
        gone.remove();
    });
    ASSERT_EQ(second.size(), 1999u);
    EXPECT_EQ(second[1500].second.address, "搬了");
    EXPECT_EQ(second[1800].second.lendHistorys.length(), 1);
    EXPECT_EQ(second[1900].first, first[1901].first);  // the removed one is passed over
    for (const auto& [ref, member] : second) ASSERT_EQ(member, record(ref)) << member.id;

    // Runs of rows broken by jumps, forward and back, read the rows asked for.
    kavorCursor<Member> c;
    ASSERT_EQ(selectIn(c), 1999);
    std::vector<int> rows;
    for (int i = 0; i < 600; ++i) rows.push_back(i);
    for (int i = 1200; i < 1999; ++i) rows.push_back(i);
    for (int i = 600; i < 1200; ++i) rows.push_back(i);
    for (int i = 1998; i >= 1900; --i) rows.push_back(i);
    for (int row : rows) {
        Member* m = c.at(row);
        ASSERT_NE(m, nullptr) << row;
        ASSERT_EQ(c.currentId(), second[static_cast<std::size_t>(row)].first) << row;
        ASSERT_EQ(*m, second[static_cast<std::size_t>(row)].second) << row;
    }
}

TEST_F(Cursors, MoveToOverAllRecordsStepsFromWhereItStands) {
    addMembers(10);
    kavorCursor<Member> c;
    ASSERT_EQ(c.select(), 10);
    EXPECT_EQ(c.at(4)->id, 5);
    EXPECT_EQ(c.at(2)->id, 3);
    EXPECT_FALSE(c.moveTo(10));
    EXPECT_EQ(c.getPosition(), 9);  // left on the last row
    EXPECT_EQ(c.currentId().getOid(), c.at(9) ? c.currentId().getOid() : 0u);
    EXPECT_FALSE(c.moveTo(-1));
}

TEST_F(Cursors, LocateAndItsPosition) {
    addMembers(5);
    dbCursor<Member> byId;
    byId.select("id=4");
    auto four = byId.currentId();
    Member m;
    m.id = 99;
    auto outside = insert(m);

    kavorCursor<Member> sel;
    sel.select("id<=5");
    ASSERT_NE(sel.locate(four), nullptr);
    EXPECT_EQ(sel.getPosition(), 3);
    EXPECT_EQ(sel->id, 4);
    EXPECT_EQ(sel.locate(outside), nullptr);
    EXPECT_EQ(sel.getPosition(), -1);
    EXPECT_TRUE(sel.moveTo(2));  // a selection moves by row

    kavorCursor<Member> all;
    all.select();
    EXPECT_EQ(all.locate(dbReference<Member>(12345)), nullptr);
    EXPECT_EQ(all.getPosition(), -1);
    EXPECT_FALSE(all.moveTo(2));  // over all records it fails until moved to an end
    EXPECT_FALSE(all.moveTo(2));
    EXPECT_TRUE(all.moveFirst());
    EXPECT_TRUE(all.moveTo(2));

    kavorCursor<Member> none;
    none.select("id=1000");
    EXPECT_EQ(none.locate(four), nullptr);
    EXPECT_EQ(none.getPosition(), 0);
    EXPECT_FALSE(none.moveLast());
    EXPECT_EQ(none.getPosition(), -1);
    EXPECT_FALSE(none.moveFirst());
    EXPECT_EQ(none.getPosition(), 0);
}

TEST_F(Cursors, AtByReferenceAndRemovedRecords) {
    addMembers(3);
    dbCursor<Member> find(dbCursorForUpdate);
    find.select("id=2");
    auto two = find.currentId();
    find.remove();

    kavorCursor<Member> k;
    k.select();
    EXPECT_EQ(k.at(dbReference<Member>()), nullptr);
    EXPECT_EQ(k.at(two), nullptr);
    dbCursor<Member> d;
    EXPECT_THROW(d.at(dbReference<Member>()), dbException);
    EXPECT_THROW(d.at(two), dbException);
    try {
        d.at(two);
    } catch (const dbException& e) {
        EXPECT_EQ(e.getErrCode(), 0);
    }

    // After at(ref) the cursor's only row is that record.
    d.select("id=1");
    auto one = d.currentId();
    k.select();
    ASSERT_NE(k.at(one), nullptr);
    EXPECT_EQ(k.getNumberOfRecords(), 1);
}

TEST_F(Cursors, CommitAndRollbackResetCursors) {
    addMembers(3);
    kavorCursor<Member> k;
    dbCursor<Member> d;
    k.select();
    d.select();
    k.moveTo(1);
    database.commit();
    EXPECT_EQ(k.at(0), nullptr);
    EXPECT_EQ(k.get(), nullptr);
    EXPECT_EQ(d.get(), nullptr);
    EXPECT_THROW((void)d->id, dbException);
    EXPECT_EQ(k.getPosition(), 1);  // the position is kept
    d.select();
    database.rollback();
    EXPECT_EQ(d.getNumberOfRecords(), 0);
}

TEST_F(Cursors, DbCursorWalkAndRemoveKeepsANeighbour) {
    addMembers(3);
    dbCursor<Member> c(dbCursorForUpdate);
    ASSERT_EQ(c.select("order by id desc"), 3);
    EXPECT_EQ(c->id, 3);
    EXPECT_EQ(c.next()->id, 2);
    EXPECT_EQ(c.next()->id, 1);
    EXPECT_EQ(c.next(), nullptr);
    EXPECT_EQ(c->id, 1);  // stays on the last row
    c.remove();           // at the end: stands on the row before
    EXPECT_EQ(c->id, 2);
    EXPECT_EQ(c.getNumberOfRecords(), 2);
    dbCursor<Member> view;
    view.select();
    EXPECT_THROW(view.update(), dbException);
    c.removeAllSelected();
    EXPECT_EQ(count<Member>(), 0);
}

TEST_F(Cursors, OidIndex) {
    addMembers(50);
    kavorCursor<Member> c;
    EXPECT_EQ(c.select("id>100"), 0);
    EXPECT_FALSE(c.buildOidIndex());
    EXPECT_EQ(c.findOidPosition(1), -1);
    c.select("order by id desc");
    ASSERT_TRUE(c.buildOidIndex());
    std::vector<oid_t> ids;
    for (int i = 0; i < 50; ++i) ids.push_back(c.at(i) ? c.currentId().getOid() : 0);
    std::sort(ids.begin(), ids.end());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(c.findOidPosition(ids[static_cast<std::size_t>(i)]), i);
    EXPECT_EQ(c.findOidPosition(999999), -1);
}

TEST(KavorBuffer, BlocksAndReuse) {
    kavorBuffer pool;
    EXPECT_EQ(pool.add(nullptr), pool.add(""));
    EXPECT_EQ(pool.used, 0);
    std::string big(600, 'x');
    const char* a = pool.add(big.c_str());
    EXPECT_EQ(std::string(a), big);
    ASSERT_NE(pool.first->next, nullptr);
    EXPECT_EQ(pool.first->next->size, 1626);
    EXPECT_EQ(pool.current, pool.first->next);
    const char* b = pool.add("短");
    EXPECT_EQ(b, a + 601);  // same block
    pool.reset();
    EXPECT_EQ(pool.current, pool.first);
    EXPECT_STREQ(pool.add("again"), "again");
}
