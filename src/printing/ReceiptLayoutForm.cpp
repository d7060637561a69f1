#include "printing/ReceiptLayoutForm.h"

#include "common/Globals.h"
#include "common/NumberEntry.h"
#include "data/Records.h"
#include "platform/excel/NumberFormat.h"
#include "platform/forms/Layout.h"
#include "platform/forms/ModalHost.h"
#include "platform/print/PrintPrinters.h"
#include "platform/text/Convert.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The three heading texts' rows: caption, text, top, left, font button.
constexpr int textRows[] = {8, 40, 72};

}  // namespace

ReceiptLayoutForm::ReceiptLayoutForm(QWidget* owner, const std::string& caption, const std::string& helpPage,
                                     int zoom)
    : Form(owner), helpPage_(helpPage) {
    setCaption(caption);
    resize(1000, 640);
    panel = new QWidget(this);
    panel->setFixedWidth(470);

    auto headingRow = [this](const char* caption, int y, Edit*& text, Edit*& top, Edit*& left, QPushButton*& font) {
        text = field(caption, 8, y, 100, 150, FieldKind::Text);
        top = field("直:", 262, y, 24, 40, FieldKind::Figure);
        left = field("橫:", 330, y, 24, 40, FieldKind::Figure);
        font = addButton(panel, {400, y}, 56, fieldHeight, "字型");
    };
    headingRow("公司名稱 (中):", textRows[0], chinese, chineseTop, chineseLeft, chineseFont);
    headingRow("公司名稱 (英):", textRows[1], english, englishTop, englishLeft, englishFont);
    headingRow("標題:", textRows[2], title, titleTop, titleLeft, titleFont);

    addLabel(panel, "尾部:", {8, 104}, 100);
    foot = new Memo(panel, FieldKind::Text);
    foot->setGeometry(108, 104, 150, 72);
    footFont = addButton(panel, {400, 104}, 56, fieldHeight, "字型");

    tableTop = field("直(mm):", 8, 200, 60, 40, FieldKind::Figure);
    tableLeft = field("橫(mm):", 112, 200, 60, 40, FieldKind::Figure);
    tableHeight = field("行高:", 216, 200, 40, 40, FieldKind::Figure);
    tableFont = addButton(panel, {400, 200}, 56, fieldHeight, "字型");

    printerLabel_ = addLabel(panel, "列印機:", {8, 0}, 60);
    printer = new ComboBox(panel, FieldKind::Choice);
    const auto printers = systemPrinters();
    for (const auto& name : printers) printer->addItem(name);
    const int current = currentPrinterIndex();
    if (current >= 0 && current < static_cast<int>(printers.size())) printer->setItemIndex(current);

    auto button = [this](const char* caption, const char* hint = nullptr) {
        auto* b = new PushButton(QString::fromUtf8(caption), this);
        if (hint) b->setToolTip(QString::fromUtf8(hint));
        return b;
    };
    refresh = button("預覽收據");
    zoomIn = button("放大", "放大");
    zoomOut = button("縮小", "縮小");
    print = button("列印");
    cCancel = button("退出", "退出這個視窗");
    helpButton = button("說明");
    updateAction = addAction("更新收據", Qt::Key_F5, [this] { refreshClick(); });
    updateAction->bind(refresh, false);
    zoomInAction = addAction("放大", Qt::Key_F8,
                             [this] { GmPreview1->setZoom(GmPreview1->zoom() + GmPreview1->zoomStep()); });
    zoomInAction->bind(zoomIn, false);
    zoomOutAction = addAction("縮小", Qt::Key_F9, [this] {
        if (GmPreview1->zoom() > GmPreview1->zoomStep())
            GmPreview1->setZoom(GmPreview1->zoom() - GmPreview1->zoomStep());
    });
    zoomOutAction->bind(zoomOut, false);
    printAction = addAction("列印收據", Qt::Key_F11, [this] { printActionExecute(); });
    printAction->bind(print, false);
    exitAction = addAction("退出", Qt::Key_F12, [this] { closeForm(); });
    exitAction->bind(cCancel);
    onClick(helpButton, [this] { openHelpPage(helpPage_); });

    GmPreview1 = new PrintPreview(this);
    GmPreview1->setZoomLimits(5, 200);
    GmPreview1->setZoom(zoom);
    GmPreview1->document().setMargins(0, 0, 0, 0, PrintUnit::Millimetres);

    bindFont(chineseFont, chineseFont_, chinese);
    bindFont(englishFont, englishFont_, english);
    bindFont(titleFont, titleFont_, title);
    bindFont(footFont, footFont_, foot);
    bindFont(tableFont, tableFont_, nullptr);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {refresh, zoomIn, zoomOut, print, cCancel, helpButton}) buttons->addWidget(b);
    buttons->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(panel);
    body->addWidget(GmPreview1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    maximiseOnSmallScreen();
}

ReceiptLayoutForm::~ReceiptLayoutForm() = default;

void ReceiptLayoutForm::placePrinterRow(int y) {
    printerLabel_->move(8, y);
    printer->setGeometry(68, y, 300, fieldHeight);
    // Maximised on an 800 x 600 desktop, a window manager's title bar and the
    // button row leave the panel little over 500 pixels: the rows end above.
    panel->setMinimumHeight(y + fieldHeight + 4);
}

Edit* ReceiptLayoutForm::field(const std::string& caption, int x, int y, int captionWidth, int editWidth,
                               FieldKind kind) {
    return labelledEdit(panel, caption, {x, y}, captionWidth, editWidth, std::move(kind)).edit;
}

void ReceiptLayoutForm::bindFont(QPushButton* button, LayoutFont& font, QWidget* shows) {
    onClick(button, [this, &font, shows] {
        auto chosen = chooseFont(FontChoice{qFont(font.font), font.color});
        if (chosen) {
            font.font = logFont(chosen->font);
            font.color = chosen->color;
            if (shows) shows->setFont(qFont(font.font));
        }
        refreshClick();
    });
}

void ReceiptLayoutForm::showShared(const ReceiptLayout& l) {
    struct Text {
        const LayoutText& value;
        Edit *text, *top, *left;
        LayoutFont& font;
    };
    for (const Text& t : {Text{l.chinese, chinese, chineseTop, chineseLeft, chineseFont_},
                          Text{l.english, english, englishTop, englishLeft, englishFont_},
                          Text{l.title, title, titleTop, titleLeft, titleFont_}}) {
        t.text->setText(t.value.text);
        t.top->setText(std::to_string(t.value.top));
        t.left->setText(std::to_string(t.value.left));
        t.font = t.value.font;
        t.text->setFont(qFont(t.font.font));
    }
    foot->setPlainText(QString::fromStdString(l.foot));
    footLeft->setText(std::to_string(l.footLeft));
    footFont_ = l.footFont;
    foot->setFont(qFont(footFont_.font));
    pageWidth->setText(generalFloatText(l.pageWidth));  // stored as a 4-byte real
    tableTop->setText(std::to_string(l.tableTop));
    tableLeft->setText(std::to_string(l.tableLeft));
    tableHeight->setText(std::to_string(l.tableHeight));
    tableFont_ = l.tableFont;
    // An index that names no printer leaves none chosen: the default printer.
    printer->setItemIndex(l.printer >= 0 && l.printer < printer->count() ? l.printer : -1);
}

bool ReceiptLayoutForm::readShared(ReceiptLayout& l, bool wideTableLeft) const {
    auto* owner = const_cast<ReceiptLayoutForm*>(this);
    struct Text {
        LayoutText& value;
        Edit *text, *top, *left;
        const LayoutFont& font;
    };
    for (const Text& t : {Text{l.chinese, chinese, chineseTop, chineseLeft, chineseFont_},
                          Text{l.english, english, englishTop, englishLeft, englishFont_},
                          Text{l.title, title, titleTop, titleLeft, titleFont_}}) {
        auto top = typedInt<int2>(t.top, owner);
        if (!top) return false;
        auto left = typedInt<int2>(t.left, owner);
        if (!left) return false;
        t.value = {t.text->text(), *top, *left, t.font};
    }
    l.foot = memoText(foot);
    auto left = typedInt<int2>(footLeft, owner);
    if (!left) return false;
    l.footLeft = *left;
    l.footFont = footFont_;
    auto width = typedSize(pageWidth, owner);
    if (!width) return false;
    l.pageWidth = *width;
    auto top = typedInt<int2>(tableTop, owner);
    if (!top) return false;
    l.tableTop = *top;
    // The roll keeps the table's left edge in four bytes, the page in two.
    std::optional<int> tableX = wideTableLeft ? typedInt<int4>(tableLeft, owner) : std::optional<int>(typedInt<int2>(tableLeft, owner));
    if (!tableX) return false;
    l.tableLeft = *tableX;
    auto height = typedInt<int2>(tableHeight, owner);
    if (!height) return false;
    l.tableHeight = *height;
    l.tableFont = tableFont_;
    l.printer = printer->itemIndex();
    return true;
}

std::string ReceiptLayoutForm::memoText(const QPlainTextEdit* memo) {
    // The lines are kept with CR LF between them.
    std::string text;
    bool first = true;
    for (const auto& line : memoLines(memo->toPlainText().toStdString())) {
        if (!first) text += "\r\n";
        text += line;
        first = false;
    }
    return text;
}

void ReceiptLayoutForm::refreshClick() {
    receipt_ = builderFromFields();
    if (!receipt_) return;
    receipt_->drawSample();
    sampleDrawn();
    GmPreview1->showPage(1);
    GmPreview1->refresh();
}

void ReceiptLayoutForm::printActionExecute() {
    refreshClick();
    if (receipt_) receipt_->printReceipt();
}

void ReceiptLayoutForm::prepareReceipt(const GridModel& grid, const std::string& dateText, int kind) {
    receipt_ = builderFromFields();
    if (receipt_) receipt_->prepareReceipt(grid, dateText, receiptKind(kind));
}

bool ReceiptLayoutForm::printReceipt() { return receipt_ && receipt_->printReceipt(); }

bool ReceiptLayoutForm::FormCloseQuery() { return builderFromFields() != nullptr; }

void ReceiptLayoutForm::FormClose() { storeFields(); }
