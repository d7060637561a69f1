#pragma once
// The form layer brackets every event handler with these. The first write a
// handler makes takes a savepoint; when the handler ends with an exception,
// what it wrote is undone, while what earlier handlers wrote stays pending.
// Handlers nest (a modal dialog's handlers run inside its opener's handler).

// A handler starts.
void dbBeginEvent();
// The handler ended; failed = it ended with an exception.
void dbEndEvent(bool failed);

// RAII form: ends as failed unless succeeded() was called.
class dbEventScope {
public:
    dbEventScope() { dbBeginEvent(); }
    ~dbEventScope() { dbEndEvent(!ok_); }
    void succeeded() { ok_ = true; }
    dbEventScope(const dbEventScope&) = delete;
    dbEventScope& operator=(const dbEventScope&) = delete;

private:
    bool ok_ = false;
};
