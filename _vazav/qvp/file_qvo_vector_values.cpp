/*
 * Turns numbers, colours and point lists into attribute text and back, with no state kept between
 * calls. On the way out, both point list overloads go through JoinPoints, which has AppendCoords
 * write each coordinate with AppendVectorDecimal. On the way in, SplitPoints pulls items one by
 * one through NextNumber and NextItem, while the single-attribute readers fetch the text and hand
 * it to VectorParse. VectorPointCount steps with the same NextItem as the parsers, so a change to
 * how items are separated reaches both.
 */
#include "_vazav/qvp/file_qvo_vector_values.h"

#include "zelk/core/strict_text.h"

#include "zelk/core/libzelk.h"
#include "zelk/core/string_util.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace zelk {

namespace {

// Room for any double in fixed notation with three decimals.
constexpr int NUMBER_CHARS = 340;

void AppendFixed(std::string& out, double v, int decimals)
{
    char buf[NUMBER_CHARS];
    const std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    // to_chars writes no closing NUL, so the end of the text is r.ptr; a number that did not fit
    // the buffer becomes "0".
    if (r.ec == std::errc()) out.append(buf, r.ptr);
    else out += '0';
}

// The integer form of a whole number; -0 gives "0".
void AppendWhole(std::string& out, double t)
{
    // Minus zero compares equal to 0.0, so it ends here and never gets a sign.
    if (t == 0.0) {
        out += '0';
        return;
    }
    // The bound lies below the largest long long (about 9.22e18), which keeps the cast defined; 24
    // characters hold a sign and 19 digits. Larger values are printed from the double itself.
    if (std::fabs(t) < 9.0e18) {
        char buf[24];
        const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, (long long)t);
        out.append(buf, r.ptr);
        return;
    }
    AppendFixed(out, t, 0);
}

bool Whole(double v) { return v == std::trunc(v); }

// The empty text reads as 0.
bool ParseRange(const char* first, const char* last, double& out)
{
    if (first == last) {
        out = 0.0;
        return true;
    }
    return QvoParseNumber(first, last, out);
}

// The next item of a comma-separated list, empty items skipped; false at the end.
bool NextItem(const char*& p, const char* end, const char*& first, const char*& last)
{
    while (p < end && *p == ',') ++p;
    if (p == end) return false;
    first = p;
    while (p < end && *p != ',') ++p;
    last = p;
    return true;
}

// An item that does not parse still counts as taken and yields 0, so the numbers after it keep
// their places; only the end of the list clears more.
double NextNumber(const char*& p, const char* end, bool& more)
{
    const char *first = nullptr, *last = nullptr;
    more = NextItem(p, end, first, last);
    double v = 0.0;
    if (more) ParseRange(first, last, v);
    return v;
}

void AppendCoords(std::string& out, const CVector2<double>& p)
{
    AppendVectorDecimal(out, p.x);
    out += ',';
    AppendVectorDecimal(out, p.y);
}

void AppendCoords(std::string& out, const CVectorStrokePoint& p)
{
    AppendVectorDecimal(out, p.x);
    out += ',';
    AppendVectorDecimal(out, p.y);
    out += ',';
    AppendVectorDecimal(out, p.value);
}

// One string for the whole list, sized once from a typical text length per point.
template <class P>
std::string JoinPoints(const std::vector<P>& points, size_t charsPerPoint)
{
    std::string out;
    out.reserve(points.size() * charsPerPoint);
    for (const P& p : points) {
        // Each point adds at least one character, so out is empty only before the first one.
        if (!out.empty()) out += ',';
        AppendCoords(out, p);
    }
    return out;
}

// The order of v must match the order in which AppendCoords writes the fields.
void FromCoords(const double* v, CVector2<double>& p) { p = CVector2<double>(v[0], v[1]); }
void FromCoords(const double* v, CVectorStrokePoint& p) { p = {v[0], v[1], v[2]}; }

// Skipped empty items do not hold a place: with N = 2, "1,,2,3" gives the point (1,2), and the
// lone 3 is dropped at the early return.
template <class P, int N>
std::vector<P> SplitPoints(const std::string& text)
{
    std::vector<P> points;
    const char* p = text.data();
    const char* end = p + text.size();
    while (points.size() < size_t(VECTOR_MAX_POINTS)) {
        double v[N];
        for (int k = 0; k < N; ++k) {
            bool more = false;
            v[k] = NextNumber(p, end, more);
            if (!more) return points;
        }
        P point;
        FromCoords(v, point);
        points.push_back(point);
    }
    return points;
}

} // namespace

// ---- writing ----

void AppendVectorDecimal(std::string& out, double v)
{
    if (!std::isfinite(v)) {
        out += '0';
        return;
    }
    const double t = std::trunc(v);
    // The first form that fits wins: 3.00005 is within 0.0001 of 3 and gives "3", 2.5 gives "2.5",
    // 0.25 fails at one decimal and gives "0.25", and 1.2346 is rounded to "1.235".
    if (v == t || std::fabs(v - t) < 0.0001) AppendWhole(out, t);
    else if (Whole(v * 10)) AppendFixed(out, v, 1);
    else if (Whole(v * 100)) AppendFixed(out, v, 2);
    else AppendFixed(out, v, 3);
}

std::string VectorExact(double v)
{
    if (!std::isfinite(v)) return "0";
    // The shortest form of a double takes at most 24 characters, so the result needs no check.
    char buf[32];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string VectorColor(TBpp32 c) { return NumToHexStr(c.argb & 0xFFFFFFu, 6); }

std::string VectorPointList(const CVazavVector::TPoints& points) { return JoinPoints(points, 12); }

std::string VectorPointList(const CVazavVector::TStrokePoints& points)
{
    return JoinPoints(points, 18);
}

// ---- reading ----

bool VectorParse(const std::string& text, double& out)
{
    return ParseRange(text.data(), text.data() + text.size(), out);
}

bool VectorParse(const std::string& text, int& out)
{
    if (text.empty()) {
        out = 0;
        return true;
    }
    return QvoParseNumber(text, out);
}

bool HasVectorAttribute(TiXmlElement* e, const char* name) { return e && e->Attribute(name) != nullptr; }

bool ReadVectorNumber(TiXmlElement* e, const char* name, double& out)
{
    return VectorParse(Attribute(e, name), out);
}

bool ReadVectorNumber(TiXmlElement* e, const char* name, int& out)
{
    return VectorParse(Attribute(e, name), out);
}

// A present but empty attribute still sets out to 0; text that is not a number leaves it alone, as
// the result is ignored.
void ReadVectorNumberIfPresent(TiXmlElement* e, const char* name, double& out)
{
    if (HasVectorAttribute(e, name)) ReadVectorNumber(e, name, out);
}

void ReadVectorNumberIfPresent(TiXmlElement* e, const char* name, int& out)
{
    if (HasVectorAttribute(e, name)) ReadVectorNumber(e, name, out);
}

// The match is exact: a present "True" or "1" sets out to false.
void ReadVectorBoolIfPresent(TiXmlElement* e, const char* name, bool& out)
{
    if (HasVectorAttribute(e, name)) out = Attribute(e, name) == "true";
}

TBpp32 ReadVectorColor(TiXmlElement* e, const char* name)
{
    const std::string text = Attribute(e, name);
    unsigned v = 0;
    // Eight digits fill 32 bits, so the length is checked before converting. "80FF0000" loses its
    // 80 to the mask and comes back as opaque red.
    if (!text.empty() && text.size() <= 8 && IsHexStr(text)) v = HexStrToNum(text);
    return MakeBpp32(0xFF000000u | (v & 0xFFFFFFu));
}

CVazavVector::TPoints ParseVectorPoints(const std::string& text)
{
    return SplitPoints<CVector2<double>, 2>(text);
}

CVazavVector::TStrokePoints ParseVectorStrokePoints(const std::string& text)
{
    return SplitPoints<CVectorStrokePoint, 3>(text);
}

int VectorPointCount(const std::string& text, int perPoint)
{
    const char* p = text.data();
    const char* end = p + text.size();
    const char *first = nullptr, *last = nullptr;
    // Capping the items at whole points gives the parsers' limit; the division then drops an
    // incomplete last point, so 7 items at 3 per point count as 2. The max keeps a perPoint of 0
    // from dividing by zero.
    const int64_t most = int64_t(VECTOR_MAX_POINTS) * std::max(perPoint, 1);
    int64_t items = 0;
    while (items < most && NextItem(p, end, first, last)) ++items;
    return int(items / std::max(perPoint, 1));
}

} // namespace zelk
