#pragma once
// A shop with a few series for the rental-item picker's tests.
#include "catalogue/SearchBookForm.h"
#include "support/GridReader.h"
#include "support/ShopDatabase.h"

#include <initializer_list>
#include <string>
#include <vector>

class PickerTest : public ShopDatabaseTest {
protected:
    dbReference<Item> series(const std::string& name, dbReference<Category> category, const std::string& publisher,
                             const std::string& author, std::initializer_list<int> issues = {}) {
        dbReference<Item> ref = addItem(name, category, {.publisher = publisher, .author = author});
        for (int no : issues) addSubItem(ref, no);
        return ref;
    }

    // The texts of a grid row as the picker shows them.
    static std::vector<std::string> row(TSearchBookForm& f, int r) {
        std::vector<std::string> out;
        for (int c = 0; c < 6; ++c) out.push_back(f.cellText(c, r));
        return out;
    }
    static std::string id(dbReference<Item> ref) { return std::to_string(ref.getOid()); }
};
