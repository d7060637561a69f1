#pragma once
// A shop with members for the member screens' tests.
#include "support/ShopDatabase.h"

#include <string>
#include <vector>

class MemberTest : public ShopDatabaseTest {
protected:
    dbReference<Member> member(int id, const std::string& name, dbReference<MemberCategory> category = {},
                               const std::string& hkid = "", const std::string& homeTel = "",
                               const std::string& mobile = "") {
        Member m;
        m.id = id;
        m.name = name;
        m.category = category;
        m.hkid = hkid;
        m.homeTel = homeTel;
        m.mobile = mobile;
        m.joinDate = kavorTDateTime::today();
        return insert(m);
    }

    Member memberNumbered(int id) {
        dbCursor<Member> c;
        dbQuery q;
        q = "id=", id;
        EXPECT_EQ(c.select(q), 1) << id;
        return c.get() ? *c.get() : Member{};
    }

    // Every member removed, and committed.
    void clearMembers() {
        dbCursor<Member> all(dbCursorForUpdate);
        if (all.select() > 0) all.removeAllSelected();
        database.commit();
    }

    std::vector<int> memberNumbers() {
        std::vector<int> out;
        dbCursor<Member> c;
        if (c.select() > 0) {
            do out.push_back(c->id);
            while (c.next());
        }
        return out;
    }
};
