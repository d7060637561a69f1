#include "printing/PrintPreviewForm.h"

#include "common/Dialogs.h"
#include "common/NumberEntry.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/LogFont.h"
#include "platform/forms/StringGrid.h"
#include "platform/print/PrintPrinters.h"
#include "platform/print/PrintRender.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"
#include "printing/GridExport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <filesystem>

namespace {

constexpr int big5Charset = LogFont::chineseBig5Charset;

QFont mingFont(int pixels) {
    LogFont lf;
    lf.height = -pixels;
    lf.charSet = big5Charset;
    lf.faceName = "細明體";
    return qFont(lf);
}

// The caller's grid as laid out on the pages: a key column narrower than
// 5 pixels takes no room there, while the grid itself keeps its width.
class PreviewGridModel : public GridModelPrint {
public:
    using GridModelPrint::GridModelPrint;
    int columnWidth(int col) const override {
        int w = GridModelPrint::columnWidth(col);
        return col == 0 && w < 5 ? 0 : w;
    }
};

}  // namespace

TPrintPreviewForm::TPrintPreviewForm(QWidget* owner) : Form(owner) {
    setCaption("列印報表");

    auto button = [this](const char* caption, const char* hint = nullptr) {
        auto* b = new PushButton(QString::fromUtf8(caption), this);
        if (hint) b->setToolTip(QString::fromUtf8(hint));
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    uFirst = button("最前", "最前一頁");
    uPrevious = button("前頁", "前一頁");
    uNext = button("後頁", "後一頁");
    uLast = button("最後", "最後一頁");
    for (QPushButton* b : {uFirst, uPrevious, uNext, uLast}) b->setEnabled(false);
    zoomIn = button("放大");
    zoomOut = button("縮小");
    printButton = button("列印");
    printButton->setFont(mingFont(19));
    exportButton = button("輸出");
    Button1 = button("關閉");
    printer = new ComboBox(this, FieldKind::Choice);
    printer->setMinimumWidth(140);
    fromPage = new Edit(this, FieldKind::Figure);
    fromPage->setText("1");
    fromPage->setFixedWidth(50);
    toPage = new Edit(this, FieldKind::Figure);
    toPage->setText("1");
    toPage->setFixedWidth(50);

    // Two rows, so that the bar fits the shop's 800 x 600 screen: paging and
    // zoom, then the printer, the page range and the commands.
    auto* moves = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{uFirst, uPrevious, uNext, uLast}) moves->addWidget(w);
    moves->addSpacing(12);
    moves->addWidget(zoomIn);
    moves->addWidget(zoomOut);
    moves->addStretch();
    auto* commands = new QHBoxLayout;
    commands->addWidget(new QLabel(QStringLiteral("列印機:"), this));
    commands->addWidget(printer);
    commands->addSpacing(12);
    commands->addWidget(new QLabel(QStringLiteral("列印頁數由:"), this));
    commands->addWidget(fromPage);
    commands->addWidget(new QLabel(QStringLiteral("至"), this));
    commands->addWidget(toPage);
    commands->addSpacing(12);
    commands->addWidget(printButton);
    commands->addWidget(exportButton);
    commands->addWidget(Button1);
    commands->addStretch();

    GmPreview1 = new PrintPreview(this);
    StatusBar1 = new StatusBar(this);
    StatusBar1->addPanel(100);
    StatusBar1->addPanel(100);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(moves);
    layout->addLayout(commands);
    layout->addWidget(GmPreview1, 1);
    layout->addWidget(StatusBar1);

    // The page view.
    GmPreview1->setZoomLimits(5, 400);
    GmPreview1->setZoom(80);
    GmPreview1->clear();
    PrintDocument& doc = GmPreview1->document();
    doc.setMargins(5, 5, 5, 5, PrintUnit::Millimetres);
    doc.footer.left = "{DATE}";
    doc.footer.right = "共 {NUMPAGES} 頁 / 第 {PAGE} 頁";
    doc.footer.font = fontFromQFont(mingFont(13), qColor(clGray));
    doc.footer.font.charset = big5Charset;
    doc.footer.line = false;

    gridPrinter_ = std::make_unique<GridPrinter>(doc);
    GmGridPrint1 = gridPrinter_.get();
    GmGridPrint1->cellPen.color = qRgb(255, 255, 255);
    GmGridPrint1->options = 0;
    GmGridPrint1->onDrawCell = [this](GridCellDraw& cell) { GmGridPrint1DrawCell(cell); };
    GmGridPrint1->onNewPage = [this](GridNewPage& page) { GmGridPrint1GridNewPage(page); };

    const auto printers = systemPrinters();
    if (!printers.empty()) {
        for (const auto& name : printers) printer->addItem(name);
        int current = currentPrinterIndex();
        if (current >= 0 && current < static_cast<int>(printers.size())) printer->setItemIndex(current);
    }

    on(uFirst, &QPushButton::clicked, [this] { uFirstClick(); });
    on(uPrevious, &QPushButton::clicked, [this] { uPreviousClick(); });
    on(uNext, &QPushButton::clicked, [this] { uNextClick(); });
    on(uLast, &QPushButton::clicked, [this] { uLastClick(); });
    on(zoomIn, &QPushButton::clicked, [this] { zoomInClick(); });
    on(zoomOut, &QPushButton::clicked, [this] { zoomOutClick(); });
    on(printButton, &QPushButton::clicked, [this] { printButtonClick(); });
    on(exportButton, &QPushButton::clicked, [this] { exportButtonClick(); });
    on(Button1, &QPushButton::clicked, [this] { setModalResult(mrCancel); });
    onKey(fromPage, [this](const KeyPress& k) { return fromPageKeyPress(k); });

    setWindowState(windowState() | Qt::WindowMaximized);
}

TPrintPreviewForm::~TPrintPreviewForm() = default;

void TPrintPreviewForm::setHeading(const std::string& title, const std::string& subtitle,
                                   const std::string& thirdLine) {
    GmPreview1->beginUpdate();
    PrintDocument& doc = GmPreview1->document();
    PageCanvas& canvas = doc.canvas();
    canvas.font = fontFromQFont(printButton->font());
    canvas.font.charset = big5Charset;
    const int pw = truncTowardZero(doc.pageWidth(PrintUnit::Units));
    auto centred = [&](const std::string& text, double size, int y) {
        canvas.font.size = size;
        const int tw = truncTowardZero(canvas.textWidth(text, PrintUnit::Units));
        const int x = (pw - tw) / 2;
        canvas.textOut(truncMeasure(x, PrintUnit::Units, PrintUnit::Pixels), y, text, PrintUnit::Pixels);
    };
    centred(title, 18, 50);
    centred(subtitle, 14, 75);
    int rule = 100;
    if (!trimText(thirdLine).empty()) {
        centred(thirdLine, 12, 100);
        rule = 120;
    }
    const int right = truncTowardZero(doc.pageWidth(PrintUnit::Pixels)) - 50;
    canvas.line(50, rule, right, rule, PrintUnit::Pixels);
    canvas.line(50, rule + 5, right, rule + 5, PrintUnit::Pixels);
    GmPreview1->endUpdate();
}

void TPrintPreviewForm::setGrid(int left, int top, StringGrid* grid, int lastLeft) {
    sourceGrid = grid;
    lastLeftCol = lastLeft == -1 ? grid->colCount() - 1 : lastLeft;
    gridModel_ = std::make_unique<PreviewGridModel>(*grid);
    GmGridPrint1->grid = gridModel_.get();
    GmGridPrint1->cellFont = fontFromQFont(grid->font());
    GmGridPrint1->fixedFont = GmGridPrint1->cellFont;
    if (grid->fixedRows() > 0) GmGridPrint1->options |= gmFixedRowPerPage;
    GmGridPrint1->bottomCutOff = toUnits(5, PrintUnit::Millimetres);
    GmPreview1->beginUpdate();
    GmGridPrint1->gridToPage(left, top, PrintUnit::Pixels);
    GmPreview1->endUpdate();
}

void TPrintPreviewForm::GmGridPrint1DrawCell(GridCellDraw& cell) {
    if (!sourceGrid) {
        GmGridPrint1->defaultDrawCell(cell);
        return;
    }
    cell.canvas.pen.color = qRgb(255, 255, 255);
    if (cell.col <= lastLeftCol)
        cell.canvas.textBox(cell.left, cell.top, cell.right, cell.bottom, cell.text, PrintUnit::Units);
    else
        cell.canvas.textBox(cell.left, cell.top, cell.right, cell.bottom, cell.text, PrintUnit::Units, HAlign::Right,
                            VAlign::Center);
}

void TPrintPreviewForm::GmGridPrint1GridNewPage(GridNewPage& page) {
    page.top = toUnits(15, PrintUnit::Millimetres);
}

void TPrintPreviewForm::FormShow() {
    const int pages = GmPreview1->pageCount();
    StatusBar1->setPanelText(0, "總 " + std::to_string(pages) + " 頁");
    toPage->setText(std::to_string(pages));
    uFirstClick();
}

void TPrintPreviewForm::showPagingState() {
    const int page = GmPreview1->shownPage();
    const bool notFirst = page != 1;
    const bool notLast = page != GmPreview1->pageCount();
    uFirst->setEnabled(notFirst);
    uPrevious->setEnabled(notFirst);
    uNext->setEnabled(notLast);
    uLast->setEnabled(notLast);
    StatusBar1->setPanelText(1, "第 " + std::to_string(page) + " 頁");
}

void TPrintPreviewForm::uFirstClick() {
    GmPreview1->firstPage();
    showPagingState();
}

void TPrintPreviewForm::uPreviousClick() {
    GmPreview1->previousPage();
    showPagingState();
}

void TPrintPreviewForm::uNextClick() {
    GmPreview1->nextPage();
    showPagingState();
}

void TPrintPreviewForm::uLastClick() {
    GmPreview1->lastPage();
    showPagingState();
}

bool TPrintPreviewForm::fromPageKeyPress(const KeyPress& key) {
    if (!key.isEnter()) return false;
    int n = 0;
    if (!tryStrToInt(fromPage->text(), n)) return true;
    if (n < 1 || n > GmPreview1->pageCount()) {
        refuseTypedNumber(fromPage, n < 1 ? "頁數不能少過零." : "頁數不能太過總頁數.", this);
        return true;
    }
    GmPreview1->showPage(n);
    StatusBar1->setPanelText(1, "第 " + std::to_string(n) + " 頁");
    fromPage->selectAll();
    fromPage->setFocus();
    return true;
}

void TPrintPreviewForm::printButtonClick() {
    setCurrentPrinterIndex(printer->itemIndex());
    const int to = strToInt(toPage->text());
    const int from = strToInt(fromPage->text());
    const PrintDocument& doc = GmPreview1->document();
    // A range outside the pages prints nothing, as typed; a printer that
    // takes no job is told.
    if (pageRange(doc, from, to).empty()) return;
    bool sent;
    {
        BusyCursor busy;
        sent = printDocument(doc, currentPrinterIndex(), from, to);
    }
    if (!sent) plainMessageBox("列印失敗.");
}

void TPrintPreviewForm::zoomInClick() { GmPreview1->setZoom(GmPreview1->zoom() + GmPreview1->zoomStep()); }

void TPrintPreviewForm::zoomOutClick() {
    if (GmPreview1->zoom() > GmPreview1->zoomStep()) GmPreview1->setZoom(GmPreview1->zoom() - GmPreview1->zoomStep());
}

void TPrintPreviewForm::exportButtonClick() {
    if (!sourceGrid) {
        showMessageBox("無法使用這功能.", this);
        return;
    }
    FileDialogRequest request;
    request.save = true;
    request.filter = "Comma 分隔檔案|*.csv|Excel File|*.xls";
    request.defaultExt = "csv";
    const std::string name = chooseDataFileToWrite(request, this, false);
    if (name.empty()) return;
    const DataFileKind format = dataFileKindOf(name);
    bool written;
    std::string error;
    {
        BusyCursor busy;
        const GridRows rows = gridExportRows(*sourceGrid, 5);
        written = format == DataFileKind::Excel ? writeExcelWorkbook(name, rows, error)
                                                : writeCommaSeparated(name, rows, error);
    }
    if (!written) {
        showMessageBox(exportFailureText(error), this);
        return;
    }
    const std::string question =
        std::to_string(sourceGrid->rowCount() - 1) + " 個資料已成功輸出到" + name + ", 開啟嗎?";
    if (askYesNo(question, this)) shellOpenFile(name);
}
