#pragma once
// A roll printer that takes every job and counts it, while the object lives;
// it keeps the texts of the last job's first page.
#include "platform/print/PrintPrinters.h"
#include "support/PrintTexts.h"

#include <algorithm>
#include <string>
#include <vector>

class CountedPrintJobs {
public:
    CountedPrintJobs() {
        setTestPrinters(TestPrinters{{"Roll"}, 0});
        setPrintSpooler([this](const PrintDocument& doc, const std::string&, const std::vector<int>&) {
            ++jobs;
            lastPage = pageTexts(doc);
            return true;
        });
    }
    ~CountedPrintJobs() {
        setPrintSpooler(nullptr);
        setTestPrinters(std::nullopt);
    }
    CountedPrintJobs(const CountedPrintJobs&) = delete;
    CountedPrintJobs& operator=(const CountedPrintJobs&) = delete;

    // The text printed next after `label` on the last page ("(none)" without it).
    std::string after(const std::string& label) const {
        auto at = std::find(lastPage.begin(), lastPage.end(), label);
        return at == lastPage.end() || at + 1 == lastPage.end() ? "(none)" : *(at + 1);
    }

    int jobs = 0;
    std::vector<std::string> lastPage;
};
