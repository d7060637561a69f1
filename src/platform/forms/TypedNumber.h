#pragma once
// Typed numbers checked against the field they will be stored in. A stored
// integer field (int1, int2, int4) holds a fixed range; a number outside it
// is refused at entry rather than wrapped when it is written. A screen may
// give a narrower range of its own, with its own message; that one is
// checked first.
//
//   TypedNumber n = checkTypedInt<int1>(lendMark->text());            // -128..127
//   TypedNumber p = checkTypedInt<int1>(text, {{0, 100, "位置必須在0至100."}});
//   if (!n) { showMessageBox(n.message, this); return; }
//   config->lendMark = static_cast<int1>(n.value);
//
// A text that is no integer at all raises the conversion error, as
// strToInt does. Amounts are checked by checkTypedAmount (common/Money.h).
#include <concepts>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// The default refusal of a number the field cannot hold.
inline constexpr const char* numberOutOfRange = "數值錯誤.";

struct NumberRange {
    long long min = 0;
    long long max = 0;
    std::string message;
};

struct TypedNumber {
    long long value = 0;
    std::string message;  // empty when the number is accepted
    explicit operator bool() const { return message.empty(); }
};

// The range a stored integer of type Int holds, refused with "數值錯誤.".
template <std::integral Int>
NumberRange fieldRange() {
    return {std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max(), numberOutOfRange};
}

// The whole number in the text (blanks around it allowed), however large;
// the conversion error when the text is no whole number.
long long typedInteger(std::string_view text);

TypedNumber checkTypedNumber(long long value, const NumberRange& field, const std::optional<NumberRange>& narrower);

template <std::integral Int>
TypedNumber checkTypedInt(std::string_view text, const std::optional<NumberRange>& narrower = std::nullopt) {
    return checkTypedNumber(typedInteger(text), fieldRange<Int>(), narrower);
}
