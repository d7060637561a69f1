#pragma once
// Fonts stored as the 60 bytes of a LOGFONTA record (receipt layouts,
// label sheets): five little-endian int32 (height, width, escapement,
// orientation, weight), eight bytes (italic, underline, strike-out, character
// set, output precision, clip precision, quality, pitch and family) and a
// 32-byte NUL-terminated face name in CP950.
#include <QFont>

#include <cstdint>
#include <string>
#include <string_view>

struct LogFont {
    static constexpr std::size_t byteSize = 60;
    static constexpr std::uint8_t chineseBig5Charset = 136;

    std::int32_t height = 0;  // < 0: character height in pixels; > 0: cell height
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 400;  // 400 normal, 700 bold
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 1;  // DEFAULT_CHARSET
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string faceName;  // UTF-8 in memory

    // Reads a stored record; a shorter text reads as if padded with zero bytes.
    static LogFont fromBytes(std::string_view bytes);
    // The 60 stored bytes; the face is cut to 31 CP950 bytes without splitting a character.
    std::string toBytes() const;

    bool operator==(const LogFont&) const = default;
};

// The font to draw with. Pixel heights are screen pixels (96 per inch). Faces
// the system lacks, "細明體" and "新細明體" among them, are drawn with the
// installed CJK font while the font keeps its stored face name.
QFont qFont(const LogFont& lf);
// The record of a font (face = the font's first family).
LogFont logFont(const QFont& font);

// The installed family that draws a stored face name.
QString drawingFamily(const std::string& faceName);
