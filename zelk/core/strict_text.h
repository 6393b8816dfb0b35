// Strict readers of the text our files store (the document XML, the layer part
// elements, the vector-layer XML, brush and gradient files): whole-text numbers, and the depth
// check that keeps hostile XML from exhausting the parser's stack.
//
// Nothing here looks at the user's locale, so a document reads the same on every
// machine.
#pragma once

#include <charconv>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstddef>
#include <string>
#include <system_error>
#include <type_traits>

namespace zelk {

// The whole text [first, last) as one number of type V: an optional sign ('+' or
// '-', not both), no spaces, nothing after it; a floating value must also be finite.
// False, out unchanged, for anything else, the empty text and out-of-range values
// included.
template <class V>
bool QvoParseNumber(const char* first, const char* last, V& out)
{
    // from_chars takes '-' but not '+'.
    if (last - first >= 2 && *first == '+' && first[1] != '-' && first[1] != '+') ++first;
    V v{};
    const std::from_chars_result r = std::from_chars(first, last, v);
    if (first == last || r.ec != std::errc() || r.ptr != last) return false;
    if constexpr (std::is_floating_point<V>::value) {
        if (!std::isfinite(v)) return false;
    }
    out = v;
    return true;
}

template <class V>
bool QvoParseNumber(const std::string& text, V& out)
{
    return QvoParseNumber(text.data(), text.data() + text.size(), out);
}

// Whether no element of the first size bytes of text (or up to a NUL) nests deeper
// than limit, judged from the tags alone: comments, CDATA, declarations and quoted
// attribute values are skipped. Malformed text passes; the parser turns it down.
bool QvoNestingWithin(const char* text, size_t size, int limit);

// Counts of the start tags of an XML text, judged the same way.
struct NXmlShape {
    int depth = 0;
    int64_t elements = 0;
    int64_t attributes = 0;
};
struct NXmlLimits {
    int depth = INT_MAX;
    int64_t elements = INT64_MAX;
    int64_t attributesPerElement = INT64_MAX;
    int64_t attributes = INT64_MAX;
};
// Whether the text stays within every limit; the parser's time grows with the square
// of an element's attributes and its memory with the number of nodes, so these are
// checked before it sees the text. *shape (when given) gets the counts up to where
// the scan stopped.
bool QvoXmlWithin(const char* text, size_t size, const NXmlLimits& limits, NXmlShape* shape);

} // namespace zelk
