#include "app/Upgrade.h"

#include "data/DateTime.h"
#include "platform/text/Cp950.h"

namespace {
// Calls change on every record of T, in table order, and writes it back.
template <class T, class F>
void forEvery(F change) {
    dbCursor<T> c(dbCursorForUpdate);
    if (c.select() == 0) return;
    do {
        change(c);
        c.update();
    } while (c.next());
}

void step(int version) {
    switch (version) {
    case 30006:
        forEvery<Category>([](dbCursor<Category>& c) {
            c->newPrice = c->price;
            c->newDeposit = c->deposit;
            c->newPunish = c->punish;
            c->newCoupon = c->coupon;
            c->newPunishCoupon = c->punishCoupon;
            c->newRemainDay = 1;
            c->useNewSetup = false;
        });
        break;
    case 30007:
        forEvery<Category>([](dbCursor<Category>& c) { c->useNewSetup = false; });
        break;
    case 30008:
        forEvery<Member>([](dbCursor<Member>& m) { m->needDeposit = false; });
        break;
    case 30009:
        forEvery<Member>([](dbCursor<Member>& m) { m->hkid = upperAscii(m->hkid); });
        break;
    case 30010:
        forEvery<Lend>([](dbCursor<Lend>& l) { l->gift = 0; });
        forEvery<LendHistory>([](dbCursor<LendHistory>& h) { h->gift = 0; });
        break;
    case 30012:
        // A member's coupons run from the newest purchase, or from the
        // upgrade itself for a member who never bought any.
        forEvery<Member>([](dbCursor<Member>& m) {
            dbCursor<Coupon> coupons;
            dbQuery q;
            q = "member=", m.currentId(), "order by", kavorTDateTime::descent("transDate");
            m->couponDate = coupons.select(q) > 0 ? coupons->transDate : kavorTDateTime::now();
        });
        break;
    case 30013:
        forEvery<Member>([](dbCursor<Member>& m) { m->discount = 0; });
        break;
    default:
        break;
    }
}
}  // namespace

void upgradeData(dbCursor<Config>& config) {
    for (int version = 30006; version <= 30013; ++version) {
        if (config->version >= version) continue;
        config->version = static_cast<int2>(version);
        config.update();
        if (version == 30011) {
            config->expireCoupon = 0;
            config.update();
        } else {
            step(version);
        }
    }
    if (config->version < currentDataVersion) {
        config->version = currentDataVersion;
        config.update();
    }
}
