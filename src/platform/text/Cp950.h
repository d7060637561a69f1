#pragma once
// Text in memory is UTF-8; the shop's files and devices speak Big5 (CP950).
#include <string>
#include <string_view>

// UTF-8 to CP950 bytes; a character CP950 cannot hold becomes '?'.
std::string toCp950(std::string_view utf8);
// CP950 bytes to UTF-8; a byte sequence that is not CP950 becomes U+FFFD.
std::string fromCp950(std::string_view cp950);
// The same appended to out, which keeps its room (a reader's line, say).
void appendFromCp950(std::string& out, std::string_view cp950);

// The length of a UTF-8 text counted in CP950 bytes.
std::size_t big5Length(std::string_view utf8);
// The longest prefix of a UTF-8 text that fits in maxBytes CP950 bytes,
// never splitting a character.
std::string cutBig5(std::string_view utf8, std::size_t maxBytes);

// Compares two UTF-8 texts in the order of their CP950 bytes (<0, 0, >0).
int compareCp950(std::string_view a, std::string_view b);

// Upper-cases ASCII letters only; every other byte stays as it is.
std::string upperAscii(std::string_view s);

// Full-width forms (U+FF01-U+FF5E: "７", "Ａ", "．") and the ideographic space
// as the ASCII characters they stand for, as an input method left in
// full-width mode types numbers and codes; every other byte stays as it is.
std::string asciiForms(std::string_view s);

// Trims ASCII blanks and control characters at both ends.
std::string trimText(std::string_view s);

// Decodes one UTF-8 code point at s[pos], advancing pos; invalid bytes give U+FFFD.
char32_t nextCodePoint(std::string_view s, std::size_t& pos);
// Appends a code point to a UTF-8 string.
void appendUtf8(std::string& out, char32_t cp);
