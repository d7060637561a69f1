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

// Splits a line into the thirteen fields of the comma-separated form.
bool splitLine(std::string_view line, MemberListRecord& r) {
    std::string* targets[] = {&r.number,  &r.name,    &r.hkid,   &r.category, &r.homeTel, &r.officeTel, &r.pager,
                              &r.mobile,  &r.address, &r.school, &r.level,    &r.remark,  &r.message};
    std::string_view fields[13];
    std::size_t start = 0;
    for (int i = 0; i < 12; ++i) {
        std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) return false;
        fields[i] = line.substr(start, comma - start);
        start = comma + 1;
    }
    fields[12] = line.substr(start, line.find(',', start) - start);
    for (int i = 0; i < 13; ++i) targets[i]->assign(fields[i]);
    r.email.clear();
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

bool MemberListReader::open(const std::string& path, std::string& error) {
    lines_.reset();
    bytes_.clear();
    rows_.clear();
    row_ = 0;
    badLine_ = 0;
    ended_ = false;
    return readDataFile(
        path,
        [&](TKavExcel& excel) {
            MemberListReading reading;
            readWorkbook(excel, reading);
            rows_ = std::move(reading.records);
        },
        [&](std::string& bytes) { openText(std::move(bytes)); }, error);
}

void MemberListReader::openText(std::string bytes) {
    bytes_ = std::move(bytes);
    // A member's line is read whole: a long address or remark is no reason to cut it.
    lines_ = std::make_unique<CommaSeparatedLines>(bytes_, 0);
    badLine_ = 0;
    ended_ = false;
}

bool MemberListReader::next(MemberListRecord& r) {
    if (!lines_) {
        if (row_ == rows_.size()) return false;
        r = rows_[row_++];
        return true;
    }
    if (ended_ || !lines_->next(line_)) return false;
    r.line = lines_->lineNumber();
    if (splitLine(line_, r)) return true;
    // Blank lines at the end are no records; anything else stops the reading here.
    if (!trimText(line_).empty() || !lines_->restBlank()) badLine_ = r.line;
    ended_ = true;
    return false;
}

std::size_t MemberListReader::done() const { return lines_ ? lines_->position() : row_; }

std::size_t MemberListReader::total() const { return lines_ ? lines_->size() : rows_.size(); }

MemberListReading parseMemberListText(const std::string& bytes) {
    MemberListReading out;
    MemberListReader reader;
    reader.openText(bytes);
    MemberListRecord r;
    while (reader.next(r)) out.records.push_back(r);
    out.badLine = reader.badLine();
    return out;
}

// ----- import ---------------------------------------------------------------

MemberImporter::MemberImporter(kavorTDateTime joined) : joined_(joined) {
    dbCursor<MemberCategory> c;
    if (c.select() > 0) {
        do categories_.push_back({c->name, c.currentId(), c->expireDay});
        while (c.next());
    }
    // Built once: the number is read from number_ at every run.
    taken_ = "id=", number_;
}

MemberImporter::Outcome MemberImporter::add(const MemberListRecord& r) {
    if (!tryStrToInt(r.number, number_) || number_ < lowestMemberNumber || number_ > highestMemberNumber)
        return BadNumber;
    if (dbCount<Member>(taken_) > 0) return NumberExists;

    // One record written over for every line: its texts keep their room.
    Member& m = member_;
    m.id = number_;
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
