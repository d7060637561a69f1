#include "common/DataFile.h"

#include "common/KavExcel.h"
#include "platform/text/Cp950.h"
#include "platform/text/SystemReason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

const char* const fileEndingMessage = "檔案名稱必須以 .xls 或 .csv 結尾.";

DataFileKind dataFileKindOf(const std::string& fileName) {
    if (fileName.size() < 3) return DataFileKind::None;
    const std::string tail = fileName.substr(fileName.size() - 3);
    if (tail == "xls") return DataFileKind::Excel;
    if (tail == "csv") return DataFileKind::CommaSeparated;
    return DataFileKind::None;
}

std::string commaSeparatedLine(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        for (char ch : fields[i])
            if (ch != ',') out += ch;
    }
    return out + "\r\n";
}

bool readFileBytes(const std::string& path, std::string& bytes, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "無法開啟檔案 " + path + ".";
        return false;
    }
    // One read of the size the file has, then on until it ends (it may have grown).
    struct stat st {};
    std::size_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? std::size_t(st.st_size) : 0;
    bytes.resize(size + 1);
    std::size_t got = 0;
    bool ok = true;
    for (;;) {
        if (got == bytes.size()) bytes.resize(bytes.size() * 2);
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        got += std::size_t(n);
    }
    ::close(fd);
    bytes.resize(got);
    if (!ok) {
        error = "無法讀取檔案 " + path + ".";
        return false;
    }
    return true;
}

bool writeFileBytes(const std::string& path, const std::string& bytes, std::string& error) {
    // The first failure's reason, taken before anything else can change errno.
    int reason = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) reason = errno;
    if (f && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) reason = errno ? errno : EIO;
    if (f && std::fclose(f) != 0 && !reason) reason = errno ? errno : EIO;
    if (reason) error = "無法寫入檔案 " + path + ": " + systemReason(reason) + ".";
    return reason == 0;
}

namespace {

// The longest prefix of CP950 bytes of at most `limit` bytes that does not
// split a double-byte character.
std::size_t cp950Cut(std::string_view bytes, std::size_t limit) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto b = static_cast<unsigned char>(bytes[i]);
        std::size_t width = (b >= 0x81 && b <= 0xFE && i + 1 < bytes.size()) ? 2 : 1;
        if (i + width > limit) break;
        i += width;
    }
    return i;
}

}  // namespace

CommaSeparatedLines::CommaSeparatedLines(const std::string& bytes, std::size_t limit)
    : bytes_(std::string_view(bytes).substr(0, bytes.find('\x1A'))), limit_(limit) {}

bool CommaSeparatedLines::next(std::string& line) {
    if (pos_ >= bytes_.size()) return false;
    std::size_t eol = bytes_.find('\n', pos_);
    std::size_t end = eol == std::string_view::npos ? bytes_.size() : eol;
    std::string_view raw = bytes_.substr(pos_, end - pos_);
    pos_ = eol == std::string_view::npos ? bytes_.size() : eol + 1;
    ++number_;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    cut_ = limit_ > 0 && raw.size() > limit_;
    if (cut_) raw = raw.substr(0, cp950Cut(raw, limit_));
    line.clear();
    appendFromCp950(line, raw);
    return true;
}

bool CommaSeparatedLines::restBlank() const { return trimText(std::string_view(bytes_).substr(pos_)).empty(); }

bool writeDataFile(const std::string& path, const std::function<void(TKavExcel&)>& fillWorkbook,
                   const std::function<std::string()>& commaSeparated, std::string& error) {
    switch (dataFileKindOf(path)) {
        case DataFileKind::Excel: {
            TKavExcel excel(path);
            excel.SetVisible(false);
            // Always a new workbook: nothing of an older file of that name stays.
            if (excel.opened()) excel.NewWorkbook();
            fillWorkbook(excel);
            if (!excel.Save(path)) {
                error = excel.errorText();
                return false;
            }
            return true;
        }
        case DataFileKind::CommaSeparated:
            return writeFileBytes(path, commaSeparated(), error);
        case DataFileKind::None:
            break;
    }
    error = fileEndingMessage;
    return false;
}

bool readDataFile(const std::string& path, const std::function<void(TKavExcel&)>& readWorkbook,
                  const std::function<void(std::string&)>& readText, std::string& error) {
    switch (dataFileKindOf(path)) {
        case DataFileKind::Excel: {
            TKavExcel excel(path);
            excel.SetVisible(false);
            if (!excel.opened()) {
                error = excel.errorText();
                return false;
            }
            readWorkbook(excel);
            return true;
        }
        case DataFileKind::CommaSeparated: {
            std::string bytes;
            if (!readFileBytes(path, bytes, error)) return false;
            readText(bytes);
            return true;
        }
        case DataFileKind::None:
            break;
    }
    error = fileEndingMessage;
    return false;
}

int workbookRecordCount(TKavExcel& excel) {
    int count = 0;
    while (!excel.GetCell(1, count + 1).empty()) ++count;
    return count;
}
