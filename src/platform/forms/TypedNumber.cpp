#include "platform/forms/TypedNumber.h"

#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"

long long typedInteger(std::string_view text) {
    int small = 0;
    if (tryStrToInt(text, small)) return small;
    // Digits beyond the int32 range are still a number, only too large for
    // any field: keep its sign so the range check refuses it.
    std::string t = trimText(asciiForms(text));
    std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    bool digits = i < t.size();
    for (std::size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') digits = false;
    if (!digits) return strToInt(text);  // raises the conversion error
    return t[0] == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
}

TypedNumber checkTypedNumber(long long value, const NumberRange& field, const std::optional<NumberRange>& narrower) {
    TypedNumber n{value, {}};
    if (narrower && (value < narrower->min || value > narrower->max))
        n.message = narrower->message;
    else if (value < field.min || value > field.max)
        n.message = field.message;
    return n;
}
