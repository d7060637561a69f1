#pragma once
// What the return counter works out, without widgets: the customer's
// outstanding loans and their rows, a copy taken back (its row and its
// history record) and the visit's total.
#include "counter/FineRules.h"
#include "data/Records.h"
#include "platform/forms/GridColumns.h"

#include <optional>
#include <string>
#include <vector>

// ----- outstanding loans -----------------------------------------------------------

// A member's loans in the order of Member.lends; for nobody, every loan made
// without a member, in the order of that selection (the same each time).
std::vector<dbReference<Lend>> outstandingLoans(dbReference<Member> member);

// The number of the member at the head of the issue's queue (the lowest
// position; the first of equal ones); "" when nobody holds the issue.
std::string queueHeadNumber(dbReference<SubItem> issue);

enum class OutstandingCol { Category, Name, No, Lent, Due, Overdue, Hold, New, Count };
constexpr GridColumns<OutstandingCol> outstandingColumns{{{"類別", 50},
                                                  {"名稱             (未交還)", 290},
                                                  {"期", 35},
                                                  {"租借", 50},
                                                  {"應交還", 55},
                                                  {"過期", 45},
                                                  {"留貨", 50},
                                                  {"新貨", 0}}};

struct OutstandingRows {
    std::vector<GridRow<OutstandingCol>> rows;
    int overdue = 0;  // rows with overdue days above 0
};
OutstandingRows outstandingRows(const std::vector<dbReference<Lend>>& loans, kavorTDateTime now);

// ----- a copy taken back ------------------------------------------------------------

enum class ReturnedCol { Id, Category, Name, No, Lent, Due, Overdue, Fine, FineCoupon, Hold, New, Count };
constexpr GridColumns<ReturnedCol> returnedColumns{{{"借號", 1},
                                              {"類別", 50},
                                              {"名稱             (已交還)", 205},
                                              {"期", 35},
                                              {"租借", 50},
                                              {"應交還", 60},
                                              {"過期", 40},
                                              {"罰款", 55},
                                              {"罰票", 40},
                                              {"留貨", 40},
                                              {"新貨", 0}}};

struct TakenBack {
    Lend loan;  // as it was
    std::string seriesName;
    OverdueFine fine;
    std::string holdHead;  // the member at the head of the issue's queue, or ""
    GridRow<ReturnedCol> row;  // Id filled once the history record is written
};

// The row and the fine of a loan brought back now (nothing written).
TakenBack takeBack(dbReference<Lend> loan, const FinePayer& payer, kavorTDateTime now);

// The loan becomes history: the Lend is removed and a LendHistory with the
// loan's fields, the return time and the fines is inserted.
dbReference<LendHistory> closeLoan(dbReference<Lend> loan, const Fine& fine, kavorTDateTime now);

// ----- totals ---------------------------------------------------------------------------

// The total of a visit as the counter shows it: fines less deposits paid back
// plus other charges, written with amountText; a negative one is payable and
// shown without its sign.
struct VisitTotal {
    std::string text;
    bool payable = false;
};
VisitTotal visitTotal(double fines, double deposits, double otherCharges);

