// The SVG path-data reader of CBezierPath. Path data arrives from brush and
// document files, so the grammar is followed strictly: a fault ends the reading
// with false rather than guessing, and every number is checked before use.
#include "zelk/core/bezier_path.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace zelk {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The whole token as a finite double. from_chars never looks at the locale, so
// "1.5" reads the same under every user setting.
bool ToNumber(const std::string& token, double& value)
{
    const char* first = token.data();
    const char* last = first + token.size();
    const std::from_chars_result r = std::from_chars(first, last, value);
    return r.ec == std::errc() && r.ptr == last && std::isfinite(value);
}

bool Acceptable(double v)
{
    return std::isfinite(v) && std::fabs(v) <= CBezierPath::MAX_SVG_COORDINATE;
}

} // namespace

void CBezierPath::SVG_Parse(const std::string& text, std::vector<std::string>& tokens)
{
    tokens.clear();
    const char* s = text.c_str();
    const size_t n = std::strlen(s); // the text ends at its first zero byte
    size_t i = 0;
    while (i < n) {
        const char c = s[i];
        if (IsAlphabet(c)) {
            tokens.emplace_back(1, c);
            ++i;
            continue;
        }
        if (!IsNumber(c, true)) {
            ++i; // blanks, commas, '+' and anything else only separate
            continue;
        }
        const size_t start = i;
        if (c == '-') ++i;
        bool digits = false;
        while (i < n && IsDigit(s[i])) { ++i; digits = true; }
        if (i < n && s[i] == '.') {
            ++i;
            while (i < n && IsDigit(s[i])) { ++i; digits = true; }
        }
        // An exponent only when digits follow; else the 'e' is a letter of its own.
        if (digits && i < n && (s[i] == 'e' || s[i] == 'E')) {
            size_t j = i + 1;
            if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
            if (j < n && IsDigit(s[j])) {
                i = j;
                while (i < n && IsDigit(s[i])) ++i;
            }
        }
        tokens.emplace_back(s + start, i - start);
    }
}

CBezierPath::TSVGCommand CBezierPath::SVG_Command(const std::string& token, bool& relative)
{
    relative = false;
    if (token.size() != 1) return SVG_NONE;
    static const char kUpper[] = "MLHVCSQTZ";
    static const char kLower[] = "mlhvcsqtz";
    for (int k = 0; k < 9; ++k) {
        if (token[0] == kUpper[k]) return TSVGCommand(k + 1);
        if (token[0] == kLower[k]) {
            relative = k + 1 != SVG_CLOSE;
            return TSVGCommand(k + 1);
        }
    }
    return SVG_NONE;
}

int CBezierPath::SVG_GroupSize(TSVGCommand cmd)
{
    static const int kSizes[] = {0, 2, 2, 1, 1, 6, 4, 4, 2, 0};
    return cmd >= SVG_NONE && cmd <= SVG_CLOSE ? kSizes[cmd] : 0;
}

bool CBezierPath::SVG_CheckNum(TSVGCommand cmd, bool relative, std::vector<double>& numbers)
{
    const int size = SVG_GroupSize(cmd);
    if (size == 0 || numbers.size() < size_t(size)) return false;

    double g[6] = {};
    for (int k = 0; k < size; ++k) g[k] = numbers[size_t(k)];
    if (relative) {
        if (cmd == SVG_HLINE) {
            g[0] += m_cx;
        } else if (cmd == SVG_VLINE) {
            g[0] += m_cy;
        } else {
            for (int k = 0; k < size; k += 2) {
                g[k] += m_cx;
                g[k + 1] += m_cy;
            }
        }
    }
    for (int k = 0; k < size; ++k)
        if (!Acceptable(g[k])) return false;
    if (cmd != SVG_MOVE && Num() >= MAX_SVG_SEGMENTS) return false;

    switch (cmd) {
    case SVG_MOVE: SVG_M(g[0], g[1]); break;
    case SVG_LINE: SVG_L(g[0], g[1]); break;
    case SVG_HLINE: SVG_H(g[0]); break;
    case SVG_VLINE: SVG_V(g[0]); break;
    case SVG_CUBIC: SVG_C(g[0], g[1], g[2], g[3], g[4], g[5]); break;
    case SVG_SMOOTH_CUBIC: SVG_S(g[0], g[1], g[2], g[3]); break;
    case SVG_QUAD: SVG_Q(g[0], g[1], g[2], g[3]); break;
    case SVG_SMOOTH_QUAD: SVG_T(g[0], g[1]); break;
    default: break;
    }
    numbers.clear();
    return true;
}

bool CBezierPath::SVG_Path(const std::string& text)
{
    Clear();
    if (text.size() > MAX_SVG_TEXT) return false;
    std::vector<std::string> tokens;
    SVG_Parse(text, tokens);
    if (tokens.empty()) return false;

    TSVGCommand cmd = SVG_NONE;
    bool relative = false;
    bool hadGroup = false; // the command in force has built at least one group
    std::vector<double> numbers;
    numbers.reserve(6);

    for (const std::string& token : tokens) {
        if (IsAlphabet(token[0])) {
            // A letter may not cut a group short, nor follow a command that got none.
            if (!numbers.empty()) return false;
            if (SVG_GroupSize(cmd) > 0 && !hadGroup) return false;
            cmd = SVG_Command(token, relative);
            if (cmd == SVG_NONE) return false;
            hadGroup = false;
            if (cmd == SVG_CLOSE) {
                if (Num() >= MAX_SVG_SEGMENTS) return false;
                SVG_Z();
            }
            continue;
        }
        // Numbers need a command that takes them: none before the first letter or after Z.
        if (SVG_GroupSize(cmd) == 0) return false;
        double value = 0.0;
        if (!ToNumber(token, value)) return false;
        numbers.push_back(value);
        if (SVG_CheckNum(cmd, relative, numbers)) {
            hadGroup = true;
            // Further pairs after a move-to are line-tos of the same kind.
            if (cmd == SVG_MOVE) cmd = SVG_LINE;
        } else if (numbers.size() >= size_t(SVG_GroupSize(cmd))) {
            return false; // the group was refused
        }
    }
    if (!numbers.empty()) return false;
    return SVG_GroupSize(cmd) == 0 || hadGroup;
}

} // namespace zelk
