#pragma once
// The member list file: one record per member (number, name, identity card
// number, category name, home, office, other and mobile telephone, address,
// school, class, remarks, message, e-mail), as an Excel workbook (fourteen
// columns) or CP950 comma-separated text (the first thirteen fields), no
// header. Writing, reading and the import of one record. No widgets here.
#include "common/DataFile.h"
#include "data/Records.h"

#include <string>
#include <vector>

struct MemberListRecord {
    std::string number;  // the member number as text (as read, or as written)
    std::string name;
    std::string hkid;
    std::string category;
    std::string homeTel;
    std::string officeTel;
    std::string pager;
    std::string mobile;
    std::string address;
    std::string school;
    std::string level;
    std::string remark;
    std::string message;
    std::string email;
    int line = 0;  // the record's row or line number in the file, from 1

    bool operator==(const MemberListRecord&) const = default;
};
using MemberListRecords = std::vector<MemberListRecord>;

// The record of a member as it is written.
MemberListRecord memberListRecord(const Member& member);

// The comma-separated text in CP950: commas removed, a CR or LF inside a
// field written as a blank (so each record stays one line), thirteen fields
// joined by ",", each line ending in CR LF.
std::string memberListCommaSeparated(const MemberListRecords& records);

// Writes the file in the form its name asks for (the number as an Excel
// number). False with `error` set when it could not be written or the name
// ends in neither "xls" nor "csv".
bool writeMemberListFile(const std::string& path, const MemberListRecords& records, std::string& error);

struct MemberListReading {
    MemberListRecords records;
    int badLine = 0;  // the line that holds no record (reading stopped there); 0 when none
};

// Splits comma-separated text (CP950 bytes) into records. A line is read
// whole, however long. A line without its first twelve commas stops the
// reading; the message runs to a further comma, after which nothing counts.
MemberListReading parseMemberListText(const std::string& bytes);

// Reads the whole file in the form its name asks for (Excel: rows 1, 2, ...
// up to the first row whose column 1 is blank). False with `error` set when
// it cannot be read.
bool readMemberListFile(const std::string& path, MemberListReading& out, std::string& error);

// The member numbers a member may have: 2147483647 marks a customer
// without membership in the loan and sale records.
constexpr int4 lowestMemberNumber = 1;
constexpr int4 highestMemberNumber = 2147483646;

// Adds the members of the records, all joining at one moment.
class MemberImporter {
public:
    enum Outcome {
        Imported,
        NumberExists,  // a member (maybe one of this file) has the number
        BadNumber,     // the number is no whole number a member may have
    };

    // Reads the member categories once: a category's record carries the
    // array of all its members, too long to read again for every record.
    explicit MemberImporter(kavorTDateTime joined);

    // The category is the one of that name, else the first of the table;
    // the expiry is the join time plus the category's days.
    Outcome add(const MemberListRecord& record);

private:
    struct CategoryDays {
        std::string name;
        dbReference<MemberCategory> ref;
        int days = 0;
    };
    kavorTDateTime joined_;
    std::vector<CategoryDays> categories_;  // table order
};
