// A selection's records read while walking it are bit for bit the records
// fetched one by one, for every kind of field and its edge values, and a
// walk after a failed handler reads what the handler's undo left.
#include "platform/db/Cursor.h"
#include "platform/db/EventGuard.h"
#include "StampField.h"
#include "support/ShopFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Sample {
    static constexpr const char* dbTableName = "Sample";
    int1 tiny = 0;
    int2 small = 0;
    int4 whole = 0;
    bool flag = false;
    real4 single = 0;
    real8 twice = 0;
    Stamp when;
    std::string text;
    dbReference<Sample> other;
    dbArray<dbReference<Sample>> others;
    dbArray<int1> bytes;
    static void describe(dbFields<Sample>& f) {
        f.field("tiny", &Sample::tiny);
        f.field("small", &Sample::small);
        f.field("whole", &Sample::whole, INDEXED);
        f.field("flag", &Sample::flag);
        f.field("single", &Sample::single);
        f.field("twice", &Sample::twice);
        f.field("when", &Sample::when);
        f.field("text", &Sample::text);
        f.field("other", &Sample::other);
        f.field("others", &Sample::others);
        f.field("bytes", &Sample::bytes);
    }
};

template <class R>
bool sameBits(R a, R b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Field by field; reals by their bits (-0.0 is not 0.0 here).
::testing::AssertionResult sameSample(const Sample& a, const Sample& b) {
    if (a.tiny != b.tiny || a.small != b.small || a.whole != b.whole || a.flag != b.flag)
        return ::testing::AssertionFailure() << "integers differ at " << a.whole;
    if (!sameBits(a.single, b.single) || !sameBits(a.twice, b.twice) || !sameBits(a.when.stamp, b.when.stamp))
        return ::testing::AssertionFailure() << "reals differ at " << a.whole << ": " << a.twice << " / " << b.twice;
    if (a.text != b.text || a.other != b.other || !(a.others == b.others) || !(a.bytes == b.bytes))
        return ::testing::AssertionFailure() << "texts or arrays differ at " << a.whole;
    return ::testing::AssertionSuccess();
}

}  // namespace

using SelectionRead = ShopFolderTest;

TEST_F(SelectionRead, WalkedRecordsAreTheFetchedOnesForEveryKindOfField) {
    dbDatabase db;
    db.registerTable(dbTableOf<Sample>());
    ASSERT_TRUE(db.open("Kavor"));
    const double reals[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.1,
                            30.0,
                            45000.25,
                            -123456789012.0,
                            4503599627370495.0,
                            9007199254740993.0,
                            1e300,
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::denorm_min()};
    const std::string texts[] = {"", "a", "中文的名字", std::string(3000, 'x'), std::string("nul\0in", 6)};
    std::vector<std::vector<int1>> byteRows = {{}, {0}, {-128, 127, 0, -1}, std::vector<int1>(600, 7)};
    const int n = 300;
    std::vector<dbReference<Sample>> refs;
    for (int i = 0; i < n; ++i) {
        Sample s;
        s.tiny = static_cast<int1>(i % 2 ? -128 : 127);
        s.small = static_cast<int2>(i % 3 ? -32768 : 32767);
        s.whole = i % 7 == 0 ? std::numeric_limits<int4>::min() + i : i;
        s.flag = i % 2 == 0;
        s.single = static_cast<float>(reals[i % std::size(reals)]);
        s.twice = reals[(i + 3) % std::size(reals)];
        s.when.stamp = reals[(i + 5) % std::size(reals)];
        s.text = texts[i % std::size(texts)] + std::to_string(i % 11);
        s.other = dbReference<Sample>(i % 5 ? static_cast<oid_t>(i) : 0xFFFFFFFFu);
        for (int k = 0; k < i % 4; ++k) s.others.append(dbReference<Sample>(static_cast<oid_t>(1000 + i * k)));
        s.bytes = dbArray<int1>(byteRows[static_cast<std::size_t>(i) % byteRows.size()]);
        refs.push_back(insert(s, &db));
    }
    dbCursor<Sample> fetch(&db);
    for (const char* condition : {"", "whole < 250", "order by text desc", "flag = true order by twice"}) {
        SCOPED_TRACE(condition);
        dbCursor<Sample> c(&db);
        const int selected = *condition ? c.select(condition) : c.select();
        ASSERT_GT(selected, 0);
        int rows = 0;
        do {
            ++rows;
            ASSERT_TRUE(sameSample(*c, *fetch.at(c.currentId())));
        } while (c.next());
        EXPECT_EQ(rows, selected);
    }
}

TEST_F(SelectionRead, AWalkAfterAFailedHandlerReadsWhatItsUndoLeft) {
    dbDatabase db;
    db.registerTable(dbTableOf<Sample>());
    ASSERT_TRUE(db.open("Kavor"));
    for (int i = 0; i < 3; ++i) {
        Sample s;
        s.whole = i;
        s.text = "before";
        insert(s, &db);
    }
    db.commit();
    dbCursor<Sample> c(&db);
    try {
        dbEventScope handler;
        dbCursor<Sample> writer(&db, dbCursorForUpdate);
        ASSERT_EQ(writer.select("whole = 1"), 1);
        writer->text = "during";
        writer.update();
        ASSERT_EQ(c.select(), 3);  // reads the handler's write
        throw std::runtime_error("the handler fails");
    } catch (const std::runtime_error&) {
    }
    ASSERT_EQ(c.getNumberOfRecords(), 3);
    std::vector<std::string> seen;
    for (Sample* s = c.first(); s; s = c.next()) seen.push_back(s->text);
    EXPECT_EQ(seen, (std::vector<std::string>{"before", "before", "before"}));
}
