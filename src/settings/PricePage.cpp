// Tab 款項: the price overview, the bulk price update and the points rates.
#include "settings/SettingsPages.h"
#include "settings/SettingsScreen.h"

#include "catalogue/UpdatePriceForm.h"
#include "common/Globals.h"
#include "common/Money.h"
#include "common/NumberEntry.h"
#include "platform/forms/GridColumns.h"
#include "platform/forms/Layout.h"
#include "settings/PriceRanges.h"

namespace {
// Each of the three overviews: a category's lowest and highest amount.
enum class RangeCol { Category, Low, High, Count };
constexpr GridColumns<RangeCol> rangeColumns{{{"總類", 76}, {"最小", 70}, {"最多", 70}}};
}  // namespace

void PricePage::build() {
    auto grid = [this](const char* title, int x) {
        auto* box = new QGroupBox(title, this);
        box->setGeometry(x, 8, 250, 300);
        auto* g = new StringGrid(box);
        g->setGeometry(8, 20, 234, 272);
        setUpGrid(g, rangeColumns, 0);
        return g;
    };
    depositList = grid("按金", 4);
    priceList = grid("租金", 262);
    punishList = grid("罰款", 520);
    selectUpdate = addButton(this, {8, 318}, 150, 34, "選擇更改款項");

    auto* marks = new QGroupBox("積分:", this);
    marks->setGeometry(4, 360, 400, 60);
    lendMark = labelledEdit(marks, "租貨積分:", {8, 24}, 72, 50, FieldKind::Figure, 24).edit;
    addLabel(marks, "%", {134, 24}, 20, 24);
    LabelledEdit saleRow = labelledEdit(marks, "銷貨積分:", {180, 24}, 72, 50, FieldKind::Figure, 24);
    saleMarkLabel = saleRow.label;
    saleMark = saleRow.edit;
    saleMarkPercentage = addLabel(marks, "%", {306, 24}, 20, 24);
    // The lending-only edition sells nothing; the rate is still loaded and stored.
    if (lendingOnly())
        for (QWidget* w : std::initializer_list<QWidget*>{saleMarkLabel, saleMark, saleMarkPercentage}) w->hide();

    discountGroup = new QGroupBox("內閱折扣", this);
    discountGroup->setGeometry(410, 360, 360, 60);
    discount = labelledEdit(discountGroup, "輸入折扣, 然後按[Enter], (50 代表五折):", {8, 24}, 272, 50, FieldKind::Figure, 24).edit;
    discountGroup->hide();

    screen.onClick(selectUpdate, [this] { selectUpdateClick(); });
}

void PricePage::load(const Config& c) {
    discount->setText(std::to_string(c.discount));
    lendMark->setText(std::to_string(c.lendMark));
    saleMark->setText(std::to_string(c.saleMark));
}

bool PricePage::save(Config& c) {
    const std::optional<int1> d = storedInt<int1>(discount);
    if (!d) return false;
    const std::optional<int1> lend = storedInt<int1>(lendMark);
    if (!lend) return false;
    const std::optional<int1> sell = storedInt<int1>(saleMark);
    if (!sell) return false;
    c.discount = *d;
    c.lendMark = *lend;
    c.saleMark = *sell;
    return true;
}

void PricePage::showPriceRanges() {
    const std::vector<PriceRange> ranges = priceRanges();
    if (ranges.empty()) return;
    std::vector<GridRow<RangeCol>> prices, punishes, deposits;
    for (const PriceRange& r : ranges) {
        auto row = [&](float low, float high) {
            GridRow<RangeCol> g;
            g[RangeCol::Category] = r.name;
            g[RangeCol::Low] = r.series > 0 ? amountText(low) : "0";
            g[RangeCol::High] = r.series > 0 ? amountText(high) : "0";
            return g;
        };
        prices.push_back(row(r.lowPrice, r.highPrice));
        punishes.push_back(row(r.lowPunish, r.highPunish));
        deposits.push_back(row(r.lowDeposit, r.highDeposit));
    }
    layGrid(priceList, rangeColumns, prices);
    layGrid(punishList, rangeColumns, punishes);
    layGrid(depositList, rangeColumns, deposits);
}

void PricePage::selectUpdateClick() {
    bool ok = false;
    {
        TUpdatePriceForm form(&screen);
        ok = form.ShowModal() == mrOk;
    }
    if (ok) {
        database.commit();
        showPriceRanges();
    } else {
        database.rollback();
    }
}
