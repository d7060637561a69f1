#pragma once
// Typed integers for stored fields, as every screen reads them: the number
// must fit the field (and any narrower range the screen gives), or the
// message is shown, the edit's text selected, and nothing is returned.
//
//   std::optional<int1> rate = typedInt<int1>(lendMark, this);
//   if (!rate) return;                 // refused; write nothing
//   config->lendMark = *rate;
//
// Typed amounts the same way, from an edit or from a question's answer, as
// they show (common/Money.h: "12.25" is 12.3, and the edit then shows 12.3):
//
//   std::optional<double> price = typedAmount(answer, this);
//   if (!price) return;                // "數值錯誤." shown; write nothing
#include "common/Money.h"
#include "platform/forms/Controls.h"
#include "platform/forms/TypedNumber.h"

#include <optional>
#include <string>
#include <string_view>

// The one refusal of a figure typed by hand: shows the message with `owner`,
// selects the edit's text for the clerk to retype and marks the entry
// refused, so that a scan typed next gives the edit back what it showed
// before that entry (platform/forms/ScanFocus.h).
void refuseTypedNumber(Edit* edit, const std::string& message, QWidget* owner);
// The same for a total spread over lines: the message (none when a box was
// shown already) and the total showing `shown` again (what its lines add up
// to), its text selected, the entry marked refused.
void refuseTotal(Edit* total, const std::string& message, const std::string& shown, QWidget* owner);

template <std::integral Int>
std::optional<Int> typedInt(Edit* edit, QWidget* owner, const std::optional<NumberRange>& narrower = std::nullopt) {
    TypedNumber n = checkTypedInt<Int>(edit->text(), narrower);
    if (!n) {
        refuseTypedNumber(edit, n.message, owner);
        return std::nullopt;
    }
    return static_cast<Int>(n.value);
}

// The amount typed into `edit` as it shows, the edit showing it so; out of
// range (a real4 field's by default) "數值錯誤." shown and the text selected.
// A text that is no number raises the conversion error.
std::optional<double> typedAmount(Edit* edit, QWidget* owner, double limit = real4AmountLimit);
// The amount in a typed answer as it shows; "數值錯誤." shown when it is out
// of a real4 field's range.
std::optional<double> typedAmount(std::string_view answer, QWidget* owner);
// A size in mm typed into `edit`: no money, so kept as typed (2.54 stays
// 2.54); refused as an amount is beyond `limit`, which is the field's.
std::optional<double> typedSize(Edit* edit, QWidget* owner, double limit = real4AmountLimit);

// Enter in the amount received while nothing waits for it (no visit or order
// pending): a text that is no number raises the conversion error all the
// same, so a scan that lands there is told, never dropped.
void refuseTextThatIsNoAmount(const Edit* edit);

// A counter's 應收, 收取 and 找贖. 應收 and 找贖 are written only through
// here: 找贖 is what 收取 less 應收 comes to, 0 when 收取 falls short of it
// (or is no amount yet), so no step that changes 應收 can leave the change of
// an earlier one standing, on the screen or on the receipt.
//
//   CounterMoney money{total, receive, change};
//   money.showTotal(amountText(rent + deposits));   // 收取 kept, 找贖 follows
//   money.receiveTheTotal();                         // 收取 = 應收, 找贖 0
struct CounterMoney {
    Edit* total;
    Edit* receive;
    Edit* change;

    // 應收 becomes `text`; 收取 stays as it is and 找贖 follows.
    void showTotal(const std::string& text) const;
    // 收取 set back to 應收: no change is due until money is taken again.
    void receiveTheTotal() const;
    // Money taken (收取 accepted): 找贖 for what 收取 shows now.
    void showChange() const;
    // 收取 as typed, taken as it shows (17.75 shows 17.8, so that 收取 less
    // 應收 is 找贖 on the screen and the receipt). It is stored nowhere and
    // has only to cover 應收, a sum of many fields: up to amountLimit.
    std::optional<double> typedReceived(QWidget* owner) const;
};
