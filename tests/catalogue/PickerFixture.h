#pragma once
// A shop with a few series for the rental-item picker's tests.
#include "catalogue/SearchBookForm.h"
#include "support/ShopDatabase.h"

#include <initializer_list>
#include <string>
#include <vector>

class PickerTest : public ShopDatabaseTest {
protected:
    dbReference<Item> series(const std::string& name, dbReference<Category> category, const std::string& publisher,
                             const std::string& author, std::initializer_list<int> issues = {}) {
        Item i;
        i.name = name;
        i.category = category;
        i.publisher = publisher;
        i.author = author;
        dbReference<Item> ref = insert(i);
        for (int no : issues) addSubItem(ref, no);
        return ref;
    }

    // The texts of a grid row as the picker shows them.
    static std::vector<std::string> row(TSearchBookForm& f, int r) {
        std::vector<std::string> out;
        for (int c = 0; c < 6; ++c) out.push_back(f.cellText(c, r));
        return out;
    }
    static std::vector<std::string> column(TSearchBookForm& f, int c) {
        std::vector<std::string> out;
        for (int r = 1; r < f.grid->rowCount(); ++r) out.push_back(f.cellText(c, r));
        return out;
    }
    static std::string id(dbReference<Item> ref) { return std::to_string(ref.getOid()); }
};
