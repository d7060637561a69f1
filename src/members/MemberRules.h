#pragma once
// The member screen's rules, without widgets: member numbers, the checks and
// writes of a save, renumbering, the membership fee, deleting a member, the
// rows of the three tabs and their deletion, the coupon balance change and
// the two lists of the money side. None of them commits.
#include "common/NameOrder.h"
#include "data/Records.h"
#include "members/MemberFile.h"
#include "platform/forms/GridColumns.h"

#include <optional>
#include <string>
#include <vector>

// ----- member numbers -------------------------------------------------------------

// The whole text as a member number (1..2147483646); nothing otherwise.
std::optional<int4> memberNumberOf(const std::string& text);
// The member with that number; null when there is none (or only `except`).
dbReference<Member> memberNumbered(int4 id, dbReference<Member> except = {});
// The number offered to a new member: the highest + 1, 1 in an empty table;
// empty when the highest is the last number a member may have.
std::string proposedMemberNumber();

// ----- showing a member ------------------------------------------------------------

// A member as the screen shows it, read whole before the screen shows any of
// it or takes the member as its own: a read that fails changes neither.
struct MemberShown {
    Member record;
    int categoryIndex = -1;  // the category's row among all in select order
    OrderPlace place;        // in number order
};
// Nothing for a null reference or a member that is gone.
std::optional<MemberShown> memberShown(dbReference<Member> ref);

// ----- saving ----------------------------------------------------------------------

// The member's fields as the screen holds them.
struct MemberInput {
    std::string id;
    std::string name;
    std::string hkid;
    int categoryIndex = -1;  // the chosen entry of the category list (table order)
    std::string homeTel;
    std::string officeTel;
    std::string mobile;
    std::string pager;
    std::string address;
    std::string message;
    std::string remark;
    std::string email;
    std::string school;
    std::string level;
    std::string coupon;
    std::string mark;
    std::string discount;
    bool bad = false;
    bool needDeposit = false;
    double joinDate = 0;    // picked days (their time of day is dropped)
    double expireDate = 0;
    double couponDate = 0;  // kept with its time
};

// The field a refusal selects; None leaves the focus where it is.
enum class MemberField { None, Id, Hkid, Discount, Mark };

struct MemberRefusal {
    std::string message;
    MemberField field;
};

// The checks of a save in their order: the discount, the number, the number
// and the identity card number taken by another member, the points (judged
// only when they no longer show the stored ones). For a new member `editing`
// is null. A discount or number that is no integer, or
// points that are no number, raise the conversion error.
std::optional<MemberRefusal> checkMemberSave(const MemberInput& in, dbReference<Member> editing);


// The member category at a row of the table; the first when there is no
// such row (a member is never stored without one while categories exist).
dbReference<MemberCategory> memberCategoryAt(int index);

// The record a save stores: a new member's texts as typed; a stored
// member's identity card number trimmed and memos without trailing line
// breaks, its lendings, history, holds and requests kept.
Member memberFromInput(const MemberInput& in, const Member* stored);

// Writes the changed member; a new number goes into its lendings, loan
// history and sales as well.
void updateMember(dbReference<Member> ref, const Member& changed);

// The fee record of a new member of a category with a first-time fee.
std::optional<Coupon> membershipFee(dbReference<Member> member, dbReference<MemberCategory> category);

// Removes the member with its coupon records and sales.
void deleteMember(dbReference<Member> ref);

// ----- the three tabs ---------------------------------------------------------------

enum class MemberTab { History, Holds, Requests };

enum class HistoryCol { Name, No, LendDate, Count };
enum class HoldCol { Name, No, Position, Count };
enum class RequestCol { Name, Count };
inline constexpr GridColumns<HistoryCol> historyColumns{{{"貨名", 200}, {"期", 35}, {"租借", 50}}};
inline constexpr GridColumns<HoldCol> holdColumns{{{"貨名", 200}, {"期", 35}, {"位置", 50}}};
inline constexpr GridColumns<RequestCol> requestColumns{{{"貨名", 270}}};

// The length of the member's array shown on the tab.
int tabLength(const Member& m, MemberTab tab);
// The text of a cell of data row `row` (1 = the newest element).
std::string tabCellText(const Member& m, MemberTab tab, int col, int row);
// Removes the elements of data rows top..bottom; a removed hold closes up its
// issue's queue.
void removeTabRows(dbReference<Member> member, MemberTab tab, int top, int bottom);
// "刪除" n "個租借記錄嗎?" and the like.
std::string tabDeleteQuestion(MemberTab tab, int n);

// ----- coupons and purchases --------------------------------------------------------

// Sets the balance and records the difference from the balance shown as a
// coupon record with no money.
void changeCouponBalance(dbReference<Member> member, double balance, double shown);

enum class CouponCol { Id, Date, Coupon, Price, Count };
inline constexpr GridColumns<CouponCol> couponColumns{{{"ID", 1}, {"購物日期", 120}, {"數量", 100}, {"金額", 100}}};
// Every amount as amountText shows it, the totals the sums of the rows as
// they show.
struct CouponList {
    std::vector<GridRow<CouponCol>> rows;  // oldest first
    double coupons = 0;
    double money = 0;
};
CouponList couponList(dbReference<Member> member);
std::string couponListTitle(const std::string& name, const CouponList& list);

enum class SaleCol { Date, Name, No, Quantity, Price, Count };
inline constexpr GridColumns<SaleCol> saleColumns{
    {{"購物日期", 100}, {"貨品名稱", 200}, {"期數", 70}, {"數量", 50}, {"金額", 70}}};
struct SaleList {
    std::vector<GridRow<SaleCol>> rows;  // newest first
    int quantity = 0;
    double money = 0;  // each sale's count at its price as shown (lineAmount)
};
SaleList saleList(dbReference<Member> member);
std::string saleListTitle(const std::string& memberId, const SaleList& list);

// ----- a member's loan history --------------------------------------------------

enum class LoanCol { Name, No, LendDate, ReturnDate, Price, Coupon, Punish, PunishCoupon, Count };
inline constexpr GridColumns<LoanCol> loanColumns{{{"貨名", 300},
                                                   {"期", 35},
                                                   {"租出日期", 80},
                                                   {"交還日期", 80},
                                                   {"租金", 60},
                                                   {"套票", 50},
                                                   {"罸金", 60},
                                                   {"罸票", 50}}};
struct LoanHistory {
    std::vector<GridRow<LoanCol>> rows;  // newest lending first
    double rent = 0;
    double coupons = 0;
};
// The member's finished loans, of the series whose name contains the typed
// text (all when it is empty).
LoanHistory loanHistory(dbReference<Member> member, const std::string& seriesName);
// "總租出數量: " n "   總租金: " ... "   總套票: " ...
std::string loanHistoryTitle(const LoanHistory& history);
