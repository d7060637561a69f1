#include "sales/SaleList.h"

#include "common/MemberNumber.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "platform/text/Cp950.h"
#include "sales/SaleGoods.h"

GridRow<SaleListCol> saleListCells(const Sale& sale) {
    GridRow<SaleListCol> row;
    row[SaleListCol::Date] = formatDayMonth(sale.transDate);
    row[SaleListCol::MemberId] = "0";
    row[SaleListCol::MemberName] = "非會員";
    kavorCursor<Member> members;
    if (Member* m = members.at(sale.member)) {
        row[SaleListCol::MemberId] = intToText(m->id);
        row[SaleListCol::MemberName] = m->name;
    }
    kavorCursor<SaleSubItem> issues;
    if (SaleSubItem* issue = issues.at(sale.saleSubItem)) {
        row[SaleListCol::Barcode] = issue->barcode;
        row[SaleListCol::No] = intToText(issue->no);
        kavorCursor<SaleItem> titles;
        if (SaleItem* title = titles.at(issue->saleItem)) row[SaleListCol::Name] = title->name;
    }
    row[SaleListCol::Quantity] = intToText(sale.count);
    row[SaleListCol::Price] = amountText(sale.price);
    return row;
}

void saleListQuery(const std::string& memberText, const std::string& barcodeText, dbQuery& q) {
    q.reset();
    // Condition text is gathered and appended before each bound value.
    std::string text;
    bool any = false;
    auto part = [&](const char* condition) {
        text += any ? std::string(" and ") + condition : std::string(condition);
        any = true;
    };
    if (!trimText(memberText).empty()) {
        const std::string number = cleanMemberNumber(memberText);
        if (number.empty()) {
            part("false");
        } else if (std::stoi(number) == 0) {
            part("member=null");
        } else {
            part("member!=null and member.id=");
            q.append(text.c_str());
            q.appendInt(std::stoi(number));
            text.clear();
        }
    }
    if (!trimText(barcodeText).empty()) {
        part("saleSubItem.barcode=");
        q.append(text.c_str());
        q.append(barcodeText);
        text.clear();
    }
    q.append((text + " order by transDate.stamp desc").c_str());
}

std::string voidQuestion(const Sale& sale) {
    std::string name, no;
    kavorCursor<SaleSubItem> issues;
    if (SaleSubItem* issue = issues.at(sale.saleSubItem)) {
        no = intToText(issue->no);
        kavorCursor<SaleItem> titles;
        if (SaleItem* title = titles.at(issue->saleItem)) name = title->name;
    }
    return "取消" + name + ",第" + no + "期銷售嗎? 數量: " + intToText(sale.count);
}

bool voidSale(dbReference<Sale> saleRef) {
    dbCursor<Sale> sale(dbCursorForUpdate);
    sale.at(saleRef);
    dbCursor<SaleSubItem> issue(dbCursorForUpdate);
    issue.at(sale->saleSubItem);
    long long count = static_cast<long long>(issue->count) + sale->count;
    if (!fitsCount(count)) return false;
    issue->count = static_cast<int2>(count);
    issue.update();
    sale.remove();
    return true;
}
