#pragma once
// Databases register here to take part in the event guard.
#include <functional>

struct dbEventParticipant {
    virtual ~dbEventParticipant() = default;
    // A handler at nesting depth `depth` (1 = outermost) starts.
    virtual void eventBegun(int depth) = 0;
    // The handler at `depth` ended; failed = undo what it wrote.
    virtual void eventEnded(int depth, bool failed) = 0;
};

void dbRegisterEventParticipant(dbEventParticipant* p);
void dbUnregisterEventParticipant(dbEventParticipant* p);
// The nesting depth of event handlers now running (0 = none).
int dbEventDepth();
