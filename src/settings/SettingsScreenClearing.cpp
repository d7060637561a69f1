// Tab 清除: clearing old records, the removed copies, and the hidden clear-all.
#include "settings/SettingsScreen.h"

#include "common/Dialogs.h"
#include "data/Database.h"
#include "settings/Clearing.h"

namespace {
Edit* countEdit(QWidget* parent, const char* caption, int x, int y) {
    auto* l = new Label(caption, parent);
    l->setGeometry(x, y, 110, 24);
    auto* e = new Edit(parent);
    e->setGeometry(x + 112, y, 80, 24);
    e->setReadOnly(true);
    return e;
}
}  // namespace

void SettingsScreen::buildClearTab(QWidget* page) {
    auto* l = new Label("由租借", page);
    l->setGeometry(8, 10, 50, 24);
    historyDate = new DatePicker(page);
    historyDate->setGeometry(60, 10, 130, 24);
    l = new Label("日期前", page);
    l->setGeometry(196, 10, 60, 24);

    removeTotal = countEdit(page, "清除租借數目:", 8, 44);
    remainTotal = countEdit(page, "剩餘租借數目:", 220, 44);
    removeCouponTotal = countEdit(page, "清除套票記錄:", 8, 76);
    remainCouponTotal = countEdit(page, "剩餘套票記錄:", 220, 76);
    removeSaleText = new Label("清除入銷記錄:", page);
    removeSaleText->setGeometry(8, 108, 110, 24);
    removeSale = new Edit(page);
    removeSale->setGeometry(120, 108, 80, 24);
    removeSale->setReadOnly(true);
    remainSaleText = new Label("剩餘入銷記錄:", page);
    remainSaleText->setGeometry(220, 108, 110, 24);
    remainSale = new Edit(page);
    remainSale->setGeometry(332, 108, 80, 24);
    remainSale->setReadOnly(true);
    removeHistoryButton = new QPushButton("執行清除", page);
    removeHistoryButton->setGeometry(8, 142, 130, 34);

    totalRemove = countEdit(page, "已刪除的貨品數目:", 8, 200);
    clearRemove = new QPushButton("清除已刪除的貨品記錄", page);
    clearRemove->setGeometry(220, 196, 190, 34);

    auto* note = new Label("當系統使用了一段時間, 資料庫會漸大, 用這功能可刪除不必要的記錄, 但刪除後無法在報表查看.", page);
    note->setGeometry(8, 250, 700, 24);
    note->setFontColor(clGray);
    if (wizard_) note->hide();

    on(historyDate, &DatePicker::userChanged, [this] { historyDateChange(); });
    onClick(removeHistoryButton, [this] { removeHistoryButtonClick(); });
    onClick(clearRemove, [this] { clearRemoveClick(); });
}

void SettingsScreen::historyDateChange() {
    ClearCounts n = countClearable(historyDate->stamp());
    removeTotal->setText(std::to_string(n.removeLend));
    remainTotal->setText(std::to_string(n.remainLend));
    removeSale->setText(std::to_string(n.removeSale));
    remainSale->setText(std::to_string(n.remainSale));
    removeCouponTotal->setText(std::to_string(n.removeCoupon));
    remainCouponTotal->setText(std::to_string(n.remainCoupon));
    removeHistoryButton->setEnabled(n.anyToRemove());
}

void SettingsScreen::removeHistoryButtonClick() {
    if (!askYesNo("刪除" + removeTotal->text() + "個租還記錄和" + removeSale->text() + "個入銷記錄嗎?", this)) return;
    clearUpTo(historyDate->stamp());
    database.commit();
    historyDateChange();
}

void SettingsScreen::clearRemoveClick() {
    int n = countRemovedCopies();
    if (n == 0) {
        showMessageBox("沒有已刪除的貨品.", this);
        return;
    }
    if (!askYesNo("清除" + std::to_string(n) + "個已刪除的貨品嗎?", this)) return;
    clearRemovedCopies();
    showMessageBox("所有已刪除的貨品已被清除.", this);
    totalRemove->setText("0");
    database.commit();
    // Their loan history went with them.
    historyDateChange();
}

void SettingsScreen::clearAllActionExecute() {
    // Its commit would store a half-edited rental category with it.
    if (editState_ != editNone) return;
    if (!askYesNo("這個功能會保留貨庫資料, 刪除所有其實資料, 確定嗎?", this)) return;
    clearAllButCatalogue();
    database.commit();
    historyDateChange();
}
