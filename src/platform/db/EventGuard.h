#pragma once
// The form layer brackets every event handler with these. The first write a
// handler makes takes a savepoint; when the handler ends with an exception,
// what it wrote is undone, while what earlier handlers wrote stays pending.
// Handlers nest (a modal dialog's handlers run inside its opener's handler).
//
// A transaction the engine cancelled (a full disk, an I/O error) belongs to
// the running screen command: a handler directly under the screen host (the
// main menu's handler, which opens screens and waits for them), with every
// handler it runs (a dialog's, a list's, a picker's). From the cancel on,
// nothing more is written or committed until that command has ended; then the
// transaction is rolled back. A cancel noticed between commands (a paint, a
// timer at the host's depth) is settled at once: by the handler that meets it
// as it ends, or by dbEndCancelBetweenCommands.
#include <cstdint>
#include <exception>

// A handler starts.
void dbBeginEvent();
// The handler ended; failed = it ended with an exception. Raises dbException
// when the store could not undo or keep what the handler wrote (after undoing
// the whole transaction when the undo failed). A screen command's end ends
// the cancel it met.
void dbEndEvent(bool failed);
// The running handler hosts screens: every handler it runs directly is a
// screen command of the screen it opened.
void dbHostScreens();

// The latest transaction the engine cancelled: `number` counts cancels
// program-wide (0: none yet). The clerk is told each once; with the reason
// that what was entered is gone when it took writes of handlers that had
// ended before the one that met it. When it took writes from before the
// running screen command began, the screen that holds them shows the file
// again once the cancel has ended.
struct dbCancel {
    std::uint64_t number = 0;
    bool tookEarlierEntries = false;
    bool tookScreensEntries = false;
};
const dbCancel& dbLatestCancel();
// Whether a cancelled transaction still refuses writes and commits.
bool dbTransactionCancelled();
// Whether an open transaction holds writes not committed yet.
bool dbEntriesPending();
// Settles a cancel met between screen commands (outside any handler or in
// the host's): no command may still add to it.
void dbEndCancelBetweenCommands();

// RAII form: ends as failed unless succeeded() was called. Its end raises
// what dbEndEvent raises, unless an exception is already on its way.
class dbEventScope {
public:
    dbEventScope() : exceptions_(std::uncaught_exceptions()) { dbBeginEvent(); }
    ~dbEventScope() noexcept(false);
    void succeeded() { ok_ = true; }
    dbEventScope(const dbEventScope&) = delete;
    dbEventScope& operator=(const dbEventScope&) = delete;

private:
    int exceptions_;
    bool ok_ = false;
};
