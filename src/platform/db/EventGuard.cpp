#include "platform/db/EventGuard.h"

#include "platform/db/EventHooks.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace {
std::vector<dbEventParticipant*>& participants() {
    static std::vector<dbEventParticipant*> list;
    return list;
}
int depth = 0;
// The depth of the handler hosting screens; 0: none runs.
int hostDepth = 0;
dbCancel latestCancel;
}  // namespace

// A cancel lasts while a screen command that may still add to it runs.
void dbEndCancelBetweenCommands() {
    if (dbScreenCommandRuns()) return;
    std::exception_ptr error;
    for (auto* p : participants()) {
        if (!p->transactionCancelled()) continue;
        try {
            p->endCancelledTransaction();
        } catch (...) {
            if (!error) error = std::current_exception();
        }
    }
    if (error) std::rethrow_exception(error);
}

void dbRegisterEventParticipant(dbEventParticipant* p) { participants().push_back(p); }

void dbUnregisterEventParticipant(dbEventParticipant* p) {
    auto& list = participants();
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

int dbEventDepth() { return depth; }

int dbScreenCommandDepth() { return hostDepth + 1; }

bool dbScreenCommandRuns() { return depth >= dbScreenCommandDepth(); }

void dbBeginEvent() {
    ++depth;
    for (auto* p : participants()) p->eventBegun(depth);
}

void dbHostScreens() {
    if (depth > 0) hostDepth = depth;
}

void dbNoteCancel(bool tookEarlierEntries, bool tookScreensEntries) {
    latestCancel = {latestCancel.number + 1, tookEarlierEntries, tookScreensEntries};
}

const dbCancel& dbLatestCancel() { return latestCancel; }

bool dbTransactionCancelled() {
    return std::any_of(participants().begin(), participants().end(),
                       [](const dbEventParticipant* p) { return p->transactionCancelled(); });
}

bool dbEntriesPending() {
    return std::any_of(participants().begin(), participants().end(),
                       [](const dbEventParticipant* p) { return p->holdsEntries(); });
}

void dbEndEvent(bool failed) {
    if (depth == 0) return;
    // Every participant ends the handler, and the depth goes back, whatever fails.
    std::exception_ptr error;
    for (auto* p : participants()) {
        try {
            p->eventEnded(depth, failed);
        } catch (...) {
            if (!error) error = std::current_exception();
        }
    }
    if (depth == hostDepth) hostDepth = 0;
    --depth;
    try {
        dbEndCancelBetweenCommands();
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    if (error) std::rethrow_exception(error);
}

dbEventScope::~dbEventScope() noexcept(false) {
    if (std::uncaught_exceptions() > exceptions_) {
        // The exception already on its way reports the handler's failure.
        try {
            dbEndEvent(true);
        } catch (...) {
        }
        return;
    }
    dbEndEvent(!ok_);
}
