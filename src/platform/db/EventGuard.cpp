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
// The depths of the handlers hosting screens, the innermost last.
std::vector<int> hostDepths;
dbCancel latestCancel;
// The screen whose command wrote the entries pending (dbNoteScreensEntries).
const void* entriesOwner = nullptr;

// A cancel lasts while a screen command that may still add to it runs.
bool cancelMayEnd() { return !dbScreenCommandRuns(); }

// The one end of a cancel: every store that refuses rolls back. `failure`
// keeps the first failure met. True when a cancel ended.
bool endCancel(std::exception_ptr& failure) {
    bool ended = false;
    for (auto* p : participants()) {
        if (!p->transactionCancelled()) continue;
        ended = true;
        try {
            p->endCancelledTransaction();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    // The entries pending went with it.
    if (ended) entriesOwner = nullptr;
    return ended;
}

bool endCancelIfItMay(std::exception_ptr& failure) { return cancelMayEnd() && endCancel(failure); }
}  // namespace

dbEnded dbEndCancelBetweenCommands() {
    dbEnded ended;
    ended.cancel = endCancelIfItMay(ended.failure);
    return ended;
}

void dbRegisterEventParticipant(dbEventParticipant* p) { participants().push_back(p); }

void dbUnregisterEventParticipant(dbEventParticipant* p) {
    auto& list = participants();
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

int dbEventDepth() { return depth; }

int dbScreenCommandDepth() { return (hostDepths.empty() ? 0 : hostDepths.back()) + 1; }

bool dbScreenCommandRuns() { return depth >= dbScreenCommandDepth(); }

bool dbHandlerIsScreenCommand() { return depth == dbScreenCommandDepth(); }

void dbBeginEvent() {
    ++depth;
    for (auto* p : participants()) p->eventBegun(depth);
}

void dbHostScreens() {
    if (depth > 0 && (hostDepths.empty() || hostDepths.back() < depth)) hostDepths.push_back(depth);
}

void dbNoteCancel(bool tookEarlierEntries, bool tookScreensEntries) {
    // Between commands every write pending is an earlier command's (the
    // store finds no command's savepoint then, so it reports them as the
    // screen's already).
    const bool between = !dbScreenCommandRuns();
    latestCancel = {latestCancel.number + 1, between || tookEarlierEntries, tookScreensEntries,
                    tookScreensEntries ? entriesOwner : nullptr, false};
}

const dbCancel& dbLatestCancel() { return latestCancel; }

void dbCancelTold() { latestCancel.told = true; }

void dbNoteScreensEntries(const void* screen) {
    if (dbTransactionCancelled()) return;
    if (!dbEntriesPending())
        entriesOwner = nullptr;
    else if (!entriesOwner)
        entriesOwner = screen;
}

void dbForgetScreen(const void* screen) {
    if (entriesOwner == screen) entriesOwner = nullptr;
    if (latestCancel.entriesOf == screen) latestCancel.entriesOf = nullptr;
}

bool dbTransactionCancelled() {
    return std::any_of(participants().begin(), participants().end(),
                       [](const dbEventParticipant* p) { return p->transactionCancelled(); });
}

bool dbEntriesPending() {
    return std::any_of(participants().begin(), participants().end(),
                       [](const dbEventParticipant* p) { return p->holdsEntries(); });
}

void dbEndEvent(bool failed, dbEnded* ended) {
    if (depth == 0) return;
    // Every participant ends the handler, and the depth goes back, whatever fails.
    std::exception_ptr failure;
    for (auto* p : participants()) {
        try {
            p->eventEnded(depth, failed);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (!hostDepths.empty() && hostDepths.back() == depth) hostDepths.pop_back();
    --depth;
    const bool endedCancel = endCancelIfItMay(failure);
    if (ended) *ended = {endedCancel, failure};
    if (failure) std::rethrow_exception(failure);
}

dbEventScope::~dbEventScope() noexcept(false) {
    if (std::uncaught_exceptions() > exceptions_) {
        // The exception already on its way reports the handler's failure.
        try {
            dbEndEvent(true, ended_);
        } catch (...) {
        }
        return;
    }
    dbEndEvent(!ok_, ended_);
}
