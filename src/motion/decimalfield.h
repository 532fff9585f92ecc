#ifndef ZARN_DECIMALFIELD_H
#define ZARN_DECIMALFIELD_H

// Reads the number at the start of [p, end) exactly as strtod does in the C
// locale: leading white space, an optional sign, then a decimal or
// hexadecimal number, or inf / nan. Unlike strtod it ignores the locale the
// application may have set (a decimal comma would silently cut "0.5" to 0)
// and never reads past `end`.
// Returns the end of the number, or p when no number starts there (value is
// then 0). A number beyond the range of double reads as +-HUGE_VAL, one too
// small to represent as 0 or a subnormal, as strtod gives them.
const char* readDecimal(const char* p, const char* end, double& value);

#endif  // ZARN_DECIMALFIELD_H
