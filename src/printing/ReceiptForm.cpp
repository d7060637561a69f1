#include "printing/ReceiptForm.h"

#include "platform/forms/ModalHost.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"
#include "printing/Jpeg.h"

#include <QFile>

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

constexpr long long int2Min = std::numeric_limits<std::int16_t>::min();
constexpr long long int2Max = std::numeric_limits<std::int16_t>::max();

}  // namespace

TReceiptForm::TReceiptForm(QWidget* owner) : ReceiptLayoutForm(owner, "收據設定", "a4.htm", 70) {
    footTop = field("直:", 262, 136, 24, 40);
    footLeft = field("橫:", 330, 136, 24, 40);
    (new Label("表格設定", panel))->setGeometry(8, 176, 200, 20);
    row = field("行數:", 8, 232, 40, 40);

    (new Label("地址:", panel))->setGeometry(8, 296, 100, 26);
    address = new QPlainTextEdit(panel);
    address->setGeometry(108, 296, 150, 60);
    addressTop = field("直:", 262, 296, 24, 40);
    addressLeft = field("橫:", 330, 296, 24, 40);
    addressFont = new QPushButton("字型", panel);
    addressFont->setGeometry(400, 296, 56, 26);
    bindFont(addressFont, addressFont_, address);

    (new Label("圖案:", panel))->setGeometry(8, 368, 100, 26);
    image = new QLabel(panel);
    image->setGeometry(108, 368, 150, 80);
    image->setFrameShape(QFrame::Box);
    image->setAlignment(Qt::AlignCenter);
    imageTop = field("直:", 262, 368, 24, 40);
    imageLeft = field("橫:", 330, 368, 24, 40);
    imageButton = new QPushButton("...", panel);
    imageButton->setToolTip("加入圖案");
    imageButton->setGeometry(400, 368, 56, 26);
    deleteImageButton = new QPushButton("X", panel);
    deleteImageButton->setToolTip("刪除圖案");
    deleteImageButton->setGeometry(400, 400, 56, 26);
    onClick(imageButton, [this] { imageButtonClick(); });
    onClick(deleteImageButton, [this] { deleteImageButtonClick(); });

    (new Label("紙張設定", panel))->setGeometry(8, 456, 200, 20);
    pageHeight = field("高度:", 8, 480, 40, 60);
    pageWidth = field("寬度:", 120, 480, 40, 60);
    (new Label("(mm)", panel))->setGeometry(224, 480, 40, 26);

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
    char height[32];
    std::snprintf(height, sizeof height, "%.15g", l.pageHeight);
    pageHeight->setText(height);
}

std::optional<PageLayout> TReceiptForm::read() const {
    PageLayout l;
    if (!readShared(l, int2Min, int2Max)) return std::nullopt;
    std::string text;
    for (const auto& line : memoLines(address->toPlainText().toStdString()))
        text += (text.empty() ? "" : "\r\n") + line;
    for (auto [edit, value] : {std::pair{addressTop, &l.address.top}, {addressLeft, &l.address.left},
                               {footTop, &l.footTop}, {imageTop, &l.imageTop}, {imageLeft, &l.imageLeft}}) {
        auto n = typedNumber(edit, int2Min, int2Max);
        if (!n) return std::nullopt;
        *value = *n;
    }
    l.address.text = text;
    l.address.font = addressFont_;
    // More than 127 rows do not fit the stored count, and fewer than none mean nothing.
    auto rows = typedNumber(row, 0, 127);
    if (!rows) return std::nullopt;
    l.row = *rows;
    auto height = typedNumber(tableHeight, int2Min, int2Max);
    if (!height) return std::nullopt;
    l.tableHeight = *height;
    l.pageHeight = strToFloat(pageHeight->text());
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
            if (!bitmap.load(QString::fromStdString(name), "BMP")) throw std::runtime_error("Bitmap image is not valid");
            setPicture(bitmap);
        } else if (ending == ".JPG") {
            QFile file(QString::fromStdString(name));
            if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("Cannot open file \"" + name + "\"");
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
