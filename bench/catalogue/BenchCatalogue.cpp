// The catalogue screen's stepping through series in name order and its
// copies per category, beside the same work written directly against
// SQLite, on a shop of 5,000 and of 100,000 series (one issue of two copies
// each, over ten categories, Big5 names that often share their start).
// A step is what F3/F4 do: the neighbour in name order, then whether it has
// neighbours itself (the navigation's ends). Each figure is the minimum of
// interleaved rounds (ours, direct, ...); lines end in "ratio <ours/direct>".
// The "selected" lines time the way of selecting the whole order per step,
// and walking every series for the counts, beside the same direct work.
//   bench_catalogue [series ...]
#include "catalogue/CatalogueRules.h"
#include "common/NameOrder.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "data/Records.h"
#include "platform/text/Cp950.h"
#include "BenchShop.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

int editionCode = 0;

namespace {

// Sides timed whole, without the round number.
Figure compareWhole(const std::function<void()>& ours, const std::function<void()>& direct) {
    return compare([&](int) { ours(); }, [&](int) { direct(); });
}

// The neighbour in name order of the record with that name and id; 0 past the end.
long long directBeside(sqlite3_stmt* s, const std::string& name, long long oid) {
    sqlite3_bind_text(s, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    sqlite3_bind_int64(s, 2, oid);
    long long found = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_reset(s);
    return found;
}

void runShop(int seriesCount, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    std::mt19937 rng(42);
    if (!database.open("Kavor")) std::exit(1);
    std::vector<dbReference<Item>> series;
    std::vector<dbReference<Category>> categories;
    double build = seconds([&] {
        for (int c = 0; c < 10; ++c) {
            Category cat;
            cat.name = "類別" + std::to_string(c);
            categories.push_back(insert(cat));
        }
        for (int s = 0; s < seriesCount; ++s) {
            Item it;
            it.name = benchSeriesName(rng);
            it.category = categories[rng() % categories.size()];
            auto item = insert(it);
            series.push_back(item);
            SubItem sub;
            sub.no = 1;
            sub.item = item;
            auto issue = insert(sub);
            for (int b = 0; b < 2; ++b) {
                Book bk;
                bk.barcode = std::to_string(s * 2 + b);
                bk.subItem = issue;
                insert(bk);
            }
        }
        database.commit();
    });
    std::printf("\n%d series, %d copies, 10 categories, built in %.1f s; %d interleaved rounds, minimum of each\n",
                seriesCount, seriesCount * 2, build, benchRounds);
    database.close();
    std::filesystem::copy_file("Kavor.kav", "Direct.kav", std::filesystem::copy_options::overwrite_existing);
    if (!database.open("Kavor")) std::exit(1);
    Direct direct("Direct.kav");
    // One read transaction for the run, as the data layer keeps its own open.
    direct.exec("BEGIN");

    // A step is a pass over the series (their names are not indexed), so
    // larger shops take fewer steps: 2,000 at 5,000 series, 200 at 100,000.
    const int steps = std::clamp(10000000 / seriesCount, 200, 2000);
    std::vector<dbReference<Item>> starts;
    for (int i = 0; i < steps; ++i) starts.push_back(series[rng() % series.size()]);
    std::printf("%d steps from random series per round\n", steps);

    // The name of a series, then its neighbour and the neighbour's ends, each one bounded statement.
    sqlite3_stmt* nameOf = direct.prepare("SELECT name FROM Item WHERE oid=?");
    sqlite3_stmt* after = direct.prepare(
        "SELECT oid FROM Item WHERE name COLLATE KAVOR >= ?1 AND (name COLLATE KAVOR > ?1 OR oid > ?2) "
        "ORDER BY name COLLATE KAVOR, oid LIMIT 1");
    sqlite3_stmt* before = direct.prepare(
        "SELECT oid FROM Item WHERE name COLLATE KAVOR <= ?1 AND (name COLLATE KAVOR < ?1 OR oid < ?2) "
        "ORDER BY name COLLATE KAVOR DESC, oid DESC LIMIT 1");
    long sink = 0;
    auto directStep = [&](long long oid) {
        auto read = [&](long long id) {
            sqlite3_bind_int64(nameOf, 1, id);
            std::string name;
            if (sqlite3_step(nameOf) == SQLITE_ROW) name = reinterpret_cast<const char*>(sqlite3_column_text(nameOf, 0));
            sqlite3_reset(nameOf);
            return name;
        };
        long long next = directBeside(after, read(oid), oid);
        if (next == 0) next = oid;
        const std::string name = read(next);
        sink += directBeside(before, name, next) != 0;
        sink += directBeside(after, name, next) != 0;
    };
    {
        Figure f = compareWhole(
            [&] {
                for (auto start : starts) {
                    auto next = orderStep(start, true);
                    OrderPlace place = orderPlace(next);
                    sink += place.atFirst() + place.atLast();
                }
            },
            [&] {
                for (auto start : starts) directStep(start.getOid());
            });
        report((std::to_string(seriesCount) + " series: step to the next in name order").c_str(), f,
               static_cast<long>(starts.size()));
    }
    {
        // Selecting the whole order per step, and locating the series in it twice.
        const std::size_t few = seriesCount > 10000 ? 5 : 50;
        Figure f = compareWhole(
            [&] {
                for (std::size_t i = 0; i < few; ++i) {
                    kavorCursor<Item> order;
                    order.select("order by name");
                    order.locate(starts[i]);
                    order.moveNext();
                    kavorCursor<Item> again;
                    again.select("order by name");
                    again.locate(order.currentId());
                    sink += again.getPosition();
                }
            },
            [&] {
                for (std::size_t i = 0; i < few; ++i) directStep(starts[i].getOid());
            });
        report((std::to_string(seriesCount) + " series: step, whole order selected (before)").c_str(), f,
               static_cast<long>(few));
    }

    sqlite3_stmt* countOf = direct.prepare(
        "SELECT total(length(s.books))/4 FROM SubItem s JOIN Item i ON i.oid=s.item WHERE i.category=?");
    sqlite3_stmt* categoryNames = direct.prepare("SELECT oid, name FROM Category ORDER BY oid");
    auto directCounts = [&] {
        while (sqlite3_step(categoryNames) == SQLITE_ROW) {
            sqlite3_bind_int64(countOf, 1, sqlite3_column_int64(categoryNames, 0));
            if (sqlite3_step(countOf) == SQLITE_ROW) sink += sqlite3_column_int64(countOf, 0);
            sqlite3_reset(countOf);
        }
        sqlite3_reset(categoryNames);
    };
    {
        Figure f = compareWhole([&] { sink += static_cast<long>(categoryCountRows().size()); }, directCounts);
        report((std::to_string(seriesCount) + " series: copies per category").c_str(), f, 1);
    }
    {
        // Walking every series and issue of each category.
        Figure f = compareWhole(
            [&] {
                for (auto category : categories) {
                    dbCursor<Item> items;
                    dbQuery q;
                    q = "category=", category;
                    if (items.select(q) == 0) continue;
                    dbCursor<SubItem> s;
                    do {
                        for (const auto& ref : items->subItems) sink += s.at(ref)->books.length();
                    } while (items.next());
                }
            },
            directCounts);
        report((std::to_string(seriesCount) + " series: copies per category, walked (before)").c_str(), f, 1);
    }
    database.close();
    if (sink == 42) std::printf(" ");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes.push_back(std::atoi(argv[i]));
        if (sizes.back() < 1) {
            std::fprintf(stderr, "not a number of series: %s\n", argv[i]);
            return 1;
        }
    }
    if (sizes.empty()) sizes = {5000, 100000};
    auto root = std::filesystem::temp_directory_path() / ("kavor-bench-catalogue-" + std::to_string(getpid()));
    for (int n : sizes) runShop(n, root / std::to_string(n));
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(root);
    return 0;
}
