#pragma once
// Databases register here to take part in the event guard.
#include <cstdint>

struct dbEventParticipant {
    virtual ~dbEventParticipant() = default;
    // A handler at nesting depth `depth` (1 = outermost) starts.
    virtual void eventBegun(int depth) = 0;
    // The handler at `depth` ended; failed = undo what it wrote.
    virtual void eventEnded(int depth, bool failed) = 0;
    // Whether it refuses every write and commit since the engine cancelled
    // its open transaction (dbNoteCancel). Only the guard ends the refusal.
    virtual bool transactionCancelled() const { return false; }
    // The guard ends the refusal: roll back what is open.
    virtual void endCancelledTransaction() {}
    // Whether its open transaction holds writes not committed yet.
    virtual bool holdsEntries() const { return false; }
};

// A participant's transaction, holding writes, was cancelled by the engine;
// it refuses every write and commit from now on until the guard ends the
// cancel. `tookEarlierEntries`: writes made before the running handler began
// writing went with it; `tookScreensEntries`: writes made before the running
// screen command began.
void dbNoteCancel(bool tookEarlierEntries, bool tookScreensEntries);

void dbRegisterEventParticipant(dbEventParticipant* p);
void dbUnregisterEventParticipant(dbEventParticipant* p);
// The nesting depth of event handlers now running (0 = none).
int dbEventDepth();
// The depth a screen command runs at: one below the innermost screen host,
// the outermost handler when no handler hosts screens.
int dbScreenCommandDepth();
// Whether a screen command (or a handler inside it) is running.
bool dbScreenCommandRuns();
// Whether the running handler is a screen command itself, directly under the
// screen host.
bool dbHandlerIsScreenCommand();
