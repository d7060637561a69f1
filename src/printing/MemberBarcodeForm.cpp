#include "printing/MemberBarcodeForm.h"

#include "common/Globals.h"
#include "common/MemberNumber.h"
#include "common/NumberEntry.h"
#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/Layout.h"
#include "platform/print/PrintPrinters.h"
#include "platform/text/Convert.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cstdio>

namespace {

std::string decimalText(double v, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

}  // namespace

TMemberBarcodeForm::TMemberBarcodeForm(QWidget* owner) : Form(owner) {
    setCaption("條碼列印");
    // Never maximised: small enough for an 800 x 600 desktop with its frame.
    resize(780, 540);
    auto* panel = new QWidget(this);
    panel->setFixedWidth(320);
    auto figure = [panel](const char* caption, int x, int y, const char* text, FieldKind kind = FieldKind::Figure) {
        Edit* e = labelledEdit(panel, caption, {x, y}, 60, 60, std::move(kind)).edit;
        e->setText(text);
        return e;
    };
    auto group = [panel](const char* caption, int y) { addLabel(panel, caption, {4, y}, 200, 20); };
    group("紙張設定", 0);
    addLabel(panel, "紙張:", {8, 22}, 60);
    pageSize = new ComboBox(panel, FieldKind::Choice);
    pageSize->setGeometry(68, 22, 100, 24);
    for (const auto& name : paperNames()) pageSize->addItem(name);
    pageSize->setItemIndex(1);
    pageHeight = figure("高度:", 8, 50, "297", FieldKind::Display);
    pageWidth = figure("寬度:", 150, 50, "210", FieldKind::Display);
    for (Edit* e : {pageHeight, pageWidth}) e->setColor(clSilver);
    group("頁緣距離", 80);
    topMargin = figure("上 (mm)", 8, 102, "15.15");
    bottomMargin = figure("下 (mm)", 150, 102, "15.15");
    leftMargin = figure("左(mm)", 8, 130, "4.67");
    rightMargin = figure("右(mm)", 150, 130, "4.67");
    group("單元設定", 160);
    boxHeight = figure("高度:", 8, 182, "38.1");
    boxWidth = figure("寬度:", 150, 182, "101.6");
    addLabel(panel, "(mm)", {274, 182}, 40);
    col = figure("列數:", 8, 210, "2");
    row = figure("行數:", 150, 210, "7");
    group("列印位置設定", 240);
    colPos = figure("列數:", 8, 262, "0");
    rowPos = figure("行數:", 150, 262, "0");

    auto button = [panel](const char* caption, int x, int y) { return addButton(panel, {x, y}, 80, 28, caption); };
    refreshBitBtn = button("更新 ", 8, 300);
    print = button("列印", 96, 300);
    Button1 = button("關閉", 184, 300);
    zoomIn = button("放大", 8, 336);
    zoomOut = button("縮小", 96, 336);

    GmPreview1 = new PrintPreview(this);
    GmPreview1->setZoomLimits(5, 200);
    GmPreview1->setZoom(40);
    GmPreview1->document().setMargins(0, 0, 0, 0, PrintUnit::Millimetres);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(GmPreview1, 1);

    Barcode1.SetModul(1);
    Barcode1.SetRatio(2);
    Barcode1.SetShowText(bcoNone);

    onClick(refreshBitBtn, [this] { refreshBitBtnClick(); });
    onClick(print, [this] { printClick(); });
    onClick(Button1, [this] { exitBitBtnClick(); });
    onClick(zoomIn, [this] { zoomInClick(); });
    onClick(zoomOut, [this] { zoomOutClick(); });
    on(pageSize, &ComboBox::userChanged, [this] { pageSizeChange(); });
}

void TMemberBarcodeForm::prepareCard() {
    dbCursor<BarcodeSetup> setup;
    if (setup.select() > 0) {
        loadSetup(*setup);
    } else {
        BarcodeSetup r;
        if (saveSetup(r)) insert(r);
    }
    pageSizeChange();
    drawCard();
    database.commit();
}

void TMemberBarcodeForm::drawCard() {
    // Read before the update starts: a mistyped field must not leave the
    // preview held in an update that never ends.
    const int across = strToInt(colPos->text());
    const int down = strToInt(rowPos->text());
    const double x0 = strToFloat(leftMargin->text()) + across * strToFloat(boxWidth->text());
    const double y0 = strToFloat(topMargin->text()) + down * strToFloat(boxHeight->text());
    GmPreview1->beginUpdate();
    GmPreview1->clear();
    Barcode1.SetHeight(40);
    QImage bitmap(1, Barcode1.Height() + 10, QImage::Format_RGB32);
    Barcode1.SetLeft(0);
    Barcode1.SetTop(0);
    Barcode1.SetTyp(bcCode128B);
    PageCanvas& canvas = GmPreview1->canvas();
    canvas.font.size = 18;
    canvas.font.bold = true;
    canvas.font.underline = true;
    canvas.textOut(x0, y0, shopName, PrintUnit::Millimetres);
    canvas.font.size = 14;
    canvas.font.bold = false;
    canvas.font.underline = false;
    canvas.textOut(x0, y0 + 10, "會號: " + memberId, PrintUnit::Millimetres);
    canvas.textOut(x0, y0 + 16, "姓名: " + memberName, PrintUnit::Millimetres);
    // The symbol carries at least three digits; the text shows the number as the member screen does.
    Barcode1.SetText(memberCardCode(memberId));
    bitmap = QImage(Barcode1.Width() + 10, bitmap.height(), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    {
        QPainter painter(&bitmap);
        Barcode1.DrawBarcode(painter);
    }
    canvas.draw(x0, y0 + 23, bitmap, 1, PrintUnit::Millimetres);
    GmPreview1->endUpdate();
    GmPreview1->refresh();
}

void TMemberBarcodeForm::loadSetup(const BarcodeSetup& r) {
    pageSize->setItemIndex(r.pageSize >= 0 && r.pageSize < pageSize->count() ? r.pageSize : 1);
    const std::pair<Edit*, real4> sizes[] = {{topMargin, r.top},       {leftMargin, r.left},
                                             {rightMargin, r.right},   {bottomMargin, r.bottom},
                                             {boxHeight, r.boxHeight}, {boxWidth, r.boxWidth}};
    for (const auto& [edit, v] : sizes) edit->setText(decimalText(v, "%.2f"));
    const std::pair<Edit*, int1> counts[] = {{col, r.col}, {row, r.row}, {colPos, r.colPos}, {rowPos, r.rowPos}};
    for (const auto& [edit, v] : counts) edit->setText(std::to_string(v));
}

bool TMemberBarcodeForm::saveSetup(BarcodeSetup& r) const {
    BarcodeSetup out = r;
    out.pageSize = static_cast<int1>(pageSize->itemIndex());
    const std::pair<Edit*, real4*> sizes[] = {{topMargin, &out.top},       {leftMargin, &out.left},
                                              {rightMargin, &out.right},   {bottomMargin, &out.bottom},
                                              {boxHeight, &out.boxHeight}, {boxWidth, &out.boxWidth}};
    for (const auto& [edit, v] : sizes) {
        auto n = typedSize(edit, const_cast<TMemberBarcodeForm*>(this));
        if (!n) return false;
        *v = static_cast<real4>(*n);
    }
    const std::pair<Edit*, int1*> counts[] = {{col, &out.col}, {row, &out.row}, {colPos, &out.colPos}, {rowPos, &out.rowPos}};
    for (const auto& [edit, v] : counts) {
        auto n = typedInt<int1>(edit, const_cast<TMemberBarcodeForm*>(this));
        if (!n) return false;
        *v = *n;
    }
    r = out;
    return true;
}

void TMemberBarcodeForm::printClick() {
    BusyCursor busy;
    drawCard();
    const PrintDocument& doc = GmPreview1->document();
    if (!printDocument(doc, currentPrinterIndex(), 1, doc.pageCount())) plainMessageBox("列印失敗.");
}

void TMemberBarcodeForm::pageSizeChange() {
    const int paper = pageSize->itemIndex();
    if (paper < 0) return;
    PrintDocument& doc = GmPreview1->document();
    doc.setPaperSize(static_cast<PaperSize>(paper));
    pageHeight->setText(decimalText(doc.paperHeightMm(), "%.15g"));
    pageWidth->setText(decimalText(doc.paperWidthMm(), "%.15g"));
    GmPreview1->refresh();
}

void TMemberBarcodeForm::zoomInClick() { GmPreview1->setZoom(GmPreview1->zoom() + GmPreview1->zoomStep()); }

void TMemberBarcodeForm::zoomOutClick() {
    if (GmPreview1->zoom() > GmPreview1->zoomStep()) GmPreview1->setZoom(GmPreview1->zoom() - GmPreview1->zoomStep());
}

bool TMemberBarcodeForm::FormCloseQuery() {
    BarcodeSetup probe;
    return saveSetup(probe);
}

void TMemberBarcodeForm::FormClose() {
    dbCursor<BarcodeSetup> setup(dbCursorForUpdate);
    if (setup.select() > 0) {
        saveSetup(*setup);
        setup.update();
    } else {
        BarcodeSetup r;
        if (saveSetup(r)) insert(r);
    }
    database.commit();
}
