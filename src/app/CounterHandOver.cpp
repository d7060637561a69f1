#include "app/CounterHandOver.h"

#include "platform/forms/ModalHost.h"

void runCounters(CounterKind first, bool& cashOnly, const ShowCounter& show) {
    CounterKind kind = first;
    for (;;) {
        bool isCash = cashOnly;
        int result = show(kind, isCash);
        if (kind == CounterKind::Lend) cashOnly = isCash;
        if (result != mrOk) return;
        kind = kind == CounterKind::Lend ? CounterKind::Return : CounterKind::Lend;
    }
}
