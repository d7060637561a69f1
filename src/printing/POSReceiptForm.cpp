#include "printing/POSReceiptForm.h"

#include "common/NumberEntry.h"
#include "data/Records.h"
#include "platform/forms/Layout.h"
#include "platform/text/Convert.h"

TPOSReceiptForm::TPOSReceiptForm(QWidget* owner) : ReceiptLayoutForm(owner, "零售列印機收據設定", "pos.htm", 100) {
    footLeft = field("橫(mm):", 262, 104, 60, 40, FieldKind::Figure);
    idWidth = field("名稱:", 8, 232, 40, 40, FieldKind::Figure);
    productWidth = field("期:", 96, 232, 30, 40, FieldKind::Figure);
    quantityWidth = field("交換:", 174, 232, 40, 40, FieldKind::Figure);
    priceWidth = field("款項:", 262, 232, 40, 40, FieldKind::Figure);
    charCount = field("行字數:", 8, 264, 60, 40, FieldKind::Figure);
    pageWidth = field("紙張寬度:", 8, 296, 70, 60, FieldKind::Figure);
    addLabel(panel, "(mm)", {142, 296}, 40);
    placePrinterRow(328);
    loadSetup(loadRollLayout());
}

void TPOSReceiptForm::loadSetup(const RollLayout& l) {
    showShared(l);
    idWidth->setText(std::to_string(l.idWidth));
    productWidth->setText(std::to_string(l.productWidth));
    quantityWidth->setText(std::to_string(l.quantityWidth));
    priceWidth->setText(std::to_string(l.priceWidth));
    charCount->setText(std::to_string(l.charCount));
}

std::optional<RollLayout> TPOSReceiptForm::read() const {
    auto* owner = const_cast<TPOSReceiptForm*>(this);
    RollLayout l;
    if (!readShared(l, true)) return std::nullopt;
    for (auto [edit, value] : {std::pair{idWidth, &l.idWidth}, {productWidth, &l.productWidth},
                               {quantityWidth, &l.quantityWidth}, {priceWidth, &l.priceWidth}}) {
        auto n = typedInt<int2>(edit, owner);
        if (!n) return std::nullopt;
        *value = *n;
    }
    auto chars = typedInt<int1>(charCount, owner);
    if (!chars) return std::nullopt;
    l.charCount = *chars;
    return l;
}

std::unique_ptr<ReceiptBuilder> TPOSReceiptForm::builderFromFields() {
    auto l = read();
    if (!l) return nullptr;
    return std::make_unique<RollReceipt>(GmPreview1->document(), *l);
}

bool TPOSReceiptForm::storeFields() {
    auto l = read();
    if (l) saveRollLayout(*l);
    return l.has_value();
}

void TPOSReceiptForm::sampleDrawn() {
    // The sample takes at least 10 bytes a line, and the field shows it.
    if (strToInt(charCount->text()) < 10) charCount->setText("10");
}
