// Tab 會員: member categories and the coupon validity.
#include "settings/SettingsPages.h"
#include "settings/SettingsScreen.h"

#include "common/Dialogs.h"
#include "common/MemberCategoryForm.h"
#include "common/Money.h"
#include "common/NumberEntry.h"
#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/forms/Layout.h"
#include "platform/text/Convert.h"

void MemberPage::build() {
    member = new ListBox(this);
    member->setGeometry(8, 8, 500, 300);
    mInsert = addButton(this, {8, 316}, 120, 34);
    mDelete = addButton(this, {136, 316}, 120, 34);
    mUpdate = addButton(this, {264, 316}, 120, 34);
    LabelledEdit coupons = labelledEdit(this, "套票有效日數 (0 代表沒有限期, 365 代表一年):", {8, 364}, 332, 80, FieldKind::Figure, 24);
    expireCoupon = coupons.edit;
    if (wizard()) {
        coupons.label->hide();
        expireCoupon->hide();
    }
}

void MemberPage::load(const Config& c) {
    if (!wizard()) expireCoupon->setText(std::to_string(c.expireCoupon));
}

bool MemberPage::save(Config& c) {
    const std::optional<int4> days = storedInt<int4>(expireCoupon);
    if (!days) return false;
    c.expireCoupon = *days;
    return true;
}

std::string MemberPage::memberLine(const std::string& name, int expireDay, double enterPrice, double continuePrice) {
    return name + " 日數: " + std::to_string(expireDay) + " 首費: " + amountText(enterPrice) +
           " 續費: " + amountText(continuePrice);
}

void MemberPage::fillMemberList() {
    member->clear();
    dbCursor<MemberCategory> c;
    if (c.select() > 0) {
        do member->addItem(QString::fromStdString(memberLine(c->name, c->expireDay, c->enterPrice, c->continuePrice)));
        while (c.next());
        member->setCurrentRow(0);
    }
}

namespace {
// The dialog's values into the record (the dialog has checked that they fit).
void readDialog(const TMemberCategoryForm& f, MemberCategory& r) {
    r.name = f.name->text();
    r.expireDay = static_cast<int2>(strToInt(f.expireDay->text()));
    r.enterPrice = static_cast<float>(f.enterFee().value_or(0));
    r.continuePrice = static_cast<float>(f.continueFee().value_or(0));
}
}  // namespace

void MemberPage::insertMemberCategory() {
    if (wizard())
        screen.setHelp("輸入會員類別名稱, 例如'普通'或'永久'等和其他資料, 到期日數是指會員加入後多少天需要續會費, "
                       "輸入0代表永久會員, 首次會費是指會員入會時要支付的費用, 續期會費是指當會員到期後, 需要支付的費用, "
                       "如果沒有收費, 可以設定為 0。 \n\n輸入後按 [是] 鈕, 就會加入一個會員類別.");
    TMemberCategoryForm dialog(&screen);
    if (dialog.ShowModal() != mrOk) return;
    MemberCategory r;
    readDialog(dialog, r);
    insert(r);
    database.commit();
    member->addItem(QString::fromStdString(memberLine(r.name, r.expireDay, r.enterPrice, r.continuePrice)));
    member->setCurrentRow(member->count() - 1);
    screen.deleteAction->setEnabled(true);
    if (wizard())
        screen.setHelp("恭禧你, 你已成功加入會員, 你可以按 [加入] 鈕加入另一個會員類別, 或按 [退出] 完成設定. "
                       "以後你可以在主目錄按 [系統] 加入或更新這些設定. 在任何視窗按 [說明] 鈕制可以查看各功能的說明.");
}

void MemberPage::updateMemberCategory() {
    const int chosen = member->currentRow();
    if (chosen < 0) return;
    kavorCursor<MemberCategory> c(dbCursorForUpdate);
    c.select();
    MemberCategory* r = c.at(chosen);
    if (!r) return;
    TMemberCategoryForm dialog(&screen);
    dialog.name->setText(r->name);
    dialog.expireDay->setText(std::to_string(r->expireDay));
    dialog.enterPrice->setText(amountText(r->enterPrice));
    dialog.continuePrice->setText(amountText(r->continuePrice));
    dialog.storedEnterPrice = r->enterPrice;
    dialog.storedContinuePrice = r->continuePrice;
    if (dialog.ShowModal() != mrOk) return;
    readDialog(dialog, *r);
    const std::string line = memberLine(r->name, r->expireDay, r->enterPrice, r->continuePrice);
    c.update();
    database.commit();
    member->item(chosen)->setText(QString::fromStdString(line));
    screen.deleteAction->setEnabled(true);
}

void MemberPage::deleteMemberCategory() {
    if (!askYesNo("刪除這個會員類別嗎?", &screen)) return;
    kavorCursor<MemberCategory> c(dbCursorForUpdate);
    const int n = c.select();
    const int chosen = member->currentRow();
    if (chosen < 0 || chosen >= n) return;
    MemberCategory* r = c.at(chosen);
    if (!r) return;
    if (!r->members.empty()) {
        showMessageBox("還有會員在這個類別.", &screen);
        return;
    }
    c.remove();
    database.commit();
    delete member->takeItem(chosen);
    if (member->count() > 0) member->setCurrentRow(0);
    screen.deleteAction->setEnabled(member->currentRow() >= 0);
}
