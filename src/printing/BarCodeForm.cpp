#include "printing/BarCodeForm.h"

#include "common/Globals.h"
#include "common/NumberEntry.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/Layout.h"
#include "platform/forms/LogFont.h"
#include "platform/forms/ModalHost.h"
#include "platform/forms/ScanFocus.h"
#include "platform/print/PrintPrinters.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

std::string decimalText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}

const char* paperItems[labelPaperCount] = {"A3", "A4", "A5", "A6", "B5", "C5", "Letter", "Legal", "自定"};

}  // namespace

TBarCodeForm::TBarCodeForm(QWidget* owner) : Form(owner) {
    setCaption("卡沃條碼列印系統");
    resize(1000, 680);
    auto* panel = new QWidget(this);
    panel->setFixedWidth(440);
    auto edit = [panel](const char* caption, int x, int y, int captionWidth, int editWidth, const char* text,
                        FieldKind kind) {
        Edit* e = labelledEdit(panel, caption, {x, y}, captionWidth, editWidth, std::move(kind)).edit;
        e->setText(text);
        return e;
    };
    auto group = [panel](const char* caption, int y) { addLabel(panel, caption, {4, y}, 200, 20); };
    auto button = [](QWidget* parent, const char* caption, int x, int y, int w) {
        return addButton(parent, {x, y}, w, fieldHeight, caption);
    };

    group("條碼設定", 0);
    barcodeText = edit("首字串:", 8, 22, 60, 120, "", FieldKind::Text);
    barcodeText->setAsciiForms(true);
    value = edit("開始數值:", 200, 22, 70, 80, "1000", FieldKind::Figure);
    increment = edit("增加:", 8, 50, 60, 60, "1", FieldKind::Figure);
    length = edit("長度:", 140, 50, 40, 40, "4", FieldKind::Figure);
    barHeight = edit("高度:", 230, 50, 40, 40, "10", FieldKind::Figure);
    addLabel(panel, "(mm)", {312, 50}, 40);
    addLabel(panel, "形式:", {8, 78}, 60);
    codeFormat = new ComboBox(panel, FieldKind::Choice);
    codeFormat->setGeometry(68, 78, 120, 24);
    for (int i = 0; i < labelFormatCount; ++i) codeFormat->addItem(labelFormatName(i));
    codeFormat->setItemIndex(0);
    displayText = new CheckBox("文字顯示", panel);
    displayText->setGeometry(200, 78, 100, 24);
    displayText->setChecked(true);
    horizontal = edit("橫距:", 8, 106, 60, 50, "10", FieldKind::Figure);
    vertical = edit("直距:", 130, 106, 40, 50, "5", FieldKind::Figure);
    fontButton = button(panel, "字型", 240, 106, 60);
    BitBtn3 = button(panel, "儲存", 310, 106, 60);

    group("字串設定", 140);
    const char* captions[3] = {"字串一:", "字串二:", "字串三:"};
    const char* downs[3] = {"0", "3", "6"};
    for (int i = 0; i < 3; ++i) {
        const int y = 162 + 28 * i;
        strings[i] = edit(captions[i], 8, y, 60, 140, "", FieldKind::Text);
        stringsH[i] = edit("橫距:", 212, y, 36, 36, "5", FieldKind::Figure);
        stringsV[i] = edit("直距:", 290, y, 36, 36, downs[i], FieldKind::Figure);
        stringsF[i] = button(panel, "", 370, y, 30);
    }
    strings[0]->setText("卡沃科技公司");

    group("紙張設定", 250);
    addLabel(panel, "紙張:", {8, 272}, 60);
    pageSize = new ComboBox(panel, FieldKind::Choice);
    pageSize->setGeometry(68, 272, 100, 24);
    for (const char* p : paperItems) pageSize->addItem(p);
    pageSize->setItemIndex(1);
    pageHeight = edit("高度:", 180, 272, 40, 60, "297", FieldKind::Figure);
    pageWidth = edit("寬度:", 290, 272, 40, 60, "210", FieldKind::Figure);
    addLabel(panel, "(mm)", {392, 272}, 40);
    pageNo = edit("列印頁數:", 8, 300, 70, 50, "1", FieldKind::Figure);

    group("頁緣距離", 330);
    topMargin = edit("上 (mm)", 8, 352, 56, 50, "5", FieldKind::Figure);
    bottomMargin = edit("下 (mm)", 120, 352, 56, 50, "5", FieldKind::Figure);
    leftMargin = edit("左(mm)", 232, 352, 56, 50, "10", FieldKind::Figure);
    rightMargin = edit("右(mm)", 344, 352, 46, 40, "10", FieldKind::Figure);

    group("單元設定", 382);
    cellHeight = edit("高度:", 8, 404, 40, 60, "19", FieldKind::Figure);
    cellWidth = edit("寬度:", 116, 404, 40, 60, "38.1", FieldKind::Figure);
    addLabel(panel, "(mm)", {222, 404}, 40);
    col = edit("列:", 8, 432, 30, 40, "5", FieldKind::Figure);
    row = edit("行:", 90, 432, 30, 40, "15", FieldKind::Figure);
    printBarcode = new CheckBox("列印條碼", panel);
    printBarcode->setGeometry(180, 432, 100, 24);
    printBarcode->setChecked(true);
    printString = new CheckBox("列印字串", panel);
    printString->setGeometry(290, 432, 100, 24);

    addLabel(panel, "列印機:", {8, 470}, 60);
    printer = new ComboBox(panel, FieldKind::Choice);
    printer->setGeometry(68, 470, 300, 24);
    const auto printers = systemPrinters();
    for (const auto& name : printers) printer->addItem(name);
    if (!printers.empty()) printer->setItemIndex(currentPrinterIndex());
    helpButton = button(panel, "說明", 8, 504, 80);
    print = button(panel, "列印", 100, 504, 80);
    BitBtn1 = button(panel, "退出", 192, 504, 80);

    auto* previewSide = new QWidget(this);
    refresh = button(previewSide, "預覽", 0, 0, 70);
    zoomIn = button(previewSide, "放大", 76, 0, 70);
    zoomOut = button(previewSide, "縮小", 152, 0, 70);
    previewSide->setFixedHeight(28);
    // Its own row, wrapped, so that it shows whole on an 800 x 600 desktop.
    auto* hint = new Label("提示: 更改在左邊的設定, 然後按[預覽]鈕制預覽.  最後按[列印]鈕列印條碼.        "
                           "(直橫距負數值為不列印).",
                           this);
    hint->setWordWrap(true);
    GmPreview1 = new PrintPreview(this);
    GmPreview1->setZoomLimits(5, 200);
    GmPreview1->setZoom(40);
    GmPreview1->document().setMargins(0, 0, 0, 0, PrintUnit::Millimetres);

    auto* right = new QVBoxLayout;
    right->addWidget(previewSide);
    right->addWidget(hint);
    right->addWidget(GmPreview1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(right, 1);

    Barcode1.SetModul(1);
    Barcode1.SetRatio(2);
    Barcode1.SetAngle(0);
    Barcode1.SetShowTextPosition(stpBottomCenter);
    Barcode1.SetShowText(bcoCode);
    barcodeText->setFont(qFont(fonts_.code));
    for (int i = 0; i < 3; ++i) strings[i]->setFont(qFont(fonts_.lines[i]));

    onClick(refresh, [this] { refreshClick(); });
    onClick(print, [this] { printClick(); });
    onClick(zoomIn, [this] { zoomInClick(); });
    onClick(zoomOut, [this] { zoomOutClick(); });
    onClick(helpButton, [this] { helpButtonClick(); });
    onClick(BitBtn1, [this] { BitBtn1Click(); });
    onClick(BitBtn3, [this] { BitBtn3Click(); });
    onClick(fontButton, [this] { fontButtonClick(); });
    for (int i = 0; i < 3; ++i) onClick(stringsF[i], [this, i] { stringFontClick(i); });
    for (QCheckBox* box : {displayText, printBarcode, printString}) onClick(box, [this] { displayTextClick(); });
    on(pageSize, &ComboBox::userChanged, [this] { pageSizeChange(); });
    on(codeFormat, &ComboBox::userChanged, [this] { codeFormatChange(); });
    pageSizeChange();
    maximiseOnSmallScreen();
}

bool TBarCodeForm::saveSetup() {
    // Read into a copy: a field that holds no number, or a size no page can
    // have, leaves the block as it was.
    LabelSettings s = settings_;
    const int format = codeFormat->itemIndex();
    if (format >= 0) s.codeFormat = format;
    // What the block keeps is what prints, so a series goes on alike after a reopen.
    s.prefix = cutBig5(s.codeFormat < 2 ? barcodeText->text() : upperAscii(barcodeText->text()), labelPrefixBytes);
    s.start = strToInt(value->text());
    s.increment = strToInt(increment->text());
    s.barHeight = strToInt(barHeight->text());
    s.pages = strToInt(pageNo->text());
    s.columns = strToInt(col->text());
    s.rows = strToInt(row->text());
    s.digits = strToInt(length->text());
    std::vector<std::pair<Edit*, double*>> sizes = {
        {pageHeight, &s.pageHeight}, {pageWidth, &s.pageWidth},   {topMargin, &s.topMargin},
        {leftMargin, &s.leftMargin}, {rightMargin, &s.rightMargin}, {bottomMargin, &s.bottomMargin},
        {cellHeight, &s.cellHeight}, {cellWidth, &s.cellWidth},   {horizontal, &s.horizontal},
        {vertical, &s.vertical}};
    for (int i = 0; i < 3; ++i) {
        s.lines[i] = cutBig5(strings[i]->text(), labelLineBytes);
        sizes.push_back({stringsH[i], &s.lineAcross[i]});
        sizes.push_back({stringsV[i], &s.lineDown[i]});
    }
    for (const auto& [edit, size] : sizes) {
        // The sheet keeps its sizes in doubles.
        const std::optional<double> typed = typedSize(edit, this, amountLimit);
        if (!typed) return false;
        *size = *typed;
    }
    s.displayText = displayText->isChecked();
    s.printBarcode = printBarcode->isChecked();
    s.printString = printString->isChecked();
    s.paper = pageSize->itemIndex() >= 0 ? pageSize->itemIndex() : s.paper;
    s.printer = printer->itemIndex();
    settings_ = s;
    return true;
}

void TBarCodeForm::showSettings() {
    const LabelSettings& s = settings_;
    barcodeText->setText(s.prefix);
    value->setText(std::to_string(s.start));
    increment->setText(std::to_string(s.increment));
    displayText->setChecked(s.displayText);
    barHeight->setText(std::to_string(s.barHeight));
    pageSize->setItemIndex(s.paper);
    pageHeight->setText(decimalText(s.pageHeight));
    pageWidth->setText(decimalText(s.pageWidth));
    pageNo->setText(std::to_string(s.pages));
    topMargin->setText(decimalText(s.topMargin));
    leftMargin->setText(decimalText(s.leftMargin));
    rightMargin->setText(decimalText(s.rightMargin));
    bottomMargin->setText(decimalText(s.bottomMargin));
    cellHeight->setText(decimalText(s.cellHeight));
    cellWidth->setText(decimalText(s.cellWidth));
    col->setText(std::to_string(s.columns));
    row->setText(std::to_string(s.rows));
    length->setText(std::to_string(s.digits));
    codeFormat->setItemIndex(s.codeFormat);
    horizontal->setText(decimalText(s.horizontal));
    vertical->setText(decimalText(s.vertical));
    for (int i = 0; i < 3; ++i) {
        strings[i]->setText(s.lines[i]);
        stringsH[i]->setText(decimalText(s.lineAcross[i]));
        stringsV[i]->setText(decimalText(s.lineDown[i]));
    }
    printBarcode->setChecked(s.printBarcode);
    printString->setChecked(s.printString);
    // A printer the list does not hold: the default printer.
    const int printers = printer->count();
    printer->setItemIndex(s.printer >= 0 && s.printer < printers ? s.printer
                                                                 : (printers > 0 ? defaultPrinterIndex() : -1));
}

void TBarCodeForm::loadSettings(const std::string& path) {
    LabelFonts fonts = fonts_;
    LabelFontsRead read;
    if (auto s = readLabelFile(path, fonts, read)) {
        settings_ = *s;
        fonts_ = fonts;
        barcodeText->setFont(qFont(fonts_.code));
        if (read.code) Barcode1.SetShowTextFont(FontChoice{qFont(fonts_.code), clBlack});
        for (int i = 0; i < 3; ++i) strings[i]->setFont(qFont(fonts_.lines[i]));
        showSettings();
    } else {
        pageSize->setItemIndex(1);
        codeFormat->setItemIndex(0);
    }
    // An unticked box loaded from the file takes the text line away too.
    displayTextClick();
    Barcode1.SetTop(0);
    Barcode1.SetLeft(0);
    Barcode1.SetHeight(100);
    Barcode1.SetAngle(0);
    pageSizeChange();
}

void TBarCodeForm::saveSettings(const std::string& path) {
    if (!writeLabelFile(path, settings_, fonts_)) plainMessageBox("不能寫入 " + path);
}

void TBarCodeForm::pageSizeChange() {
    const int paper = pageSize->itemIndex();
    PrintDocument& doc = GmPreview1->document();
    const bool custom = paper == customPaper || paper < 0;
    if (!custom) {
        doc.setPaperSize(static_cast<PaperSize>(paper));
        pageHeight->setText(decimalText(doc.paperHeightMm()));
        pageWidth->setText(decimalText(doc.paperWidthMm()));
    } else {
        double h, w;
        if (tryStrToFloat(pageHeight->text(), h) && tryStrToFloat(pageWidth->text(), w)) doc.setCustomPageSize(h, w);
    }
    for (Edit* e : {pageHeight, pageWidth}) {
        e->setReadOnly(!custom);
        e->setColor(custom ? clWhite : clSilver);
    }
    GmPreview1->refresh();
}

void TBarCodeForm::codeFormatChange() {
    const int format = codeFormat->itemIndex();
    if (format < 4) return;
    const std::string prefix = barcodeText->text();
    for (char c : prefix)
        if (c < '0' || c > '9') {
            refuseField(barcodeText, [this] {
                plainMessageBox("條碼的首字串必須是數字.");
                barcodeText->setText("");
            });
            return;
        }
}

bool TBarCodeForm::prepare(LabelRun& run) {
    if (!saveSetup()) return false;
    const LabelSettings& s = settings_;
    Barcode1.SetHeight(labelBarPixels(s.barHeight));
    run = {s.prefix, s.start};
    Barcode1.SetTyp(labelFormatType(s.codeFormat));
    if (s.digits != 0 && static_cast<int>(std::to_string(s.start).size()) > s.digits) {
        plainMessageBox("'開始數值'的長度不能長過'長度'值.");
        return false;
    }
    return true;
}

void TBarCodeForm::report(const LabelPageResult& result) {
    if (!result.prefixRefused) {
        plainMessageBox(result.error);
        return;
    }
    refuseField(barcodeText, [&] {
        plainMessageBox(result.error);
        barcodeText->setText("");
    });
}

void TBarCodeForm::refreshClick() {
    LabelRun run;
    if (!prepare(run)) return;
    const LabelSettings& s = settings_;
    firstLabel_ = QImage(1, labelCopyPixels(s.cellHeight), QImage::Format_RGB32);
    LabelPageResult result;
    {
        BusyCursor busy;
        GmPreview1->beginUpdate();
        GmPreview1->clear();
        PrintDocument& doc = GmPreview1->document();
        setLabelPaper(doc, s);
        result = drawLabelPage(doc, s, fonts_, Barcode1, run, &firstLabel_);
        GmPreview1->endUpdate();
    }
    GmPreview1->showPage(1);
    GmPreview1->refresh();
    if (!result.error.empty()) report(result);
}

void TBarCodeForm::printClick() {
    LabelRun run;
    if (!prepare(run)) return;
    const LabelSettings& s = settings_;
    LabelPageResult result;
    bool printed = true;
    {
        BusyCursor busy;
        GmPreview1->beginUpdate();
        GmPreview1->clear();
        PrintDocument& doc = GmPreview1->document();
        for (int page = 0; page < s.pages && result.error.empty(); ++page) {
            if (page > 0) doc.newPage();
            result = drawLabelPage(doc, s, fonts_, Barcode1, run, nullptr);
        }
        GmPreview1->endUpdate();
        if (result.error.empty() && s.pages > 0) printed = printDocument(doc, s.printer, 1, doc.pageCount());
    }
    if (!result.error.empty()) {
        report(result);
        return;
    }
    if (!printed) {
        // No label reached the printer: the series stays where it was.
        plainMessageBox("列印失敗.");
        refreshClick();
        return;
    }
    barcodeText->setText(run.prefix);
    value->setText(std::to_string(run.number));
    refreshClick();
}

void TBarCodeForm::displayTextClick() { Barcode1.SetShowText(displayText->isChecked() ? bcoCode : bcoNone); }

void TBarCodeForm::fontButtonClick() {
    if (auto chosen = chooseFont(FontChoice{qFont(fonts_.code), clBlack})) {
        fonts_.code = logFont(chosen->font);
        barcodeText->setFont(qFont(fonts_.code));
        Barcode1.SetShowTextFont(FontChoice{qFont(fonts_.code), chosen->color});
    }
}

void TBarCodeForm::stringFontClick(int line) {
    LogFont& font = fonts_.lines[static_cast<std::size_t>(line)];
    if (auto chosen = chooseFont(FontChoice{qFont(font), clBlack})) {
        font = logFont(chosen->font);
        strings[static_cast<std::size_t>(line)]->setFont(qFont(font));
    }
}

void TBarCodeForm::BitBtn3Click() {
    FileDialogRequest request;
    request.save = true;
    request.filter = "Bitmaps (*.bmp)|*.bmp";
    request.defaultExt = "bmp";
    if (auto chosen = chooseFile(request))
        if (!firstLabel_.save(QString::fromStdString(chosen->fileName), "BMP"))
            plainMessageBox("不能寫入 " + chosen->fileName);
}

void TBarCodeForm::zoomInClick() { GmPreview1->setZoom(GmPreview1->zoom() + GmPreview1->zoomStep()); }

void TBarCodeForm::zoomOutClick() {
    if (GmPreview1->zoom() > GmPreview1->zoomStep()) GmPreview1->setZoom(GmPreview1->zoom() - GmPreview1->zoomStep());
}

void TBarCodeForm::helpButtonClick() { openHelpPage("barcode.htm"); }

void TBarCodeForm::BitBtn1Click() { setModalResult(mrOk); }

bool TBarCodeForm::FormCloseQuery() {
    // A field that holds no number keeps the screen open with the conversion
    // error, before anything of a half-read block could be written.
    return saveSetup();
}

void TBarCodeForm::FormClose() {
    saveSetup();
    firstLabel_ = QImage();
}
