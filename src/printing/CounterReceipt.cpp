#include "printing/CounterReceipt.h"

#include "data/DateTime.h"

#include <cstdio>

CounterReceipt::CounterReceipt(int receiptType) : roll_(receiptType == 0) {
    if (roll_)
        builder_ = std::make_unique<RollReceipt>(doc_, loadRollLayout());
    else
        builder_ = std::make_unique<PageReceipt>(doc_, loadPageLayout());
}

CounterReceipt::~CounterReceipt() = default;

void CounterReceipt::prepare(const GridModel& grid, const std::string& dateText, ReceiptKind kind) {
    builder_->prepareReceipt(grid, dateText, kind);
}

void CounterReceipt::addCounterLines(const CounterLines& lines) { builder_->addCounterLines(lines); }

bool CounterReceipt::print() { return builder_->printReceipt(); }

std::string receiptDateText() {
    const kavorTDateTime now = kavorTDateTime::now();
    char time[16];
    std::snprintf(time, sizeof time, " %02d:%02d:%02d", now.hour(), now.minute(), now.second());
    return formatDate(now) + time;
}
