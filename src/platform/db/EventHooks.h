#pragma once
// Databases register here to take part in the event guard.
#include <cstdint>
#include <functional>

struct dbEventParticipant {
    virtual ~dbEventParticipant() = default;
    // A handler at nesting depth `depth` (1 = outermost) starts.
    virtual void eventBegun(int depth) = 0;
    // The handler at `depth` ended; failed = undo what it wrote.
    virtual void eventEnded(int depth, bool failed) = 0;
    // The handler at `depth` waits for screens it opens (dbHandlerWaitsForScreens).
    virtual void eventWaitsForScreens(int depth) {}
    // Whether the engine cancelled the open transaction while it held writes
    // of earlier handlers, and it has not been rolled back yet.
    virtual bool transactionCancelled() const { return false; }
    // The handler depth at which the entries it lost were written: the
    // cancel may end once no handler that deep runs (0: none at all).
    virtual int cancelledEntriesDepth() const { return 0; }
    // Ends a cancelled transaction as the program's own rollback does.
    virtual void endCancelledTransaction() {}
};

// A participant is about to write: the program-wide count of writes, this
// one included (the form layer learns from it which screens hold entries).
std::uint64_t dbNoteWrite();
// A participant's transaction was cancelled so (counted for the form layer);
// firstLostWrite is the count dbNoteWrite gave its first write (0: unknown).
void dbNoteCancelledTransaction(std::uint64_t firstLostWrite = 0);

void dbRegisterEventParticipant(dbEventParticipant* p);
void dbUnregisterEventParticipant(dbEventParticipant* p);
// The nesting depth of event handlers now running (0 = none).
int dbEventDepth();
