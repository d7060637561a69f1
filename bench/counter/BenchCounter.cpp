// The lending counter's scan beside the same work written directly against
// SQLite, on bench_db's shop (1,000,000 LendHistory, 100,000 Book, 20,000
// Member). A scan finds the member by number and the copy by barcode, applies
// the rent rules (category, day table, the member's loans of the day, the due
// dates of the visit's lines), stores the Lend and links the copy; a visit is
// three scans and its commit. scan_form types the same visits into the real
// lending counter (offscreen), the member number and each barcode as key
// events the way a keyboard-wedge scanner sends them, against the same
// direct statements. Then every copy lent comes back the same three ways:
// return through the return counter's units, return_form as barcodes typed
// into the real return counter (one visit per member, then its commit), and
// the direct statements of DirectReturn.h. Each figure is the minimum of
// interleaved rounds (ours, direct, ours, ...), each round with visits of its
// own; each line ends in "ratio <ours / direct>".
//   bench_counter [LendHistory records] [visits per round]
#include "BenchShop.h"
#include "DirectReturn.h"
#include "counter/CounterLookup.h"
#include "counter/LendForm.h"
#include "counter/RentRules.h"
#include "counter/ReturnForm.h"
#include "counter/ReturnRules.h"
#include "platform/forms/ModalHost.h"

#include <QApplication>
#include <QKeyEvent>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

int editionCode = 0;

namespace {

// One visit: a member and the barcodes scanned for it.
struct Visit {
    int member;
    std::vector<std::string> barcodes;
};

// The scan written directly: every statement prepared once.
class DirectCounter {
public:
    explicit DirectCounter(const std::string& file) : direct(file) {
        member = prepare("SELECT oid, needDeposit, coupon FROM Member WHERE id=?");
        book = prepare("SELECT oid, lend, removed, subItem, enterDate FROM Book WHERE barcode=?");
        subItem = prepare("SELECT item FROM SubItem WHERE oid=?");
        item = prepare("SELECT category, price, deposit, coupon FROM Item WHERE oid=?");
        category = prepare(
            "SELECT name, rentDays, newDay, useNewSetup, newPrice, newDeposit, newCoupon, newRemainDay, allCount "
            "FROM Category WHERE oid=?");
        rentDay = prepare("SELECT min, max, day, discount FROM RentDay WHERE oid=?");
        lendsOfDay = prepare("SELECT book FROM Lend WHERE member=? AND lendDate>=? AND lendDate<?");
        historyOfDay = prepare("SELECT book FROM LendHistory WHERE member=? AND lendDate>=? AND lendDate<?");
        categoryOfBook = prepare(
            "SELECT i.category FROM Book b JOIN SubItem s ON s.oid=b.subItem JOIN Item i ON i.oid=s.item "
            "WHERE b.oid=?");
        allCountOfBook = prepare(
            "SELECT c.allCount FROM Book b JOIN SubItem s ON s.oid=b.subItem JOIN Item i ON i.oid=s.item "
            "JOIN Category c ON c.oid=i.category WHERE b.oid=?");
        lendOfBook = prepare("SELECT l.oid, l.returnDate FROM Book b JOIN Lend l ON l.oid=b.lend WHERE b.oid=?");
        moveLend = prepare("UPDATE Lend SET returnDate=? WHERE oid=?");
        insertLend = prepare(
            "INSERT INTO Lend(oid, lendDate, returnDate, price, deposit, book, member, memberId, coupon, gift) "
            "VALUES(?,?,?,?,?,?,?,?,?,0)");
        linkBook = prepare("UPDATE Book SET lend=? WHERE oid=?");
        appendLend = direct.appendStatement("Member", "lends");
        storeOid = prepare("UPDATE _kavor SET value=? WHERE key='nextOid'");
        sqlite3_stmt* s = prepare("SELECT value FROM _kavor WHERE key='nextOid'");
        if (sqlite3_step(s) == SQLITE_ROW) nextOid = sqlite3_column_int64(s, 0);
        sqlite3_reset(s);
    }

    void begin() { exec("BEGIN"); }
    void commit() {
        sqlite3_bind_int64(storeOid, 1, nextOid);
        sqlite3_step(storeOid);
        sqlite3_reset(storeOid);
        exec("COMMIT");
    }

    struct Line {
        long long book;
        long long category;
    };

    // One scan; false when the copy cannot be lent.
    bool scan(int memberNo, const std::string& barcode, std::vector<Line>& lines, double now) {
        sqlite3_bind_int(member, 1, memberNo);
        if (sqlite3_step(member) != SQLITE_ROW) return done(member, false);
        long long memberOid = sqlite3_column_int64(member, 0);
        bool needDeposit = sqlite3_column_int(member, 1) != 0;
        double balance = sqlite3_column_double(member, 2);
        sqlite3_reset(member);

        sqlite3_bind_text(book, 1, barcode.c_str(), static_cast<int>(barcode.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(book) != SQLITE_ROW) return done(book, false);
        long long bookOid = sqlite3_column_int64(book, 0);
        bool out = sqlite3_column_int64(book, 1) != 0 || sqlite3_column_int(book, 2) != 0;
        long long subOid = sqlite3_column_int64(book, 3);
        double entered = sqlite3_column_double(book, 4);
        sqlite3_reset(book);
        if (out) return false;

        long long itemOid = one(subItem, subOid);
        sqlite3_bind_int64(item, 1, itemOid);
        sqlite3_step(item);
        long long catOid = sqlite3_column_int64(item, 0);
        float price = static_cast<float>(sqlite3_column_double(item, 1));
        float deposit = static_cast<float>(sqlite3_column_double(item, 2));
        float coupon = static_cast<float>(sqlite3_column_double(item, 3));
        sqlite3_reset(item);

        sqlite3_bind_int64(category, 1, catOid);
        sqlite3_step(category);
        std::vector<oid_t> dayRows;
        dbColumn::decodeRefs(sqlite3_column_blob(category, 1), static_cast<std::size_t>(sqlite3_column_bytes(category, 1)),
                             dayRows);
        int newDay = sqlite3_column_int(category, 2);
        sqlite3_reset(category);
        std::vector<RentDayRow> rows;
        for (oid_t id : dayRows) {
            sqlite3_bind_int64(rentDay, 1, id);
            if (sqlite3_step(rentDay) == SQLITE_ROW)
                rows.push_back({sqlite3_column_int(rentDay, 0), sqlite3_column_int(rentDay, 1),
                                sqlite3_column_int(rentDay, 2), static_cast<float>(sqlite3_column_double(rentDay, 3))});
            sqlite3_reset(rentDay);
        }

        // The member's copies of the day, this one included.
        double today = std::floor(now);
        int count = 1;
        for (sqlite3_stmt* s : {lendsOfDay, historyOfDay}) {
            sqlite3_bind_int64(s, 1, memberOid);
            sqlite3_bind_double(s, 2, today);
            sqlite3_bind_double(s, 3, today + 1);
            std::vector<long long> books;
            while (sqlite3_step(s) == SQLITE_ROW) books.push_back(sqlite3_column_int64(s, 0));
            sqlite3_reset(s);
            for (long long b : books)
                if (one(categoryOfBook, b) == catOid) ++count;
        }
        int rule = findRentDay(rows, count);
        double due = today;
        float discount = 0;
        if (rule >= 0) {
            due = today + rows[static_cast<std::size_t>(rule)].day;
            discount = rows[static_cast<std::size_t>(rule)].discount;
            for (const Line& l : lines)
                if (l.category == catOid) {
                    sqlite3_bind_int64(lendOfBook, 1, l.book);
                    if (sqlite3_step(lendOfBook) == SQLITE_ROW) {
                        long long lendOid = sqlite3_column_int64(lendOfBook, 0);
                        sqlite3_reset(lendOfBook);
                        sqlite3_bind_double(moveLend, 1, due);
                        sqlite3_bind_int64(moveLend, 2, lendOid);
                        sqlite3_step(moveLend);
                        sqlite3_reset(moveLend);
                    } else {
                        sqlite3_reset(lendOfBook);
                    }
                }
        }
        bool isNew = today - entered >= 0 && static_cast<int>(today - entered) < newDay;
        (void)isNew;
        float rent = 0, coupons = 0;
        if (coupon > 0 && balance >= coupon) coupons = coupon;
        else rent = std::max(0.0f, price - discount);
        float taken = needDeposit ? deposit : 0;

        long long lendOid = nextOid++;
        sqlite3_bind_int64(insertLend, 1, lendOid);
        sqlite3_bind_double(insertLend, 2, now);
        sqlite3_bind_double(insertLend, 3, due);
        sqlite3_bind_double(insertLend, 4, rent);
        sqlite3_bind_double(insertLend, 5, taken);
        sqlite3_bind_int64(insertLend, 6, bookOid);
        sqlite3_bind_int64(insertLend, 7, memberOid);
        sqlite3_bind_int(insertLend, 8, memberNo);
        sqlite3_bind_double(insertLend, 9, coupons);
        sqlite3_step(insertLend);
        sqlite3_reset(insertLend);
        sqlite3_bind_int64(linkBook, 1, lendOid);
        sqlite3_bind_int64(linkBook, 2, bookOid);
        sqlite3_step(linkBook);
        sqlite3_reset(linkBook);
        appendDirect(appendLend, memberOid, lendOid);

        lines.insert(lines.begin(), Line{bookOid, catOid});
        // The all-categories rule looks at every line's category.
        for (const Line& l : lines) {
            sqlite3_bind_int64(allCountOfBook, 1, l.book);
            sqlite3_step(allCountOfBook);
            sqlite3_reset(allCountOfBook);
        }
        return true;
    }

private:
    void exec(const char* sql) { direct.exec(sql); }
    sqlite3_stmt* prepare(const char* sql) { return direct.prepare(sql); }
    static bool done(sqlite3_stmt* s, bool result) {
        sqlite3_reset(s);
        return result;
    }
    static long long one(sqlite3_stmt* s, long long key) {
        sqlite3_bind_int64(s, 1, key);
        long long v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
        sqlite3_reset(s);
        return v;
    }

    Direct direct;
    sqlite3_stmt *member, *book, *subItem, *item, *category, *rentDay, *lendsOfDay, *historyOfDay, *categoryOfBook,
        *allCountOfBook, *lendOfBook, *moveLend, *insertLend, *linkBook, *appendLend, *storeOid;
    long long nextOid = 1;
};

// The scan through the counter's own units.
bool ourScan(int memberNo, const std::string& barcode, VisitRows& rows, kavorTDateTime now) {
    MemberLookup who = lookupMemberNumber(std::to_string(memberNo));
    if (who.entry != MemberEntry::Found) return false;
    dbReference<Book> copy = findCopyByBarcode(barcode);
    if (copy.isNull()) return false;
    dbCursor<Book> b;
    b.at(copy);
    if (!b->lend.isNull() || b->removed) return false;
    LendCustomer customer{who.member, who.record.needDeposit, false, who.record.coupon};
    lendCopy(rows, copy, customer, now);
    return true;
}

// A copy taken back through the return counter's units: the copy, its loan's
// row and fine, the history record, and the member's loans listed again.
bool ourReturn(const std::string& barcode, kavorTDateTime now) {
    dbReference<Book> copy = findCopyByBarcode(barcode);
    if (copy.isNull()) return false;
    dbCursor<Book> b;
    b.at(copy);
    const dbReference<Lend> loan = b->lend;
    if (loan.isNull()) return false;
    dbCursor<Lend> l;
    const dbReference<Member> member = l.at(loan)->member;
    const TakenBack back = takeBack(loan, FinePayer{false, !member.isNull(), 0}, now);
    closeLoan(loan, back.fine.fine, now);
    outstandingRows(outstandingLoans(member), now);
    return true;
}

// The clerk at the bench: says yes to every question (an issue the member
// borrowed before), so no dialog waits for a hand.
class Clerk : public ModalHandler {
public:
    int questions = 0;
    int showForm(Form&) override {
        ++questions;
        return mrOk;
    }
    void plainMessage(const std::string&) override {}
    bool confirm(const std::string&) override { return true; }
    void exception(const std::string& text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
    std::optional<FileChoice> chooseFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<FontChoice> chooseFont(const FontChoice&) override { return std::nullopt; }
    int choosePrinter(const std::vector<std::string>&, int) override { return -1; }
    bool shellOpen(const std::string&) override { return false; }
};

// Keys as a keyboard-wedge scanner sends them: each character, then Enter,
// to whatever has the focus.
void typeKeys(QWidget* form, const std::string& text) {
    static quint64 stamp = 0;  // every key event has its own time, as real input does
    auto send = [form](int key, const QString& t) {
        QWidget* target = form->focusWidget() ? form->focusWidget() : form;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t);
        press.setTimestamp(++stamp);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, t);
        release.setTimestamp(++stamp);
        QApplication::sendEvent(target, &release);
    };
    for (char c : text) send(c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : c, QString(QChar(c)));
    send(Qt::Key_Return, "\r");
}

// Each visit: `begin`, then `copy` for each of its barcodes (timed together),
// then `commit` (timed apart); `done` counts the copies that went through.
struct VisitTimes {
    double copies = 0;
    double commits = 0;
    long done = 0;
};
VisitTimes timeVisits(const std::vector<Visit>& plan, const std::function<void()>& begin,
                      const std::function<bool(const Visit&, const std::string&)>& copy,
                      const std::function<void()>& commit) {
    VisitTimes t;
    for (const Visit& v : plan) {
        t.copies += seconds([&] {
            begin();
            for (const auto& code : v.barcodes) t.done += copy(v, code) ? 1 : 0;
        });
        t.commits += seconds(commit);
    }
    return t;
}

// The copies and commits of a round, as compareParts takes them; `done` adds up.
std::vector<double> parts(const VisitTimes& t, long& done) {
    done += t.done;
    return {t.copies, t.commits};
}

using Plans = std::vector<std::vector<Visit>>;
using Round = std::function<std::vector<double>(int)>;

// A round of the direct lending, and of the direct return, as compareParts takes them.
Round directLends(DirectCounter& direct, const Plans& plans, double now, long& done) {
    return [&direct, &plans, now, &done](int round) {
        std::vector<DirectCounter::Line> lines;
        return parts(timeVisits(
                         plans[static_cast<std::size_t>(round)],
                         [&] {
                             lines.clear();
                             direct.begin();
                         },
                         [&](const Visit& v, const std::string& code) { return direct.scan(v.member, code, lines, now); },
                         [&] { direct.commit(); }),
                     done);
    };
}
Round directReturns(DirectReturn& direct, const Plans& plans, double now, long& done) {
    return [&direct, &plans, now, &done](int round) {
        return parts(timeVisits(
                         plans[static_cast<std::size_t>(round)], [&] { direct.begin(); },
                         [&](const Visit&, const std::string& code) { return direct.takeBack(code, now); },
                         [&] { direct.commit(); }),
                     done);
    };
}

void reportCount(const char* what, long ours, long direct, long expected) {
    if (ours != expected || direct != expected)
        std::printf("%s: ours %ld, direct %ld of %ld copies\n", what, ours, direct, expected);
}

// Types each round's visits into a counter open on the shop in the current
// folder and completes each with F9's command; only the typing is timed. The
// copies the counter lists for each visit are added to `listed`.
template <class Counter>
Round typing(Counter& counter, const char* name, const Plans& plans,
                                               const std::function<void(Counter&, const Visit&)>& type, long& listed) {
    return [&counter, name, &plans, type, &listed](int round) {
        double typed = 0;
        for (const Visit& v : plans[static_cast<std::size_t>(round)]) {
            typed += seconds([&] { type(counter, v); });
            listed += counter.todayBook->rowCount() - 1;
            if (std::getenv("BENCH_DEBUG"))
                std::printf("%s: member %s [%s] lines %d barcode [%s]\n", name, counter.memberId->text().c_str(),
                            counter.memberName->text().c_str(), counter.todayBook->rowCount() - 1,
                            counter.barcode->text().c_str());
            counter.completeAction->execute();
        }
        return std::vector<double>{typed};
    };
}

// A form's line beside the direct statements, and its time per copy.
void reportForm(const char* name, const char* what, const Figure& f, long copies) {
    report(what, f, copies);
    std::printf("%-48s %.3f ms per copy\n", name, f.ours * 1e3 / static_cast<double>(copies));
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    long lendHistories = argc > 1 ? std::atol(argv[1]) : 1000000;
    int visits = argc > 2 ? std::atoi(argv[2]) : 600;
    const int perVisit = 3;
    if (visits < 1 || static_cast<long>(visits) * perVisit * benchRounds > BenchShop::books) {
        std::fprintf(stderr, "visits: 1 to %d (each round lends copies of its own)\n",
                     BenchShop::books / perVisit / benchRounds);
        return 1;
    }
    BenchFolder folder("kavor-bench-counter");
    const std::filesystem::path dir = folder.dir;
    std::mt19937 rng(42);

    if (!database.open("Kavor")) return 1;
    BenchShop shop;
    double build = seconds([&] { shop = buildBenchShop(lendHistories, rng); });
    // The category's day table and the series' prices, for the rules to work on.
    {
        for (auto [min, max, day, discount] : {std::tuple{1, 2, 3, 0.0f}, {3, 5, 2, 1.0f}, {6, 30, 1, 2.0f}}) {
            RentDay d;
            d.min = static_cast<int1>(min);
            d.max = static_cast<int1>(max);
            d.day = static_cast<int1>(day);
            d.discount = discount;
            d.category = shop.category;
            insert(d);
        }
        dbCursor<Item> items(dbCursorForUpdate);
        if (items.select() > 0) do {
                items->price = 10;
                items->deposit = 20;
                items.update();
            } while (items.next());
        database.commit();
    }
    std::printf("built %ld LendHistory, %d Book, %d Member in %.1f s; %d interleaved rounds of %d visits, "
                "minimum of each\n",
                lendHistories, BenchShop::books, BenchShop::members, build, benchRounds, visits);
    database.close();
    // The units and the forms each work on their own copy, each beside a direct copy.
    std::filesystem::copy_file("Kavor.kav", "Direct.kav");
    std::filesystem::create_directories("form");
    std::filesystem::copy_file("Kavor.kav", "form/Kavor.kav");
    std::filesystem::copy_file("Kavor.kav", "form/Direct.kav");

    // A plan per round, the same for every side: random members, and copies
    // never scanned twice, so no round lends or returns another's copies.
    std::vector<std::size_t> order(shop.barcodes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    Plans plans(benchRounds);
    std::size_t next = 0;
    for (auto& plan : plans)
        for (int v = 0; v < visits; ++v) {
            Visit visit{static_cast<int>(rng() % BenchShop::members) + 1, {}};
            for (int s = 0; s < perVisit; ++s) visit.barcodes.push_back(shop.barcodes[order[next++]]);
            plan.push_back(visit);
        }
    auto planOf = [&](int round) -> const std::vector<Visit>& { return plans[static_cast<std::size_t>(round)]; };
    const long scans = static_cast<long>(visits) * perVisit;
    const long allScans = scans * benchRounds;
    const kavorTDateTime now = kavorTDateTime::now();
    const kavorTDateTime back = kavorTDateTime::now();

    // Lending, then every copy lent back, through the counter's units beside the direct statements.
    const bool formOnly = std::getenv("BENCH_FORM_ONLY") != nullptr;  // for profiling the form
    if (!formOnly) {
        if (!database.open("Kavor")) return 1;
        long oursLent = 0, directLent = 0;
        std::vector<Figure> lend;
        {
            DirectCounter direct("Direct.kav");
            VisitRows rows;
            lend = compareParts(
                [&](int r) {
                    return parts(timeVisits(
                                     planOf(r), [&] { rows = {}; },
                                     [&](const Visit& v, const std::string& code) { return ourScan(v.member, code, rows, now); },
                                     [] { database.commit(); }),
                                 oursLent);
                },
                directLends(direct, plans, now.stamp, directLent));
        }
        reportCount("lent", oursLent, directLent, allScans);
        report("scan (member, copy, rules, Lend)", lend[0], scans);
        report("commit of a visit (3 scans)", lend[1], visits);

        long oursBack = 0, directBack = 0;
        std::vector<Figure> takeBack;
        {
            DirectReturn direct("Direct.kav");
            takeBack = compareParts(
                [&](int r) {
                    return parts(timeVisits(
                                     planOf(r), [] {},
                                     [&](const Visit&, const std::string& code) { return ourReturn(code, back); },
                                     [] { database.commit(); }),
                                 oursBack);
                },
                directReturns(direct, plans, back.stamp, directBack));
        }
        database.close();
        reportCount("returned", oursBack, directBack, allScans);
        report("return (copy, fine, LendHistory, list)", takeBack[0], scans);
        report("commit of a return visit (3 copies)", takeBack[1], visits);
    }

    // The same rounds typed into the real counters: each visit's member number
    // and barcodes into the lending counter, then its barcodes into the return
    // counter (the first names the member), beside the direct statements on
    // a copy of their own.
    std::filesystem::current_path(dir / "form");
    if (!database.open("Kavor")) return 1;
    Clerk clerk;
    setModalHandler(&clerk);
    {
        long formLent = 0, directLent = 0;
        Figure f;
        {
            TLendForm counter;
            counter.show();
            DirectCounter direct("Direct.kav");
            f = compareParts(typing<TLendForm>(
                                 counter, "scan_form", plans,
                                 [](TLendForm& c, const Visit& v) {
                                     c.memberId->setFocus();
                                     typeKeys(&c, std::to_string(v.member));
                                     for (const auto& code : v.barcodes) typeKeys(&c, code);
                                 },
                                 formLent),
                             directLends(direct, plans, now.stamp, directLent))
                    .front();
        }
        if (clerk.questions) std::printf("scan_form: %d questions answered\n", clerk.questions);
        clerk.questions = 0;
        reportCount("scan_form listed", formLent, directLent, allScans);
        reportForm("scan_form", "scan_form (keys into the lending counter)", f, scans);
    }
    {
        long formBack = 0, directBack = 0;
        Figure f;
        {
            TReturnForm counter;
            counter.show();
            DirectReturn direct("Direct.kav");
            f = compareParts(typing<TReturnForm>(
                                 counter, "return_form", plans,
                                 [](TReturnForm& c, const Visit& v) {
                                     c.barcode->setFocus();
                                     for (const auto& code : v.barcodes) typeKeys(&c, code);
                                 },
                                 formBack),
                             directReturns(direct, plans, back.stamp, directBack))
                    .front();
        }
        if (clerk.questions) std::printf("return_form: %d questions answered\n", clerk.questions);
        reportCount("return_form listed", formBack, directBack, allScans);
        reportForm("return_form", "return_form (keys into the return counter)", f, scans);
    }
    setModalHandler(nullptr);
    database.close();
    return 0;
}
