#include "catalogue/HouseForm.h"

#include "common/Dialogs.h"
#include "common/Globals.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/forms/Layout.h"
#include "platform/forms/ScanFocus.h"
#include "platform/text/Convert.h"

namespace {
constexpr int highestPosition = 100;

// The position typed, or the message refusing it.
bool readPosition(const std::string& text, const char* outOfRange, int& position, std::string& message) {
    if (!tryStrToInt(text, position)) {
        message = "位置必須在0至100之間.";
        return false;
    }
    if (position < 0 || position > highestPosition) {
        message = outOfRange;
        return false;
    }
    return true;
}

Edit* upperEdit(QWidget* parent, const char* caption, QPoint at, int width, FieldKind kind) {
    Edit* e = labelledEdit(parent, caption, at, 90, width, std::move(kind)).edit;
    e->setUpperCase(true);
    e->setAsciiForms(true);
    return e;
}
}  // namespace

ShelfMove moveCopyToShelf(const std::string& fromText, const std::string& toText, const std::string& barcode) {
    ShelfMove result;
    int fromPos = 0, toPos = 0;
    if (!readPosition(fromText, "由位置必須在0至100之間.", fromPos, result.message)) return result;
    if (!readPosition(toText, "到位置必須在0至100之間.", toPos, result.message)) return result;
    if (fromPos == toPos) {
        result.message = "由和到位置不可以相等.";
        return result;
    }
    dbCursor<Book> b(dbCursorForUpdate);
    dbQuery q;
    q = "barcode=", barcode;
    if (b.select(q) == 0) {
        result.message = "找不到條碼.";
        result.notFound = true;
        return result;
    }
    if (b->position != fromPos) {
        result.message = "這貨品原位置是在" + intToText(b->position);
        return result;
    }
    b->position = static_cast<int1>(toPos);
    b.update();
    result.moved = true;
    return result;
}

THouseForm::THouseForm(QWidget* owner) : Form(owner) {
    setCaption("存倉");
    setFixedSize(494, 269);

    hint = addLabel(this, "請輸入位置, 然後輸入條碼, 貨品的位置就會更改.", {20, 14}, 454);
    from = upperEdit(this, "由位置:", {40, 56}, 80, FieldKind::Figure);
    from->setText("0");
    to = upperEdit(this, "到位置:", {240, 56}, 80, FieldKind::Figure);
    to->setText("0");
    barcode = upperEdit(this, "條碼:", {40, 98}, 280, FieldKind::Code);
    total = labelledEdit(this, "存倉總數:", {40, 140}, 90, 80, FieldKind::Display).edit;
    total->setColor(clSilver);
    total->setFocusPolicy(Qt::NoFocus);
    total->setText("0");

    helpButton = addButton(this, {40, 210}, 110, 34, "說明");
    YesButton = addButton(this, {190, 210}, 110, 34, "儲存");
    NoButton = addButton(this, {340, 210}, 110, 34, "取消");
    setCancelButton(NoButton);

    auto nextField = [this](const KeyPress& k) {
        if (!k.isEnter() && !k.isTab()) return false;
        focusNextChild();
        return true;
    };
    onKey(from, nextField);
    onKey(to, nextField);
    onKey(barcode, [this](const KeyPress& k) {
        if (!k.endsCode()) return false;
        barcodeKeyPress();
        return true;
    });
    onClick(helpButton, [this] { helpButtonClick(); });
    onClick(YesButton, [this] { setModalResult(mrOk); });
    onClick(NoButton, [this] { setModalResult(mrCancel); });
    setTabOrder(from, to);
    setTabOrder(to, barcode);
    // A scan typed into a position goes to 條碼, which moves the copy or says why not.
    setScanFields(this, {from, to, barcode}, {barcode});
}

void THouseForm::barcodeKeyPress() {
    ShelfMove move = moveCopyToShelf(from->text(), to->text(), barcode->text());
    if (!move.moved) {
        const auto box = [&] { showMessageBox(move.message, this); };
        // An unknown code is refused in 條碼; a position's refusal leaves the focus there.
        if (move.notFound)
            refuseField(barcode, box);
        else
            box();
        return;
    }
    barcode->setText("");
    total->setText(intToText(strToInt(total->text()) + 1));
}

void THouseForm::helpButtonClick() { openHelpPage("house.htm"); }
