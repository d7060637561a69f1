#pragma once
// A roll printer that takes every job and counts it, while the object lives.
#include "platform/print/PrintPrinters.h"

class CountedPrintJobs {
public:
    CountedPrintJobs() {
        setTestPrinters(TestPrinters{{"Roll"}, 0});
        setPrintSpooler([this](const PrintDocument&, const std::string&, const std::vector<int>&) {
            ++jobs;
            return true;
        });
    }
    ~CountedPrintJobs() {
        setPrintSpooler(nullptr);
        setTestPrinters(std::nullopt);
    }
    CountedPrintJobs(const CountedPrintJobs&) = delete;
    CountedPrintJobs& operator=(const CountedPrintJobs&) = delete;

    int jobs = 0;
};
