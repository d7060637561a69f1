#include "sales/SalesCounter.h"

#include "common/Money.h"
#include "counter/CopyRecords.h"
#include "counter/CounterLookup.h"
#include "data/Cursors.h"
#include "sales/SaleGoods.h"

// ----- a scanned barcode ---------------------------------------------------------

ScannedBarcode scanBarcode(const std::string& barcode) {
    ScannedBarcode out;
    dbCursor<SaleSubItem> issue;
    dbQuery q;
    q = "barcode=", barcode;
    if (issue.select(q) > 0) {
        out.kind = ScannedBarcode::Issue;
        out.issue = issue.currentId();
        return out;
    }
    out.copy = findCopyByBarcode(barcode);
    if (out.copy.isNull()) return out;
    dbCursor<Book> copy;
    copy.at(out.copy);
    out.kind = !copy->lend.isNull() ? ScannedBarcode::LentCopy
               : copy->removed      ? ScannedBarcode::RemovedCopy
                                    : ScannedBarcode::FreeCopy;
    return out;
}

dbReference<SaleSubItem> sellRentalCopy(dbReference<Book> copyRef) {
    CopyRecords from = copyRecords(copyRef);
    SaleItem title;
    title.category = from.series.category;
    title.name = from.series.name;
    title.publisher = from.series.publisher;
    title.author = from.series.author;
    title.purchasePrice = from.category.purchase;
    title.salePrice = from.category.sale;
    SaleSubItem issue;
    issue.no = from.issue.no;
    issue.saleItem = insert(title);
    issue.barcode = from.book.barcode;
    issue.count = 1;
    issue.purchasePrice = from.category.purchase;
    issue.salePrice = from.category.sale;
    dbReference<SaleSubItem> sold = insert(issue);

    dbCursor<Book> copy(dbCursorForUpdate);
    copy.at(copyRef);
    copy->removed = true;
    copy.update();
    return sold;
}

// ----- an order line ---------------------------------------------------------------

float discountedPrice(float salePrice, int discount) {
    if (discount == 0) return static_cast<float>(shownAmount(salePrice));
    return static_cast<float>(percentOfShown(salePrice, discount));
}

SaleLineOutcome addSaleLine(const SaleLineInput& in) {
    SaleLineOutcome out;
    dbCursor<SaleSubItem> issue(dbCursorForUpdate);
    issue.at(in.issue);
    if (issue->count < in.quantity) return out;
    if (!fitsCount(static_cast<long long>(issue->count) - in.quantity)) {
        out.kind = SaleLineOutcome::OutOfRange;
        return out;
    }

    // The newest row of the issue, searched from the last row up.
    dbCursor<Sale> sale(dbCursorForUpdate);
    for (int row = static_cast<int>(in.orderSales.size()); row >= 1; --row) {
        const dbReference<Sale>& ref = in.orderSales[static_cast<std::size_t>(row - 1)];
        sale.at(ref);
        if (sale->saleSubItem != in.issue) continue;
        long long count = static_cast<long long>(sale->count) + in.quantity;
        if (!fitsCount(count)) {
            out.kind = SaleLineOutcome::OutOfRange;
            return out;
        }
        sale->count = static_cast<int2>(count);
        issue->count = static_cast<int2>(issue->count - in.quantity);
        issue.update();
        sale.update();
        out.kind = SaleLineOutcome::Merged;
        out.row = row;
        out.sale = ref;
        out.price = sale->price;
        out.count = sale->count;
        return out;
    }

    out.kind = SaleLineOutcome::Added;
    out.row = 1;
    out.price = discountedPrice(issue->salePrice, in.discount);
    out.count = in.quantity;
    out.no = intToText(issue->no);
    kavorCursor<SaleItem> titles;
    if (SaleItem* title = titles.at(issue->saleItem)) {
        out.name = title->name;
        out.category = saleCategoryText(*title);
    }
    issue->count = static_cast<int2>(issue->count - in.quantity);
    issue.update();

    Sale line;
    line.price = out.price;
    line.count = static_cast<int2>(in.quantity);
    line.transDate = kavorTDateTime::now();
    line.saleSubItem = in.issue;
    line.member = in.member;
    line.memberId = in.member.isNull() ? nonMemberId : in.memberId;
    out.sale = insert(line);
    return out;
}

// ----- money ---------------------------------------------------------------------------

bool receivedCovers(double received, double due) {
    // A cent short is accepted; the margin keeps a typed 0.99 against 1 from
    // falling the other side of it.
    return received - due >= -0.01 - 1e-9;
}

// ----- the pole display ------------------------------------------------------------

std::string displayReceiveLine(const std::string& received, const std::string& change) {
    std::string line = "RECEIVE: " + received;
    if (line.size() < 20) line.append(20 - line.size(), ' ');
    return line + "CHANGE: " + change;
}
