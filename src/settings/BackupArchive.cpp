#include "settings/BackupArchive.h"

#include <cstdio>

namespace BackupArchive {

void putInt32(std::string& out, std::int32_t value) {
    auto u = static_cast<std::uint32_t>(value);
    char bytes[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                     static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
    out.append(bytes, 4);
}

std::int32_t getInt32(const unsigned char* p) {
    std::uint32_t u = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                      std::uint32_t(p[3]) << 24;
    return static_cast<std::int32_t>(u);
}

std::uint32_t toDosDateTime(std::time_t t) {
    std::tm tm{};
    if (!localtime_r(&t, &tm) || tm.tm_year < 80) return (1u << 5 | 1u) << 16;  // 1980-01-01 00:00
    if (tm.tm_year > 207) return std::uint32_t(127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);
    std::uint32_t date = std::uint32_t(tm.tm_year - 80) << 9 | std::uint32_t(tm.tm_mon + 1) << 5 | std::uint32_t(tm.tm_mday);
    std::uint32_t time = std::uint32_t(tm.tm_hour) << 11 | std::uint32_t(tm.tm_min) << 5 | std::uint32_t(tm.tm_sec / 2);
    return date << 16 | time;
}

std::time_t fromDosDateTime(std::uint32_t dos) {
    unsigned date = dos >> 16, time = dos & 0xFFFF;
    unsigned day = date & 31, month = (date >> 5) & 15, year = 1980 + (date >> 9);
    unsigned sec = (time & 31) * 2, minute = (time >> 5) & 63, hour = time >> 11;
    if (day == 0 || month == 0 || month > 12 || hour > 23 || minute > 59 || sec > 59) return -1;
    std::tm tm{};
    tm.tm_year = int(year) - 1900;
    tm.tm_mon = int(month) - 1;
    tm.tm_mday = int(day);
    tm.tm_hour = int(hour);
    tm.tm_min = int(minute);
    tm.tm_sec = int(sec);
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

std::string volumeDigits(unsigned volume) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03u", volume % 1000);
    return digits;
}

std::string volumePath(const std::string& archivePath, unsigned volume) {
    std::size_t slash = archivePath.rfind('/');
    std::size_t dot = archivePath.rfind('.');
    std::string base = archivePath;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
    return base + "." + volumeDigits(volume);
}

std::string storedFilePart(const std::string& utf8Name) {
    std::size_t cut = utf8Name.find_last_of("\\/:");
    return cut == std::string::npos ? utf8Name : utf8Name.substr(cut + 1);
}

int zlibLevel(int compressionLevel) {
    static const int levels[4] = {1, 0, Z_DEFAULT_COMPRESSION, 9};
    return compressionLevel >= 0 && compressionLevel < 4 ? levels[compressionLevel] : 1;
}

BlockCompressor::BlockCompressor(int level) {
    ready = deflateInit(&stream, level) == Z_OK;
}

BlockCompressor::~BlockCompressor() {
    if (ready) deflateEnd(&stream);
}

int BlockCompressor::compress(const unsigned char* in, int k, unsigned char* out) {
    if (!ready || deflateReset(&stream) != Z_OK) return 0;
    stream.next_in = const_cast<unsigned char*>(in);
    stream.avail_in = static_cast<uInt>(k);
    stream.next_out = out;
    stream.avail_out = blockSize;
    int rc = deflate(&stream, Z_FINISH);
    if (rc == Z_STREAM_END) return blockSize - int(stream.avail_out);
    if (rc == Z_OK || rc == Z_BUF_ERROR) return -k;  // the output filled first
    return 0;
}

BlockInflater::BlockInflater() {
    ready = inflateInit(&stream) == Z_OK;
}

BlockInflater::~BlockInflater() {
    if (ready) inflateEnd(&stream);
}

int BlockInflater::inflateBlock(const unsigned char* in, int n, unsigned char* out) {
    if (!ready || inflateReset(&stream) != Z_OK) return -1;
    stream.next_in = const_cast<unsigned char*>(in);
    stream.avail_in = static_cast<uInt>(n);
    stream.next_out = out;
    stream.avail_out = blockSize;
    int rc = inflate(&stream, Z_FINISH);
    // A block is one whole stream: it must end, and nothing may follow it.
    if (rc != Z_STREAM_END || stream.avail_in != 0) return -1;
    return blockSize - int(stream.avail_out);
}

}  // namespace BackupArchive
