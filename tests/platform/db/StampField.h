#pragma once
// A value stored like a date: its stamp in a real column, through field traits.
#include "platform/db/Types.h"

struct Stamp {
    double stamp = -1.0;
};

template <>
struct dbFieldTraits<Stamp> {
    static constexpr dbFieldKind kind = dbFieldKind::Date;
    static double toReal(const Stamp& s) { return s.stamp; }
    static void fromReal(Stamp& s, double v) { s.stamp = v; }
};
