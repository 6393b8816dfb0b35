// Rectangle comparisons for tests, printing both sides on failure.
#pragma once

#include "zelk/core/rect.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace rect_expect {

inline std::string Str(const zelk::NRECT& r)
{
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
    return s.str();
}

inline std::string Str(const std::vector<zelk::NRECT>& v)
{
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i)
        s += (i ? " " : "") + Str(v[i]);
    return s + "]";
}

// Position counts as well as size, so (5, 5, 0, 0) and (0, 0, 0, 0) differ although both are
// empty.
inline bool Equal(const zelk::NRECT& a, const zelk::NRECT& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Returning an AssertionResult instead of a bool lets EXPECT_TRUE print both rectangles, and a
// caller can still stream its own text after it.
inline testing::AssertionResult SameRect(const zelk::NRECT& got, const zelk::NRECT& want)
{
    if (Equal(got, want))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << Str(got) << ", want " << Str(want);
}

inline testing::AssertionResult SameRects(const std::vector<zelk::NRECT>& got,
                                          const std::vector<zelk::NRECT>& want)
{
    bool same = got.size() == want.size();
    // Order matters here. Testing same before each step keeps want[i] within range when got is
    // longer, and ends the loop at the first difference.
    for (size_t i = 0; same && i < got.size(); ++i)
        same = Equal(got[i], want[i]);
    if (same)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << Str(got) << ", want " << Str(want);
}

} // namespace rect_expect
