#pragma once
// What the member picker lists and prints, without widgets: the filter's
// query, the print's filter line and the text of each column.
#include "data/Records.h"
#include "platform/db/Query.h"
#include "platform/forms/GridColumns.h"

#include <string>

// The filter fields as typed; an empty category means "所有".
struct MemberFilter {
    std::string category;
    std::string name;
    std::string hkid;
    std::string tel;  // matched against the home and the mobile telephone
};

// The condition of the filter: each field holding anything but blanks takes
// part with its text as typed, found literally. No order: the table's.
// `any` tells whether any part took part (else every member is listed).
dbQuery memberFilterQuery(const MemberFilter& filter, bool& any);

// "名稱: ..." " 身份證號碼: ..." " 住宅/手提電話: ..." of the non-blank
// fields; the category is not part of it.
std::string memberFilterLine(const MemberFilter& filter);

enum class MemberCol { Id, Name, Hkid, HomeTel, Mobile, Count };

inline constexpr GridColumns<MemberCol> memberColumns{{
    {"會員編號", 80},
    {"會員名稱", 250},
    {"身份證號碼", 110},
    {"住宅電話", 110},
    {"手提電話", 110},
}};

std::string memberCellText(const Member& member, MemberCol col);
