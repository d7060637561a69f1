#include "common/HoldQueue.h"

#include "data/Cursors.h"

#include <algorithm>

dbReference<Hold> appendHold(dbReference<Member> member, dbReference<SubItem> subItem) {
    int highest = 0;
    dbCursor<SubItem> issue;
    if (!subItem.isNull()) {
        issue.at(subItem);
        dbCursor<Hold> h;
        for (const auto& ref : issue->holds) {
            h.at(ref);
            highest = std::max<int>(highest, h->position);
        }
    }
    Hold rec;
    rec.subItem = subItem;
    rec.member = member;
    rec.position = static_cast<int2>(highest + 1);
    rec.holdDate = kavorTDateTime::today();
    return insert(rec);
}

void removeHold(dbReference<Hold> hold) {
    if (hold.isNull()) return;
    kavorCursor<Hold> target(dbCursorForUpdate);
    if (!target.at(hold)) return;
    dbReference<SubItem> issue = target->subItem;
    int position = target->position;
    if (!issue.isNull()) {
        dbCursor<Hold> later(dbCursorForUpdate);
        dbQuery q;
        q = "subItem=", issue, "and position>", position;
        if (later.select(q) > 0) {
            do {
                later->position = static_cast<int2>(later->position - 1);
                later.update();
            } while (later.next());
        }
    }
    target.at(hold);
    target.remove();
}
