#pragma once
// The three measurements of a printed page: millimetres, print pixels of
// 1/96 inch, and canvas units of 1/100 mm. Pages keep their items in canvas
// units; a caller converts to a whole number only where it asks to, and every
// such conversion is truncated toward zero.

enum class PrintUnit { Millimetres, Pixels, Units };

// Exact conversion (no truncation).
double convertMeasure(double value, PrintUnit from, PrintUnit to);
// Conversion truncated toward zero to a whole number.
int truncMeasure(double value, PrintUnit from, PrintUnit to);
// Truncation toward zero that forgives the binary noise of exact conversions
// (25.4 mm read back as 25.399999... still gives 25). Defined for every
// value: NaN gives 0, a value past an int's range the nearest end.
int truncTowardZero(double value);

inline double toUnits(double value, PrintUnit from) { return convertMeasure(value, from, PrintUnit::Units); }
inline double fromUnits(double units, PrintUnit to) { return convertMeasure(units, PrintUnit::Units, to); }
