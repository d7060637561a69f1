#include "catalogue/BookFile.h"

#include "catalogue/CatalogueRules.h"
#include "common/KavExcel.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"


namespace {

bool isBlank(const std::string& text) { return trimText(text).empty(); }

// The five fields of a line; false when the line does not hold them.
bool splitLine(const std::string& line, SeriesCopyRecord& r) {
    std::size_t c1 = line.find(',');
    if (c1 == std::string::npos) return false;
    std::size_t c2 = line.find(',', c1 + 1);
    if (c2 == std::string::npos) return false;
    if (isBlank(line.substr(c2 + 1))) return false;
    std::size_t c3 = line.find(',', c2 + 1);
    if (c3 == std::string::npos) return false;
    std::size_t c4 = line.find(',', c3 + 1);
    if (c4 == std::string::npos) return false;
    if (line.find(',', c4 + 1) != std::string::npos) return false;
    r.name = line.substr(0, c1);
    r.issue = line.substr(c1 + 1, c2 - c1 - 1);
    r.barcode = upperAscii(trimText(line.substr(c2 + 1, c3 - c2 - 1)));
    r.publisher = line.substr(c3 + 1, c4 - c3 - 1);
    r.author = line.substr(c4 + 1);
    return true;
}

void readWorkbook(TKavExcel& excel, SeriesCopyReading& out) {
    int count = workbookRecordCount(excel);
    for (int k = 1; k <= count; ++k) {
        SeriesCopyRecord r;
        r.name = excel.GetCell(1, k);
        r.issue = excel.GetCell(2, k);
        r.barcode = upperAscii(excel.GetCell(3, k));
        r.publisher = excel.GetCell(4, k);
        r.author = excel.GetCell(5, k);
        r.line = k;
        out.records.push_back(std::move(r));
    }
}

void fillWorkbook(TKavExcel& excel, const SeriesCopyRecords& records) {
    int row = 0;
    for (const auto& r : records) {
        ++row;
        excel.SetCell(1, row, r.name);
        int issue = 0;
        if (tryStrToInt(r.issue, issue)) excel.SetCell(2, row, issue);
        else excel.SetCell(2, row, r.issue);
        excel.SetCell(3, row, "'" + r.barcode);
        excel.SetCell(4, row, r.publisher);
        excel.SetCell(5, row, r.author);
    }
}

}  // namespace


void appendSeriesCopies(const Item& item, SeriesCopyRecords& out) {
    kavorCursor<SubItem> issues;
    kavorCursor<Book> books;
    for (const auto& issueRef : item.subItems) {
        SubItem* issue = issues.at(issueRef);
        if (!issue) continue;
        for (const auto& bookRef : issue->books) {
            Book* book = books.at(bookRef);
            if (!book) continue;
            out.push_back({item.name, intToText(issue->no), book->barcode, item.publisher, item.author, 0});
        }
    }
}

std::string seriesCopyCommaSeparated(const SeriesCopyRecords& records) {
    std::string out;
    for (const auto& r : records) out += commaSeparatedLine({r.name, r.issue, r.barcode, r.publisher, r.author});
    return toCp950(out);
}

bool writeSeriesCopyFile(const std::string& path, const SeriesCopyRecords& records, std::string& error) {
    return writeDataFile(
        path, [&](TKavExcel& excel) { fillWorkbook(excel, records); },
        [&] { return seriesCopyCommaSeparated(records); }, error);
}

SeriesCopyReading parseSeriesCopyText(const std::string& input) {
    SeriesCopyReading out;
    CommaSeparatedLines lines(input);
    std::string line;
    while (lines.next(line)) {
        SeriesCopyRecord r;
        if (!splitLine(line, r)) {
            // Blank lines at the end are no records; anything else stops the reading here.
            if (!isBlank(line) || !lines.restBlank()) {
                out.stop = SeriesCopyReading::Unreadable;
                out.stopLine = lines.lineNumber();
            }
            return out;
        }
        r.line = lines.lineNumber();
        out.records.push_back(std::move(r));
        if (lines.cut()) {
            if (!lines.restBlank()) {
                out.stop = SeriesCopyReading::TooLong;
                out.stopLine = lines.lineNumber();
            }
            return out;
        }
    }
    return out;
}

bool readSeriesCopyFile(const std::string& path, SeriesCopyReading& out, std::string& error) {
    out = SeriesCopyReading();
    return readDataFile(
        path, [&](TKavExcel& excel) { readWorkbook(excel, out); },
        [&](const std::string& bytes) { out = parseSeriesCopyText(bytes); }, error);
}

// ----- import ---------------------------------------------------------------

SeriesCopyImporter::SeriesCopyImporter(dbReference<Category> ref) : categoryRef(ref) {
    dbCursor<Category> c;
    category = *c.at(ref);
}

SeriesCopyImporter::Outcome SeriesCopyImporter::add(const SeriesCopyRecord& record) {
    barcode_ = upperAscii(record.barcode);
    int no = 0;
    if (!tryStrToInt(record.issue, no) || no < 0 || no > 32767) return BadIssue;
    if (!barcode_.empty() && barcodeExists(barcode_)) return BarcodeExists;

    dbReference<Item> itemRef;
    {
        dbCursor<Item> series;
        dbQuery q;
        q = "name=", record.name;
        if (series.select(q) > 0) {
            itemRef = series.currentId();
        } else {
            Item item = seriesOfCategory(categoryRef, category);
            item.name = record.name;
            item.publisher = record.publisher;
            item.author = record.author;
            itemRef = insert(item);
        }
    }

    Book book;
    book.barcode = barcode_;
    book.position = category.position;
    book.removed = false;

    // The first issue of that number takes the copy.
    if (dbReference<SubItem> issueRef = findIssue(itemRef, no); !issueRef.isNull()) {
        book.no = static_cast<int2>(nextCopyNo(issueRef));
        book.subItem = issueRef;
        book.enterDate = kavorTDateTime::now();
        insert(book);
        return Imported;
    }

    SubItem issue;
    issue.no = static_cast<int2>(no);
    issue.item = itemRef;
    book.no = 1;
    book.subItem = insert(issue);
    book.enterDate = kavorTDateTime::today();
    insert(book);
    return Imported;
}
