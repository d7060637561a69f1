#include "common/Memo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Only the line breaks at the end go; a memo of nothing else is emptied or
// kept as typed, as the screen asks.
TEST(Memo, TrailingLineBreaksAreCut) {
    struct Case {
        std::string in, emptied, kept;
    } cases[] = {
        {"留言\r\n\r\n", "留言", "留言"},
        {"a\nb\n", "a\nb", "a\nb"},
        {"a\r\n b", "a\r\n b", "a\r\n b"},
        {"\r\n\n", "", "\r\n\n"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withoutTrailingLineBreaks(c.in, OnlyLineBreaks::Emptied), c.emptied) << c.in;
        EXPECT_EQ(withoutTrailingLineBreaks(c.in, OnlyLineBreaks::Kept), c.kept) << c.in;
    }
}

}  // namespace
