// Series entry: insert (F6), update (F8), save (F9) and the field chain.
#include "catalogue/BookstoreForm.h"

#include "catalogue/CatalogueRules.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"

namespace {
void focusAndSelect(Edit* e) {
    e->setEnabled(true);
    e->setFocus();
    e->selectAll();
}
}  // namespace

void TBookstoreForm::insertActionExecute() {
    quickInsertAction->setEnabled(false);
    batchInsertButton->setEnabled(false);
    insertAction->setEnabled(false);
    searchAction->setEnabled(false);
    saveAction->setEnabled(true);

    for (Edit* e : {name, author, publisher, no, barcode, deposit, price, coupon, punishCoupon, punish}) e->setText("");
    requestNo->setText("0");
    subItem->setRowCount(1);
    subItem->setFixedRows(0);
    book->setRowCount(1);
    book->setFixedRows(0);
    setCopyEntryShown(true);
    navPanel->hide();
    setSeriesEditable(true);
    no->setEnabled(true);

    Item rec;
    currentItem = insert(rec);

    // A new series starts with the prices of the category shown before.
    if (category->itemIndex() >= 0) categoryChange();

    updateAction->setEnabled(false);
    moveAction->setEnabled(false);
    no->setEnabled(true);
    barcode->setEnabled(true);
    category->setFocus();
}

void TBookstoreForm::updateActionExecute() {
    if (currentItem.isNull()) return;
    setCopyEntryShown(true);
    saveAction->setEnabled(true);
    deleteAction->setEnabled(true);
    moveAction->setEnabled(true);
    searchAction->setEnabled(false);
    insertAction->setEnabled(false);
    quickInsertAction->setEnabled(false);
    batchInsertButton->setEnabled(false);
    navPanel->hide();
    setSeriesEditable(true);
    no->setEnabled(true);
    no->setFocus();
    updateAction->setEnabled(false);
}

void TBookstoreForm::saveActionExecute() {
    if (currentItem.isNull()) {
        showMessageBox("錯誤.", this);
        category->setFocus();
        return;
    }
    double values[5];
    Edit* fields[5] = {deposit, price, coupon, punishCoupon, punish};
    for (int i = 0; i < 5; ++i) {
        if (!tryStrToFloat(fields[i]->text(), values[i])) {
            showMessageBox("請選擇類別, 然後按[Enter]鍵, 或輸入各項目的價值.", this);
            category->setFocus();
            return;
        }
    }
    // A series without a category would be lost to every category list.
    dbReference<Category> chosen = chosenCategory();
    if (chosen.isNull()) {
        showMessageBox("請選擇類別.", this);
        category->setFocus();
        return;
    }

    dbCursor<Item> c(dbCursorForUpdate);
    c.at(currentItem);
    c->category = chosen;
    kavorBuffer buffer;
    c->name = buffer.add(name->text());
    c->publisher = buffer.add(publisher->text());
    c->author = buffer.add(author->text());
    c->deposit = static_cast<real4>(values[0]);
    c->price = static_cast<real4>(values[1]);
    c->coupon = static_cast<real4>(values[2]);
    c->punishCoupon = static_cast<real4>(values[3]);
    c->punish = static_cast<real4>(values[4]);
    c.update();
    showSeries(currentItem);
    updateAction->setEnabled(true);
    showCategoryTotals();
    database.commit();

    setCopyEntryShown(false);
    saveAction->setEnabled(false);
    insertAction->setEnabled(true);
    quickInsertAction->setEnabled(true);
    batchInsertButton->setEnabled(true);
    deleteAction->setEnabled(false);
    moveAction->setEnabled(false);
    setSeriesEditable(false);
    searchAction->setEnabled(true);
    barcodeSearch->setFocus();
    barcodeSearch->selectAll();
}

void TBookstoreForm::categoryChange() {
    dbReference<Category> chosen = chosenCategory();
    if (chosen.isNull()) return;
    dbCursor<Category> c;
    c.at(chosen);
    deposit->setText(amountText(c->deposit));
    price->setText(amountText(c->price));
    coupon->setText(amountText(c->coupon));
    punishCoupon->setText(amountText(c->punishCoupon));
    punish->setText(amountText(c->punish));
}

void TBookstoreForm::nameKeyPress() {
    std::string text = name->text();
    if (!trimText(text).empty()) {
        std::string categoryName = category->itemIndex() >= 0 ? category->text() : std::string();
        dbCursor<Item> same;
        dbQuery q;
        q = "name=", text, "and category.name=", categoryName;
        if (same.select(q) > 0 && !askYesNo("名稱已存在, 繼續嗎?", this)) {
            name->setFocus();
            return;
        }
    }
    publisher->setFocus();
}

bool TBookstoreForm::moneyStep(Edit* field, const char* tooLow, Edit* nextField) {
    if (strToFloat(field->text()) < 0) {
        showMessageBox(tooLow, this);
        field->setFocus();
        return false;
    }
    if (nextField != no) {
        nextField->setReadOnly(false);
        nextField->setColor(clWhite);
    }
    focusAndSelect(nextField);
    return true;
}

void TBookstoreForm::connectFieldChain() {
    // The chain runs only while a series is edited; browsing shows read-only fields.
    auto chain = [this](QWidget* field, std::function<void()> onEnter, std::function<void()> onUp, bool tab = true) {
        onKey(field, [this, onEnter, onUp, tab](const KeyPress& k) {
            if (!editing()) return false;
            if (k.isEnter() || (tab && k.isTab())) {
                onEnter();
                return true;
            }
            if (k.key == Qt::Key_Up && onUp) {
                onUp();
                return true;
            }
            return false;
        });
    };
    chain(
        category,
        [this] {
            if (category->itemIndex() < 0) {
                showMessageBox("請選擇類別.", this);
                category->setFocus();
                return;
            }
            categoryChange();
            focusAndSelect(name);
        },
        nullptr, false);
    chain(name, [this] { nameKeyPress(); }, nullptr);
    chain(publisher, [this] { focusAndSelect(author); }, [this] { focusAndSelect(name); });
    chain(author, [this] { focusAndSelect(no); }, [this] { focusAndSelect(publisher); });
    chain(deposit, [this] { moneyStep(deposit, "按金太少.", price); }, [this] { author->setFocus(); });
    chain(price, [this] { moneyStep(price, "租金太少.", coupon); }, [this] { deposit->setFocus(); });
    chain(coupon, [this] { moneyStep(coupon, "套票太少.", punish); }, [this] { price->setFocus(); });
    chain(punish, [this] { moneyStep(punish, "罰款太少.", punishCoupon); }, [this] { price->setFocus(); });
    chain(punishCoupon, [this] { moneyStep(punishCoupon, "罰款太少.", no); }, [this] { punish->setFocus(); });
    chain(no, [this] { noKeyDown(); }, [this] { focusAndSelect(punish); });
    chain(barcode, [this] { barcodeKeyDown(); }, [this] { focusAndSelect(no); });
    on(category, &ComboBox::userChanged, [this] { categoryChange(); });
}
