#include "members/MemberFile.h"

#include "common/KavExcel.h"
#include "common/Money.h"
#include "data/Cursors.h"
#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"

namespace {

// The thirteen fields of the comma-separated form, in file order.
std::vector<std::string> commaFields(const MemberListRecord& r) {
    return {r.number, r.name,   r.hkid,  r.category, r.homeTel, r.officeTel, r.pager,
            r.mobile, r.address, r.school, r.level,   r.remark,  r.message};
}

std::string oneLine(std::string text) {
    for (char& ch : text)
        if (ch == '\r' || ch == '\n') ch = ' ';
    return text;
}

bool splitLine(const std::string& line, MemberListRecord& r) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (int i = 0; i < 12; ++i) {
        std::size_t comma = line.find(',', start);
        if (comma == std::string::npos) return false;
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    std::size_t end = line.find(',', start);
    fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    std::string* targets[] = {&r.number,  &r.name,    &r.hkid,   &r.category, &r.homeTel, &r.officeTel, &r.pager,
                              &r.mobile,  &r.address, &r.school, &r.level,    &r.remark,  &r.message};
    for (std::size_t i = 0; i < fields.size(); ++i) *targets[i] = std::move(fields[i]);
    return true;
}

void readWorkbook(TKavExcel& excel, MemberListReading& out) {
    int count = workbookRecordCount(excel);
    for (int k = 1; k <= count; ++k) {
        MemberListRecord r;
        std::string* targets[] = {&r.number,    &r.name,  &r.hkid,    &r.category, &r.homeTel,
                                  &r.officeTel, &r.pager, &r.mobile,  &r.address,  &r.school,
                                  &r.level,     &r.remark, &r.message, &r.email};
        for (int c = 0; c < 14; ++c) *targets[c] = excel.GetCell(c + 1, k);
        r.line = k;
        out.records.push_back(std::move(r));
    }
}

void fillWorkbook(TKavExcel& excel, const MemberListRecords& records) {
    int row = 0;
    for (const auto& r : records) {
        ++row;
        int number = 0;
        if (tryStrToInt(r.number, number)) excel.SetCell(1, row, number);
        else excel.SetCell(1, row, r.number);
        std::vector<std::string> fields = commaFields(r);
        fields.push_back(r.email);
        // A text beginning with an apostrophe keeps it.
        for (int c = 1; c < 14; ++c) {
            const std::string& text = fields[static_cast<std::size_t>(c)];
            excel.SetCell(c + 1, row, !text.empty() && text[0] == '\'' ? "'" + text : text);
        }
    }
}

}  // namespace

MemberListRecord memberListRecord(const Member& m) {
    MemberListRecord r;
    r.number = intToText(m.id);
    r.name = m.name;
    r.hkid = m.hkid;
    kavorCursor<MemberCategory> category;
    if (MemberCategory* c = category.at(m.category)) r.category = c->name;
    r.homeTel = m.homeTel;
    r.officeTel = m.officeTel;
    r.pager = m.pager;
    r.mobile = m.mobile;
    r.address = m.address;
    r.school = m.school;
    r.level = m.level;
    r.remark = m.remark;
    r.message = m.message;
    r.email = m.email;
    return r;
}

std::string memberListCommaSeparated(const MemberListRecords& records) {
    std::string out;
    for (const auto& r : records) {
        std::vector<std::string> fields = commaFields(r);
        for (auto& f : fields) f = oneLine(std::move(f));
        out += commaSeparatedLine(fields);
    }
    return toCp950(out);
}

bool writeMemberListFile(const std::string& path, const MemberListRecords& records, std::string& error) {
    return writeDataFile(
        path, [&](TKavExcel& excel) { fillWorkbook(excel, records); },
        [&] { return memberListCommaSeparated(records); }, error);
}

MemberListReading parseMemberListText(const std::string& bytes) {
    MemberListReading out;
    // A member's line is read whole: a long address or remark is no reason to cut it.
    CommaSeparatedLines lines(bytes, 0);
    std::string line;
    while (lines.next(line)) {
        MemberListRecord r;
        r.line = lines.lineNumber();
        if (!splitLine(line, r)) {
            // Blank lines at the end are no records; anything else stops the reading here.
            if (!trimText(line).empty() || !lines.restBlank()) out.badLine = r.line;
            break;
        }
        out.records.push_back(std::move(r));
    }
    return out;
}

bool readMemberListFile(const std::string& path, MemberListReading& out, std::string& error) {
    out = MemberListReading();
    return readDataFile(
        path, [&](TKavExcel& excel) { readWorkbook(excel, out); },
        [&](const std::string& bytes) { out = parseMemberListText(bytes); }, error);
}

// ----- import ---------------------------------------------------------------

MemberImporter::MemberImporter(kavorTDateTime joined) : joined_(joined) {
    dbCursor<MemberCategory> c;
    if (c.select() == 0) return;
    do categories_.push_back({c->name, c.currentId(), c->expireDay});
    while (c.next());
}

MemberImporter::Outcome MemberImporter::add(const MemberListRecord& r) {
    int number = 0;
    if (!tryStrToInt(r.number, number) || number < lowestMemberNumber || number > highestMemberNumber)
        return BadNumber;
    {
        dbCursor<Member> same;
        dbQuery q;
        q = "id=", number;
        if (same.select(q) > 0) return NumberExists;
    }

    Member m;
    m.id = number;
    m.name = r.name;
    m.hkid = r.hkid;
    m.homeTel = r.homeTel;
    m.officeTel = r.officeTel;
    m.pager = r.pager;
    m.mobile = r.mobile;
    m.address = r.address;
    m.school = r.school;
    m.level = r.level;
    m.remark = r.remark;
    m.message = r.message;
    m.email = r.email;
    m.joinDate = joined_;
    m.couponDate = joined_;
    m.expireDate = joined_;
    if (!categories_.empty()) {
        const CategoryDays* category = &categories_.front();
        for (const auto& c : categories_)
            if (c.name == r.category) {
                category = &c;
                break;
            }
        m.category = category->ref;
        m.expireDate = joined_ + category->days;
    }
    insert(m);
    return Imported;
}
