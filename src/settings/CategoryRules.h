#pragma once
// The rental-category save, without widgets: the typed fields and day-table
// rows in, the record and day rows to store (or the refusal) out.
#include "common/Money.h"
#include "data/Records.h"
#include "platform/forms/GridRows.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The day table of a category as the tab's grid shows it.
enum class DayCol { Min, Max, Day, Discount, Count };
inline constexpr GridColumns<DayCol> dayColumns{{{"由", 64}, {"至", 64}, {"保留", 64}, {"折扣", 64}}};
// The stored day rows of a category, in the array's order.
std::vector<GridRow<DayCol>> dayRows(const Category& category);

// The fields of the category form as typed; numbers as their texts.
struct CategoryInput {
    bool wizard = false;          // the wizard has no sale prices and no new-goods rules
    bool updating = false;        // else a new category
    bool dayTableCleared = false;  // updating after the reset: the rows replace the stored table
    std::string name;
    std::string position, newDay, newRemainDay;
    std::string deposit, price, coupon, punish, punishCoupon, purchase, sale;
    std::string newDeposit, newPrice, newCoupon, newPunish, newPunishCoupon;
    bool useNewSetup = false, allCount = false;
    std::vector<GridRow<DayCol>> days;  // the grid's rows
};

// A typed field of the category form (&CategoryInput::price, ...).
using CategoryText = std::string CategoryInput::*;

// A category amount as typed into its box, judged as the save judges it: a
// box still showing `stored` keeps it unjudged; a number that does not fit
// is refused with "數值錯誤."; one below 0 with the text the series screen
// gives that amount ("按金太少.", ...; the sale prices "金額不能少於零."),
// but for a new-goods amount's -1 (the series' own) and a new-goods fine's
// -2 (the series' rent or coupons). A text that is no number raises the
// conversion error.
TypedAmount categoryAmount(CategoryText field, std::string_view text, std::optional<double> stored);

struct CategorySave {
    std::string message;     // the refusal; "" when the category may be stored
    CategoryText refused = nullptr;  // the typed field refused, when the refusal is of one
    bool noDayRows = false;  // refused for a new category without day rows
    Category record;         // `stored` with the typed values
    std::vector<RentDay> days;  // to insert (none when an update keeps the stored table)
};

// What the save stores over `stored` (a blank record for a new category).
// `nameTaken`: another category already has the typed name. A number that
// does not fit its stored field is refused with "數值錯誤.", an amount as
// categoryAmount judges it (one whose box still shows the stored one is
// stored back as it is, unjudged); a text that is no number raises the
// conversion error.
CategorySave categoryToSave(const CategoryInput& in, const Category& stored, bool nameTaken);
