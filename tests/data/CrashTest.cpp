// A process killed while it writes what the shop writes (series, issues and
// copies linked through arrays, updates, cascading removals, the object-id
// counter) or while it makes a new data file leaves a file that the program
// opens, intact, holding exactly the transactions that committed.
#include "data/Cursors.h"
#include "data/Database.h"
#include "data/Records.h"
#include "support/ChildTest.h"
#include "support/ShopFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

std::string seriesName(int n, bool updated) { return "S" + std::to_string(n) + (updated ? "u" : ""); }

// The number of the newest series in the file (0 for none).
int newestSeries() {
    dbCursor<Item> items;
    int newest = 0;
    if (items.select() > 0) {
        do newest = std::max(newest, std::atoi(items->name.c_str() + 1));
        while (items.next());
    }
    return newest;
}

// Runs a child until it has reported `lines` lines on its standard output,
// kills it after `delay`, and returns all it wrote.
std::string killChildAfter(const std::string& test, const std::string& folder, int lines,
                           std::chrono::milliseconds delay) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    pid_t pid = spawnChildTest(test, folder, fds[1]);
    close(fds[1]);
    if (pid <= 0) {
        close(fds[0]);
        return {};
    }
    std::string out;
    char buf[4096];
    ssize_t r;
    pollfd pfd{fds[0], POLLIN, 0};
    auto reported = [&out] {
        int n = 0;
        for (std::size_t p = 0, e; (e = out.find('\n', p)) != std::string::npos; p = e + 1)
            n += out.compare(p, 1, "#") == 0;
        return n;
    };
    // A loaded machine starts the child slowly.
    while (reported() < lines && poll(&pfd, 1, 60000) > 0 && (r = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(r));
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    childExitCode(pid);
    while ((r = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(r));
    close(fds[0]);
    return out;
}

// The lines "#<a> <b>" of a child's output.
std::vector<std::pair<long long, long long>> reports(const std::string& out) {
    std::vector<std::pair<long long, long long>> got;
    for (std::size_t p = 0, e; (e = out.find('\n', p)) != std::string::npos; p = e + 1) {
        long long a = 0, b = 0;
        if (out.compare(p, 1, "#") == 0 && std::sscanf(out.c_str() + p, "#%lld %lld", &a, &b) >= 1) got.emplace_back(a, b);
    }
    return got;
}

std::string integrity(const std::string& file) {
    sqlite3* conn = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(conn, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(conn);
    return result;
}

template <class T>
int count() {
    dbCursor<T> c;
    return c.select();
}

class Crash : public ShopFolderTest {
protected:
    void TearDown() override {
        if (database.isOpen()) database.close();
        database.folder.clear();
        ShopFolderTest::TearDown();
    }
};

}  // namespace

// Transaction n adds series n with one issue and two copies, renames series
// n-1 and removes series n-2 with its issue and copies; after its commit it
// writes "#<n> <highest object id it was given>".
TEST(CrashChild, DISABLED_WriteTheShopsRecordsUntilKilled) {
    if (!enterChildFolder()) GTEST_SKIP();
    if (!database.open("Kavor")) std::_Exit(2);
    for (int n = newestSeries() + 1;; ++n) {
        Item item;
        item.name = seriesName(n, false);
        dbReference<Item> itemRef = insert(item);
        SubItem issue;
        issue.item = itemRef;
        issue.no = static_cast<int2>(n % 30000);
        dbReference<SubItem> issueRef = insert(issue);
        oid_t highest = 0;
        for (int copy = 1; copy <= 2; ++copy) {
            Book book;
            book.subItem = issueRef;
            book.barcode = "B" + std::to_string(n) + "-" + std::to_string(copy);
            highest = insert(book).getOid();
        }
        dbQuery q;
        std::string previous = seriesName(n - 1, false), older = seriesName(n - 2, true);
        q = "name=", previous;
        dbCursor<Item> update(dbCursorForUpdate);
        if (update.select(q) == 1) {
            update->name = seriesName(n - 1, true);
            update.update();
        }
        q = "name=", older;
        dbCursor<Item> removal(dbCursorForUpdate);
        if (removal.select(q) == 1) removal.remove();
        database.commit();
        std::printf("#%d %u\n", n, highest);
        std::fflush(stdout);
    }
}

TEST_F(Crash, AKilledWriterLeavesExactlyTheCommittedTransactions) {
    std::mt19937 rng(20261214);
    int lastReported = 0;
    oid_t highestReported = 0;
    for (int round = 0; round < 20; ++round) {
        // The writer commits a few transactions first, then dies at a random moment.
        std::string out = killChildAfter("CrashChild.DISABLED_WriteTheShopsRecordsUntilKilled", folder.string(), 1,
                                         std::chrono::milliseconds(rng() % 200));
        for (auto [n, oid] : reports(out)) {
            lastReported = static_cast<int>(n);
            highestReported = static_cast<oid_t>(oid);
        }
        ASSERT_GT(lastReported, 0) << "round " << round << ": " << out;

        // The program's own open plays back an interrupted commit.
        ASSERT_TRUE(database.open("Kavor")) << "round " << round;
        // One more transaction may have committed without being reported.
        int n = newestSeries();
        ASSERT_TRUE(n == lastReported || n == lastReported + 1) << "round " << round << ": stored " << n
                                                                 << ", reported " << lastReported;
        EXPECT_EQ(count<Item>(), n >= 2 ? 2 : 1) << "round " << round;
        EXPECT_EQ(count<SubItem>(), count<Item>()) << "round " << round;
        EXPECT_EQ(count<Book>(), 2 * count<Item>()) << "round " << round;
        for (int k = std::max(1, n - 1); k <= n; ++k) {
            dbCursor<Item> item;
            dbQuery q;
            q = "name=", seriesName(k, k < n);
            ASSERT_EQ(item.select(q), 1) << "round " << round << ", series " << k;
            ASSERT_EQ(item->subItems.length(), 1) << "round " << round << ", series " << k;
            dbCursor<SubItem> issue;
            issue.at(item->subItems[0]);
            EXPECT_EQ(issue->item, item.currentId());
            EXPECT_EQ(issue->no, k);
            ASSERT_EQ(issue->books.length(), 2) << "round " << round << ", series " << k;
            for (int copy = 0; copy < 2; ++copy) {
                dbCursor<Book> book;
                book.at(issue->books[copy]);
                EXPECT_EQ(book->subItem, issue.currentId());
                EXPECT_EQ(book->barcode, "B" + std::to_string(k) + "-" + std::to_string(copy + 1));
            }
        }
        // Ids handed out in committed transactions are never given again.
        Category probe;
        EXPECT_GT(insert(probe).getOid(), highestReported) << "round " << round;
        database.rollback();
        database.close();
        EXPECT_EQ(integrity(path("Kavor.kav")), "ok") << "round " << round;
        lastReported = n;
    }
}

// Makes "Fresh.kav" anew, again and again: "#<n>" after the n-th.
TEST(CrashChild, DISABLED_MakeNewFilesUntilKilled) {
    if (!enterChildFolder()) GTEST_SKIP();
    for (int n = 1;; ++n) {
        std::remove("Fresh.kav");
        if (!database.open("Kavor", "Fresh.kav")) std::_Exit(2);
        database.close();
        std::printf("#%d\n", n);
        std::fflush(stdout);
    }
}

TEST_F(Crash, AProcessKilledWhileMakingANewFileLeavesOneThatOpens) {
    std::mt19937 rng(20261215);
    for (int round = 0; round < 10; ++round) {
        std::string out = killChildAfter("CrashChild.DISABLED_MakeNewFilesUntilKilled", folder.string(), 1,
                                         std::chrono::milliseconds(rng() % 40));
        ASSERT_FALSE(reports(out).empty()) << "round " << round << ": " << out;
        ASSERT_TRUE(database.open("Kavor", path("Fresh.kav").c_str())) << "round " << round;
        EXPECT_EQ(count<Config>(), 0) << "round " << round;
        EXPECT_EQ(count<Item>(), 0) << "round " << round;
        database.close();
        EXPECT_EQ(integrity(path("Fresh.kav")), "ok") << "round " << round;
    }
}
