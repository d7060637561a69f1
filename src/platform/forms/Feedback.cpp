#include "platform/forms/Feedback.h"

#include <QApplication>
#include <QCursor>

namespace {
int beeps = 0;
int busy = 0;
}  // namespace

void beep() {
    ++beeps;
    QApplication::beep();
}

int beepCount() { return beeps; }

BusyCursor::BusyCursor() {
    ++busy;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
    --busy;
    QApplication::restoreOverrideCursor();
}

bool BusyCursor::active() { return busy > 0; }
