#include "platform/db/EventGuard.h"

#include "platform/db/EventHooks.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<dbEventParticipant*>& participants() {
    static std::vector<dbEventParticipant*> list;
    return list;
}
int depth = 0;
}  // namespace

void dbRegisterEventParticipant(dbEventParticipant* p) { participants().push_back(p); }

void dbUnregisterEventParticipant(dbEventParticipant* p) {
    auto& list = participants();
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

int dbEventDepth() { return depth; }

void dbBeginEvent() {
    ++depth;
    for (auto* p : participants()) p->eventBegun(depth);
}

void dbEndEvent(bool failed) {
    if (depth == 0) return;
    for (auto* p : participants()) p->eventEnded(depth, failed);
    --depth;
}
