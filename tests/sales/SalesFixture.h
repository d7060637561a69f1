#pragma once
// A shop with sale goods for the stock-in, picker and sales tests.
#include "platform/forms/GridRows.h"
#include "support/ShopDatabase.h"

#include <string>
#include <vector>

using Texts = std::vector<std::vector<std::string>>;

// The texts of rows a rule built, column by column.
template <class Col>
Texts texts(const std::vector<GridRow<Col>>& rows) {
    Texts out;
    for (const auto& row : rows) out.emplace_back(row.cells().begin(), row.cells().end());
    return out;
}

class SalesTest : public ShopDatabaseTest {
protected:
    dbReference<SaleItem> title(const std::string& name, dbReference<Category> category = {},
                                const std::string& publisher = "", const std::string& author = "") {
        SaleItem t;
        t.name = name;
        t.category = category;
        t.publisher = publisher;
        t.author = author;
        return insert(t);
    }

    dbReference<SaleSubItem> issue(dbReference<SaleItem> title, int no, int count = 0, const std::string& barcode = "",
                                   float purchasePrice = 0, float salePrice = 0) {
        SaleSubItem s;
        s.saleItem = title;
        s.no = static_cast<int2>(no);
        s.count = static_cast<int2>(count);
        s.barcode = barcode;
        s.purchasePrice = purchasePrice;
        s.salePrice = salePrice;
        return insert(s);
    }

    dbReference<Sale> sale(dbReference<SaleSubItem> issue, int count, float price, dbReference<Member> member = {},
                           double when = 0) {
        Sale s;
        s.saleSubItem = issue;
        s.count = static_cast<int2>(count);
        s.price = price;
        s.member = member;
        s.memberId = nonMemberId;
        if (!member.isNull()) s.memberId = record(member).id;
        s.transDate = when != 0 ? kavorTDateTime(when) : kavorTDateTime::now();
        return insert(s);
    }

    dbReference<Purchase> purchase(dbReference<SaleSubItem> issue, int count, float price, double when = 0) {
        Purchase p;
        p.saleSubItem = issue;
        p.count = static_cast<int2>(count);
        p.price = price;
        p.transDate = when != 0 ? kavorTDateTime(when) : kavorTDateTime::now();
        return insert(p);
    }

    template <class T>
    bool exists(dbReference<T> ref) {
        kavorCursor<T> c;
        return c.at(ref) != nullptr;
    }

    // The issues of the title in its order: number, count, barcode.
    std::vector<std::tuple<int, int, std::string>> issuesOf(dbReference<SaleItem> ref) {
        std::vector<std::tuple<int, int, std::string>> out;
        for (const auto& s : record(ref).saleSubItems) {
            SaleSubItem i = record(s);
            out.emplace_back(i.no, i.count, i.barcode);
        }
        return out;
    }
};
