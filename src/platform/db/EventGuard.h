#pragma once
// The form layer brackets every event handler with these. The first write a
// handler makes takes a savepoint; when the handler ends with an exception,
// what it wrote is undone, while what earlier handlers wrote stays pending.
// Handlers nest (a modal dialog's handlers run inside its opener's handler).
//
// A transaction the engine cancelled (a full disk, an I/O error) belongs to
// the running screen command: a handler directly under the screen host (the
// main menu's handler, which opens screens and waits for them), with every
// handler it runs (a dialog's, a list's, a picker's, the screen's own). The
// guard owns the cancel and its record. The store reports the loss
// (dbNoteCancel) and refuses every write and commit from then on; the guard
// ends the refusal, by the store's rollback, as soon as no screen command
// that may still add to the transaction runs: when the command ends, or at
// once when the cancel came between commands (a paint, a timer at the host's
// depth), by the handler that meets it as it ends or by
// dbEndCancelBetweenCommands. A rollback of the program's own (a dialog's
// cancel) ends nothing. The end that ends it reports so (dbEnded); the forms
// layer reads the report once the handler's scope has ended.
#include <cstdint>
#include <exception>

// What the end of a handler, or of a cancel between commands, ended.
struct dbEnded {
    // It ended the latest cancel (dbLatestCancel): the store rolled back.
    bool cancel = false;
    // What the store raised ending the handler or rolling back (null when
    // nothing failed).
    std::exception_ptr failure;
};

// A handler starts.
void dbBeginEvent();
// The handler ended; failed = it ended with an exception. Raises dbException
// when the store could not undo or keep what the handler wrote (after undoing
// the whole transaction when the undo failed), or could not roll back the
// cancel that ended with it. A screen command's end ends the cancel it met.
// `ended`, when given, gets what it ended before anything is raised.
void dbEndEvent(bool failed, dbEnded* ended = nullptr);
// The running handler hosts screens: every handler it runs directly is a
// screen command of the screen it opened. A host's handler may run inside
// another of its handlers (the menu's close query under its F12): when it
// ends, the outer one hosts again.
void dbHostScreens();

// The latest transaction the engine cancelled: `number` counts cancels
// program-wide (0: none yet). The clerk is told each once (`told`); with the
// reason that what was entered is gone when it took writes of handlers that
// had ended before the one that met it. When it took writes from before the
// running screen command began, `entriesOf` names the screen whose command
// wrote them (as dbNoteScreensEntries named it; null when that screen is
// gone), which shows the file again once the cancel has ended. Between
// commands every write pending is an earlier command's: it took both.
struct dbCancel {
    std::uint64_t number = 0;
    bool tookEarlierEntries = false;
    bool tookScreensEntries = false;
    const void* entriesOf = nullptr;
    bool told = false;

    bool untold() const { return number != 0 && !told; }
};
const dbCancel& dbLatestCancel();
// The clerk has been told of the latest cancel.
void dbCancelTold();
// Whether a cancelled transaction still refuses writes and commits.
bool dbTransactionCancelled();
// Whether an open transaction holds writes not committed yet.
bool dbEntriesPending();
// A screen command of `screen` begins or ends: the entries pending are the
// screen's whose command wrote them; entries written outside any screen's
// command are the screen's whose command meets them first. Those a cancel
// took stay its writer's until the cancel has ended.
void dbNoteScreensEntries(const void* screen);
// The screen is gone: it is named for no entries.
void dbForgetScreen(const void* screen);
// Ends a cancel met between screen commands (outside any handler or in the
// host's): no command may still add to it. What the rollback raised is in
// the report, never raised.
dbEnded dbEndCancelBetweenCommands();

// RAII form: ends as failed unless succeeded() was called. Its end raises
// what dbEndEvent raises, unless an exception is already on its way, and
// reports what it ended to `ended` when given.
class dbEventScope {
public:
    explicit dbEventScope(dbEnded* ended = nullptr) : exceptions_(std::uncaught_exceptions()), ended_(ended) {
        dbBeginEvent();
    }
    ~dbEventScope() noexcept(false);
    void succeeded() { ok_ = true; }
    dbEventScope(const dbEventScope&) = delete;
    dbEventScope& operator=(const dbEventScope&) = delete;

private:
    int exceptions_;
    dbEnded* ended_;
    bool ok_ = false;
};
