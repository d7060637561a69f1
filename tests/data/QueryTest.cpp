#include "support/ShopDatabase.h"

#include <gtest/gtest.h>

using Queries = ShopDatabaseTest;

namespace {
template <class T>
std::vector<std::string> names(dbCursor<T>& c, int n) {
    std::vector<std::string> out;
    if (n == 0) return out;
    do out.push_back(c->name);
    while (c.next());
    return out;
}
}  // namespace

TEST_F(Queries, ConditionFormsOfTheProgram) {
    auto cat = addCategory("漫畫");
    auto other = addCategory("小說");
    auto mc = addMemberCategory("普通");
    auto m1 = addMember(1, "大", mc);
    auto m2 = addMember(2, "山", mc, true);
    addMember(3, "天", {});
    {
        dbCursor<Member> c(dbCursorForUpdate);
        c.at(m1);
        c->homeTel = "2345";
        c->mobile = "9999";
        c.update();
        c.at(m2);
        c->mobile = "123456";
        c.update();
    }
    auto item = addItem("火影", cat);
    auto issue = addSubItem(item, 7);
    auto book = addBook(issue, "0001");
    addBook(addSubItem(addItem("三國", other), 1), "0002");
    LendHistory h;
    h.book = book;
    h.member = m2;
    h.memberId = 2;
    h.lendDate = makeDateTime(2026, 12, 14, 9, 0, 0);
    insert(h);
    h.member = dbReference<Member>();
    h.memberId = nonMemberId;
    h.lendDate = makeDateTime(2026, 12, 13, 23, 0, 0);
    insert(h);

    dbCursor<Member> m;
    int id = 2;
    dbQuery q;
    q = "id=", id;
    EXPECT_EQ(m.select(q), 1);
    EXPECT_EQ(m->name, "山");
    id = 3;  // a bound variable is read when the query runs
    EXPECT_EQ(m.select(q), 1);
    EXPECT_EQ(m->name, "天");

    std::string pattern = "%23%";
    q = "bad=false and (homeTel like", pattern, "or mobile like", pattern, ")";
    EXPECT_EQ(m.select(q), 1);
    EXPECT_EQ(m->id, 1);

    q = "category=", mc, "order by name";
    EXPECT_EQ(m.select(q), 2);
    EXPECT_EQ(names(m, 2), (std::vector<std::string>{"大", "山"}));  // CP950 order
    EXPECT_EQ(m.select("category=null"), 1);
    EXPECT_EQ(m.select("category.name='普通' and bad=true"), 1);
    EXPECT_EQ(m.select("order by name desc"), 3);
    EXPECT_EQ(names(m, 3), (std::vector<std::string>{"天", "山", "大"}));

    dbCursor<Book> b;
    std::string catName = "漫畫";
    q = "subItem.item.category.name=", catName;
    EXPECT_EQ(b.select(q), 1);
    EXPECT_EQ(b->barcode, "0001");
    EXPECT_EQ(b.select("removed=false and barcode='0002'"), 1);

    dbCursor<LendHistory> lh;
    q = "book.subItem.item.category.name=", catName, "order by memberId";
    ASSERT_EQ(lh.select(q), 2);
    EXPECT_EQ(lh->memberId, 2);  // non-members last
    q = "member!=null and member.id=", 2;
    EXPECT_EQ(lh.select(q), 1);
    EXPECT_EQ(lh.select("member=null"), 1);
    q = "member=", m2;
    EXPECT_EQ(lh.select(q), 1);

    kavorTDateTime from = makeDateTime(2026, 12, 14, 0, 0, 0);
    kavorTDateTime till = makeDateTime(2026, 12, 14, 23, 59, 59);
    q = kavorTDateTime::between("lendDate", from, till);
    EXPECT_EQ(lh.select(q), 1);
    from = makeDateTime(2026, 12, 13, 0, 0, 0);  // read when it runs
    EXPECT_EQ(lh.select(q), 2);
    q = "book=", book, "order by", kavorTDateTime::descent("lendDate");
    ASSERT_EQ(lh.select(q), 2);
    EXPECT_EQ(lh->memberId, 2);
    q = "lendDate.stamp <", makeDateTime(2026, 12, 14, 0, 0, 0).stamp;
    EXPECT_EQ(lh.select(q), 1);
    EXPECT_EQ(lh.select("lendDate.year = 2026 and lendDate.day = 13"), 1);

    dbCursor<SubItem> s;
    EXPECT_EQ(s.select("length(books)=0"), 0);
    EXPECT_EQ(s.select("length(books)=1 order by no desc"), 2);
    EXPECT_EQ(s->no, 7);
}

TEST_F(Queries, TextOrderTiesKeepTableOrder) {
    for (const char* n : {"天", "大", "山", "大", "A"}) addItem(n);
    dbCursor<Item> c;
    ASSERT_EQ(c.select("order by name"), 5);
    std::vector<std::string> got = names(c, 5);
    EXPECT_EQ(got, (std::vector<std::string>{"A", "大", "大", "山", "天"}));
    c.select("name='大'");
    oid_t first = c.currentId().getOid();
    c.next();
    EXPECT_LT(first, c.currentId().getOid());
}

namespace {
// The records of T one step at a time through a field's order, forward and
// back, against the ordered selection.
template <class T>
std::vector<oid_t> steppedMatchingTheSelection(const char* field) {
    kavorCursor<T> c;
    const int n = c.select((std::string("order by ") + field).c_str());
    std::vector<oid_t> ordered;
    if (n > 0) do ordered.push_back(c.currentId().getOid());
        while (c.moveNext());
    EXPECT_EQ(static_cast<int>(ordered.size()), n);
    std::vector<oid_t> forward, backward;
    for (auto r = dbEndOfOrder<T>(field, false); !r.isNull(); r = dbBesideInOrder(field, r, true))
        forward.push_back(r.getOid());
    for (auto r = dbEndOfOrder<T>(field, true); !r.isNull(); r = dbBesideInOrder(field, r, false))
        backward.insert(backward.begin(), r.getOid());
    EXPECT_EQ(forward, ordered) << field;
    EXPECT_EQ(backward, ordered) << field;
    return ordered;
}
}  // namespace

TEST_F(Queries, SteppingThroughAnOrderMatchesTheOrderedSelection) {
    // Ties, an ASCII name, and a character CP950 lacks (it sorts as '?').
    for (const char* n : {"天", "大", "山", "大", "A", "😀", "?", "大"}) addItem(n);
    std::vector<oid_t> ordered = steppedMatchingTheSelection<Item>("name");
    ASSERT_EQ(ordered.size(), 8u);

    // An indexed number, ties and a negative one among them.
    auto adults = addMemberCategory("成人");
    for (int id : {5, 3, 9, 3, -1, 12, 3}) addMember(id, "M", adults);
    EXPECT_EQ(steppedMatchingTheSelection<Member>("id").size(), 7u);

    // A removed record has no neighbours.
    dbCursor<Item> gone(dbCursorForUpdate);
    gone.at(dbReference<Item>(ordered[3]));
    gone.remove();
    EXPECT_TRUE(dbBesideInOrder("name", dbReference<Item>(ordered[3]), true).isNull());
}

TEST_F(Queries, CountingMatchesTheSelection) {
    auto comics = addCategory("漫畫");
    auto novels = addCategory("小說");
    auto one = addItem("火影", comics);
    addBook(addSubItem(one, 1), "0001");
    addBook(addSubItem(one, 2), "0002");
    addBook(addSubItem(addItem("三國", novels), 1), "0003");
    addSubItem(addItem("空", comics), 1);
    dbQuery q;
    q = "subItem.item.category=", comics;
    dbCursor<Book> b;
    EXPECT_EQ(dbCount<Book>(q), 2);
    EXPECT_EQ(b.select(q), 2);
    EXPECT_EQ(dbCount<Book>("subItem.item.category.name='小說'"), 1);
    EXPECT_EQ(dbCount<Book>("no order"), -1);  // does not compile

    q = "item.category=", comics;
    EXPECT_EQ(dbSumOfLengths<SubItem>("books", q), 2);
    q = "item.category=", novels;
    EXPECT_EQ(dbSumOfLengths<SubItem>("books", q), 1);
    EXPECT_EQ(dbSumOfLengths<SubItem>("books", "no order"), -1);
}

TEST_F(Queries, BetweenAndNotBetweenOnTextsFollowTheCp950Order) {
    // CP950 puts 山 before 天; their UTF-8 bytes put it after.
    for (const char* n : {"A", "大", "天", "山"}) addItem(n);
    dbCursor<Item> c;
    EXPECT_EQ(names(c, c.select("name between '大' and '山' order by name")), (std::vector<std::string>{"大", "山"}));
    EXPECT_EQ(names(c, c.select("name not between '大' and '山' order by name")), (std::vector<std::string>{"A", "天"}));
    EXPECT_EQ(names(c, c.select("not name between '大' and '山' order by name")), (std::vector<std::string>{"A", "天"}));
}

TEST_F(Queries, LikeIsCaseSensitiveAndUserTextStaysAValue) {
    addItem("Abc");
    addItem("abc");
    addItem("x' or '1'='1");
    dbCursor<Item> c;
    dbQuery q;
    std::string p = "a%";
    q = "name like", p;
    EXPECT_EQ(c.select(q), 1);
    EXPECT_EQ(c->name, "abc");
    std::string evil = "x' or '1'='1";
    q = "name=", evil;
    EXPECT_EQ(c.select(q), 1);
    EXPECT_EQ(c.select("name='x'' or ''1''=''1'"), 1);
}

TEST_F(Queries, TypedTextMadeLiteralMatchesOnlyItself) {
    for (const char* n : {"50%", "500", "a_b", "axb", "c\\d", "c\\\\d", "cd"}) addItem(n);
    dbCursor<Item> c;
    dbQuery q;
    struct Case {
        std::string typed;
        std::vector<std::string> exact, containing;
    } cases[] = {
        {"50%", {"50%"}, {"50%"}},
        {"%", {}, {"50%"}},
        {"a_b", {"a_b"}, {"a_b"}},
        {"_", {}, {"a_b"}},
        {"c\\d", {"c\\d"}, {"c\\d"}},
        {"\\", {}, {"c\\d", "c\\\\d"}},
        {"", {}, {"50%", "500", "a_b", "axb", "c\\d", "c\\\\d", "cd"}},
    };
    for (const auto& k : cases) {
        std::string exact = dbLikeLiteral(k.typed), containing = dbLikeContaining(k.typed);
        q = "name like", exact;
        EXPECT_EQ(names(c, c.select(q)), k.exact) << k.typed;
        q = "name like", containing;
        EXPECT_EQ(names(c, c.select(q)), k.containing) << k.typed;
    }
    // Patterns written with wildcards, and an escape of one's own, still work.
    EXPECT_EQ(names(c, c.select("name like 'a_b'")), (std::vector<std::string>{"a_b", "axb"}));
    EXPECT_EQ(names(c, c.select("name like '50!%' escape '!'")), (std::vector<std::string>{"50%"}));
}

TEST_F(Queries, AConditionThatSpellsABoundValueIsNotTakenForOne) {
    addItem("A");
    dbCursor<Item> c;
    dbQuery bound;
    bound = "name=", std::string("A");
    EXPECT_EQ(c.select(bound), 1);
    // Reads like the query above with its value shown as "?s"; it must be
    // compiled on its own (and fail), not run as the other.
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.select("name=  ?s"), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Query error"), std::string::npos);
    EXPECT_EQ(c.select(bound), 1);
}

TEST_F(Queries, ABadConditionSelectsNothingAndSaysWhy) {
    addItem("A");
    dbCursor<Item> c;
    for (const char* bad : {"nosuch=1", "name=", "name=1", "name like 3", "(name='A'", "order name", "name='A' junk"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.select(bad), 0) << bad;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Query error"), std::string::npos) << bad << ": " << err;
    }
    EXPECT_EQ(c.select("name='A'"), 1);
}
