#pragma once
// Texts of money amounts, shown in grids, edits, receipts and reports, and
// the amounts those texts stand for.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// At most one decimal: a fraction below .05 still shows as ".1", never ".0".
// From 9e15 up (no fraction is left there) the whole number in plain digits.
std::string amountText(double amount);
// The amount amountText's text shows, as a number: 7.25 -> 7.3, 0.02 -> 0.1,
// -7.25 -> -7.3, 9.95f (a hair below 9.95) -> 9.9. Every amount a screen
// takes from typing or works out goes through it before it is stored, shown
// or added to a total, and so does a stored amount a line is made from, so
// that what is stored, shown, charged, printed and reported is one figure
// (the points a visit earns go to the nearest tenth instead: pointsAfterVisit).
// Its result kept in a float (a record's real4 field) still shows and adds
// up the same for every amount within ±real4AmountLimit; beyond it a float
// has no room for every tenth (1,048,576.2 reads back as 1,048,576.3).
double shownAmount(double amount);
// A new total spread over lines in proportion to their amounts (line 1
// first; an empty line takes no share and stays empty, a line below 0
// weighs nothing): the total as shownAmount gives it; lines 2 to the last
// take their share rounded down to the tenth, line 1 the exact rest. The
// lines add up to the total, whatever they held, and none is below 0 for a
// total of 0 or more. Lines that weigh nothing leave it all to line 1.
std::vector<std::optional<double>> spreadAmount(const std::vector<std::optional<double>>& lines, double total);
// "$ " and thousands separators; keeps the point and one digit, drops ".0".
std::string formatMoney(std::string_view numberText);
// "$ " followed by the digits grouped by three from the right.
std::string groupThousands(std::string_view digits);
// Two amounts are the same when they differ by less than 0.01.
bool sameAmount(double a, double b);
std::string intToText(int value);

// Whether a balance covers an amount, both as they show (equal is enough):
// a coupon balance kept as 2.2999999 (a 4-byte 2.3) or by an older file as
// 2.25 covers a fine of 2.3, as the screen showing 2.3 says it does.
bool coversAsShown(double balance, double amount);

// The stored amounts that show as `amount` shows: from `low` up to, not
// including, `high`. 9.9 is shown by 9.85 up to 9.95 (9.95 kept in a float,
// a hair below, shows 9.9). For an amount within ±amountLimit.
struct ShownRange {
    double low = 0, high = 0;
};
ShownRange amountsShownAs(double amount);

// A list's total over stored amounts (an older file holds some with two
// decimals): adds the amount as its row shows it, in a double, and gives
// that back for the row, so that the total shown is the sum of the rows.
double addShown(double& total, double amount);
// A line of goods as its row shows it: the count at the price as shown.
double lineAmount(int count, double price);

// ----- amounts typed or read from a file ---------------------------------------------------
// Every amount a screen or a file gives is taken here, as it shows
// (shownAmount), and refused with "數值錯誤." beyond what it is kept in:
// a record's real4 field keeps every tenth only up to real4AmountLimit; an
// amount kept in a double (收取, which only has to cover 應收) up to
// amountLimit.
//
//   TypedAmount a = checkTypedAmount(text);  // "12.25" -> 12.3
//   if (!a) return refuse(a.message);        // "數值錯誤."
inline constexpr double real4AmountLimit = 1'048'576;
inline constexpr double amountLimit = 99'999'999;

struct TypedAmount {
    double value = 0;
    std::string message;  // empty when the amount is accepted
    explicit operator bool() const { return message.empty(); }
};

// Finite and within ±limit.
bool amountInRange(double value, double limit = real4AmountLimit);

// The amount in the text as it shows, refused when out of range; the
// conversion error when the text is no number.
TypedAmount checkTypedAmount(std::string_view text, double limit = real4AmountLimit);

// The amount in the text as it shows; nothing when it is no number or out
// of range.
std::optional<double> amountIn(std::string_view text);

// Whether the text is a number that shows as `amount` shows: a box that
// still shows an amount (its stored one, a total the lines add up to) was
// left alone.
bool showsAmount(std::string_view text, double amount);

// What a box showing `text` stores in place of `stored`, the one rule for a
// box that shows a stored amount: while it still shows it, the stored amount
// as it is, never judged (one an older file stored with two decimals, or
// beyond the limit, stays as it was); an amount the clerk changed is taken
// and judged as checkTypedAmount takes it, and with `belowZero` one below 0
// is refused with that message (a price, a balance). With nothing stored (a
// new record) the amount is judged. The conversion error when the text is
// no number.
//
//   TypedAmount points = keptAmount(in.mark, stored.mark);
//   if (!points) return refuse(points.message);
TypedAmount keptAmount(std::string_view text, std::optional<double> stored, const char* belowZero = nullptr);
// The same for a box that refuses every wrong amount with one message of
// its own, a text that is no number too (and, with `notBelowZero`, a changed
// amount below 0): nothing when it is refused.
std::optional<double> keptAmountIn(std::string_view text, double stored, bool notBelowZero = false);

// ----- percentages of an amount --------------------------------------------------------------

// `percent` percent of the amount as it shows, as that shows, worked out
// exactly: 85 % of 9.95 (shown 9.9) is 8.415, shown 8.4.
double percentOfShown(double amount, int percent);

// The points after a visit, at the three counters: the points as they show
// plus the visit's share, `rate` percent of its amount as shown (negative
// for a visit that pays the customer back), to the nearest tenth: 5 % of 15
// earns 0.8, 5 % of 7.3 earns 0.4, 1 % of 2 earns nothing (a share below
// .05 is none; it never shows as .1). The sum is whole tenths, so the
// points stored show as themselves after every visit and are the sum of the
// shares earned. A rate of 0 or less earns nothing.
double pointsAfterVisit(double points, int rate, double amount);
