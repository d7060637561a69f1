#pragma once
// The form layer brackets every event handler with these. The first write a
// handler makes takes a savepoint; when the handler ends with an exception,
// what it wrote is undone, while what earlier handlers wrote stays pending.
// Handlers nest (a modal dialog's handlers run inside its opener's handler).
#include <exception>

// A handler starts.
void dbBeginEvent();
// The handler ended; failed = it ended with an exception. Raises dbException
// when the store could not undo or keep what the handler wrote (after undoing
// the whole transaction when the undo failed).
void dbEndEvent(bool failed);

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
