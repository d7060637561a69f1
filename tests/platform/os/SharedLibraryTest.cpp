#include "platform/os/SharedLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using VersionFn = const char* (*)();
using Crc32Fn = unsigned long (*)(unsigned long, const unsigned char*, unsigned);
}  // namespace

TEST(SharedLibrary, AMissingFunctionFailsTheWholeButEveryOtherIsStillBoundAndEachMissingOneSaid) {
    SharedLibrary zlib("libz.so.1", "tests");
    VersionFn version = nullptr, missing = nullptr, alsoMissing = nullptr;
    Crc32Fn crc = nullptr;
    testing::internal::CaptureStderr();
    zlib.bind(version, "zlibVersion");
    zlib.bind(missing, "kavorNoSuchFunction");
    zlib.bind(crc, "crc32");
    zlib.bind(alsoMissing, "kavorNoOtherFunction");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(zlib.allBound());
    ASSERT_NE(version, nullptr);
    ASSERT_NE(crc, nullptr);
    EXPECT_EQ(crc(0, reinterpret_cast<const unsigned char*>("a"), 1), 0xe8b7be43u);
    EXPECT_NE(said.find("libz.so.1 lacks kavorNoSuchFunction"), std::string::npos) << said;
    EXPECT_NE(said.find("libz.so.1 lacks kavorNoOtherFunction"), std::string::npos) << said;

    SharedLibrary again("libz.so.1", "tests");
    again.bind(version, "zlibVersion");
    again.bind(crc, "crc32");
    EXPECT_TRUE(again.allBound());
}

TEST(SharedLibrary, AMissingLibraryBindsNothing) {
    testing::internal::CaptureStderr();
    SharedLibrary none("libkavor-no-such-library.so.1", "tests");
    EXPECT_FALSE(none.allBound());
    VersionFn version = reinterpret_cast<VersionFn>(1);
    none.bind(version, "zlibVersion");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(version, nullptr);
    EXPECT_FALSE(none.allBound());
}
