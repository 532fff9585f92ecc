/*
 * Parses one number the way strtod does in the C locale. After white space and at most one sign,
 * plain decimal text goes to std::from_chars, and the sign is applied afterwards. Hexadecimal text
 * and numbers out of double's range are passed to strtod_l with a C locale created once. That path
 * works on a terminated copy, so it never reads past end.
 */
#include "motion/decimalfield.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <string>
#include <system_error>

#include <locale.h>

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The C locale, for the rare numbers from_chars leaves to strtod.
locale_t cLocale()
{
    // Created once on first use. If newlocale fails, c is null and the caller falls back to plain
    // strtod.
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// strtod in the C locale on a terminated copy of [p, end).
const char* readWithStrtod(const char* p, const char* end, double& value)
{
    const std::string copy(p, end);
    char* stop = nullptr;
    const locale_t c = cLocale();
    value = c != static_cast<locale_t>(nullptr) ? ::strtod_l(copy.c_str(), &stop, c) : std::strtod(copy.c_str(), &stop);
    // The stop offset in the copy is mapped back to the same offset in the caller's buffer.
    return p + (stop - copy.c_str());
}

bool startsHexadecimal(const char* p, const char* end)
{
    return end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
}

}  // namespace

const char* readDecimal(const char* p, const char* end, double& value)
{
    value = 0.0;
    const char* start = p;
    while (p < end && isSpace(*p)) ++p;
    const char* digits = p;
    bool negative = false;
    if (digits < end && (*digits == '+' || *digits == '-')) {
        negative = *digits == '-';
        ++digits;
    }
    // from_chars takes neither a '+' nor a second sign, and no hexadecimal.
    if (digits == end || *digits == '+' || *digits == '-') return start;
    if (startsHexadecimal(digits, end)) {
        const char* stop = readWithStrtod(p, end, value);
        return stop == p ? start : stop;
    }
    double magnitude = 0.0;
    const std::from_chars_result r = std::from_chars(digits, end, magnitude, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) return start;
    // Out of range, strtod reruns on [p, r.ptr), with the sign included, to get ±HUGE_VAL or the
    // underflow value. For example, "-1e999" gives -HUGE_VAL.
    if (r.ec == std::errc::result_out_of_range) return readWithStrtod(p, r.ptr, value);
    value = negative ? -magnitude : magnitude;
    return r.ptr;
}
