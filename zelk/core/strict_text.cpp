/*
 * Scans XML text in one forward pass, tag by tag and without building a tree, and stops at the
 * first start tag that takes a count over its limit. The nesting check is the same scan with only
 * the depth limited.
 */
#include "zelk/core/strict_text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace zelk {

bool QvoXmlWithin(const char* text, size_t size, const NXmlLimits& limits, NXmlShape* shape)
{
    NXmlShape counted;
    NXmlShape& c = shape ? *shape : counted;
    c = NXmlShape();
    if (!text) return true;
    const std::string_view t(text, strnlen(text, size));
    const size_t n = t.size();
    int depth = 0;
    size_t i = 0;
    auto skipPast = [&](std::string_view end, size_t from) {
        const size_t k = t.find(end, from);
        i = k == std::string_view::npos ? n : k + end.size();
    };
    while ((i = t.find('<', i)) != std::string_view::npos && i + 1 < n) {
        const char next = t[i + 1];
        if (t.compare(i, 4, "<!--") == 0) skipPast("-->", i + 4);
        else if (t.compare(i, 9, "<![CDATA[") == 0) skipPast("]]>", i + 9);
        else if (next == '?' || next == '!') skipPast(">", i + 2);
        else if (next == '/') {
            --depth;
            skipPast(">", i + 2);
        } else {
            size_t j = i + 1;
            char quote = 0;
            int64_t attributes = 0;
            for (; j < n; ++j) {
                const char ch = t[j];
                // Inside quotes only the matching quote matters, so a > or = within a value
                // neither ends the tag nor counts as an attribute.
                if (quote) quote = ch == quote ? 0 : quote;
                else if (ch == '"' || ch == '\'') quote = ch;
                else if (ch == '=') ++attributes;
                else if (ch == '>') break;
            }
            if (j >= n) return true;
            c.elements += 1;
            c.attributes += attributes;
            // A self-closing tag adds no level: <a><b/></a> has a depth of 1, while <a><b></b></a>
            // has 2.
            c.depth = std::max(c.depth, t[j - 1] != '/' ? depth + 1 : depth);
            if (t[j - 1] != '/') ++depth;
            if (c.depth > limits.depth || c.elements > limits.elements ||
                attributes > limits.attributesPerElement || c.attributes > limits.attributes)
                return false;
            i = j + 1;
        }
    }
    return true;
}

bool QvoNestingWithin(const char* text, size_t size, int limit)
{
    NXmlLimits limits;
    // The other limits keep their maximum defaults, so depth alone decides.
    limits.depth = limit;
    return QvoXmlWithin(text, size, limits, nullptr);
}

} // namespace zelk
