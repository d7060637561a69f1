#pragma once
// What the holds-and-requests screen reads and checks, without widgets: the
// member a number names, whether a hold or request may be added, and the
// rows of its lists. The queue itself changes only through common/HoldQueue.
#include "data/Records.h"
#include "platform/forms/GridColumns.h"

#include <optional>
#include <string>
#include <vector>

// ----- checks ------------------------------------------------------------------

// The member holds the issue already.
bool hasHold(dbReference<Member> member, dbReference<SubItem> subItem);
// The member has had, or has now, a copy of the issue.
bool lentBefore(dbReference<Member> member, dbReference<SubItem> subItem);
// The member has requested the series already.
bool hasRequest(dbReference<Member> member, dbReference<Item> item);

// ----- the member number ----------------------------------------------------------

struct HoldMember {
    std::string cleaned;   // what the edit shows after cleaning
    bool noDigit = false;  // nothing left to look up
    std::string message;   // why no member is served; "" when found
    dbReference<Member> member;
};

// Cleans the typed number and finds the member it names; a blacklisted
// member is refused. With no digit left, nothing is looked up.
HoldMember findHoldMember(const std::string& typed);

// The category name and name of a series ("" for what is missing).
struct SeriesNames {
    std::string category;
    std::string name;
};
SeriesNames seriesNames(dbReference<Item> item);

// ----- texts -------------------------------------------------------------------------

// "這會員已留了<series>第<no>期."
std::string alreadyHeldText(const std::string& series, int no);
// "這會員已借過<series>第<no>期, 留這期嗎?"
std::string lentBeforeQuestion(const std::string& series, int no);

// The series' issue numbers as texts, ordered by their value (1, 2, 10).
void sortSubItems(std::vector<std::string>& entries);

// ----- the lists -------------------------------------------------------------------------

// A member's holds, the hold added last first.
enum class ReserveHoldCol { Id, Category, Name, No, Total, Position, Date, Count };
constexpr GridColumns<ReserveHoldCol> reserveHoldColumns{
    {{"號", 1}, {"類別", 50}, {"名稱", 220}, {"期數", 40}, {"總留", 40}, {"位置", 40}, {"日期", 50}}};
std::vector<GridRow<ReserveHoldCol>> memberHoldRows(dbReference<Member> member);

// The queue of an issue, the end of the queue first and its head last.
enum class ReserveQueueCol { Id, MemberId, MemberName, Position, Date, Count };
constexpr GridColumns<ReserveQueueCol> reserveQueueColumns{
    {{"號", 1}, {"會號", 100}, {"會員名稱", 200}, {"位置", 50}, {"日期", 50}}};
std::vector<GridRow<ReserveQueueCol>> issueQueueRows(dbReference<SubItem> subItem);

// A member's requests, the oldest first.
enum class ReserveRequestCol { Id, Category, Name, Count };
constexpr GridColumns<ReserveRequestCol> reserveRequestColumns{{{"號", 1}, {"類別", 50}, {"名稱", 500}}};
std::vector<GridRow<ReserveRequestCol>> memberRequestRows(dbReference<Member> member);

// The copies of an issue and who has them; the two tabs draw it in widths
// of their own.
enum class HoldCopyCol { No, MemberId, MemberName, ReturnDate, Count };
constexpr GridColumns<HoldCopyCol> memberTabCopyColumns{{{"貨", 20}, {"會號", 75}, {"會員", 100}, {"交還", 60}}};
constexpr GridColumns<HoldCopyCol> issueTabCopyColumns{{{"貨", 20}, {"會號", 75}, {"會員", 160}, {"交還", 50}}};
std::vector<GridRow<HoldCopyCol>> issueCopyRows(dbReference<SubItem> subItem);

// ----- what a tab shows of a member or series ----------------------------------------
// Read whole before the tab shows any of it or takes the member or series as
// the screen's own: a read that fails changes neither.

// A member's holds (as memberHoldRows) and the copies of the first one's issue.
struct MemberHolds {
    std::vector<GridRow<ReserveHoldCol>> holds;
    std::vector<GridRow<HoldCopyCol>> copies;
};
MemberHolds memberHolds(dbReference<Member> member);

// A series' names and the numbers of its issues in the order of Item.subItems;
// nothing for a series that is gone.
struct SeriesIssues {
    SeriesNames names;
    std::vector<int> numbers;
};
SeriesIssues seriesIssues(dbReference<Item> item);

// Holds at the head of their queue whose issue has a copy on the shelf:
// the first such copy of each. Nothing (not an empty list) when no hold
// heads a queue.
enum class ReadyHoldCol { Category, Name, No, Copy, MemberId, MemberName, Date, Count };
constexpr GridColumns<ReadyHoldCol> readyHoldColumns{
    {{"類別", 50}, {"貨名", 200}, {"期數", 50}, {"本", 50}, {"會號", 80}, {"會員", 180}, {"日期", 50}}};
std::optional<std::vector<GridRow<ReadyHoldCol>>> readyHoldRows();

// Every hold, each member's together.
enum class HoldReportCol { MemberId, MemberName, Category, Name, No, Count };
constexpr GridColumns<HoldReportCol> holdReportColumns{
    {{"會號", 80}, {"會員", 180}, {"類別", 50}, {"貨名", 300}, {"期數", 50}}};
std::vector<GridRow<HoldReportCol>> holdReportRows();

// Every request, each member's together.
enum class RequestReportCol { MemberId, MemberName, Category, Name, Count };
constexpr GridColumns<RequestReportCol> requestReportColumns{
    {{"會號", 80}, {"會員", 180}, {"類別", 50}, {"貨名", 300}}};
std::vector<GridRow<RequestReportCol>> requestReportRows();
