#pragma once
// The warning beep and the busy cursor.

// The warning beep (the counters beep before a refused barcode or number).
void beep();
// Beeps so far in this process; tests compare it before and after.
int beepCount();

// Shows the busy cursor for its lifetime; nests.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // True while any BusyCursor lives.
    static bool active();
};
