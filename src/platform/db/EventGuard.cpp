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
std::uint64_t cancels = 0;
std::uint64_t writes = 0;
// The counts of the first and the last write of the latest cancelled transaction.
std::uint64_t lostFrom = 0;
std::uint64_t lostTo = 0;
}  // namespace

void dbRegisterEventParticipant(dbEventParticipant* p) { participants().push_back(p); }

void dbUnregisterEventParticipant(dbEventParticipant* p) {
    auto& list = participants();
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

int dbEventDepth() { return depth; }

void dbBeginEvent() {
    ++depth;
    for (auto* p : participants()) p->eventBegun(depth);
}

void dbHandlerWaitsForScreens() {
    if (depth == 0) return;
    for (auto* p : participants()) p->eventWaitsForScreens(depth);
}

std::uint64_t dbCancelledTransactions() { return cancels; }

void dbNoteCancelledTransaction(std::uint64_t firstLostWrite) {
    ++cancels;
    lostFrom = firstLostWrite;
    lostTo = writes;
}

std::uint64_t dbNoteWrite() { return ++writes; }

std::uint64_t dbWritesMade() { return writes; }

bool dbLatestCancelTook(std::uint64_t write) { return lostFrom != 0 && write >= lostFrom && write <= lostTo; }

bool dbTransactionCancelled() {
    return std::any_of(participants().begin(), participants().end(),
                       [](const dbEventParticipant* p) { return p->transactionCancelled(); });
}

void dbEndCancelledTransactions() {
    for (auto* p : participants())
        if (p->transactionCancelled() && (depth == 0 || p->cancelledEntriesDepth() > depth))
            p->endCancelledTransaction();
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
    --depth;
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
