#include "reports/AgeReports.h"

#include "data/Cursors.h"
#include "data/Records.h"
#include "reports/ReportSql.h"

#include <vector>

namespace {

// The copy reports show the copy's number where the slow-selling report
// shows the issue's stock.
enum class AgeCol { Category, Title, Publisher, Author, Issue, CopyOrStock, Barcode, Date, Count };
constexpr GridColumns<AgeCol> newColumns{{{"類別", 50}, {"名稱", 200}, {"出版社", 100}, {"作者", 100},
                                          {"期數", 50}, {"貨號", 50}, {"條碼", 100}, {"入貨", 50}}};
constexpr GridColumns<AgeCol> oldColumns{{{"類別", 50}, {"名稱", 200}, {"出版社", 80}, {"作者", 100},
                                          {"期數", 50}, {"貨號", 50}, {"條碼", 100}, {"入貨", 70}}};
constexpr GridColumns<AgeCol> slowLendingColumns{{{"類別", 50}, {"名稱", 200}, {"出版社", 80}, {"作者", 100},
                                                  {"期數", 50}, {"貨號", 50}, {"條碼", 100}, {"最近租借", 70}}};
constexpr GridColumns<AgeCol> slowSellingColumns{{{"類別", 50}, {"名稱", 200}, {"出版社", 100}, {"作者", 80},
                                                  {"期數", 50}, {"數量", 50}, {"條碼", 100}, {"最近交易", 70}}};

GridRow<AgeCol> copyRow(TitleLookup& titles, const Book& copy, const std::string& date) {
    const CopyTitle t = titles.ofIssue(copy.subItem);
    GridRow<AgeCol> row;
    row[AgeCol::Category] = t.category;
    row[AgeCol::Title] = t.name;
    row[AgeCol::Publisher] = t.publisher;
    row[AgeCol::Author] = t.author;
    row[AgeCol::Issue] = std::to_string(t.issue);
    row[AgeCol::CopyOrStock] = std::to_string(copy.no);
    row[AgeCol::Barcode] = copy.barcode;
    row[AgeCol::Date] = date;
    return row;
}

// Copies selected by an entry-date condition, one row each.
void listCopies(ReportTable& t, dbQuery& q, bool fullDate) {
    TitleLookup titles;
    dbCursor<Book> copies;
    if (copies.select(q) == 0) return;
    do {
        t.add(copyRow(titles, *copies, fullDate ? formatDate(copies->enterDate) : formatDayMonth(copies->enterDate)));
    } while (copies.next());
}

// The latest date of each record's link, one aggregate over a table:
// "SELECT link, max(date) FROM table GROUP BY link" into last[], by index.
template <class T>
void latestDates(const char* sql, kavorCursor<T>& index, std::vector<double>& last) {
    ReportStatement q(sql);
    while (q.step()) {
        int p = index.findOidPosition(static_cast<oid_t>(q.integer(0)));
        if (p < 0) continue;
        const double d = q.real(1);
        if (last[static_cast<std::size_t>(p)] < d) last[static_cast<std::size_t>(p)] = d;
    }
}

}  // namespace

ReportTable newGoodsReport(kavorTDateTime F) {
    ReportTable t = reportTable(ReportKind::NewGoods, 7, newColumns);
    dbQuery q;
    q = stampAfter("enterDate", F), "and removed=false order by", kavorTDateTime::descent("enterDate");
    listCopies(t, q, false);
    t.summary = "新貨報表 總數: " + std::to_string(t.rows.size()) + " 入貨日期 " + formatDate(F) + " 後";
    t.settle();
    return t;
}

ReportTable oldGoodsReport(kavorTDateTime F) {
    ReportTable t = reportTable(ReportKind::OldGoods, 7, oldColumns);
    dbQuery q;
    q = stampBefore("enterDate", F), "and removed=false order by", kavorTDateTime::ascent("enterDate");
    listCopies(t, q, true);
    t.summary = "舊貨報表 總數: " + std::to_string(t.rows.size()) + " 入貨日期 " + formatDate(F) + " 前";
    t.settle();
    return t;
}

ReportTable slowLendingReport(std::optional<kavorTDateTime> F) {
    ReportTable t = reportTable(ReportKind::SlowLending, 7, slowLendingColumns);
    kavorCursor<Book> copies;
    dbQuery q;
    q = "removed=false order by", kavorTDateTime::ascent("enterDate");
    if (F && copies.select(q) > 0 && copies.buildOidIndex()) {
        std::vector<double> last(static_cast<std::size_t>(copies.getNumberOfRecords()), -1.0);
        do last[static_cast<std::size_t>(copies.findOidPosition(copies.currentOid()))] = copies->enterDate.stamp;
        while (copies.next());
        latestDates("SELECT book, max(lendDate) FROM LendHistory GROUP BY book", copies, last);
        TitleLookup titles;
        Book* copy = copies.at(0);
        for (; copy; copy = copies.next()) {
            const double latest = last[static_cast<std::size_t>(copies.findOidPosition(copies.currentOid()))];
            if (latest < F->stamp) t.add(copyRow(titles, *copy, formatDate(kavorTDateTime(latest))));
        }
    }
    if (F) t.summary = "滯租報表 總數: " + std::to_string(t.rows.size()) + " 租借日期 " + formatDate(*F) + " 前";
    t.settle();
    return t;
}

ReportTable slowSellingReport(std::optional<kavorTDateTime> F) {
    ReportTable t = reportTable(ReportKind::SlowSelling, 7, slowSellingColumns);
    kavorCursor<SaleSubItem> issues;
    if (F && issues.select("count>0") > 0 && issues.buildOidIndex()) {
        // 0: never sold nor bought.
        std::vector<double> last(static_cast<std::size_t>(issues.getNumberOfRecords()), 0.0);
        latestDates("SELECT saleSubItem, max(transDate) FROM Sale GROUP BY saleSubItem", issues, last);
        latestDates("SELECT saleSubItem, max(transDate) FROM Purchase GROUP BY saleSubItem", issues, last);
        TitleLookup names;
        kavorCursor<SaleItem> titles;
        for (SaleSubItem* issue = issues.at(0); issue; issue = issues.next()) {
            const double latest = last[static_cast<std::size_t>(issues.findOidPosition(issues.currentOid()))];
            if (latest == 0 || !(latest < F->stamp)) continue;
            GridRow<AgeCol> row;
            if (const SaleItem* title = titles.at(issue->saleItem)) {
                row[AgeCol::Category] = names.categoryName(title->category);
                row[AgeCol::Title] = title->name;
                row[AgeCol::Publisher] = title->publisher;
                row[AgeCol::Author] = title->author;
            }
            row[AgeCol::Issue] = std::to_string(issue->no);
            row[AgeCol::CopyOrStock] = std::to_string(issue->count);
            row[AgeCol::Barcode] = issue->barcode;
            row[AgeCol::Date] = formatDate(kavorTDateTime(latest));
            t.add(row);
        }
    }
    if (F) t.summary = "滯銷報表 總數: " + std::to_string(t.rows.size()) + " 銷售日期 " + formatDate(*F) + " 前";
    t.settle();
    return t;
}
