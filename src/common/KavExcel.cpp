#include "common/KavExcel.h"

#include "platform/excel/XlsReader.h"
#include "platform/excel/XlsWriter.h"
#include "platform/text/Cp950.h"

namespace {

std::string openMessage(const std::string& name, const XlsStatus& st) {
    std::string reason;
    switch (st.error) {
        case XlsError::NotFound: reason = "找不到檔案."; break;
        case XlsError::NotXls: reason = "不是 Excel 97-2003 活頁簿 (.xls)."; break;
        case XlsError::OldFormat: reason = "是 Excel 95 或更舊的格式, 請先另存為 Excel 97-2003 活頁簿."; break;
        case XlsError::Damaged: reason = "檔案已損壞."; break;
        case XlsError::Encrypted: reason = "檔案有密碼保護."; break;
        case XlsError::Io:
        case XlsError::None: reason = st.detail + "."; break;
    }
    return "無法開啟 Excel 檔案 " + name + ": " + reason;
}

}  // namespace

TKavExcel::TKavExcel(const std::string& name) : fileName(name) {
    Start();
    Open();
    ActivateSheet(1);
}

TKavExcel::~TKavExcel() {
    Quit();
}

void TKavExcel::Start() {
    started = true;
}

bool TKavExcel::Open() {
    if (!started) return false;
    CloseWorkbook();
    auto book = std::make_unique<XlsWorkbook>();
    XlsStatus st = readXls(fileName, *book);
    if (!st.ok()) {
        error = openMessage(fileName, st);
        NewWorkbook();
        return false;
    }
    workbook = std::move(book);
    workbookOpen = true;
    fromFile = true;
    error.clear();
    return true;
}

void TKavExcel::NewWorkbook() {
    workbook = std::make_unique<XlsWorkbook>(XlsWorkbook::blank());
    workbookOpen = true;
    fromFile = false;
    fileName.clear();
}

void TKavExcel::CloseWorkbook() {
    if (!workbookOpen) return;
    // Closed without saving: what was not saved is dropped.
    workbook.reset();
    workbookOpen = false;
    fromFile = false;
}

void TKavExcel::Quit() {
    if (!started) return;
    CloseWorkbook();
    started = false;
}

void TKavExcel::SetVisible(bool) {}

void TKavExcel::ActivateSheet(int n) {
    if (!workbookOpen) return;
    if (n >= 1 && n <= static_cast<int>(workbook->sheets.size())) workbook->activeSheet = n - 1;
}

XlsSheet* TKavExcel::activeSheet() const {
    if (!workbookOpen || workbook->sheets.empty()) return nullptr;
    return &workbook->sheets[static_cast<std::size_t>(workbook->activeSheet)];
}

std::string TKavExcel::GetCell(int column, int row) {
    XlsSheet* sheet = activeSheet();
    if (!sheet) return {};
    const XlsCell* cell = sheet->cell(row - 1, column - 1);
    return cell ? trimText(cell->text) : std::string();
}

void TKavExcel::SetCell(int column, int row, const std::string& value) {
    XlsSheet* sheet = activeSheet();
    if (!sheet) return;
    // As in Excel, a leading apostrophe keeps the rest a text and is not part of it.
    if (!value.empty() && value[0] == '\'')
        sheet->setText(row - 1, column - 1, value.substr(1), true);
    else
        sheet->setText(row - 1, column - 1, value);
}

void TKavExcel::setNumberCell(int column, int row, double value) {
    XlsSheet* sheet = activeSheet();
    if (!sheet) return;
    sheet->setNumber(row - 1, column - 1, value);
}

bool TKavExcel::Save(const std::string& name) {
    if (!workbookOpen) {
        error = "無法儲存 Excel 檔案 " + name + ": 沒有開啟的活頁簿.";
        return false;
    }
    // Excel's "SaveAs" (a new name) and "Save" (the file it was opened from)
    // both come to writing the whole workbook; fileName stays as it is.
    XlsStatus st = writeXls(name, *workbook);
    if (!st.ok()) {
        error = "無法儲存 Excel 檔案 " + name + ": " + st.detail + ".";
        return false;
    }
    error.clear();
    return true;
}
