// Series entry: insert (F6), update (F8), save (F9) and the field chain.
#include "catalogue/BookstoreForm.h"

#include "catalogue/CatalogueRules.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include "common/NumberEntry.h"
#include "data/Cursors.h"
#include "data/Database.h"
#include "platform/forms/GridColumns.h"
#include "platform/forms/ScanFocus.h"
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
    // Stored first: a series the store refuses leaves the screen on the one it showed.
    const dbReference<Item> added = insert(Item{});
    for (Edit* e : {name, author, publisher, no, barcode, deposit, price, coupon, punishCoupon, punish}) e->setText("");
    requestNo->setText("0");
    layGrid(subItem, issueColumns, std::vector<GridRow<IssueCol>>{});
    layGrid(book, copyColumns, std::vector<GridRow<CopyCol>>{});

    currentItem = added;
    setMode(Mode::Inserting);
    // A new series stores what is typed, nothing that was shown.
    shownAsRead();

    // A new series starts with the prices of the category shown before.
    if (category->itemIndex() >= 0) categoryChange();
    category->setFocus();
}

void TBookstoreForm::updateActionExecute() {
    if (currentItem.isNull()) return;
    setMode(Mode::Updating);
    no->setFocus();
}

SeriesInput TBookstoreForm::read() const {
    SeriesInput in;
    in.item = currentItem;
    in.category = chosenCategory();
    in.name = name->text();
    in.publisher = publisher->text();
    in.author = author->text();
    in.deposit = deposit->text();
    in.price = price->text();
    in.coupon = coupon->text();
    in.punishCoupon = punishCoupon->text();
    in.punish = punish->text();
    return in;
}

void TBookstoreForm::saveActionExecute() {
    const SeriesInput in = read();
    dbCursor<Item> c(dbCursorForUpdate);
    const SeriesSave save = seriesToSave(in, in.item.isNull() ? Item{} : *c.at(in.item));
    if (!save.message.empty()) {
        refuseField(category, [&] { showMessageBox(save.message, this); });
        return;
    }
    c.at(currentItem);
    *c = save.record;
    c.update();
    database.commit();

    showCategoryTotals();
    setMode(Mode::Browsing);
    showSeries(currentItem);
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
    // A box still showing the series' stored amount moves on unjudged, as
    // the save stores it back.
    kavorCursor<Item> series;
    const Item* stored = currentItem.isNull() ? nullptr : series.at(currentItem);
    real4 Item::*const kept = field == deposit ? &Item::deposit
                              : field == price ? &Item::price
                              : field == coupon ? &Item::coupon
                              : field == punish ? &Item::punish
                                                : &Item::punishCoupon;
    const TypedAmount amount =
        keptAmount(field->text(), stored ? std::optional<double>(stored->*kept) : std::nullopt, tooLow);
    if (!amount) {
        refuseTypedNumber(field, amount.message, this);
        return false;
    }
    field->setText(amountText(amount.value));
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
                refuseField(category, [this] { showMessageBox("請選擇類別.", this); });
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
