// Tab 租期: the rental categories, their day tables and new-goods rules.
#include "settings/SettingsScreen.h"

#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/text/Convert.h"

namespace {

Edit* numberEdit(QWidget* parent, int x, int y, int w = 70) {
    auto* e = new Edit(parent);
    e->setGeometry(x, y, w, 24);
    return e;
}

void label(QWidget* parent, const char* text, int x, int y, int w = 60) {
    auto* l = new Label(text, parent);
    l->setGeometry(x, y, w, 24);
}

// The values typed into the rental-category form, read before anything is written.
struct CategoryInput {
    std::string name;
    int position = 0, newDay = 0, newRemainDay = 0;
    float deposit = 0, price = 0, coupon = 0, punish = 0, punishCoupon = 0, purchase = 0, sale = 0;
    float newDeposit = 0, newPrice = 0, newCoupon = 0, newPunish = 0, newPunishCoupon = 0;
    bool useNewSetup = false, allCount = false;
};

float amountOf(const Edit* e) { return static_cast<float>(strToFloat(e->text())); }

}  // namespace

void SettingsScreen::buildRentalTab(QWidget* page) {
    label(page, "類別:", 8, 10);
    category = new ComboBox(page);
    category->setGeometry(70, 10, 180, 24);
    categoryEdit = new Edit(page);
    categoryEdit->setGeometry(70, 10, 180, 24);
    categoryEdit->setUpperCase(!wizard_);
    categoryEdit->hide();
    label(page, "位置:", 262, 10, 40);
    position = numberEdit(page, 304, 10, 60);

    label(page, "按金:", 8, 44);
    deposit = numberEdit(page, 70, 44);
    label(page, "租金:", 150, 44, 40);
    price = numberEdit(page, 192, 44);
    label(page, "罰款:", 272, 44, 40);
    punish = numberEdit(page, 314, 44);

    label(page, "套票:", 8, 78);
    coupon = numberEdit(page, 70, 78);
    label(page, "罰票:", 150, 78, 40);
    punishCoupon = numberEdit(page, 192, 78);
    label(page, "新貨日數:", 272, 78, 70);
    newDay = numberEdit(page, 344, 78, 40);

    salePanel = new QWidget(page);
    salePanel->setGeometry(0, 110, 400, 32);
    label(salePanel, "進價:", 8, 4);
    purchase = numberEdit(salePanel, 70, 4);
    label(salePanel, "銷價:", 150, 4, 40);
    sale = numberEdit(salePanel, 192, 4);
    // A new category keeps the prices shown; before any is shown they are 0.
    purchase->setText("0");
    sale->setText("0");

    auto* newGroup = new QGroupBox("新貨設定", page);
    newGroup->setGeometry(4, 146, 400, 200);
    useNewSetup = new QCheckBox("使用新貨租期設定", newGroup);
    useNewSetup->setGeometry(8, 22, 180, 24);
    allCount = new QCheckBox("用所有類別數量計算租期", newGroup);
    allCount->setGeometry(190, 22, 200, 24);
    newSetup = new QGroupBox("新貨租期設定", newGroup);
    newSetup->setGeometry(8, 50, 384, 140);
    label(newSetup, "按金:", 8, 24, 40);
    newDeposit = numberEdit(newSetup, 50, 24);
    label(newSetup, "租金:", 130, 24, 40);
    newPrice = numberEdit(newSetup, 172, 24);
    label(newSetup, "套票:", 252, 24, 40);
    newCoupon = numberEdit(newSetup, 294, 24, 70);
    label(newSetup, "罰款:", 8, 60, 40);
    newPunish = numberEdit(newSetup, 50, 60);
    label(newSetup, "罰票:", 130, 60, 40);
    newPunishCoupon = numberEdit(newSetup, 172, 60);
    label(newSetup, "保留:", 252, 60, 40);
    newRemainDay = numberEdit(newSetup, 294, 60, 70);
    newSetup->hide();
    if (wizard_) newGroup->hide();  // the wizard has neither the prices of sale nor new goods
    if (wizard_) salePanel->hide();

    auto* dayGroup = new QGroupBox("租期設定", page);
    dayGroup->setGeometry(wizard_ ? 4 : 412, wizard_ ? 146 : 4, wizard_ ? 520 : 360, wizard_ ? 236 : 342);
    dayPanel = new QWidget(dayGroup);
    dayPanel->setGeometry(8, 20, 340, 54);
    const char* headings[] = {"由", "至", "可保留", "折扣額"};
    for (int i = 0; i < 4; ++i) label(dayPanel, headings[i], 4 + 80 * i, 0, 76);
    min = numberEdit(dayPanel, 4, 26);
    max = numberEdit(dayPanel, 84, 26);
    day = numberEdit(dayPanel, 164, 26);
    discountP = numberEdit(dayPanel, 244, 26);
    min->setEnabled(false);
    dayPanel->hide();
    StringGrid1 = new StringGrid(dayGroup);
    StringGrid1->setGeometry(8, 78, 330, wizard_ ? 110 : 214);
    StringGrid1->setColCount(4);
    StringGrid1->setFixedCols(0);
    StringGrid1->setRowCount(1);
    StringGrid1->setFixedRows(0);
    StringGrid1->setRowSelect(true);
    resetButton = new QPushButton(dayGroup);
    resetButton->setGeometry(wizard_ ? 350 : 230, wizard_ ? 78 : 300, 110, 30);
    resetButton->hide();

    int y = wizard_ ? 392 : 356;
    pInsert = new QPushButton(page);
    pInsert->setGeometry(8, y, 120, 34);
    pDelete = new QPushButton(page);
    pDelete->setGeometry(136, y, 120, 34);
    pSave = new QPushButton(page);
    pSave->setGeometry(264, y, 120, 34);
    pUpdate = new QPushButton(page);
    pUpdate->setGeometry(392, y, 120, 34);

    on(category, &ComboBox::userChanged, [this] { categoryChange(); });
    on(useNewSetup, &QCheckBox::clicked, [this] { useNewSetupClick(); });
    on(allCount, &QCheckBox::clicked, [this] { useNewSetupClick(); });
}

std::vector<QWidget*> SettingsScreen::categoryFields() const {
    std::vector<QWidget*> f{position, deposit, price, coupon, punish, punishCoupon, newDay};
    if (!wizard_) {
        for (QWidget* w : std::initializer_list<QWidget*>{useNewSetup, allCount, purchase, sale, newDeposit, newPrice,
                                                          newCoupon, newPunish, newPunishCoupon, newRemainDay})
            f.push_back(w);
    }
    return f;
}

void SettingsScreen::enableCategoryFields(bool enabled) {
    for (QWidget* w : categoryFields()) w->setEnabled(enabled);
}

void SettingsScreen::fillCategoryCombo(int chosen) {
    category->clearItems();
    dbCursor<Category> c;
    if (c.select() > 0) {
        do category->addItem(c->name);
        while (c.next());
    }
    category->setItemIndex(chosen >= 0 && chosen < category->count() ? chosen : 0);
}

void SettingsScreen::resetDayRow() {
    min->setText("1");
    max->setText("2");
    day->setText("1");
    discountP->setText("0");
}

// ----- the Enter chain -----------------------------------------------------------

namespace {
void focusField(QWidget* w) {
    w->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
}
}  // namespace

bool SettingsScreen::enterMoves(QWidget* next, const std::string& prompt, const std::string& guide) {
    next->setEnabled(true);
    focusField(next);
    setPrompt(prompt);
    if (wizard_ && !guide.empty()) setHelp(guide);
    return true;
}

void SettingsScreen::bindCategoryKeys() {
    auto onEnter = [this](QWidget* w, std::function<bool()> act) {
        onKey(w, [act](const KeyPress& k) { return k.isEnter() ? act() : false; });
    };
    auto nextInTabOrder = [this] {
        focusNextChild();
        return true;
    };
    onEnter(category, nextInTabOrder);
    onEnter(min, nextInTabOrder);
    onEnter(categoryEdit, [this] {
        return enterMoves(position, "請輸入位置, 可輸入1-100, 然後按 [Enter] 鍵.",
                          "位置是指這類別的貨品加入時會存放在那一個位置, 如果不適用, 可以輸入為0, 然後按 [Enter] 鍵. ");
    });
    onEnter(position, [this] { return positionKeyDown(); });
    onEnter(deposit, [this] {
        return enterMoves(price, "請輸入租價數目, 然後按 [Enter] 鍵.",
                          "輸入租借這類別貨品所需要支付的租金, 然後按 [Enter] 鍵. ");
    });
    onEnter(price, [this] {
        return enterMoves(coupon, "請輸入套票數目, 0 為不使用套票, 然後按 [Enter] 鍵.",
                          "輸入租借這類別貨品所需要支付的套票數目, 0 為不使用套票, 然後按 [Enter] 鍵. ");
    });
    onEnter(coupon, [this] {
        return enterMoves(punish, "請輸入罰款數目, 然後按 [Enter] 鍵.",
                          "輸入租借這類別過期貨品, 每天需要支付的罰款, 然後按 [Enter] 鍵. ");
    });
    auto toPunishCoupon = [this] {
        return enterMoves(punishCoupon, "請輸入罰票數目, 0 為不使用套票罰款, 然後按 [Enter] 鍵.",
                          "輸入租借這類別過期貨品, 每天需要支付的罰票數目, 0 為不使用套票罰款, 然後按 [Enter] 鍵. ");
    };
    onEnter(punish, toPunishCoupon);
    onEnter(purchase, toPunishCoupon);
    auto toNewDay = [this] {
        return enterMoves(newDay, "請輸入新貨日數, 然後按 [Enter] 鍵.",
                          "輸入這類別貨品新貨日數, 然後按 [Enter] 鍵. 新貨日數是這類別的新貨, "
                          "在輸入後那幾日內還是新貨, 當租借時會有提示.");
    };
    onEnter(punishCoupon, toNewDay);
    onEnter(sale, toNewDay);
    onEnter(newDay, [this] { return newDayKeyDown(); });

    // The new-goods edits only move the focus: the edit commands enabled them all.
    auto moveTo = [this](QWidget* next, const char* prompt) {
        return [this, next, prompt] {
            focusField(next);
            setPrompt(prompt);
            return true;
        };
    };
    onEnter(newDeposit, moveTo(newPrice, "請輸入新貨租價數目, 然後按 [Enter] 鍵."));
    onEnter(newPrice, moveTo(newCoupon, "請輸入新貨套票數目, 0 為不使用套票, 然後按 [Enter] 鍵."));
    onEnter(newCoupon, moveTo(newPunish, "請輸入新貨罰款數目, 然後按 [Enter] 鍵."));
    onEnter(newPunish, moveTo(newPunishCoupon, "請輸入新貨罰票數目, 0 為不使用套票罰款, 然後按 [Enter] 鍵."));
    onEnter(newPunishCoupon, moveTo(newRemainDay, "請輸入新貨可以保留日數, 然後按 [Enter] 鍵."));
    onEnter(newRemainDay, [this] { return newRemainDayKeyPress(); });

    onEnter(max, [this] { return maxKeyDown(); });
    onEnter(day, [this] { return dayKeyDown(); });
    onEnter(discountP, [this] { return discountPKeyDown(); });
}

bool SettingsScreen::positionKeyDown() {
    int v = strToInt(position->text());
    if (v < 0 || v > 100) {
        showMessageBox("位置必須在0至100.", this);
        return false;
    }
    return enterMoves(deposit, "請輸按金數值, 然後按 [Enter] 鍵.",
                      "輸入非會員要租借這類別貨品所需要支付的按金, 然後按 [Enter] 鍵. ");
}

bool SettingsScreen::newDayKeyDown() {
    const char* prompt = "請輸入'至'數, 然後按 [Enter] 鍵.";
    if (wizard_) {
        // An update stores its day table only after the reset: rows typed
        // before it would be shown and then dropped by the save.
        if (editState_ == editUpdating && resetAction->isEnabled()) return true;
        dayPanel->show();
        return enterMoves(max, prompt,
                          "這時你可以設定租期。 租期可根據同一天租借貨品數目而設。 最少值是由'1'自動增加。 "
                          "例如店舖設定客戶同一日租1至2件貨, 可保留2日1夜, 那麼可以在'至'輸入2, 按[Enter], "
                          "'保留'輸入1 (代表2日1夜), 按[Enter], '折扣'輸入0, 然後按[Enter] 鍵.\n\n"
                          "現在你可以輸入由1件至多少件的貨品, 然後按 [Enter] 鍵.");
    }
    if (strToInt(newDay->text()) < 0) {
        showMessageBox("新貨日期不能是負數.", this);
        return true;
    }
    if (!dayPanel->isHidden()) enterMoves(max, prompt);
    return true;
}

bool SettingsScreen::newRemainDayKeyPress() {
    if (dayPanel->isHidden()) return false;
    focusField(max);
    setPrompt("請輸入'至'數, 然後按 [Enter] 鍵.");
    return false;
}

bool SettingsScreen::maxKeyDown() {
    if (strToInt(max->text()) < strToInt(min->text())) {
        showMessageBox("最大值不能少於最小值.", this);
        focusField(max);
        return true;
    }
    return enterMoves(day, "請輸入可保留日數, 然後按 [Enter] 鍵.",
                      "輸入同一天租借 " + min->text() + "至" + max->text() +
                          "件這類別貨品可保留日數, (例如1代表2日1夜), 然後按 [Enter] 鍵.");
}

bool SettingsScreen::dayKeyDown() {
    return enterMoves(discountP, "請輸入折扣金額, 輸入0代表租借這數目範圍沒有折扣, 然後按 [Enter] 鍵.",
                      "請輸入折扣金額, 輸入0代表租借這數目範圍沒有折扣, 然後按 [Enter] 鍵. "
                      "例如你設定的租金為7, 折扣為1, 同一天租借這範圍數量的貨品, 每件的租金就會為6 (即是7-1).");
}

bool SettingsScreen::discountPKeyDown() {
    // Every number of the row is read before the row is added, so a row the
    // save could not store never reaches the grid.
    strToFloat(discountP->text());
    strToInt(min->text());
    int to = strToInt(max->text());
    int keep = strToInt(day->text());
    int row = StringGrid1->rowCount();
    StringGrid1->setRowCount(row + 1);
    StringGrid1->setFixedRows(1);
    StringGrid1->setCell(0, row, min->text());
    StringGrid1->setCell(1, row, max->text());
    StringGrid1->setCell(2, row, day->text());
    StringGrid1->setCell(3, row, discountP->text());
    min->setText(std::to_string(to + 1));
    max->setText(std::to_string(to + 2));
    day->setText(std::to_string(keep + 1));
    discountP->setText("0");
    const char* next = "你可以再輸入'至'數設定另一個租期, 或按[儲存]鈕完成.";
    return enterMoves(max, next, next);
}

// ----- showing and editing -------------------------------------------------------

void SettingsScreen::categoryChange() {
    int chosen = category->itemIndex();
    if (chosen < 0) {
        deleteAction->setEnabled(false);
        updateAction->setEnabled(false);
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
                if (!wizard_) {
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
                std::vector<dbReference<RentDay>> rows = r->rentDays.vector();
                StringGrid1->setRowCount(static_cast<int>(rows.size()) + 1);
                StringGrid1->setFixedRows(rows.empty() ? 0 : 1);
                dbCursor<RentDay> rd;
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    const RentDay* d = rd.at(rows[i]);
                    int row = static_cast<int>(i) + 1;
                    StringGrid1->setCell(0, row, std::to_string(d->min));
                    StringGrid1->setCell(1, row, std::to_string(d->max));
                    StringGrid1->setCell(2, row, std::to_string(d->day));
                    StringGrid1->setCell(3, row, amountText(d->discount));
                }
            }
        }
        updateAction->setEnabled(true);
    }
    insertAction->setEnabled(true);
    categoryEdit->hide();
    category->show();
    enableCategoryFields(false);
    saveAction->setEnabled(false);
    dayPanel->hide();
    showOtherTabs(true);
}

void SettingsScreen::insertCategory() {
    insertAction->setEnabled(false);
    deleteAction->setEnabled(false);
    updateAction->setEnabled(false);
    saveAction->setEnabled(true);
    enableCategoryFields(true);
    if (!wizard_) {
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
    StringGrid1->setRowCount(1);
    StringGrid1->setFixedRows(0);
    resetButton->hide();
    editState_ = editInserting;
    category->hide();  // no other category can be chosen mid-edit
    categoryEdit->setText("");
    categoryEdit->show();
    categoryEdit->raise();
    categoryEdit->setFocus(Qt::OtherFocusReason);
    showOtherTabs(false);
    setPrompt("請輸入類別名稱, 然後按 [Enter] 鍵.");
    if (wizard_) setHelp("現在你可以輸入租借貨品的類別的名稱, 例如漫畫, 小說, VCD, DVD 等, 然後按 [Enter] 鍵.");
}

void SettingsScreen::updateCategory() {
    if (category->itemIndex() < 0) return;
    insertAction->setEnabled(false);
    deleteAction->setEnabled(false);
    updateAction->setEnabled(false);
    saveAction->setEnabled(true);
    resetButton->show();
    resetAction->setEnabled(true);
    enableCategoryFields(true);
    dayPanel->hide();
    editState_ = editUpdating;
    categoryEdit->setText(category->text());
    category->hide();
    categoryEdit->show();
    categoryEdit->raise();
    categoryEdit->setFocus(Qt::OtherFocusReason);
    showOtherTabs(false);
}

void SettingsScreen::resetActionExecute() {
    if (editState_ != editUpdating || resetButton->isHidden() || !resetAction->isEnabled()) return;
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
    StringGrid1->setRowCount(1);
    StringGrid1->setFixedRows(0);
    resetDayRow();
    dayPanel->show();
    max->setEnabled(true);
    focusField(max);
    // From now on the save writes the day table from the grid.
    resetAction->setEnabled(false);
}

void SettingsScreen::useNewSetupClick() {
    newSetup->setVisible(useNewSetup->isChecked());
    if (!useNewSetup->isChecked()) return;
    if (strToInt(newDay->text()) > 0) {
        if (newDeposit->isEnabled()) focusField(newDeposit);
        setPrompt("請輸入新貨按金, 然後按 [Enter] 鍵.");
        return;
    }
    useNewSetup->setChecked(false);
    newSetup->hide();
    showMessageBox("要使用這個選項, 新貨日數必須大過零.", this);
    focusField(newDay);
}

void SettingsScreen::saveActionExecute() {
    int positionValue = strToInt(position->text());
    if (positionValue < 0 || positionValue > 100) {
        showMessageBox("位置必須在0至100之間.", this);
        return;
    }
    bool updating = editState_ == editUpdating;
    bool dayTableCleared = updating && !resetAction->isEnabled();
    int rowCount = StringGrid1->rowCount() - 1;

    // Every number is read before anything is written.
    CategoryInput in;
    in.name = categoryEdit->text();
    in.position = positionValue;
    in.newDay = strToInt(newDay->text());
    in.deposit = amountOf(deposit);
    in.price = amountOf(price);
    in.punish = amountOf(punish);
    in.coupon = amountOf(coupon);
    in.punishCoupon = amountOf(punishCoupon);
    if (!wizard_) {
        in.newRemainDay = strToInt(newRemainDay->text());
        in.purchase = amountOf(purchase);
        in.sale = amountOf(sale);
        in.newDeposit = amountOf(newDeposit);
        in.newPrice = amountOf(newPrice);
        in.newCoupon = amountOf(newCoupon);
        in.newPunish = amountOf(newPunish);
        in.newPunishCoupon = amountOf(newPunishCoupon);
        in.useNewSetup = useNewSetup->isChecked();
        in.allCount = allCount->isChecked();
    }
    std::vector<RentDay> days;
    if (!updating || dayTableCleared) {
        for (int row = 1; row <= rowCount; ++row) {
            RentDay d;
            d.min = static_cast<int1>(strToInt(StringGrid1->cell(0, row)));
            d.max = static_cast<int1>(strToInt(StringGrid1->cell(1, row)));
            d.day = static_cast<int1>(strToInt(StringGrid1->cell(2, row)));
            d.discount = static_cast<float>(strToFloat(StringGrid1->cell(3, row)));
            days.push_back(d);
        }
    }

    auto fill = [&](Category& r, bool isNew) {
        r.name = in.name;
        r.position = static_cast<int1>(in.position);
        r.newDay = static_cast<int1>(in.newDay);
        r.deposit = in.deposit;
        r.price = in.price;
        r.punish = in.punish;
        r.coupon = in.coupon;
        r.punishCoupon = in.punishCoupon;
        if (wizard_) {
            // The wizard shows no new-goods rates: new copies rent like the others.
            if (isNew) {
                r.purchase = 0;
                r.sale = 0;
                r.useNewSetup = false;
                r.allCount = false;
            }
            r.newDeposit = in.deposit;
            r.newPrice = in.price;
            r.newPunish = in.punish;
            r.newCoupon = in.coupon;
            r.newPunishCoupon = in.punishCoupon;
            if (!days.empty()) r.newRemainDay = days.back().day;
        } else {
            r.newRemainDay = static_cast<int1>(in.newRemainDay);
            r.purchase = in.purchase;
            r.sale = in.sale;
            r.newDeposit = in.newDeposit;
            r.newPrice = in.newPrice;
            r.newCoupon = in.newCoupon;
            r.newPunish = in.newPunish;
            r.newPunishCoupon = in.newPunishCoupon;
            r.useNewSetup = in.useNewSetup;
            r.allCount = in.allCount;
        }
    };
    auto nameTaken = [&] {
        dbCursor<Category> same;
        dbQuery q;
        q = "name=", in.name;
        return same.select(q) > 0;
    };
    auto storeDays = [&](const dbReference<Category>& owner) {
        for (RentDay d : days) {
            d.category = owner;
            insert(d);
        }
    };

    if (updating) {
        kavorCursor<Category> c(dbCursorForUpdate);
        c.select();
        Category* r = c.at(category->itemIndex());
        if (!r) return;
        if (rowCount < 1) {
            showMessageBox("未定義可保留日.", this);
            return;
        }
        if (in.name != r->name && nameTaken()) {
            showMessageBox("類別名稱已存在.", this);
            return;
        }
        fill(*r, false);
        c.update();
        if (dayTableCleared) storeDays(c.currentId());
        fillCategoryCombo(category->itemIndex());
        resetButton->hide();
    } else {
        if (rowCount < 1) {
            showMessageBox("未定義可保留日. 請看說明設定.", this);
            focusField(max);
            if (!wizard_) openHelpPage("lendDate.htm");
            return;
        }
        if (nameTaken()) {
            showMessageBox("類別名稱已存在.", this);
            return;
        }
        Category r;
        fill(r, true);
        storeDays(insert(r));
        category->addItem(in.name);
        category->setItemIndex(category->count() - 1);
    }
    database.commit();

    editState_ = editNone;
    if (!wizard_) deleteAction->setEnabled(true);
    resetButton->hide();
    category->setEnabled(true);
    categoryChange();
    setPrompt("租期儲存完成.");
    if (wizard_ && !updating)
        setHelp("你已成功加入一個類別. 你可以再按 [加入] 加入另一個類別, 或按 [會員] 頁設定會員.");
}

void SettingsScreen::cancelCategoryEdit() {
    if (database.isOpen()) database.rollback();
    editState_ = editNone;
    resetButton->hide();
    category->setItemIndex(0);
    if (!wizard_) deleteAction->setEnabled(true);
    insertAction->setEnabled(true);
    saveAction->setEnabled(false);
    categoryChange();
    showOtherTabs(true);
}

void SettingsScreen::deleteCategory() {
    if (!askYesNo("刪除這個類別嗎?", this)) return;
    kavorCursor<Category> c(dbCursorForUpdate);
    int n = c.select();
    int chosen = category->itemIndex();
    if (chosen < 0 || chosen >= n) return;
    if (!c.at(chosen)) return;
    dbReference<Category> ref = c.currentId();
    dbQuery q;
    q = "category=", ref;
    dbCursor<Item> items;
    if (items.select(q) > 0) {
        database.rollback();
        showMessageBox("有租借貨品使用這類別, 不能刪除.", this);
        return;
    }
    dbCursor<SaleItem> saleItems;
    if (saleItems.select(q) > 0) {
        database.rollback();
        showMessageBox("有銷售貨品使用這類別, 不能刪除.", this);
        return;
    }
    c.remove();
    database.commit();
    category->removeItem(chosen);
    category->setItemIndex(0);
    categoryChange();
}
