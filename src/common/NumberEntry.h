#pragma once
// Typed integers for stored fields, as every screen reads them: the number
// must fit the field (and any narrower range the screen gives), or the
// message is shown, the edit's text selected, and nothing is returned.
//
//   std::optional<int1> rate = typedInt<int1>(lendMark, this);
//   if (!rate) return;                 // refused; write nothing
//   config->lendMark = *rate;
#include "platform/forms/Controls.h"
#include "platform/forms/TypedNumber.h"

#include <optional>
#include <string>

// Shows the message with `owner` and selects the edit's text.
void refuseTypedNumber(Edit* edit, const std::string& message, QWidget* owner);

template <std::integral Int>
std::optional<Int> typedInt(Edit* edit, QWidget* owner, const std::optional<NumberRange>& narrower = std::nullopt) {
    TypedNumber n = checkTypedInt<Int>(edit->text(), narrower);
    if (!n) {
        refuseTypedNumber(edit, n.message, owner);
        return std::nullopt;
    }
    return static_cast<Int>(n.value);
}
