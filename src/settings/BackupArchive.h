#pragma once
// The layout of a backup archive (.kbf): int32 little-endian lengths, CP950
// names, each file as pieces of blocks, each block of at most 16384 input
// bytes stored as one zlib stream or as the raw bytes.
#include <zlib.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace BackupArchive {

constexpr int blockSize = 16384;
// A volume takes another block only while its size is below the limit less
// this: one block, its length and some slack.
constexpr std::int64_t volumeMargin = 16484;
constexpr std::string_view pieceMarker{"RZ2\0", 4};
constexpr std::string_view nextDiskName = "NEXT:DISK";
constexpr std::string_view fileListName = "FILE:LIST";
// Longest title or name the reader accepts; real names are file paths.
constexpr int maxNameLength = 4096;
// Volumes carry three digits in their names: past 999 two volumes would share one.
constexpr unsigned maxVolume = 999;

void putInt32(std::string& out, std::int32_t value);
std::int32_t getInt32(const unsigned char* p);

// DOS date-time of a moment in local time: date in the high 16 bits, time
// (two-second steps) in the low 16. Moments outside 1980..2107 are clamped.
std::uint32_t toDosDateTime(std::time_t t);
// The moment of a DOS date-time in local time; -1 when it names no date.
std::time_t fromDosDateTime(std::uint32_t dos);

// The three digits of a volume number as they appear in names: its last three.
std::string volumeDigits(unsigned volume);
// The path of a further volume: the extension of the file name replaced by
// "." and the volume's three digits (Kavor0.kbf -> Kavor0.002).
std::string volumePath(const std::string& archivePath, unsigned volume);
// The file part of a stored name, after its last "\" or "/".
std::string storedFilePart(const std::string& utf8Name);

// The zlib level of a TCompressionLevel ordinal.
int zlibLevel(int compressionLevel);

// Compresses blocks, one independent zlib stream each. The stream is reset
// between blocks, which gives the bytes a fresh compressor would.
class BlockCompressor {
public:
    explicit BlockCompressor(int level);
    ~BlockCompressor();
    BlockCompressor(const BlockCompressor&) = delete;
    BlockCompressor& operator=(const BlockCompressor&) = delete;

    // Compresses k (1..16384) bytes into out, which holds 16384 bytes.
    // Returns the stored length: n > 0 when out holds a complete stream of n
    // bytes, -k when the stream does not fit (the block is stored raw), 0 on
    // a compressor error.
    int compress(const unsigned char* in, int k, unsigned char* out);

private:
    z_stream stream{};
    bool ready = false;
};

// Inflates blocks into an output of 16384 bytes.
class BlockInflater {
public:
    BlockInflater();
    ~BlockInflater();
    BlockInflater(const BlockInflater&) = delete;
    BlockInflater& operator=(const BlockInflater&) = delete;

    // Returns the inflated length, or -1 unless the n bytes are exactly one
    // complete zlib stream whose data fits in out.
    int inflateBlock(const unsigned char* in, int n, unsigned char* out);

private:
    z_stream stream{};
    bool ready = false;
};

}  // namespace BackupArchive
