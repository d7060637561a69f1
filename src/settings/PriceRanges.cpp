#include "settings/PriceRanges.h"

#include "data/Cursors.h"
#include "data/Records.h"

#include <algorithm>

std::vector<PriceRange> priceRanges() {
    std::vector<PriceRange> out;
    dbCursor<Category> categories;
    if (categories.select() == 0) return out;
    do {
        PriceRange r;
        r.name = categories->name;
        dbReference<Category> ref = categories.currentId();
        dbQuery q;
        q = "category=", ref;
        dbCursor<Item> items;
        r.series = items.select(q);
        if (r.series > 0) {
            // Each range starts from the first series, so amounts past any
            // fixed bound (a rent above 999) still show as they are.
            r.lowPrice = r.highPrice = items->price;
            r.lowPunish = r.highPunish = items->punish;
            r.lowDeposit = r.highDeposit = items->deposit;
            while (items.next()) {
                r.lowPrice = std::min(r.lowPrice, items->price);
                r.highPrice = std::max(r.highPrice, items->price);
                r.lowPunish = std::min(r.lowPunish, items->punish);
                r.highPunish = std::max(r.highPunish, items->punish);
                r.lowDeposit = std::min(r.lowDeposit, items->deposit);
                r.highDeposit = std::max(r.highDeposit, items->deposit);
            }
        }
        out.push_back(r);
    } while (categories.next());
    return out;
}
