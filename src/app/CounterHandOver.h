#pragma once
// The lending and return counters hand over to each other: a counter closed
// with its hand-over command (modal result OK) opens the other one, a new
// counter each time, until one is closed any other way. A loop, so a long day
// of hand-overs never deepens the stack.
#include <functional>

enum class CounterKind { Lend, Return };

// Shows one counter modally with its cash-only box ticked as isCash; returns
// the counter's modal result and leaves the box's final state in isCash.
using ShowCounter = std::function<int(CounterKind kind, bool& isCash)>;

// Runs the counters from `first` on. Each opens with the remembered cash-only
// tick; only the lending counter hands its tick back.
void runCounters(CounterKind first, bool& cashOnly, const ShowCounter& show);
