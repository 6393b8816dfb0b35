// How the new-canvas pages read numbers out of their text fields. The fields' texts and
// the remembered settings are outside input: a text that is no number in the classic
// "C" form leaves the caller's value as it was.
#pragma once

#include <QString>

namespace new_canvas {

// The side limit of every new canvas, in pixels.
constexpr int kMaxSide = 20000;
constexpr int kMaxDpi = 2400;
// Lengths beyond this (in any unit) are no sizes a page could mean; they would only
// overflow the pixel conversions.
constexpr double kMaxLength = 1.0e6;

// A base-10 integer, sign allowed, nothing else.
bool ParseInt(const QString& text, int& value);
// A finite decimal number of at most kMaxLength in magnitude.
bool ParseLength(const QString& text, double& value);
// ParseLength, 0 when it fails.
double LengthOrZero(const QString& text);
// A resolution text as a page reads it: no number or below 1 gives 1, above kMaxDpi
// gives kMaxDpi.
int DpiOf(const QString& text);
inline int ClampSide(int px) { return px < 1 ? 1 : (px > kMaxSide ? kMaxSide : px); }
// A double pixel count rounded half away from zero, held within the int range.
int RoundPixels(double g);

} // namespace new_canvas
