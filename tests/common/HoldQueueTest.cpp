#include "common/HoldQueue.h"

#include "support/ShopDatabase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
class HoldQueueTest : public ShopDatabaseTest {
protected:
    void SetUp() override {
        ShopDatabaseTest::SetUp();
        issue = addSubItem(addItem("海賊王"), 5);
        other = addSubItem(addItem("龍珠"), 1);
        for (int i = 1; i <= 4; ++i) members.push_back(addMember(i, "會員" + std::to_string(i)));
    }
    // (member id, position) of the issue's holds in list order.
    std::vector<std::pair<int, int>> queue(dbReference<SubItem> s) {
        std::vector<std::pair<int, int>> out;
        dbCursor<SubItem> c;
        dbCursor<Hold> h;
        dbCursor<Member> m;
        for (const auto& ref : c.at(s)->holds) {
            h.at(ref);
            out.emplace_back(m.at(h->member)->id, h->position);
        }
        return out;
    }
    dbReference<Hold> queueHead(dbReference<SubItem> s) {
        dbCursor<SubItem> c;
        return c.at(s)->holds[0];
    }
    dbReference<SubItem> issue, other;
    std::vector<dbReference<Member>> members;
};
}  // namespace

TEST_F(HoldQueueTest, AppendGoesToTheEndDatedToday) {
    auto first = appendHold(members[0], issue);
    appendHold(members[1], issue);
    appendHold(members[2], other);
    appendHold(members[3], issue);
    EXPECT_EQ(queue(issue), (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {4, 3}}));
    EXPECT_EQ(queue(other), (std::vector<std::pair<int, int>>{{3, 1}}));
    dbCursor<Hold> h;
    EXPECT_EQ(h.at(first)->holdDate, kavorTDateTime::today());
    EXPECT_EQ(h->holdDate.hour(), 0);
}

// A PC clock set back (a flat battery) reads earlier than the holds placed
// before: the lists would show the later hold as the older one.
TEST_F(HoldQueueTest, AHoldIsNeverDatedBeforeTheOneAheadOfIt) {
    for (const ClockSetBack& c : clockSetBack) {
        SCOPED_TRACE(c.what);
        auto queued = addSubItem(addItem(c.what), 1);
        auto empty = addSubItem(addItem(std::string(c.what) + " 2"), 1);
        setClock(2026, 12, 14);
        auto ahead = appendHold(members[0], queued);
        setClock(c.year, c.month, c.day);
        auto later = appendHold(members[1], queued);
        auto first = appendHold(members[1], empty);
        EXPECT_EQ(record(later).holdDate, record(ahead).holdDate);
        EXPECT_EQ(record(later).position, 2);
        // With nobody ahead the clock's day stands.
        EXPECT_EQ(record(first).holdDate, makeDateTime(c.year, c.month, c.day, 0, 0, 0));
    }
}

TEST_F(HoldQueueTest, RemoveClosesTheGapOfItsIssueOnly) {
    std::vector<dbReference<Hold>> holds;
    for (auto& m : members) holds.push_back(appendHold(m, issue));
    appendHold(members[0], other);
    appendHold(members[1], other);

    removeHold(holds[1]);  // position 2 of 1..4
    EXPECT_EQ(queue(issue), (std::vector<std::pair<int, int>>{{1, 1}, {3, 2}, {4, 3}}));
    EXPECT_EQ(queue(other), (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}));

    removeHold(holds[3]);  // the end: nobody moves
    EXPECT_EQ(queue(issue), (std::vector<std::pair<int, int>>{{1, 1}, {3, 2}}));

    // After a removal the next append still takes the end.
    appendHold(members[1], issue);
    EXPECT_EQ(queue(issue), (std::vector<std::pair<int, int>>{{1, 1}, {3, 2}, {2, 3}}));

    removeHold(holds[1]);  // already gone: nothing
    removeHold({});
    EXPECT_EQ(count<Hold>(), 5);
}

TEST_F(HoldQueueTest, MoveExchangesPlacesWithTheNeighbourAndStopsAtBothEnds) {
    std::vector<dbReference<Hold>> holds;
    for (int i = 0; i < 3; ++i) holds.push_back(appendHold(members[i], issue));
    appendHold(members[3], other);

    EXPECT_TRUE(moveHold(holds[1], HoldMove::TowardsHead));
    EXPECT_EQ(queue(issue), (std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {3, 3}}));
    EXPECT_TRUE(moveHold(holds[1], HoldMove::TowardsEnd));
    EXPECT_TRUE(moveHold(holds[1], HoldMove::TowardsEnd));
    EXPECT_EQ(queue(issue), (std::vector<std::pair<int, int>>{{1, 1}, {2, 3}, {3, 2}}));

    // The head cannot move up, the end cannot move down; nothing is written.
    EXPECT_FALSE(moveHold(holds[0], HoldMove::TowardsHead));
    EXPECT_FALSE(moveHold(holds[1], HoldMove::TowardsEnd));
    EXPECT_EQ(queue(issue), (std::vector<std::pair<int, int>>{{1, 1}, {2, 3}, {3, 2}}));
    EXPECT_EQ(queue(other), (std::vector<std::pair<int, int>>{{4, 1}}));

    // A queue of one, and a hold that is gone.
    EXPECT_FALSE(moveHold(queueHead(other), HoldMove::TowardsEnd));
    removeHold(holds[2]);
    EXPECT_FALSE(moveHold(holds[2], HoldMove::TowardsHead));
    EXPECT_FALSE(moveHold({}, HoldMove::TowardsHead));
}
