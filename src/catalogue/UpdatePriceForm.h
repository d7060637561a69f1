#pragma once
// 款項更改: adds amounts to the rent, fine, deposit, coupons and fine coupons
// of every rental series that its grid lists, as a filter selected them. It
// never commits: its opener commits when it closes with mrOk and rolls back
// otherwise.
#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/StringGrid.h"

#include <QPushButton>

#include <string>
#include <vector>

// The filter over the series: a category name ("" = every category) and the
// texts of the five amount filters. A blank text adds no condition, nor does
// a negative number; any other text must be a number (EConvertError), and
// finds the series whose amount the grid shows as the number shows. Every
// member has an initialiser, so a filter can name only the conditions it sets.
struct ItemFilter {
    std::string categoryName{};
    std::string price{}, punish{}, deposit{}, coupon{}, punishCoupon{};
};

// The query of a filter: conditions joined by "and", values bound. False
// when the filter has no condition (every series matches).
bool buildItemFilterQuery(const ItemFilter& filter, dbQuery& query);

// Amounts added to each listed series.
struct PriceChange {
    double price = 0, punish = 0, deposit = 0, coupon = 0, punishCoupon = 0;
    bool isZero() const { return price == 0 && punish == 0 && deposit == 0 && coupon == 0 && punishCoupon == 0; }
};

// What a change came to: the number of series changed, or the amount of the
// change that gives a series a sum its real4 field cannot keep as it shows
// (with the message a typed amount gets) or a sum below 0 (with the message
// the series screen gives that amount); nothing is written then.
struct PriceChangeResult {
    int changed = 0;
    double PriceChange::*refused = nullptr;
    std::string message{};
    explicit operator bool() const { return message.empty(); }
};

// Adds the change to the amounts as they show of each of the series, in the
// open transaction. Every sum is judged before the first is written; a zero
// change writes nothing, and a series that is gone is passed over.
PriceChangeResult applyPriceChange(const std::vector<dbReference<Item>>& series, const PriceChange& change);

// The issue range of a series: lowest and highest issue number, "1-12";
// "" for a series without issues.
std::string issueRange(const Item& item);

class TUpdatePriceForm : public Form {
    Q_OBJECT

public:
    explicit TUpdatePriceForm(QWidget* owner = nullptr);

    // The series the last filter selected; they feed the grid, and 更改
    // changes them, whatever the filter boxes were given since.
    kavorCursor<Item> items;

    ComboBox* category;
    Edit* price;
    Edit* punish;
    Edit* deposit;
    Edit* coupon;
    Edit* punishCoupon;

    Edit* priceUpdate;
    Edit* punishUpdate;
    Edit* depositUpdate;
    Edit* couponUpdate;
    Edit* punishCouponUpdate;

    StringGrid* grid;
    StatusBar* StatusBar1;
    QPushButton* helpButton;
    QPushButton* updatePunish;
    QPushButton* pSave;
    QPushButton* BitBtn8;
    Action* saveAction;
    Action* closeAction;

    ItemFilter currentFilter() const;
    void applyItemFilter();
    std::string itemCellText(int column, int row);
    void updatePunishClick();

private:
    void showCount();
    std::vector<dbReference<Item>> listedSeries();
};
