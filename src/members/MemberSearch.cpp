#include "members/MemberSearch.h"

#include "common/Money.h"
#include "platform/text/Cp950.h"

namespace {

bool hasText(const std::string& text) { return !trimText(text).empty(); }

}  // namespace

dbQuery memberFilterQuery(const MemberFilter& f, bool& any) {
    // Each condition text is followed by its value, which is bound.
    dbQuery q;
    any = false;
    auto join = [&](const char* condition) {
        q.append(any ? (std::string("and ") + condition).c_str() : condition);
        any = true;
    };
    if (!f.category.empty()) {
        join("category.name=");
        q.append(f.category);
    }
    if (hasText(f.name)) {
        join("name like");
        q.append(dbLikeContaining(f.name));
    }
    if (hasText(f.hkid)) {
        join("hkid like");
        q.append(dbLikeContaining(f.hkid));
    }
    if (hasText(f.tel)) {
        join("(homeTel like");
        q.append(dbLikeContaining(f.tel));
        q.append("or mobile like");
        q.append(dbLikeContaining(f.tel));
        q.append(")");
    }
    return q;
}

std::string memberFilterLine(const MemberFilter& f) {
    std::string line;
    auto part = [&](const char* label, const std::string& text) {
        if (!hasText(text)) return;
        if (!line.empty()) line += " ";
        line += label + text;
    };
    part("名稱: ", f.name);
    part("身份證號碼: ", f.hkid);
    part("住宅/手提電話: ", f.tel);
    return line;
}

std::string memberCellText(const Member& m, MemberCol col) {
    switch (col) {
        case MemberCol::Id: return intToText(m.id);
        case MemberCol::Name: return m.name;
        case MemberCol::Hkid: return m.hkid;
        case MemberCol::HomeTel: return m.homeTel;
        case MemberCol::Mobile: return m.mobile;
        case MemberCol::Count: break;
    }
    return {};
}
