// Tab 清除: clearing old records, the removed copies, and the hidden clear-all.
#include "settings/SettingsPages.h"
#include "settings/SettingsScreen.h"

#include "common/Dialogs.h"
#include "common/Globals.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "platform/forms/Layout.h"
#include "settings/Clearing.h"

namespace {
LabelledEdit countEdit(QWidget* parent, const char* caption, QPoint at) {
    return labelledEdit(parent, caption, at, 112, 80, FieldKind::Display, 24);
}
}  // namespace

void ClearPage::build() {
    addLabel(this, "由租借", {8, 10}, 50, 24);
    historyDate = new DatePicker(this);
    historyDate->setGeometry(60, 10, 130, 24);
    addLabel(this, "日期前", {196, 10}, 60, 24);

    removeTotal = countEdit(this, "清除租借數目:", {8, 44}).edit;
    remainTotal = countEdit(this, "剩餘租借數目:", {220, 44}).edit;
    removeCouponTotal = countEdit(this, "清除套票記錄:", {8, 76}).edit;
    remainCouponTotal = countEdit(this, "剩餘套票記錄:", {220, 76}).edit;
    LabelledEdit removeRow = countEdit(this, "清除入銷記錄:", {8, 108});
    removeSaleText = removeRow.label;
    removeSale = removeRow.edit;
    LabelledEdit remainRow = countEdit(this, "剩餘入銷記錄:", {220, 108});
    remainSaleText = remainRow.label;
    remainSale = remainRow.edit;
    // Sale records are not kept by the lending-only edition.
    if (lendingOnly())
        for (QWidget* w : std::initializer_list<QWidget*>{removeSaleText, remainSaleText, removeSale, remainSale})
            w->hide();
    removeHistoryButton = addButton(this, {8, 142}, 130, 34, "執行清除");

    totalRemove = countEdit(this, "已刪除的貨品數目:", {8, 200}).edit;
    clearRemove = addButton(this, {220, 196}, 190, 34, "清除已刪除的貨品記錄");

    auto* note = addLabel(
        this, "當系統使用了一段時間, 資料庫會漸大, 用這功能可刪除不必要的記錄, 但刪除後無法在報表查看.", {8, 250},
        700, 24);
    note->setFontColor(noteGray);
    if (wizard()) note->hide();

    screen.on(historyDate, &DatePicker::userChanged, [this] { historyDateChange(); });
    screen.onClick(removeHistoryButton, [this] { removeHistoryButtonClick(); });
    screen.onClick(clearRemove, [this] { clearRemoveClick(); });
}

void ClearPage::loadCounts() {
    // A year back (29 February has no such day then).
    kavorTDateTime today = kavorTDateTime::today();
    int y = today.year() - 1, m = today.month(), d = today.day();
    if (m == 2 && d == 29) d = 28;
    historyDate->setStamp(encodeDays(y, m, d));
    dbCursor<Book> removed;
    totalRemove->setText(std::to_string(removed.select("removed=true")));
}

void ClearPage::historyDateChange() {
    ClearCounts n = countClearable(historyDate->stamp());
    removeTotal->setText(std::to_string(n.removeLend));
    remainTotal->setText(std::to_string(n.remainLend));
    removeSale->setText(std::to_string(n.removeSale));
    remainSale->setText(std::to_string(n.remainSale));
    removeCouponTotal->setText(std::to_string(n.removeCoupon));
    remainCouponTotal->setText(std::to_string(n.remainCoupon));
    removeHistoryButton->setEnabled(n.anyToRemove());
}

void ClearPage::removeHistoryButtonClick() {
    if (!askYesNo("刪除" + removeTotal->text() + "個租還記錄和" + removeSale->text() + "個入銷記錄嗎?", &screen))
        return;
    clearUpTo(historyDate->stamp());
    database.commit();
    historyDateChange();
}

void ClearPage::clearRemoveClick() {
    int n = countRemovedCopies();
    if (n == 0) {
        showMessageBox("沒有已刪除的貨品.", &screen);
        return;
    }
    if (!askYesNo("清除" + std::to_string(n) + "個已刪除的貨品嗎?", &screen)) return;
    clearRemovedCopies();
    database.commit();
    showMessageBox("所有已刪除的貨品已被清除.", &screen);
    totalRemove->setText("0");
    // Their loan history went with them.
    historyDateChange();
}

void ClearPage::clearAll() {
    // Its commit would store a half-edited rental category with it.
    if (screen.rental->mode() != RentalPage::Mode::Browsing) return;
    if (!askYesNo("這個功能會保留貨庫資料, 刪除所有其實資料, 確定嗎?", &screen)) return;
    clearAllButCatalogue();
    database.commit();
    historyDateChange();
}
