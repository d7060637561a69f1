#include "common/DataFile.h"

#include <cstdio>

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

bool writeFileBytes(const std::string& path, const std::string& bytes, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) error = "無法寫入檔案 " + path + ".";
    return ok;
}
