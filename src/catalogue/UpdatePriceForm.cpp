#include "catalogue/UpdatePriceForm.h"

#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/Money.h"
#include "common/NumberEntry.h"
#include "platform/forms/Layout.h"
#include "platform/text/Convert.h"

#include <QLabel>

#include <algorithm>
#include <optional>

namespace {

// The stored amounts a filter text asks for, or none (blank, or negative):
// those the grid shows as the text shows, so that 9.9 finds the 9.95 an
// older file keeps and 2.3 the float a hair below it.
std::optional<ShownRange> filterAmounts(const std::string& text) {
    if (text.find_first_not_of(' ') == std::string::npos) return std::nullopt;
    double v = strToFloat(text);
    if (v < 0) return std::nullopt;
    // Beyond any amount: an empty span, so it finds nothing.
    if (!amountInRange(v, amountLimit)) return ShownRange{v, v};
    return amountsShownAs(v);
}

}  // namespace

bool buildItemFilterQuery(const ItemFilter& f, dbQuery& q) {
    q.reset();
    bool any = false;
    auto condition = [&](const char* text) {
        std::string t = std::string(any ? " and " : "") + text;
        q.append(t.c_str());
        any = true;
    };
    if (!f.categoryName.empty()) {
        condition("category.name=");
        q.append(f.categoryName);
    }
    // Read in this order, so the first text that is not a number is the one reported.
    const std::pair<std::string, const std::string*> amounts[] = {
        {"price", &f.price}, {"coupon", &f.coupon}, {"punishCoupon", &f.punishCoupon},
        {"punish", &f.punish}, {"deposit", &f.deposit}};
    for (const auto& [field, text] : amounts) {
        if (std::optional<ShownRange> r = filterAmounts(*text)) {
            condition((field + ">=").c_str());
            q.appendReal(r->low);
            q.append((" and " + field + "<").c_str());
            q.appendReal(r->high);
        }
    }
    return any;
}

PriceChangeResult applyPriceChange(const std::vector<dbReference<Item>>& series, const PriceChange& change) {
    if (change.isZero()) return {};
    // In the order the change is read, so that the first sum refused is
    // named; below 0 with the text the series screen gives that amount.
    struct Amount {
        real4 Item::*field;
        double PriceChange::*delta;
        const char* tooLow;
    };
    const Amount amounts[] = {{&Item::price, &PriceChange::price, "租金太少."},
                              {&Item::coupon, &PriceChange::coupon, "套票太少."},
                              {&Item::punish, &PriceChange::punish, "罰款太少."},
                              {&Item::punishCoupon, &PriceChange::punishCoupon, "罰款太少."},
                              {&Item::deposit, &PriceChange::deposit, "按金太少."}};
    kavorCursor<Item> c(dbCursorForUpdate);
    std::vector<std::pair<dbReference<Item>, Item>> changed;
    changed.reserve(series.size());
    for (const dbReference<Item>& ref : series) {
        const Item* item = c.at(ref);
        if (!item) continue;
        Item after = *item;
        for (const auto& [amount, delta, tooLow] : amounts) {
            if (change.*delta == 0) continue;
            // The change is added to the amount as the grid shows it (an
            // older file's 9.95 shows 9.9, and 9.9 + 0.1 is 10) and the sum
            // stored as it shows, judged as a typed amount is: beyond the
            // limit a real4 would keep it as something else, and below 0
            // the counters would pay the customer. An amount left alone
            // keeps what it holds.
            const double sum = shownAmount(shownAmount(after.*amount) + change.*delta);
            if (!amountInRange(sum)) return {0, delta, numberOutOfRange};
            if (sum < 0) return {0, delta, tooLow};
            after.*amount = static_cast<real4>(sum);
        }
        changed.emplace_back(ref, std::move(after));
    }
    for (const auto& [ref, after] : changed) {
        c.at(ref);
        *c = after;
        c.update();
    }
    return {static_cast<int>(changed.size())};
}

std::string issueRange(const Item& item) {
    if (item.subItems.empty()) return "";
    kavorCursor<SubItem> s;
    int low = 0, high = 0;
    bool first = true;
    for (const auto& ref : item.subItems) {
        const SubItem* sub = s.at(ref);
        if (!sub) continue;
        int no = sub->no;
        low = first ? no : std::min(low, no);
        high = first ? no : std::max(high, no);
        first = false;
    }
    if (first) return "";
    return std::to_string(low) + "-" + std::to_string(high);
}

TUpdatePriceForm::TUpdatePriceForm(QWidget* owner) : Form(owner) {
    setCaption(screenCaption("款項更改"));
    resize(760, 560);
    maximiseOnSmallScreen();

    addLabel(this, "類別:", {8, 10}, 40, 24);
    category = new ComboBox(this, FieldKind::Choice);
    category->setGeometry(50, 10, 120, 24);
    price = labelledEdit(this, "租金:", {180, 10}, 42, 60, FieldKind::Figure, 24).edit;
    punish = labelledEdit(this, "罰款:", {290, 10}, 42, 60, FieldKind::Figure, 24).edit;
    deposit = labelledEdit(this, "按金:", {400, 10}, 42, 60, FieldKind::Figure, 24).edit;
    coupon = labelledEdit(this, "套票:", {510, 10}, 42, 60, FieldKind::Figure, 24).edit;
    punishCoupon = labelledEdit(this, "罰票:", {620, 10}, 42, 60, FieldKind::Figure, 24).edit;

    grid = new StringGrid(this);
    grid->setGeometry(8, 44, 744, 330);
    grid->setColCount(8);
    grid->setFixedCols(0);
    grid->setRowSelect(true);
    // 期數 holds a range of four-digit numbers whole ("2601-2602").
    const std::pair<const char*, int> columns[] = {{"類別", 50}, {"名稱", 280}, {"期數", 80}, {"租金", 60},
                                                   {"罰款", 60}, {"按金", 60},  {"套票", 50}, {"罰票", 50}};
    for (int c = 0; c < 8; ++c) {
        grid->setCell(c, 0, columns[c].first);
        grid->setColWidth(c, columns[c].second);
    }
    grid->setCellSource([this](int col, int row) { return itemCellText(col, row); });
    grid->setCellStyler([](int, int, const CellState& s, CellLook& look) {
        look.indent = 5;
        if (s.fixed) {
            look.background = clBtnFace;
        } else if (s.selected) {
            look.background = clHighlight;
            look.textColor = clWhite;
        } else {
            look.textColor = clBlack;
        }
    });

    priceUpdate = labelledEdit(this, "改租金:", {8, 384}, 62, 60, FieldKind::Figure, 24).edit;
    punishUpdate = labelledEdit(this, "改罰款:", {140, 384}, 62, 60, FieldKind::Figure, 24).edit;
    depositUpdate = labelledEdit(this, "改按金:", {272, 384}, 62, 60, FieldKind::Figure, 24).edit;
    couponUpdate = labelledEdit(this, "改套票:", {404, 384}, 62, 60, FieldKind::Figure, 24).edit;
    punishCouponUpdate = labelledEdit(this, "改罰票:", {536, 384}, 62, 60, FieldKind::Figure, 24).edit;
    for (Edit* e : {priceUpdate, punishUpdate, depositUpdate, couponUpdate, punishCouponUpdate}) e->setText("0");
    auto* note = addLabel(this, "(以上的數目將會加在表格內資料上)", {8, 414}, 400, 24);
    note->setFontColor(noteRed);

    helpButton = new PushButton("說明", this);
    helpButton->setGeometry(8, 450, 110, 34);
    updatePunish = new PushButton("更改", this);
    updatePunish->setGeometry(126, 450, 110, 34);
    pSave = new PushButton(this);
    pSave->setGeometry(520, 450, 110, 34);
    BitBtn8 = new PushButton(this);
    BitBtn8->setGeometry(640, 450, 110, 34);
    StatusBar1 = new StatusBar(this);
    StatusBar1->setGeometry(0, 532, 760, 24);
    StatusBar1->addPanel(300);

    saveAction = addAction("儲存(F9)", Qt::Key_F9, [this] { setModalResult(mrOk); });
    saveAction->bind(pSave);
    saveAction->setEnabled(false);
    closeAction = addAction("退出F12", Qt::Key_F12, [this] { setModalResult(mrCancel); });
    closeAction->bind(BitBtn8);
    onClick(helpButton, [] { openHelpPage("updatePrice.htm"); });
    onClick(updatePunish, [this] { updatePunishClick(); });

    category->addItem("所有");
    dbCursor<Category> c;
    if (c.select() > 0) {
        do category->addItem(c->name);
        while (c.next());
    }
    category->setItemIndex(0);
    on(category, &ComboBox::userChanged, [this] { applyItemFilter(); });

    // Enter or Tab moves on along the filter and filters again.
    auto chain = [this](Edit* from, Edit* to, bool selectNext) {
        onKey(from, [this, to, selectNext](const KeyPress& k) {
            if (!k.isEnter() && !(k.isTab() && !(k.modifiers & Qt::ShiftModifier))) return false;
            to->setFocus(Qt::OtherFocusReason);
            if (selectNext) to->selectAll();
            applyItemFilter();
            return true;
        });
    };
    chain(price, punish, true);
    chain(punish, deposit, false);
    chain(deposit, coupon, false);
    chain(coupon, punishCoupon, false);
    chain(punishCoupon, punishCoupon, false);

    items.select();
    grid->setRowCount(items.getNumberOfRecords() + 1);
    grid->setFixedRows(1);
    showCount();
}

ItemFilter TUpdatePriceForm::currentFilter() const {
    ItemFilter f;
    if (category->itemIndex() > 0) f.categoryName = category->text();
    f.price = price->text();
    f.punish = punish->text();
    f.deposit = deposit->text();
    f.coupon = coupon->text();
    f.punishCoupon = punishCoupon->text();
    return f;
}

void TUpdatePriceForm::showCount() {
    StatusBar1->setPanelText(0, "共" + std::to_string(items.getNumberOfRecords()) + "資料.");
}

void TUpdatePriceForm::applyItemFilter() {
    dbQuery q;
    if (buildItemFilterQuery(currentFilter(), q)) items.select(q);
    else items.select();
    int n = items.getNumberOfRecords();
    grid->setRowCount(n + 1);
    if (n > 0) grid->setFixedRows(1);
    showCount();
    grid->viewport()->update();
}

std::string TUpdatePriceForm::itemCellText(int column, int row) {
    if (row == 0) return grid->cell(column, 0);
    Item* item = items.at(row - 1);
    if (!item) return "";
    switch (column) {
    case 0: {
        if (item->category.isNull()) return "";
        kavorCursor<Category> c;
        const Category* cat = c.at(item->category);
        return cat ? cat->name : "";
    }
    case 1: return item->name;
    case 2: return issueRange(*item);
    case 3: return amountText(item->price);
    case 4: return amountText(item->punish);
    case 5: return amountText(item->deposit);
    case 6: return amountText(item->coupon);
    case 7: return amountText(item->punishCoupon);
    }
    return "";
}

std::vector<dbReference<Item>> TUpdatePriceForm::listedSeries() {
    std::vector<dbReference<Item>> listed;
    const int n = items.getNumberOfRecords();
    listed.reserve(static_cast<std::size_t>(n));
    for (int row = 0; row < n && items.moveTo(row); ++row) listed.push_back(items.currentId());
    return listed;
}

void TUpdatePriceForm::updatePunishClick() {
    // All five are read before anything is written.
    PriceChange change;
    const std::pair<Edit*, double PriceChange::*> typed[] = {{priceUpdate, &PriceChange::price},
                                                             {couponUpdate, &PriceChange::coupon},
                                                             {punishUpdate, &PriceChange::punish},
                                                             {depositUpdate, &PriceChange::deposit},
                                                             {punishCouponUpdate, &PriceChange::punishCoupon}};
    for (const auto& [edit, field] : typed) {
        const std::optional<double> amount = typedAmount(edit, this);
        if (!amount) return;
        change.*field = *amount;
    }
    // The series the grid lists, not those the filter boxes would select
    // now: the owner changes what she sees.
    const PriceChangeResult result = applyPriceChange(listedSeries(), change);
    if (!result) {
        for (const auto& [edit, field] : typed)
            if (field == result.refused) refuseTypedNumber(edit, result.message, this);
        return;
    }
    saveAction->setEnabled(true);
    grid->viewport()->update();
    showMessageBox("更改成功.", this);
}
