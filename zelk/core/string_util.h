// Numbers, booleans, colours and times as text, and back. Documents, brushes and
// settings are written with these, so every number is written in the classic "C"
// locale whatever the user's locale is. Functions whose names end in N return the
// native wide string.
#pragma once

#include "zelk/core/pixel.h"

#include <string>
#include <vector>

namespace zelk {

// Numbers and booleans -------------------------------------------------------

std::string IntToString(int n);
std::wstring IntToStringN(int n);
// Six significant digits, the shorter of fixed and exponent notation (%g).
std::string DoubleToString(double x);
// At most n decimals, fewer when they suffice: with n = 2, 2.0004 gives "2",
// 2.5 gives "2.5", 2.004 gives "2.00". n is limited to kMaxDecimals.
std::string DoubleToString(double x, int n);
std::wstring DoubleToStringN(double x, int n);
// All 17 significant digits, enough to read the same double back.
std::wstring DoubleToStringN(double x);
constexpr int kMaxDecimals = 64;

std::string BoolToString(bool b);
// True exactly for "true" (case-sensitive).
bool ToBool(const std::string& s);
// "true" or "false", else the fallback.
bool ToBool(const std::string& s, bool fallback);

// Hexadecimal and colours ----------------------------------------------------

// Two lower-case digits.
std::string IntToHexStr(unsigned char v);
// Two lower-case digits per byte, in order.
std::string IntToHexStr(const void* data, int size);
// Upper-case, zero-padded on the left to width digits (at most 32); never cut.
std::string NumToHexStr(unsigned value, int width);
// True when every character is a hex digit; true for "".
bool IsHexStr(const std::string& s);
// Value of the leading hex digits in 32-bit arithmetic; stops at a non-hex character.
unsigned HexStrToNum(const std::string& s);
// "#RRGGBB", upper case; alpha is dropped.
std::string ColorToCode(TBpp32 c);
// "#RRGGBB" (any first character) or "RRGGBB"; anything else gives opaque black.
TBpp32 CodeToColor(const std::string& code);

// Text -----------------------------------------------------------------------

// Simple (one-to-one) Unicode case mapping of every code point, independent of locale.
void ToLower(std::wstring& s);
void ToHigher(std::wstring& s);
// Fields between occurrences of separator; a separator at the very end adds no
// empty field, "" gives none. An empty separator does not split.
std::vector<std::string> Split(const std::string& text, const std::string& separator);
// n with leading zeros up to digits (counted up to 4).
std::string FigureString(int n, int digits);

// Dates and clocks -----------------------------------------------------------

std::string DayString(int y, int m, int d);
std::string DayStringSep(int y, int m, int d, const std::string& sep);
std::string ClockString(int h, int m);
std::string ClockStringSep(int h, int m);
std::string ClockString(int h, int m, int s);
std::string ClockStringSep(int h, int m, int s, const std::string& sep);
// Local time of t as 2015-03-07T09:05:02; "" when t cannot be represented.
std::string DayClockString(long t);

std::string LocalDayString();
std::string LocalDayStringSep(const std::string& sep);
std::string LocalClockString2();
std::string LocalClockString2Sep();
std::string LocalClockString3();
std::string LocalClockString3Sep(const std::string& sep);

// Local date and time with the offset from UTC in force at that moment:
// 2015-03-07T09:05:02+01:00. "" when t cannot be represented.
std::string ISO8601();
std::string ISO8601(long t);

} // namespace zelk
