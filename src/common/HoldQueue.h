#pragma once
// The hold queue of an issue: the holds of one SubItem stand at positions
// 1..n without gaps, 1 being the member served first. Every writer of holds
// (catalogue, member screen, counters, holds screen) goes through these,
// so the queue never gets gaps or twins. None commits.
#include "data/Records.h"

// A new hold at the end of the queue (highest position + 1, 1 for
// the first), dated today at 00:00, or the date of the hold ahead of it when
// that is later; inserted into the open transaction.
dbReference<Hold> appendHold(dbReference<Member> member, dbReference<SubItem> subItem);

// Removes the hold and moves every later hold of its issue up by one.
// Nothing happens for a null reference or a hold that is gone.
void removeHold(dbReference<Hold> hold);

// Which way a hold moves in its queue: towards the head (position - 1, served
// sooner) or towards the end (position + 1).
enum class HoldMove { TowardsHead, TowardsEnd };

// Exchanges the hold's stored position with the hold standing next to it in
// that direction. False, with nothing written, when the hold is gone or
// already stands at that end of its queue.
bool moveHold(dbReference<Hold> hold, HoldMove direction);
