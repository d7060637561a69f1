#include "platform/os/Printers.h"

#include "platform/os/CupsSandbox.h"

#include <gtest/gtest.h>

#include <numeric>

TEST(Printers, ListIsCupsOrderAndRawJobArrivesUnchanged) {
    CupsSandbox cups;
    ASSERT_TRUE(cups.start({{"Zed"}, {"alpha"}, {"Drawer"}}));
    EXPECT_EQ(printerNames(), (std::vector<std::string>{"alpha", "Drawer", "Zed"}));

    std::string every(256, '\0');
    std::iota(every.begin(), every.end(), 0);
    ASSERT_TRUE(printRawJob("Drawer", "My Document", every));
    EXPECT_EQ(cups.completedJobs("Drawer", 1), std::vector<std::string>{"My Document"});
    EXPECT_EQ(CupsSandbox::read(cups.output("Drawer")), every);
    EXPECT_TRUE(cups.allJobs("Zed").empty());
}

TEST(Printers, FailedJobsReportFalseAndLeaveNothingQueued) {
    CupsSandbox cups;
    ASSERT_TRUE(cups.start({{"Drawer", /*accepting=*/false}}));
    EXPECT_FALSE(printRawJob("Drawer", "My Document", "\x1bp"));
    EXPECT_FALSE(printRawJob("NoSuchPrinter", "My Document", "\x1bp"));
    EXPECT_FALSE(printRawJob("", "My Document", "\x1bp"));
    EXPECT_TRUE(cups.allJobs("Drawer").empty());

    cups.stop();
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    cupsSetServer(nullptr);
    EXPECT_TRUE(printerNames().empty());
    EXPECT_FALSE(printRawJob("Drawer", "My Document", "\x1bp"));
    unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}
