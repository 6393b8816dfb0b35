/*
 * Parses trimmed field texts into numbers and turns computed pixel counts into ints without
 * overflow.
 */
#include "app/dialogs/document/new_canvas_number.h"

#include <climits>
#include <cmath>

namespace new_canvas {

bool ParseInt(const QString& text, int& value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok) return false;
    value = v;
    return true;
}

bool ParseLength(const QString& text, double& value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > kMaxLength) return false;
    value = v;
    return true;
}

double LengthOrZero(const QString& text)
{
    double v = 0;
    return ParseLength(text, v) ? v : 0.0;
}

int DpiOf(const QString& text)
{
    int v = 0;
    if (!ParseInt(text, v) || v < 1) return 1;
    return v > kMaxDpi ? kMaxDpi : v;
}

int RoundPixels(double g)
{
    // Infinities go to the matching end of the int range; NaN fails both comparisons and gives 0.
    if (!std::isfinite(g)) return g > 0 ? INT_MAX : (g < 0 ? INT_MIN : 0);
    // Floor works on the magnitude, so 2.5 gives 3 and -2.5 gives -3.
    const double r = g >= 0 ? std::floor(g + 0.5) : -std::floor(-g + 0.5);
    if (r >= double(INT_MAX)) return INT_MAX;
    if (r <= double(INT_MIN)) return INT_MIN;
    return int(r);
}

} // namespace new_canvas
