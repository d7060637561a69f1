#pragma once
// A member's memo as stored (the message, the address, the remark): the text
// without the carriage returns and line feeds at its end.
#include <string>

// A memo of nothing but line breaks: the member screen stores it empty; the
// lending and sales counters store it as it was typed.
enum class OnlyLineBreaks { Emptied, Kept };

std::string withoutTrailingLineBreaks(const std::string& text, OnlyLineBreaks only);
