#pragma once
// The member list file: one record per member (number, name, identity card
// number, category name, home, office, other and mobile telephone, address,
// school, class, remarks, message, e-mail), as an Excel workbook (fourteen
// columns) or CP950 comma-separated text (the first thirteen fields), no
// header. Writing, reading and the import of one record. No widgets here.
#include "common/DataFile.h"
#include "data/Records.h"

#include <memory>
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

// Reads a member list file record by record: comma-separated text (CP950
// bytes) line by line as the records are asked for, so that an import holds
// one record at a time; a workbook's rows 1, 2, ... up to the first whose
// column 1 is blank. A line is read whole, however long. A line without its
// first twelve commas stops the reading; the message runs to a further
// comma, after which nothing counts.
class MemberListReader {
public:
    MemberListReader() = default;
    MemberListReader(const MemberListReader&) = delete;
    MemberListReader& operator=(const MemberListReader&) = delete;

    // Reads the file in the form its name asks for. False with `error` set
    // when it cannot be read.
    bool open(const std::string& path, std::string& error);
    // Reads comma-separated text.
    void openText(std::string bytes);

    // The next record, written over `record` (whose texts keep their room);
    // false after the last one or at a line that holds no record.
    bool next(MemberListRecord& record);
    // The line that holds no record (the reading stopped there); 0 when none.
    int badLine() const { return badLine_; }
    // How much of the file has been read: done of total (bytes or rows).
    std::size_t done() const;
    std::size_t total() const;

private:
    std::string bytes_;
    std::unique_ptr<CommaSeparatedLines> lines_;  // over bytes_
    std::string line_;
    MemberListRecords rows_;  // a workbook's
    std::size_t row_ = 0;
    int badLine_ = 0;
    bool ended_ = false;  // the text's reading stopped at a line that holds no record
};

// Every record of comma-separated text, and where the reading stopped.
MemberListReading parseMemberListText(const std::string& bytes);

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
    MemberImporter(const MemberImporter&) = delete;
    MemberImporter& operator=(const MemberImporter&) = delete;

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
    int number_ = 0;
    dbQuery taken_;  // a member with number_
    Member member_;
};
