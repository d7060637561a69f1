#include "common/HoldQueue.h"

#include "data/Cursors.h"

dbReference<Hold> appendHold(dbReference<Member> member, dbReference<SubItem> subItem) {
    int highest = 0;
    kavorTDateTime date = kavorTDateTime::today();
    dbCursor<SubItem> issue;
    if (!subItem.isNull()) {
        issue.at(subItem);
        dbCursor<Hold> h;
        kavorTDateTime ahead = date;
        for (const auto& ref : issue->holds) {
            h.at(ref);
            if (h->position <= highest) continue;
            highest = h->position;
            ahead = h->holdDate;
        }
        // A clock set back would date the hold before the one ahead of it.
        if (ahead.stamp > date.stamp) date = ahead;
    }
    Hold rec;
    rec.subItem = subItem;
    rec.member = member;
    rec.position = static_cast<int2>(highest + 1);
    rec.holdDate = date;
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

bool moveHold(dbReference<Hold> hold, HoldMove direction) {
    if (hold.isNull()) return false;
    kavorCursor<Hold> moving(dbCursorForUpdate);
    if (!moving.at(hold) || moving->subItem.isNull()) return false;
    const int from = moving->position;
    const int to = direction == HoldMove::TowardsHead ? from - 1 : from + 1;
    if (to < 1) return false;
    dbCursor<Hold> neighbour(dbCursorForUpdate);
    dbQuery q;
    q = "subItem=", moving->subItem, "and position=", to;
    if (neighbour.select(q) == 0) return false;
    neighbour->position = static_cast<int2>(from);
    neighbour.update();
    moving->position = static_cast<int2>(to);
    moving.update();
    return true;
}
