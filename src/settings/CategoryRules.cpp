#include "settings/CategoryRules.h"

#include "common/Money.h"
#include "data/Cursors.h"
#include "platform/forms/TypedNumber.h"
#include "platform/text/Convert.h"

std::vector<GridRow<DayCol>> dayRows(const Category& category) {
    std::vector<GridRow<DayCol>> rows;
    dbCursor<RentDay> d;
    for (const auto& ref : category.rentDays.vector()) {
        d.at(ref);
        GridRow<DayCol> row;
        row[DayCol::Min] = std::to_string(d->min);
        row[DayCol::Max] = std::to_string(d->max);
        row[DayCol::Day] = std::to_string(d->day);
        row[DayCol::Discount] = amountText(d->discount);
        rows.push_back(row);
    }
    return rows;
}

namespace {

// The amounts copied into a new series' own, refused below 0 as the series
// screen refuses them; the prices given to a sale title, as a sale price is.
struct AmountBelowZero {
    CategoryText field;
    const char* message;
    int seriesCodes;  // the values below 0 that stand for the series' own: -1, down to -seriesCodes
};
constexpr AmountBelowZero belowZero[] = {
    {&CategoryInput::deposit, "按金太少.", 0},
    {&CategoryInput::price, "租金太少.", 0},
    {&CategoryInput::coupon, "套票太少.", 0},
    {&CategoryInput::punish, "罰款太少.", 0},
    {&CategoryInput::punishCoupon, "罰款太少.", 0},
    {&CategoryInput::purchase, "金額不能少於零.", 0},
    {&CategoryInput::sale, "金額不能少於零.", 0},
    {&CategoryInput::newDeposit, "按金太少.", 1},
    {&CategoryInput::newPrice, "租金太少.", 1},
    {&CategoryInput::newCoupon, "套票太少.", 1},
    {&CategoryInput::newPunish, "罰款太少.", 2},
    {&CategoryInput::newPunishCoupon, "罰款太少.", 2},
};

}  // namespace

TypedAmount categoryAmount(CategoryText field, std::string_view text, std::optional<double> stored) {
    TypedAmount typed = keptAmount(text, stored);
    if (!typed || typed.value >= 0 || (stored && showsAmount(text, *stored))) return typed;
    for (const AmountBelowZero& rule : belowZero) {
        if (rule.field != field) continue;
        // The counters take a value within 0.01 of -1 or -2 for the code.
        bool code = false;
        for (int n = 1; n <= rule.seriesCodes; ++n) code = code || sameAmount(typed.value, -n);
        if (!code) typed.message = rule.message;
    }
    return typed;
}

CategorySave categoryToSave(const CategoryInput& in, const Category& stored, bool nameTaken) {
    CategorySave save;
    save.record = stored;
    auto refuse = [&](const std::string& message, CategoryText field = nullptr) {
        save.message = message;
        save.refused = field;
        save.days.clear();
        return save;
    };
    // Every number is read (and its field's range checked) before anything is decided.
    const TypedNumber position = checkTypedInt<int1>(in.position, NumberRange{0, 100, "位置必須在0至100之間."});
    if (!position) return refuse(position.message, &CategoryInput::position);
    TypedNumber newDay = checkTypedInt<int1>(in.newDay);
    if (!newDay) return refuse(newDay.message, &CategoryInput::newDay);
    TypedNumber newRemainDay{};
    if (!in.wizard) {
        newRemainDay = checkTypedInt<int1>(in.newRemainDay);
        if (!newRemainDay) return refuse(newRemainDay.message, &CategoryInput::newRemainDay);
    }
    std::string amountRefused;
    CategoryText amountField = nullptr;
    auto take = [&](const TypedAmount& a, CategoryText field) {
        if (!a && amountRefused.empty()) {
            amountRefused = a.message;
            amountField = field;
        }
        return a ? static_cast<real4>(a.value) : real4{};
    };
    // A box still showing the stored amount stores it back unjudged.
    auto amount = [&](CategoryText field, real4 kept) { return take(categoryAmount(field, in.*field, kept), field); };
    Category& r = save.record;
    r.name = in.name;
    r.position = static_cast<int1>(position.value);
    r.newDay = static_cast<int1>(newDay.value);
    r.deposit = amount(&CategoryInput::deposit, stored.deposit);
    r.price = amount(&CategoryInput::price, stored.price);
    r.punish = amount(&CategoryInput::punish, stored.punish);
    r.coupon = amount(&CategoryInput::coupon, stored.coupon);
    r.punishCoupon = amount(&CategoryInput::punishCoupon, stored.punishCoupon);
    if (!in.wizard) {
        r.newRemainDay = static_cast<int1>(newRemainDay.value);
        r.purchase = amount(&CategoryInput::purchase, stored.purchase);
        r.sale = amount(&CategoryInput::sale, stored.sale);
        r.newDeposit = amount(&CategoryInput::newDeposit, stored.newDeposit);
        r.newPrice = amount(&CategoryInput::newPrice, stored.newPrice);
        r.newCoupon = amount(&CategoryInput::newCoupon, stored.newCoupon);
        r.newPunish = amount(&CategoryInput::newPunish, stored.newPunish);
        r.newPunishCoupon = amount(&CategoryInput::newPunishCoupon, stored.newPunishCoupon);
        r.useNewSetup = in.useNewSetup;
        r.allCount = in.allCount;
    }
    if (!in.updating || in.dayTableCleared) {
        for (const GridRow<DayCol>& row : in.days) {
            RentDay d;
            for (DayCol c : {DayCol::Min, DayCol::Max, DayCol::Day}) {
                TypedNumber n = checkTypedInt<int1>(row[c]);
                if (!n) return refuse(n.message);
                (c == DayCol::Min ? d.min : c == DayCol::Max ? d.max : d.day) = static_cast<int1>(n.value);
            }
            d.discount = take(checkTypedAmount(row[DayCol::Discount]), nullptr);
            save.days.push_back(d);
        }
    }
    if (!amountRefused.empty()) return refuse(amountRefused, amountField);
    if (in.wizard) {
        // The wizard shows no new-goods rates: new copies rent like the others.
        if (!in.updating) {
            r.purchase = 0;
            r.sale = 0;
            r.useNewSetup = false;
            r.allCount = false;
        }
        r.newDeposit = r.deposit;
        r.newPrice = r.price;
        r.newPunish = r.punish;
        r.newCoupon = r.coupon;
        r.newPunishCoupon = r.punishCoupon;
        if (!save.days.empty()) r.newRemainDay = save.days.back().day;
    }

    if (in.days.empty()) {
        save.noDayRows = !in.updating;
        return refuse(in.updating ? "未定義可保留日." : "未定義可保留日. 請看說明設定.");
    }
    const bool renamed = !in.updating || in.name != stored.name;
    if (renamed && nameTaken) return refuse("類別名稱已存在.");
    return save;
}
