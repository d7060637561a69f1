#pragma once
// A fuzz input is the first volume of an archive, optionally followed by the
// separator and the second volume.
#include <string_view>

inline constexpr std::string_view volumeSeparator = "\n--KAVOR-VOLUME-2--\n";
