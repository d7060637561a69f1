#include "sales/SaleItemFile.h"

#include "common/KavExcel.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"
#include "sales/SaleGoods.h"

namespace {

// Cuts the text before the next comma off `rest`; false when there is no comma.
bool takeField(std::string& rest, std::string& field) {
    std::size_t comma = rest.find(',');
    if (comma == std::string::npos) return false;
    field = rest.substr(0, comma);
    rest.erase(0, comma + 1);
    return true;
}

void readWorkbook(TKavExcel& excel, SaleGoodsReading& out) {
    const int rows = workbookRecordCount(excel);
    for (int h = 1; h <= rows; ++h) {
        SaleGoodsRecord r;
        r.name = excel.GetCell(1, h);
        r.publisher = excel.GetCell(2, h);
        r.author = excel.GetCell(3, h);
        r.no = excel.GetCell(4, h);
        r.barcode = excel.GetCell(5, h);
        r.count = excel.GetCell(6, h);
        r.purchasePrice = excel.GetCell(7, h);
        r.salePrice = excel.GetCell(8, h);
        r.line = h;
        out.records.push_back(std::move(r));
    }
}

void fillWorkbook(TKavExcel& excel, const SaleGoodsRecords& records) {
    int row = 0;
    for (const auto& r : records) {
        ++row;
        excel.SetCell(1, row, r.name);
        excel.SetCell(2, row, r.publisher);
        excel.SetCell(3, row, r.author);
        excel.SetCell(4, row, strToInt(r.no));
        excel.SetCell(5, row, "'" + r.barcode);
        excel.SetCell(6, row, strToInt(r.count));
        excel.SetCell(7, row, r.purchasePrice);
        excel.SetCell(8, row, r.salePrice);
    }
}

bool wholeNumberInField(const std::string& text, int2& out) {
    int n = 0;
    if (!tryStrToInt(text, n) || !fitsCount(n)) return false;
    out = static_cast<int2>(n);
    return true;
}

}  // namespace

void appendSaleGoods(const SaleItem& title, SaleGoodsRecords& out) {
    kavorCursor<SaleSubItem> issues;
    for (const auto& ref : title.saleSubItems) {
        SaleSubItem* issue = issues.at(ref);
        if (!issue) continue;
        SaleGoodsRecord r;
        r.name = title.name;
        r.publisher = title.publisher;
        r.author = title.author;
        r.no = intToText(issue->no);
        r.barcode = issue->barcode;
        r.count = intToText(issue->count);
        r.purchasePrice = amountText(issue->purchasePrice);
        r.salePrice = amountText(issue->salePrice);
        out.push_back(std::move(r));
    }
}

std::string saleGoodsCommaSeparated(const SaleGoodsRecords& records) {
    std::string out;
    for (const auto& r : records)
        out += commaSeparatedLine(
            {r.name, r.publisher, r.author, r.no, r.barcode, r.count, r.purchasePrice, r.salePrice});
    return toCp950(out);
}

bool writeSaleGoodsFile(const std::string& path, const SaleGoodsRecords& records, std::string& error) {
    return writeDataFile(
        path, [&](TKavExcel& excel) { fillWorkbook(excel, records); },
        [&] { return saleGoodsCommaSeparated(records); }, error);
}

SaleGoodsReading parseSaleGoodsText(const std::string& bytes) {
    SaleGoodsReading out;
    // A line is read whole: cutting a long one would store a cut price or name.
    CommaSeparatedLines lines(bytes, 0);
    std::string line;
    while (lines.next(line)) {
        SaleGoodsRecord r;
        std::string rest = line;
        if (!takeField(rest, r.name) || !takeField(rest, r.publisher) || !takeField(rest, r.author) ||
            !takeField(rest, r.no) || !takeField(rest, r.barcode)) {
            // Blank lines at the end are no records; anything else stops the reading here.
            if (!trimText(line).empty() || !lines.restBlank()) {
                out.stop = SaleGoodsReading::Unreadable;
                out.stopLine = lines.lineNumber();
            }
            return out;
        }
        // The rest is checked after the barcode, as the import refuses a
        // known barcode before it looks further.
        r.complete = takeField(rest, r.count) && takeField(rest, r.purchasePrice) &&
                     rest.find(',') == std::string::npos;
        r.salePrice = rest;
        r.line = lines.lineNumber();
        out.records.push_back(std::move(r));
    }
    return out;
}

bool readSaleGoodsFile(const std::string& path, SaleGoodsReading& out, std::string& error) {
    out = SaleGoodsReading();
    return readDataFile(
        path, [&](TKavExcel& excel) { readWorkbook(excel, out); },
        [&](const std::string& bytes) { out = parseSaleGoodsText(bytes); }, error);
}

SaleGoodsImporter::Outcome SaleGoodsImporter::add(const SaleGoodsRecord& record) {
    barcode_ = upperAscii(trimText(record.barcode));
    if (!barcode_.empty()) {
        dbCursor<SaleSubItem> holder;
        dbQuery q;
        q = "barcode=", barcode_;
        if (holder.select(q) > 0) return BarcodeExists;
    }

    SaleSubItem issue;
    if (!record.complete || !wholeNumberInField(record.no, issue.no) || !wholeNumberInField(record.count, issue.count))
        return Unreadable;
    // A price no amount may be (1e308, 1e39) is as unreadable as no number.
    const std::optional<double> purchase = amountIn(record.purchasePrice);
    const std::optional<double> sale = amountIn(record.salePrice);
    if (!purchase || !sale) return Unreadable;
    issue.purchasePrice = static_cast<real4>(*purchase);
    issue.salePrice = static_cast<real4>(*sale);
    issue.barcode = barcode_;

    dbCursor<SaleItem> titles;
    dbQuery q;
    q = "name=", record.name;
    if (titles.select(q) > 0) {
        issue.saleItem = titles.currentId();
    } else {
        SaleItem title;
        title.category = category;
        title.name = record.name;
        title.publisher = record.publisher;
        title.author = record.author;
        title.purchasePrice = issue.purchasePrice;
        title.salePrice = issue.salePrice;
        issue.saleItem = insert(title);
    }
    insert(issue);
    return Imported;
}
