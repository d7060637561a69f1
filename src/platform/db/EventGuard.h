#pragma once
// The form layer brackets every event handler with these. The first write a
// handler makes takes a savepoint; when the handler ends with an exception,
// what it wrote is undone, while what earlier handlers wrote stays pending.
// Handlers nest (a modal dialog's handlers run inside its opener's handler).
#include <cstdint>
#include <exception>

// A handler starts.
void dbBeginEvent();
// The handler ended; failed = it ended with an exception. Raises dbException
// when the store could not undo or keep what the handler wrote (after undoing
// the whole transaction when the undo failed).
void dbEndEvent(bool failed);
// The running handler opens screens and waits for them (the main menu's).
// The entries written while it waits are the screens' commands', which have
// ended, not its own: a loss it notices (a read failing between a screen's
// commands) is a cancel of theirs, unless it wrote itself. Every other
// handler holds what the handlers it ran wrote (a dialog's entry is its
// command's): after a loss it stores nothing more until the rollback.
void dbHandlerWaitsForScreens();

// The engine may cancel a whole open transaction when a statement or the
// commit fails (a full disk, an I/O error). When it held writes of handlers
// that had already ended (a visit a screen still shows as pending), they are
// gone: the databases count such cancels and refuse every write and commit
// until the program rolls the transaction back, so that nothing of it is
// half stored. A handler that ends with a new count tells the clerk, and the
// screens it ran for show again what the file holds.
std::uint64_t dbCancelledTransactions();
// The program-wide count of writes so far.
std::uint64_t dbWritesMade();
// Whether the write of that count went with the latest cancelled transaction.
bool dbLatestCancelTook(std::uint64_t write);
// Whether a cancelled transaction has not been rolled back yet.
bool dbTransactionCancelled();
// Rolls back each cancelled transaction that no running handler may still
// add to: every handler as deep as the ones that wrote its lost entries has
// ended (a dialog's handler inside a screen's command ends before the
// command, which may still write). With no handler running, every one.
void dbEndCancelledTransactions();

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
