#include "printing/ReceiptForm.h"

#include "common/NumberEntry.h"
#include "data/Records.h"
#include "platform/excel/NumberFormat.h"
#include "platform/forms/Layout.h"
#include "platform/forms/ModalHost.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"
#include "platform/text/SystemReason.h"
#include "printing/Jpeg.h"

#include <QFile>

#include <fcntl.h>

#include <stdexcept>

TReceiptForm::TReceiptForm(QWidget* owner) : ReceiptLayoutForm(owner, "收據設定", "a4.htm", 70) {
    footTop = field("直:", 262, 136, 24, 40, FieldKind::Figure);
    footLeft = field("橫:", 330, 136, 24, 40, FieldKind::Figure);
    addLabel(panel, "表格設定", {8, 176}, 200, 20);
    row = field("行數:", 8, 232, 40, 40, FieldKind::Figure);

    addLabel(panel, "地址:", {8, 264}, 100);
    address = new Memo(panel, FieldKind::Text);
    address->setGeometry(108, 264, 150, 60);
    addressTop = field("直:", 262, 264, 24, 40, FieldKind::Figure);
    addressLeft = field("橫:", 330, 264, 24, 40, FieldKind::Figure);
    addressFont = addButton(panel, {400, 264}, 56, fieldHeight, "字型");
    bindFont(addressFont, addressFont_, address);

    addLabel(panel, "圖案:", {8, 332}, 100);
    image = new QLabel(panel);
    image->setGeometry(108, 332, 150, 80);
    image->setFrameShape(QFrame::Box);
    image->setAlignment(Qt::AlignCenter);
    imageTop = field("直:", 262, 332, 24, 40, FieldKind::Figure);
    imageLeft = field("橫:", 330, 332, 24, 40, FieldKind::Figure);
    imageButton = addButton(panel, {400, 332}, 56, fieldHeight, "...");
    imageButton->setToolTip("加入圖案");
    deleteImageButton = addButton(panel, {400, 364}, 56, fieldHeight, "X");
    deleteImageButton->setToolTip("刪除圖案");
    onClick(imageButton, [this] { imageButtonClick(); });
    onClick(deleteImageButton, [this] { deleteImageButtonClick(); });

    addLabel(panel, "紙張設定", {8, 420}, 200, 20);
    pageHeight = field("高度:", 8, 444, 40, 60, FieldKind::Figure);
    pageWidth = field("寬度:", 120, 444, 40, 60, FieldKind::Figure);
    addLabel(panel, "(mm)", {224, 444}, 40);
    placePrinterRow(476);

    loadSetup(loadPageLayout());
}

void TReceiptForm::loadSetup(const PageLayout& l) {
    showShared(l);
    address->setPlainText(QString::fromStdString(l.address.text));
    addressTop->setText(std::to_string(l.address.top));
    addressLeft->setText(std::to_string(l.address.left));
    addressFont_ = l.address.font;
    address->setFont(qFont(addressFont_.font));
    footTop->setText(std::to_string(l.footTop));
    setPicture(l.image);
    imageTop->setText(std::to_string(l.imageTop));
    imageLeft->setText(std::to_string(l.imageLeft));
    row->setText(std::to_string(l.row));
    pageHeight->setText(generalFloatText(l.pageHeight));  // stored as a 4-byte real
}

std::optional<PageLayout> TReceiptForm::read() const {
    auto* owner = const_cast<TReceiptForm*>(this);
    PageLayout l;
    if (!readShared(l, false)) return std::nullopt;
    for (auto [edit, value] : {std::pair{addressTop, &l.address.top}, {addressLeft, &l.address.left},
                               {footTop, &l.footTop}, {imageTop, &l.imageTop}, {imageLeft, &l.imageLeft}}) {
        auto n = typedInt<int2>(edit, owner);
        if (!n) return std::nullopt;
        *value = *n;
    }
    l.address.text = memoText(address);
    l.address.font = addressFont_;
    // More than 127 rows do not fit the stored count, and fewer than none mean nothing.
    auto rows = typedInt<int1>(row, owner, NumberRange{0, 127, numberOutOfRange});
    if (!rows) return std::nullopt;
    l.row = *rows;
    auto height = typedSize(pageHeight, owner);
    if (!height) return std::nullopt;
    l.pageHeight = *height;
    l.image = picture_;
    return l;
}

std::unique_ptr<ReceiptBuilder> TReceiptForm::builderFromFields() {
    auto l = read();
    if (!l) return nullptr;
    return std::make_unique<PageReceipt>(GmPreview1->document(), *l);
}

bool TReceiptForm::storeFields() {
    auto l = read();
    if (l) savePageLayout(*l);
    return l.has_value();
}

void TReceiptForm::setPicture(const QImage& picture) {
    picture_ = picture;
    if (picture_.isNull())
        image->clear();
    else
        image->setPixmap(QPixmap::fromImage(picture_.scaled(image->size(), Qt::KeepAspectRatio)));
}

void TReceiptForm::imageButtonClick() {
    FileDialogRequest request;
    request.filter = "JPeg Image (*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp";
    request.mustExist = true;
    auto chosen = chooseFile(request);
    if (chosen) {
        const std::string& name = chosen->fileName;
        const std::string ending = upperAscii(name.size() >= 4 ? name.substr(name.size() - 4) : name);
        if (ending == ".BMP") {
            QImage bitmap;
            if (!bitmap.load(QString::fromStdString(name), "BMP")) throw std::runtime_error("不是有效的點陣圖: " + name);
            setPicture(bitmap);
        } else if (ending == ".JPG") {
            const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) throw std::runtime_error("無法開啟檔案 " + name + ".\n" + systemReason(errno));
            QFile file;
            file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
            const QByteArray bytes = file.readAll();
            setPicture(decodeJpeg(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
        }
    }
    refreshClick();
}

void TReceiptForm::deleteImageButtonClick() {
    setPicture(QImage());
    refreshClick();
}
