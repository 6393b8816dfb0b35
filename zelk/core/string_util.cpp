/*
 * Turns numbers, colours, text and times into strings and parses some of them back, keeping no
 * state between calls. Floating-point output goes through a stream fixed to the classic locale,
 * and the wide variants convert the finished narrow text or print integers directly. Dates and
 * clocks are built in layers: a conversion to local time fills a tm, the day and clock functions
 * join its fields, and FigureString pads each one. Parsing reports no errors: bad input ends in a
 * fallback, a partial value or opaque black.
 */
#include "zelk/core/string_util.h"

#include "zelk/core/nstring.h"

#include <QChar>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace zelk {

namespace {

// Streams carry their own locale; printf would follow the user's LC_NUMERIC.
std::ostringstream ClassicStream()
{
    std::ostringstream os;
    os.imbue(std::locale::classic());
    return os;
}

std::string Fixed(double x, int decimals)
{
    std::ostringstream os = ClassicStream();
    os << std::fixed << std::setprecision(decimals < 0 ? 0 : decimals) << x;
    return os.str();
}

// The integer part as a whole number, also outside the range of int.
std::string TruncatedInteger(double x)
{
    const double t = std::trunc(x);
    if (t == 0.0)
        return "0"; // also for -0.0001
    // The bound lies below 2^63, about 9.22e18, so the cast to long long cannot overflow. Larger
    // values, infinities and NaN are left to the stream.
    if (std::fabs(t) < 9.0e18)
        return std::to_string(static_cast<long long>(t));
    return Fixed(t, 0);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool LocalTime(long t, std::tm& out)
{
    // localtime_r fills the caller's tm instead of a buffer shared between threads. It returns
    // null when the year does not fit the tm's int field.
    const std::time_t tt = static_cast<std::time_t>(t);
    return localtime_r(&tt, &out) != nullptr;
}

std::tm LocalNow()
{
    std::tm tm{};
    // A failed conversion may leave fields half set, so they are zeroed again; callers get no sign
    // of the failure.
    if (!LocalTime(static_cast<long>(std::time(nullptr)), tm))
        tm = std::tm{};
    return tm;
}

std::string DayClock(const std::tm& tm)
{
    // tm counts years from 1900 and months from 0: tm_year 115 and tm_mon 2 become 2015 and 03.
    return DayStringSep(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, "-") + "T" +
           ClockStringSep(tm.tm_hour, tm.tm_min, tm.tm_sec, ":");
}

// "+HH:MM" / "-HH:MM" for an offset east of UTC in seconds.
std::string UtcOffset(long seconds)
{
    // The sign is taken off first so that the division and remainder work on a positive number.
    // Adding 30 rounds to the nearest minute: -12600 gives 210 minutes, hence "-03:30".
    const char sign = seconds < 0 ? '-' : '+';
    const long a = seconds < 0 ? -seconds : seconds;
    const long minutes = (a + 30) / 60;
    return std::string(1, sign) + FigureString(int(minutes / 60), 2) + ":" +
           FigureString(int(minutes % 60), 2);
}

} // namespace

// Numbers and booleans -------------------------------------------------------

std::string IntToString(int n) { return std::to_string(n); }

std::wstring IntToStringN(int n) { return std::to_wstring(n); }

std::string DoubleToString(double x)
{
    std::ostringstream os = ClassicStream();
    os << x;
    return os.str();
}

std::string DoubleToString(double x, int n)
{
    if (n > kMaxDecimals)
        n = kMaxDecimals;
    // The threshold is 0.1 to the power n + 1, so 0.001 for n = 2. A fraction below it is cut off,
    // not rounded. A negative n leaves the threshold at 1, so every finite value loses its
    // fraction.
    double threshold = 1.0;
    for (int i = 0; i < n + 1; ++i)
        threshold *= 0.1;
    if (std::fabs(x - std::trunc(x)) < threshold)
        return TruncatedInteger(x);

    // Looks for the fewest decimals that hold x completely. For 2.25 and n = 3, 22.5 still has a
    // fraction but 225 has none, so two decimals are written. If nothing below n fits, all n are
    // written with their trailing zeros. NaN and infinity fail each comparison and also end there.
    double scale = 1.0;
    for (int i = 1; i < n; ++i) {
        scale *= 10.0;
        const double p = x * scale;
        if (p - std::trunc(p) == 0.0)
            return Fixed(x, i);
    }
    return Fixed(x, n);
}

std::wstring DoubleToStringN(double x, int n) { return utf8_to_nstring(DoubleToString(x, n)); }

std::wstring DoubleToStringN(double x)
{
    std::ostringstream os = ClassicStream();
    os << std::setprecision(17) << x;
    return utf8_to_nstring(os.str());
}

std::string BoolToString(bool b) { return b ? "true" : "false"; }

bool ToBool(const std::string& s) { return s == "true"; }

bool ToBool(const std::string& s, bool fallback)
{
    if (s == "true")
        return true;
    if (s == "false")
        return false;
    return fallback;
}

// Hexadecimal and colours ----------------------------------------------------

std::string IntToHexStr(unsigned char v)
{
    static const char digits[] = "0123456789abcdef";
    return std::string{digits[v >> 4], digits[v & 15]};
}

std::string IntToHexStr(const void* data, int size)
{
    std::string s;
    if (!data || size <= 0)
        return s;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // Widened before doubling, because twice a large int size would overflow int.
    s.reserve(size_t(size) * 2);
    for (int i = 0; i < size; ++i)
        s += IntToHexStr(p[i]);
    return s;
}

std::string NumToHexStr(unsigned value, int width)
{
    static const char digits[] = "0123456789ABCDEF";
    if (width > 32)
        width = 32;
    std::string s;
    // The loop body runs before the test so that 0 still yields one digit. Digits come out lowest
    // first, hence the insertion at the front: 10 with width 2 gives "A", then "0A".
    do {
        s.insert(s.begin(), digits[value & 15]);
        value >>= 4;
    } while (value != 0);
    // The signed comparison also covers a zero or negative width, which adds no padding.
    if (int(s.size()) < width)
        s.insert(0, size_t(width) - s.size(), '0');
    return s;
}

bool IsHexStr(const std::string& s)
{
    for (char c : s)
        if (HexDigit(c) < 0)
            return false;
    return true;
}

unsigned HexStrToNum(const std::string& s)
{
    unsigned v = 0;
    for (char c : s) {
        const int d = HexDigit(c);
        if (d < 0)
            break;
        // Unsigned arithmetic wraps, so of more than eight digits only the last eight count:
        // "123456789" gives 0x23456789.
        v = v * 16u + unsigned(d);
    }
    return v;
}

std::string ColorToCode(TBpp32 c)
{
    return "#" + NumToHexStr(c.r, 2) + NumToHexStr(c.g, 2) + NumToHexStr(c.b, 2);
}

TBpp32 CodeToColor(const std::string& code)
{
    std::string hex;
    if (code.size() == 7)
        hex = code.substr(1);
    else if (code.size() == 6)
        hex = code;
    // The empty test is needed because IsHexStr accepts an empty string, which here means the
    // length was wrong. "#FF8000" passes and becomes 0xFFFF8000, with alpha always set to full.
    if (hex.empty() || !IsHexStr(hex))
        return MakeBpp32(0xFF000000u);
    return MakeBpp32(0xFF000000u | (HexStrToNum(hex) & 0xFFFFFFu));
}

// Text -----------------------------------------------------------------------

void ToLower(std::wstring& s)
{
    // QChar leaves values that are not code points as they are.
    for (wchar_t& c : s)
        c = wchar_t(QChar::toLower(uint(c)));
}

// One character replaces one character, so the length never changes; a letter whose capital form
// needs two, such as the German sharp s, stays as it is.
void ToHigher(std::wstring& s)
{
    for (wchar_t& c : s)
        c = wchar_t(QChar::toUpper(uint(c)));
}

std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> fields;
    if (separator.empty()) {
        if (!text.empty())
            fields.push_back(text);
        return fields;
    }
    // Each search resumes behind the last separator, so matches never overlap. Leading and doubled
    // separators do give empty fields: ",a,,b" yields "", "a", "" and "b".
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos)
            break;
        fields.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    // After a separator at the very end, start equals the size and nothing is added: "a,b," gives
    // two fields.
    if (start < text.size())
        fields.push_back(text.substr(start));
    return fields;
}

// Each test adds one zero when n is too small for that column. With n = 7 and digits = 4 all three
// apply, giving "0007"; a number already wide enough is never shortened.
std::string FigureString(int n, int digits)
{
    std::string s;
    if (n <= 999 && digits >= 4)
        s += '0';
    if (n <= 99 && digits >= 3)
        s += '0';
    if (n <= 9 && digits >= 2)
        s += '0';
    return s + IntToString(n);
}

// Dates and clocks -----------------------------------------------------------

std::string DayString(int y, int m, int d)
{
    return FigureString(y, 4) + FigureString(m, 2) + FigureString(d, 2);
}

std::string DayStringSep(int y, int m, int d, const std::string& sep)
{
    return FigureString(y, 4) + sep + FigureString(m, 2) + sep + FigureString(d, 2);
}

std::string ClockString(int h, int m) { return FigureString(h, 2) + FigureString(m, 2); }

std::string ClockStringSep(int h, int m) { return FigureString(h, 2) + ":" + FigureString(m, 2); }

std::string ClockString(int h, int m, int s)
{
    return FigureString(h, 2) + FigureString(m, 2) + FigureString(s, 2);
}

std::string ClockStringSep(int h, int m, int s, const std::string& sep)
{
    return FigureString(h, 2) + sep + FigureString(m, 2) + sep + FigureString(s, 2);
}

std::string DayClockString(long t)
{
    std::tm tm{};
    if (!LocalTime(t, tm))
        return std::string();
    return DayClock(tm);
}

// Each of these Local functions reads the clock anew, so a date and a time from two calls can fall
// on different sides of midnight. ISO8601 takes both from one reading.
std::string LocalDayString()
{
    const std::tm tm = LocalNow();
    return DayString(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::string LocalDayStringSep(const std::string& sep)
{
    const std::tm tm = LocalNow();
    return DayStringSep(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, sep);
}

std::string LocalClockString2()
{
    const std::tm tm = LocalNow();
    return ClockString(tm.tm_hour, tm.tm_min);
}

std::string LocalClockString2Sep()
{
    const std::tm tm = LocalNow();
    return ClockStringSep(tm.tm_hour, tm.tm_min);
}

std::string LocalClockString3()
{
    const std::tm tm = LocalNow();
    return ClockString(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::string LocalClockString3Sep(const std::string& sep)
{
    const std::tm tm = LocalNow();
    return ClockStringSep(tm.tm_hour, tm.tm_min, tm.tm_sec, sep);
}

// One reading of the clock, so the date and the time belong to the same moment.
std::string ISO8601() { return ISO8601(static_cast<long>(std::time(nullptr))); }

std::string ISO8601(long t)
{
    std::tm tm{};
    if (!LocalTime(t, tm))
        return std::string();
    // tm_gmtoff is filled by localtime_r with the seconds east of UTC valid at t, so a summer date
    // gets the summer offset even when asked in winter.
    return DayClock(tm) + UtcOffset(tm.tm_gmtoff);
}

} // namespace zelk
