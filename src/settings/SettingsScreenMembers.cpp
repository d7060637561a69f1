// Tabs 會員 and 款項: member categories and coupon validity; the price
// overview, the bulk price update and the points rates.
#include "settings/SettingsScreen.h"

#include "catalogue/UpdatePriceForm.h"
#include "common/Dialogs.h"
#include "common/MemberCategoryForm.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/text/Convert.h"
#include "settings/PriceRanges.h"

void SettingsScreen::buildMemberTab(QWidget* page) {
    member = new QListWidget(page);
    member->setGeometry(8, 8, 500, 300);
    mInsert = new QPushButton(page);
    mInsert->setGeometry(8, 316, 120, 34);
    mDelete = new QPushButton(page);
    mDelete->setGeometry(136, 316, 120, 34);
    mUpdate = new QPushButton(page);
    mUpdate->setGeometry(264, 316, 120, 34);
    auto* l = new Label("套票有效日數 (0 代表沒有限期, 365 代表一年):", page);
    l->setGeometry(8, 364, 330, 24);
    expireCoupon = new Edit(page);
    expireCoupon->setGeometry(340, 364, 80, 24);
    if (wizard_) {
        l->hide();
        expireCoupon->hide();
    }
}

void SettingsScreen::buildPriceTab(QWidget* page) {
    auto grid = [page](const char* title, int x) {
        auto* box = new QGroupBox(title, page);
        box->setGeometry(x, 8, 250, 300);
        const char* heads[] = {"總類", "最小", "最多"};
        for (int i = 0; i < 3; ++i) {
            auto* h = new Label(heads[i], box);
            h->setGeometry(8 + 76 * i, 20, 70, 20);
        }
        auto* g = new StringGrid(box);
        g->setGeometry(8, 42, 234, 250);
        g->setColCount(3);
        g->setRowCount(0);
        g->setFixedCols(0);
        g->setFixedRows(0);
        g->setColWidth(0, 76);
        g->setColWidth(1, 70);
        g->setColWidth(2, 70);
        return g;
    };
    depositList = grid("按金", 4);
    priceList = grid("租金", 262);
    punishList = grid("罰款", 520);
    selectUpdate = new QPushButton("選擇更改款項", page);
    selectUpdate->setGeometry(8, 318, 150, 34);

    auto* marks = new QGroupBox("積分:", page);
    marks->setGeometry(4, 360, 400, 60);
    auto* l = new Label("租貨積分:", marks);
    l->setGeometry(8, 24, 70, 24);
    lendMark = new Edit(marks);
    lendMark->setGeometry(80, 24, 50, 24);
    l = new Label("%", marks);
    l->setGeometry(134, 24, 20, 24);
    saleMarkLabel = new Label("銷貨積分:", marks);
    saleMarkLabel->setGeometry(180, 24, 70, 24);
    saleMark = new Edit(marks);
    saleMark->setGeometry(252, 24, 50, 24);
    saleMarkPercentage = new Label("%", marks);
    saleMarkPercentage->setGeometry(306, 24, 20, 24);

    discountGroup = new QGroupBox("內閱折扣", page);
    discountGroup->setGeometry(410, 360, 360, 60);
    l = new Label("輸入折扣, 然後按[Enter], (50 代表五折):", discountGroup);
    l->setGeometry(8, 24, 270, 24);
    discount = new Edit(discountGroup);
    discount->setGeometry(280, 24, 50, 24);
    discountGroup->hide();

    onClick(selectUpdate, [this] { selectUpdateClick(); });
}

std::string SettingsScreen::memberLine(const std::string& name, int expireDay, double enterPrice,
                                       double continuePrice) {
    return name + " 日數: " + std::to_string(expireDay) + " 首費: " + amountText(enterPrice) +
           " 續費: " + amountText(continuePrice);
}

void SettingsScreen::fillMemberList() {
    member->clear();
    dbCursor<MemberCategory> c;
    if (c.select() > 0) {
        do member->addItem(QString::fromStdString(memberLine(c->name, c->expireDay, c->enterPrice, c->continuePrice)));
        while (c.next());
        member->setCurrentRow(0);
    }
}

namespace {

// The dialog's values, read as the record stores them.
struct MemberCategoryInput {
    std::string name;
    int expireDay;
    float enterPrice;
    float continuePrice;
};

MemberCategoryInput readDialog(const TMemberCategoryForm& f) {
    return {f.name->text(), strToInt(f.expireDay->text()), static_cast<float>(strToFloat(f.enterPrice->text())),
            static_cast<float>(strToFloat(f.continuePrice->text()))};
}

}  // namespace

void SettingsScreen::insertMemberCategory() {
    if (wizard_)
        setHelp("輸入會員類別名稱, 例如'普通'或'永久'等和其他資料, 到期日數是指會員加入後多少天需要續會費, "
                "輸入0代表永久會員, 首次會費是指會員入會時要支付的費用, 續期會費是指當會員到期後, 需要支付的費用, "
                "如果沒有收費, 可以設定為 0。 \n\n輸入後按 [是] 鈕, 就會加入一個會員類別.");
    TMemberCategoryForm dialog(this);
    if (dialog.ShowModal() != mrOk) return;
    MemberCategoryInput in = readDialog(dialog);
    MemberCategory r;
    r.name = in.name;
    r.expireDay = static_cast<int2>(in.expireDay);
    r.enterPrice = in.enterPrice;
    r.continuePrice = in.continuePrice;
    insert(r);
    database.commit();
    member->addItem(QString::fromStdString(memberLine(r.name, r.expireDay, r.enterPrice, r.continuePrice)));
    member->setCurrentRow(member->count() - 1);
    deleteAction->setEnabled(true);
    if (wizard_)
        setHelp("恭禧你, 你已成功加入會員, 你可以按 [加入] 鈕加入另一個會員類別, 或按 [退出] 完成設定. "
                "以後你可以在主目錄按 [系統] 加入或更新這些設定. 在任何視窗按 [說明] 鈕制可以查看各功能的說明.");
}

void SettingsScreen::updateMemberCategory() {
    int chosen = member->currentRow();
    if (chosen < 0) return;
    kavorCursor<MemberCategory> c(dbCursorForUpdate);
    c.select();
    MemberCategory* r = c.at(chosen);
    if (!r) return;
    TMemberCategoryForm dialog(this);
    dialog.name->setText(r->name);
    dialog.expireDay->setText(std::to_string(r->expireDay));
    dialog.enterPrice->setText(amountText(r->enterPrice));
    dialog.continuePrice->setText(amountText(r->continuePrice));
    if (dialog.ShowModal() != mrOk) return;
    MemberCategoryInput in = readDialog(dialog);
    r->name = in.name;
    r->expireDay = static_cast<int2>(in.expireDay);
    r->enterPrice = in.enterPrice;
    r->continuePrice = in.continuePrice;
    member->item(chosen)->setText(
        QString::fromStdString(memberLine(r->name, r->expireDay, r->enterPrice, r->continuePrice)));
    c.update();
    database.commit();
    deleteAction->setEnabled(true);
}

void SettingsScreen::deleteMemberCategory() {
    if (!askYesNo("刪除這個會員類別嗎?", this)) return;
    kavorCursor<MemberCategory> c(dbCursorForUpdate);
    int n = c.select();
    int chosen = member->currentRow();
    if (chosen < 0 || chosen >= n) return;
    MemberCategory* r = c.at(chosen);
    if (!r) return;
    if (!r->members.empty()) {
        showMessageBox("還有會員在這個類別.", this);
        return;
    }
    c.remove();
    database.commit();
    delete member->takeItem(chosen);
    if (member->count() > 0) member->setCurrentRow(0);
    deleteAction->setEnabled(member->currentRow() >= 0);
}

void SettingsScreen::showPriceRanges() {
    std::vector<PriceRange> ranges = priceRanges();
    if (ranges.empty()) return;
    int rows = static_cast<int>(ranges.size());
    for (StringGrid* g : {priceList, punishList, depositList}) g->setRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        const PriceRange& r = ranges[static_cast<std::size_t>(i)];
        auto put = [&](StringGrid* g, float low, float high) {
            g->setCell(0, i, r.name);
            g->setCell(1, i, r.series > 0 ? amountText(low) : "0");
            g->setCell(2, i, r.series > 0 ? amountText(high) : "0");
        };
        put(priceList, r.lowPrice, r.highPrice);
        put(punishList, r.lowPunish, r.highPunish);
        put(depositList, r.lowDeposit, r.highDeposit);
    }
}

void SettingsScreen::selectUpdateClick() {
    // The screen lives on with this one; it is deleted with it.
    auto* form = new TUpdatePriceForm(this);
    updatePriceForms.push_back(form);
    if (form->ShowModal() == mrOk) {
        database.commit();
        showPriceRanges();
    } else {
        database.rollback();
    }
}
