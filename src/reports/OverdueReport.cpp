#include "reports/OverdueReport.h"

#include "common/Money.h"
#include "counter/CopyRecords.h"
#include "counter/FineRules.h"
#include "data/Cursors.h"
#include "data/Records.h"

namespace {

enum class OverdueCol { Member, Name, Category, Title, Issue, Due, Days, Fine, Group, Count };
constexpr GridColumns<OverdueCol> overdueColumns{{{"會號", 70}, {"會員名稱", 125}, {"類別", 50}, {"貨品名稱", 250},
                                                  {"期", 30}, {"到期", 40}, {"日數", 50}, {"罰款", 55}, {"", 0}}};

}  // namespace

ReportTable overdueReport(kavorTDateTime reportDay, kavorTDateTime now, int days, bool byDays) {
    ReportTable t = reportTable(ReportKind::Overdue, 4, overdueColumns);
    kavorTDateTime reference = startOfDay(now);
    if (startOfDay(reportDay) > reference) reference = startOfDay(reportDay);
    kavorTDateTime limit = reference - static_cast<double>(days - 1);
    // Returned now, or at the start of a later report day; paid in money.
    const kavorTDateTime moment = reference > now ? reference : now;
    const FinePayer inMoney{.isCash = true};
    dbQuery q;
    q = stampBefore("returnDate", limit);
    if (byDays)
        q, " order by", kavorTDateTime::ascent("returnDate"), ", memberId";
    else
        q, " order by memberId,", kavorTDateTime::ascent("returnDate");
    GroupToggle groups;
    double total = 0;
    dbCursor<Lend> loans;
    if (loans.select(q) > 0) {
        do {
            GridRow<OverdueCol> row;
            memberGroupCells(row, OverdueCol::Member, OverdueCol::Name, groups, loans->member);
            const CopyRecords copy = copyRecords(loans->book);
            row[OverdueCol::Category] = copy.category.name;
            row[OverdueCol::Title] = copy.series.name;
            row[OverdueCol::Issue] = std::to_string(copy.issue.no);
            row[OverdueCol::Due] = formatDayMonth(loans->returnDate);
            // Whole days from the due day, whatever time the due date carries;
            // the fine in money the return counter would charge for them.
            const int late = overdueDays(loans->returnDate, reference);
            const OverdueFine fine = overdueFine(*loans, copy.book, copy.series, copy.category, FineFor::Return,
                                                 inMoney, moment);
            row[OverdueCol::Days] = std::to_string(late);
            row[OverdueCol::Fine] = formatMoney(amountText(addShown(total, fine.fine.money)));
            row[OverdueCol::Group] = groups.text();
            t.add(row);
        } while (loans.next());
    }
    const std::string n = std::to_string(t.rows.size());
    t.summary = "過期報表 總數: " + n + "   過期總數: " + n + "   總罰款: " + formatMoney(amountText(total));
    t.settle();
    return t;
}
