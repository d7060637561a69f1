#include "platform/print/PrintPrinters.h"
#include "platform/print/PrintRender.h"

#include <gtest/gtest.h>

namespace {

struct Job {
    std::string printer;
    std::vector<int> pages;
};

class Printers : public ::testing::Test {
protected:
    void SetUp() override {
        setTestPrinters(TestPrinters{{"Office", "Receipt", "Receipt/roll"}, 1});
        setPrintSpooler([this](const PrintDocument&, const std::string& printer, const std::vector<int>& pages) {
            jobs.push_back({printer, pages});
            return true;
        });
    }
    void TearDown() override {
        setPrintSpooler(nullptr);
        setTestPrinters(std::nullopt);
    }
    std::vector<Job> jobs;
};

}  // namespace

TEST_F(Printers, IndexPastTheListMeansTheDefaultPrinter) {
    EXPECT_EQ(systemPrinters().size(), 3u);
    struct Case {
        int index;
        const char* name;
    } cases[] = {{0, "Office"}, {2, "Receipt/roll"}, {3, "Receipt"}, {-1, "Receipt"}, {99, "Receipt"}};
    for (const auto& c : cases) EXPECT_EQ(printerAt(c.index), c.name) << c.index;

    EXPECT_EQ(currentPrinterIndex(), 1);  // the default at first
    setCurrentPrinterIndex(2);
    EXPECT_EQ(currentPrinterIndex(), 2);

    setTestPrinters(TestPrinters{{}, -1});
    EXPECT_EQ(printerAt(0), "");
    EXPECT_EQ(currentPrinterIndex(), -1);
}

TEST_F(Printers, APageRangeIsCutToTheDocument) {
    PrintDocument doc;
    doc.newPage();
    doc.newPage();
    struct Case {
        int from, to;
        std::vector<int> pages;
    } cases[] = {{1, 3, {1, 2, 3}}, {2, 2, {2}}, {0, 9, {1, 2, 3}}, {3, 1, {}}, {4, 5, {}}};
    for (const auto& c : cases) {
        jobs.clear();
        bool sent = printDocument(doc, 0, c.from, c.to);
        EXPECT_EQ(sent, !c.pages.empty());
        if (c.pages.empty()) {
            EXPECT_TRUE(jobs.empty());
        } else {
            ASSERT_EQ(jobs.size(), 1u);
            EXPECT_EQ(jobs[0].printer, "Office");
            EXPECT_EQ(jobs[0].pages, c.pages);
        }
    }
}
