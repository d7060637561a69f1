// Tab 租期: the rental categories, their day tables and new-goods rules.
#include "settings/SettingsPages.h"
#include "settings/SettingsScreen.h"

#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/Money.h"
#include "common/NumberEntry.h"
#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/forms/GridColumns.h"
#include "platform/forms/Layout.h"
#include "platform/text/Convert.h"

#include <limits>

namespace {
Edit* numberEdit(QWidget* parent, const char* caption, QPoint at, int captionWidth, int width = 70) {
    return labelledEdit(parent, caption, at, captionWidth, width, FieldKind::Figure, 24).edit;
}

void focusField(QWidget* w) {
    w->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
}

// A count of days may not be negative, and must fit its byte.
const NumberRange notNegativeDays{0, std::numeric_limits<long long>::max(), "新貨日期不能是負數."};

// The typed figures the save reads, with the stored amount an amount's box shows.
struct TypedField {
    Edit* RentalPage::*edit;
    CategoryText text;
    real4 Category::*amount;  // none for a count
};
const TypedField typedFields[] = {
    {&RentalPage::position, &CategoryInput::position, nullptr},
    {&RentalPage::newDay, &CategoryInput::newDay, nullptr},
    {&RentalPage::newRemainDay, &CategoryInput::newRemainDay, nullptr},
    {&RentalPage::deposit, &CategoryInput::deposit, &Category::deposit},
    {&RentalPage::price, &CategoryInput::price, &Category::price},
    {&RentalPage::coupon, &CategoryInput::coupon, &Category::coupon},
    {&RentalPage::punish, &CategoryInput::punish, &Category::punish},
    {&RentalPage::punishCoupon, &CategoryInput::punishCoupon, &Category::punishCoupon},
    {&RentalPage::purchase, &CategoryInput::purchase, &Category::purchase},
    {&RentalPage::sale, &CategoryInput::sale, &Category::sale},
    {&RentalPage::newDeposit, &CategoryInput::newDeposit, &Category::newDeposit},
    {&RentalPage::newPrice, &CategoryInput::newPrice, &Category::newPrice},
    {&RentalPage::newCoupon, &CategoryInput::newCoupon, &Category::newCoupon},
    {&RentalPage::newPunish, &CategoryInput::newPunish, &Category::newPunish},
    {&RentalPage::newPunishCoupon, &CategoryInput::newPunishCoupon, &Category::newPunishCoupon},
};
}  // namespace

SettingsPage::SettingsPage(SettingsScreen& s) : screen(s) {}

bool SettingsPage::wizard() const { return screen.isWizard(); }

bool SettingsPage::lendingOnly() const { return screen.isLendingOnlyScreen(); }

void RentalPage::build() {
    const bool wiz = wizard();
    addLabel(this, "類別:", {8, 10}, 62, 24);
    category = new ComboBox(this, FieldKind::Choice);
    category->setGeometry(70, 10, 180, 24);
    categoryEdit = addEdit(this, {70, 10}, 180, FieldKind::Text, 24);
    categoryEdit->setUpperCase(!wiz);
    categoryEdit->hide();
    position = numberEdit(this, "位置:", {262, 10}, 42, 60);

    deposit = numberEdit(this, "按金:", {8, 44}, 62);
    price = numberEdit(this, "租金:", {150, 44}, 42);
    punish = numberEdit(this, "罰款:", {272, 44}, 42);
    coupon = numberEdit(this, "套票:", {8, 78}, 62);
    punishCoupon = numberEdit(this, "罰票:", {150, 78}, 42);
    newDay = numberEdit(this, "新貨日數:", {272, 78}, 72, 40);

    salePanel = new QWidget(this);
    salePanel->setGeometry(0, 110, 400, 32);
    purchase = numberEdit(salePanel, "進價:", {8, 4}, 62);
    sale = numberEdit(salePanel, "銷價:", {150, 4}, 42);
    // A new category keeps the prices shown; before any is shown they are 0.
    purchase->setText("0");
    sale->setText("0");
    // Sale prices are not used by the lending-only edition.
    if (lendingOnly()) salePanel->hide();

    auto* newGroup = new QGroupBox("新貨設定", this);
    newGroup->setGeometry(4, 146, 400, 200);
    useNewSetup = new CheckBox("使用新貨租期設定", newGroup);
    useNewSetup->setGeometry(8, 22, 180, 24);
    allCount = new CheckBox("用所有類別數量計算租期", newGroup);
    allCount->setGeometry(190, 22, 200, 24);
    newSetup = new QGroupBox("新貨租期設定", newGroup);
    newSetup->setGeometry(8, 50, 384, 140);
    newDeposit = numberEdit(newSetup, "按金:", {8, 24}, 42);
    newPrice = numberEdit(newSetup, "租金:", {130, 24}, 42);
    newCoupon = numberEdit(newSetup, "套票:", {252, 24}, 42);
    newPunish = numberEdit(newSetup, "罰款:", {8, 60}, 42);
    newPunishCoupon = numberEdit(newSetup, "罰票:", {130, 60}, 42);
    newRemainDay = numberEdit(newSetup, "保留:", {252, 60}, 42);
    newSetup->hide();
    // The wizard has neither the prices of sale nor new goods.
    if (wiz) newGroup->hide();
    if (wiz) salePanel->hide();

    auto* dayGroup = new QGroupBox("租期設定", this);
    dayGroup->setGeometry(wiz ? 4 : 412, wiz ? 146 : 4, wiz ? 520 : 360, wiz ? 236 : 342);
    dayPanel = new QWidget(dayGroup);
    dayPanel->setGeometry(8, 20, 340, 54);
    const char* headings[] = {"由", "至", "可保留", "折扣額"};
    for (int i = 0; i < 4; ++i) addLabel(dayPanel, headings[i], {4 + 80 * i, 0}, 76, 24);
    min = addEdit(dayPanel, {4, 26}, 70, FieldKind::Figure, 24);
    max = addEdit(dayPanel, {84, 26}, 70, FieldKind::Figure, 24);
    day = addEdit(dayPanel, {164, 26}, 70, FieldKind::Figure, 24);
    discountP = addEdit(dayPanel, {244, 26}, 70, FieldKind::Figure, 24);
    min->setEnabled(false);
    dayPanel->hide();
    StringGrid1 = new StringGrid(dayGroup);
    StringGrid1->setGeometry(8, 78, 330, wiz ? 110 : 214);
    StringGrid1->setRowSelect(true);
    setUpGrid(StringGrid1, dayColumns, 0);
    resetButton = addButton(dayGroup, {wiz ? 350 : 230, wiz ? 78 : 300}, 110, 30);
    resetButton->hide();

    const int y = wiz ? 392 : 356;
    pInsert = addButton(this, {8, y}, 120, 34);
    pDelete = addButton(this, {136, y}, 120, 34);
    pSave = addButton(this, {264, y}, 120, 34);
    pUpdate = addButton(this, {392, y}, 120, 34);

    screen.on(category, &ComboBox::userChanged, [this] { categoryChange(); });
    screen.on(useNewSetup, &QCheckBox::clicked, [this] { useNewSetupClick(); });
    screen.on(allCount, &QCheckBox::clicked, [this] { useNewSetupClick(); });
    bindKeys();
}

// ----- modes -------------------------------------------------------------------------

void RentalPage::setMode(Mode mode) {
    mode_ = mode;
    const bool browsing = mode == Mode::Browsing;
    screen.insertAction->setEnabled(browsing);
    screen.saveAction->setEnabled(!browsing);
    if (!browsing) {
        // Delete and update come back by the save, the cancel or the member tab.
        screen.deleteAction->setEnabled(false);
        screen.updateAction->setEnabled(false);
    }
    for (QWidget* w : fields()) w->setEnabled(!browsing);
    category->setVisible(browsing);
    categoryEdit->setVisible(!browsing);
    if (!browsing) categoryEdit->raise();
    resetButton->setVisible(mode == Mode::Updating);
    screen.resetAction->setEnabled(mode == Mode::Updating);
    if (mode != Mode::Inserting) dayPanel->hide();
    // No other category can be chosen, nor another tab, mid-edit.
    screen.showOtherTabs(browsing);
}

std::vector<QWidget*> RentalPage::fields() const {
    std::vector<QWidget*> f{position, deposit, price, coupon, punish, punishCoupon, newDay};
    if (!wizard()) {
        for (QWidget* w : std::initializer_list<QWidget*>{useNewSetup, allCount, purchase, sale, newDeposit, newPrice,
                                                          newCoupon, newPunish, newPunishCoupon, newRemainDay})
            f.push_back(w);
    }
    return f;
}

bool RentalPage::loadCategories() {
    setUpGrid(StringGrid1, dayColumns, 0);
    dbCursor<Category> categories;
    const bool any = categories.select() > 0;
    if (any) {
        fillCategoryCombo(0);
    } else {
        category->clearItems();
        screen.deleteAction->setEnabled(false);
        screen.updateAction->setEnabled(false);
        category->setEnabled(false);
        max->setEnabled(false);
        day->setEnabled(false);
        pUpdate->setEnabled(false);
    }
    screen.saveAction->setEnabled(false);
    for (QWidget* w : fields()) w->setEnabled(false);
    return any;
}

void RentalPage::fillCategoryCombo(int chosen) {
    category->clearItems();
    dbCursor<Category> c;
    if (c.select() > 0) {
        do category->addItem(c->name);
        while (c.next());
    }
    category->setItemIndex(chosen >= 0 && chosen < category->count() ? chosen : 0);
}

void RentalPage::resetDayRow() {
    min->setText("1");
    max->setText("2");
    day->setText("1");
    discountP->setText("0");
}

// ----- the Enter chain -----------------------------------------------------------

bool RentalPage::enterMoves(QWidget* next, const std::string& prompt, const std::string& guide) {
    next->setEnabled(true);
    focusField(next);
    screen.setPrompt(prompt);
    if (wizard() && !guide.empty()) screen.setHelp(guide);
    return true;
}

void RentalPage::bindKeys() {
    auto onEnter = [this](QWidget* w, std::function<bool()> act) {
        screen.onKey(w, [act](const KeyPress& k) { return k.isEnter() ? act() : false; });
    };
    // An amount moves on once it is judged as the save takes it.
    auto onAmount = [this, onEnter](Edit* field, std::function<bool()> act) {
        onEnter(field, [this, field, act] { return amountEntered(field) ? act() : true; });
    };
    auto nextInTabOrder = [this] {
        screen.focusNextField();
        return true;
    };
    onEnter(category, nextInTabOrder);
    onEnter(min, nextInTabOrder);
    onEnter(categoryEdit, [this] {
        return enterMoves(position, "請輸入位置, 可輸入1-100, 然後按 [Enter] 鍵.",
                          "位置是指這類別的貨品加入時會存放在那一個位置, 如果不適用, 可以輸入為0, 然後按 [Enter] 鍵. ");
    });
    onEnter(position, [this] { return positionKeyDown(); });
    onAmount(deposit, [this] {
        return enterMoves(price, "請輸入租價數目, 然後按 [Enter] 鍵.",
                          "輸入租借這類別貨品所需要支付的租金, 然後按 [Enter] 鍵. ");
    });
    onAmount(price, [this] {
        return enterMoves(coupon, "請輸入套票數目, 0 為不使用套票, 然後按 [Enter] 鍵.",
                          "輸入租借這類別貨品所需要支付的套票數目, 0 為不使用套票, 然後按 [Enter] 鍵. ");
    });
    onAmount(coupon, [this] {
        return enterMoves(punish, "請輸入罰款數目, 然後按 [Enter] 鍵.",
                          "輸入租借這類別過期貨品, 每天需要支付的罰款, 然後按 [Enter] 鍵. ");
    });
    auto toPunishCoupon = [this] {
        return enterMoves(punishCoupon, "請輸入罰票數目, 0 為不使用套票罰款, 然後按 [Enter] 鍵.",
                          "輸入租借這類別過期貨品, 每天需要支付的罰票數目, 0 為不使用套票罰款, 然後按 [Enter] 鍵. ");
    };
    onAmount(punish, toPunishCoupon);
    onAmount(purchase, toPunishCoupon);
    auto toNewDay = [this] {
        return enterMoves(newDay, "請輸入新貨日數, 然後按 [Enter] 鍵.",
                          "輸入這類別貨品新貨日數, 然後按 [Enter] 鍵. 新貨日數是這類別的新貨, "
                          "在輸入後那幾日內還是新貨, 當租借時會有提示.");
    };
    onAmount(punishCoupon, toNewDay);
    onAmount(sale, toNewDay);
    onEnter(newDay, [this] { return newDayKeyDown(); });

    // The new-goods edits only move the focus: the edit commands enabled them all.
    auto moveTo = [this](QWidget* next, const char* prompt) {
        return [this, next, prompt] {
            focusField(next);
            screen.setPrompt(prompt);
            return true;
        };
    };
    onAmount(newDeposit, moveTo(newPrice, "請輸入新貨租價數目, 然後按 [Enter] 鍵."));
    onAmount(newPrice, moveTo(newCoupon, "請輸入新貨套票數目, 0 為不使用套票, 然後按 [Enter] 鍵."));
    onAmount(newCoupon, moveTo(newPunish, "請輸入新貨罰款數目, 然後按 [Enter] 鍵."));
    onAmount(newPunish, moveTo(newPunishCoupon, "請輸入新貨罰票數目, 0 為不使用套票罰款, 然後按 [Enter] 鍵."));
    onAmount(newPunishCoupon, moveTo(newRemainDay, "請輸入新貨可以保留日數, 然後按 [Enter] 鍵."));
    onEnter(newRemainDay, [this] { return newRemainDayKeyPress(); });

    onEnter(max, [this] { return maxKeyDown(); });
    onEnter(day, [this] { return dayKeyDown(); });
    onEnter(discountP, [this] { return discountPKeyDown(); });
}

bool RentalPage::positionKeyDown() {
    if (!typedInt<int1>(position, &screen, NumberRange{0, 100, "位置必須在0至100."})) return false;
    return enterMoves(deposit, "請輸按金數值, 然後按 [Enter] 鍵.",
                      "輸入非會員要租借這類別貨品所需要支付的按金, 然後按 [Enter] 鍵. ");
}

bool RentalPage::newDayKeyDown() {
    const char* prompt = "請輸入'至'數, 然後按 [Enter] 鍵.";
    if (wizard()) {
        // An update stores its day table only after the reset: rows typed
        // before it would be shown and then dropped by the save.
        if (mode_ == Mode::Updating && screen.resetAction->isEnabled()) return true;
        dayPanel->show();
        return enterMoves(max, prompt,
                          "這時你可以設定租期。 租期可根據同一天租借貨品數目而設。 最少值是由'1'自動增加。 "
                          "例如店舖設定客戶同一日租1至2件貨, 可保留2日1夜, 那麼可以在'至'輸入2, 按[Enter], "
                          "'保留'輸入1 (代表2日1夜), 按[Enter], '折扣'輸入0, 然後按[Enter] 鍵.\n\n"
                          "現在你可以輸入由1件至多少件的貨品, 然後按 [Enter] 鍵.");
    }
    if (!typedInt<int1>(newDay, &screen, notNegativeDays)) return true;
    if (!dayPanel->isHidden()) enterMoves(max, prompt);
    return true;
}

bool RentalPage::newRemainDayKeyPress() {
    if (dayPanel->isHidden()) return false;
    focusField(max);
    screen.setPrompt("請輸入'至'數, 然後按 [Enter] 鍵.");
    return false;
}

bool RentalPage::maxKeyDown() {
    const std::optional<int1> to = typedInt<int1>(max, &screen);
    if (!to) return true;
    if (*to < strToInt(min->text())) {
        refuseTypedNumber(max, "最大值不能少於最小值.", &screen);
        return true;
    }
    return enterMoves(day, "請輸入可保留日數, 然後按 [Enter] 鍵.",
                      "輸入同一天租借 " + min->text() + "至" + max->text() +
                          "件這類別貨品可保留日數, (例如1代表2日1夜), 然後按 [Enter] 鍵.");
}

bool RentalPage::amountEntered(Edit* field) {
    // While updating, a box still showing the stored amount keeps it unjudged, as the save does.
    std::optional<double> stored;
    CategoryText text = nullptr;
    for (const TypedField& f : typedFields) {
        if (this->*f.edit != field || !f.amount) continue;
        text = f.text;
        if (mode_ != Mode::Updating) continue;
        kavorCursor<Category> c;
        c.select();
        if (const Category* r = c.at(category->itemIndex())) stored = r->*f.amount;
    }
    const TypedAmount amount = categoryAmount(text, field->text(), stored);
    if (!amount) {
        refuseTypedNumber(field, amount.message, &screen);
        return false;
    }
    field->setText(amountText(amount.value));
    return true;
}

bool RentalPage::dayKeyDown() {
    return enterMoves(discountP, "請輸入折扣金額, 輸入0代表租借這數目範圍沒有折扣, 然後按 [Enter] 鍵.",
                      "請輸入折扣金額, 輸入0代表租借這數目範圍沒有折扣, 然後按 [Enter] 鍵. "
                      "例如你設定的租金為7, 折扣為1, 同一天租借這範圍數量的貨品, 每件的租金就會為6 (即是7-1).");
}

bool RentalPage::discountPKeyDown() {
    // Every number of the row is read, and must fit its field, before the
    // row is added, so a row the save could not store never reaches the grid.
    if (!typedAmount(discountP, &screen)) return true;
    if (!typedInt<int1>(min, &screen)) return true;
    const std::optional<int1> to = typedInt<int1>(max, &screen);
    if (!to) return true;
    const std::optional<int1> keep = typedInt<int1>(day, &screen);
    if (!keep) return true;
    const int row = StringGrid1->rowCount();
    StringGrid1->setRowCount(row + 1);
    StringGrid1->setFixedRows(1);
    StringGrid1->setCell(colIndex(DayCol::Min), row, min->text());
    StringGrid1->setCell(colIndex(DayCol::Max), row, max->text());
    StringGrid1->setCell(colIndex(DayCol::Day), row, day->text());
    StringGrid1->setCell(colIndex(DayCol::Discount), row, discountP->text());
    min->setText(std::to_string(*to + 1));
    max->setText(std::to_string(*to + 2));
    day->setText(std::to_string(*keep + 1));
    discountP->setText("0");
    const char* next = "你可以再輸入'至'數設定另一個租期, 或按[儲存]鈕完成.";
    return enterMoves(max, next, next);
}

// ----- showing and editing -------------------------------------------------------

void RentalPage::categoryChange() {
    const int chosen = category->itemIndex();
    if (chosen < 0) {
        screen.deleteAction->setEnabled(false);
        screen.updateAction->setEnabled(false);
    } else {
        kavorCursor<Category> c;
        if (c.select() > 0) {
            if (Category* r = c.at(chosen)) {
                deposit->setText(amountText(r->deposit));
                price->setText(amountText(r->price));
                punish->setText(amountText(r->punish));
                coupon->setText(amountText(r->coupon));
                punishCoupon->setText(amountText(r->punishCoupon));
                newDay->setText(std::to_string(r->newDay));
                position->setText(std::to_string(r->position));
                if (!wizard()) {
                    purchase->setText(amountText(r->purchase));
                    sale->setText(amountText(r->sale));
                    useNewSetup->setChecked(r->useNewSetup);
                    allCount->setChecked(r->allCount);
                    newSetup->setVisible(r->useNewSetup);
                    if (r->newDay == 0) {
                        useNewSetup->setChecked(false);
                        newSetup->hide();
                    }
                    newDeposit->setText(amountText(r->newDeposit));
                    newPrice->setText(amountText(r->newPrice));
                    newCoupon->setText(amountText(r->newCoupon));
                    newPunish->setText(amountText(r->newPunish));
                    newPunishCoupon->setText(amountText(r->newPunishCoupon));
                    newRemainDay->setText(std::to_string(r->newRemainDay));
                }
                layGrid(StringGrid1, dayColumns, dayRows(*r));
            }
        }
        screen.updateAction->setEnabled(true);
    }
    setMode(Mode::Browsing);
    screen.shownAsRead();
}

void RentalPage::insertCategory() {
    setMode(Mode::Inserting);
    if (!wizard()) {
        useNewSetup->setChecked(false);
        allCount->setChecked(false);
        newSetup->hide();
    }
    dayPanel->show();
    max->setEnabled(true);
    day->setEnabled(true);
    resetDayRow();
    for (Edit* e : {position, deposit, price, punish, coupon, punishCoupon, newDay, newDeposit, newPrice, newCoupon,
                    newPunish, newPunishCoupon})
        e->setText("0");
    newRemainDay->setText("1");
    setUpGrid(StringGrid1, dayColumns, 0);
    categoryEdit->setText("");
    // A new category stores what is typed, nothing that was shown.
    screen.shownAsRead();
    categoryEdit->setFocus(Qt::OtherFocusReason);
    screen.setPrompt("請輸入類別名稱, 然後按 [Enter] 鍵.");
    if (wizard()) screen.setHelp("現在你可以輸入租借貨品的類別的名稱, 例如漫畫, 小說, VCD, DVD 等, 然後按 [Enter] 鍵.");
}

void RentalPage::updateCategory() {
    if (category->itemIndex() < 0) return;
    setMode(Mode::Updating);
    categoryEdit->setText(category->text());
    categoryEdit->setFocus(Qt::OtherFocusReason);
}

void RentalPage::resetDayTable() {
    if (mode_ != Mode::Updating || !screen.resetAction->isEnabled()) return;
    kavorCursor<Category> c;
    c.select();
    Category* r = c.at(category->itemIndex());
    if (!r) return;
    std::vector<dbReference<RentDay>> rows = r->rentDays.vector();
    dbCursor<RentDay> rd(dbCursorForUpdate);
    for (const auto& ref : rows) {
        rd.at(ref);
        rd.remove();
    }
    setUpGrid(StringGrid1, dayColumns, 0);
    resetDayRow();
    dayPanel->show();
    max->setEnabled(true);
    focusField(max);
    // From now on the save writes the day table from the grid.
    screen.resetAction->setEnabled(false);
}

void RentalPage::useNewSetupClick() {
    newSetup->setVisible(useNewSetup->isChecked());
    if (!useNewSetup->isChecked()) return;
    if (strToInt(newDay->text()) > 0) {
        if (newDeposit->isEnabled()) focusField(newDeposit);
        screen.setPrompt("請輸入新貨按金, 然後按 [Enter] 鍵.");
        return;
    }
    useNewSetup->setChecked(false);
    newSetup->hide();
    refuseTypedNumber(newDay, "要使用這個選項, 新貨日數必須大過零.", &screen);
}

CategoryInput RentalPage::read() const {
    CategoryInput in;
    in.wizard = wizard();
    in.updating = mode_ == Mode::Updating;
    in.dayTableCleared = in.updating && !screen.resetAction->isEnabled();
    in.name = categoryEdit->text();
    in.position = position->text();
    in.newDay = newDay->text();
    in.newRemainDay = newRemainDay->text();
    in.deposit = deposit->text();
    in.price = price->text();
    in.coupon = coupon->text();
    in.punish = punish->text();
    in.punishCoupon = punishCoupon->text();
    in.purchase = purchase->text();
    in.sale = sale->text();
    in.newDeposit = newDeposit->text();
    in.newPrice = newPrice->text();
    in.newCoupon = newCoupon->text();
    in.newPunish = newPunish->text();
    in.newPunishCoupon = newPunishCoupon->text();
    in.useNewSetup = useNewSetup->isChecked();
    in.allCount = allCount->isChecked();
    for (int row = 1; row < StringGrid1->rowCount(); ++row) {
        GridRow<DayCol> r;
        for (DayCol c : {DayCol::Min, DayCol::Max, DayCol::Day, DayCol::Discount})
            r[c] = StringGrid1->cell(colIndex(c), row);
        in.days.push_back(r);
    }
    return in;
}

void RentalPage::saveCategory() {
    if (mode_ == Mode::Browsing) return;
    const CategoryInput in = read();
    const bool updating = in.updating;
    auto nameTaken = [&] {
        dbCursor<Category> same;
        dbQuery q;
        q = "name=", in.name;
        return same.select(q) > 0;
    };

    kavorCursor<Category> c(dbCursorForUpdate);
    Category stored;
    if (updating) {
        c.select();
        Category* r = c.at(category->itemIndex());
        if (!r) return;
        stored = *r;
    }
    const CategorySave save = categoryToSave(in, stored, nameTaken());
    if (!save.message.empty()) {
        // A figure is refused in its field, ready to retype; a new category
        // without day rows in '至', where the first row is typed.
        Edit* refused = save.noDayRows ? max : nullptr;
        for (const TypedField& f : typedFields)
            if (save.refused && f.text == save.refused) refused = this->*f.edit;
        if (refused)
            refuseTypedNumber(refused, save.message, &screen);
        else
            showMessageBox(save.message, &screen);
        if (save.noDayRows && !wizard()) openHelpPage("lendDate.htm");
        return;
    }
    auto storeDays = [&](const dbReference<Category>& owner) {
        for (RentDay d : save.days) {
            d.category = owner;
            insert(d);
        }
    };
    if (updating) {
        c.at(category->itemIndex());
        *c = save.record;
        c.update();
        storeDays(c.currentId());
    } else {
        storeDays(insert(save.record));
    }
    database.commit();
    // The list shows a category once it is stored.
    if (updating) {
        fillCategoryCombo(category->itemIndex());
    } else {
        category->addItem(in.name);
        category->setItemIndex(category->count() - 1);
    }

    if (!wizard()) screen.deleteAction->setEnabled(true);
    category->setEnabled(true);
    categoryChange();
    screen.setPrompt("租期儲存完成.");
    if (wizard() && !updating)
        screen.setHelp("你已成功加入一個類別. 你可以再按 [加入] 加入另一個類別, 或按 [會員] 頁設定會員.");
}

void RentalPage::cancelEdit() {
    if (database.isOpen()) database.rollback();
    showStoredCategories();
}

void RentalPage::showStoredCategories() {
    category->setItemIndex(0);
    if (!wizard()) screen.deleteAction->setEnabled(true);
    screen.insertAction->setEnabled(true);
    screen.saveAction->setEnabled(false);
    categoryChange();
}

void RentalPage::showUnread() {
    setMode(Mode::Browsing);
    category->setItemIndex(-1);
    for (Edit* e : {categoryEdit, position, deposit, price, coupon, punish, punishCoupon, newDay, newDeposit, newPrice,
                    newCoupon, newPunish, newPunishCoupon, newRemainDay})
        e->setText("");
    // What a new category takes before any is shown.
    for (Edit* e : {purchase, sale}) e->setText("0");
    setUpGrid(StringGrid1, dayColumns, 0);
    screen.updateAction->setEnabled(true);
    if (!wizard()) screen.deleteAction->setEnabled(true);
}

void RentalPage::deleteCategory() {
    if (!askYesNo("刪除這個類別嗎?", &screen)) return;
    kavorCursor<Category> c(dbCursorForUpdate);
    const int n = c.select();
    const int chosen = category->itemIndex();
    if (chosen < 0 || chosen >= n) return;
    if (!c.at(chosen)) return;
    const dbReference<Category> ref = c.currentId();
    dbQuery q;
    q = "category=", ref;
    dbCursor<Item> items;
    if (items.select(q) > 0) {
        database.rollback();
        showMessageBox("有租借貨品使用這類別, 不能刪除.", &screen);
        return;
    }
    dbCursor<SaleItem> saleItems;
    if (saleItems.select(q) > 0) {
        database.rollback();
        showMessageBox("有銷售貨品使用這類別, 不能刪除.", &screen);
        return;
    }
    c.remove();
    database.commit();
    category->removeItem(chosen);
    category->setItemIndex(0);
    categoryChange();
}
