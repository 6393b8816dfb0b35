/*
 * Builds a flat list of pattern and format pairs once, in the constructor, and runs the whole list
 * over each line the document hands to highlightBlock. The word lists are turned into one rule per
 * word by addRules, while strings and comments get one pattern each. The order in which rules are
 * appended is the only priority there is, so the order of calls in the constructor decides which
 * colour wins where two rules match the same text.
 */
#include "app/dialogs/brush/highlighter_bs.h"

#include "zelk/core/vazav.h"

QStringList HighlighterBS::BsNames()
{
    // The order within this list does not matter: the names are matched as whole words and all get
    // the same format. A name missing here is simply left uncoloured by this group.
    QStringList names{"main",
                      "last",
                      "bs_setmode",
                      "bs_setguide",
                      "bs_setinterval",
                      "bs_preview",
                      "bs_lang",
                      "bs_width",
                      "bs_width_max",
                      "bs_width_min",
                      "bs_distance",
                      "bs_atan",
                      "bs_rotate",
                      "bs_ms",
                      "bs_count",
                      "bs_base",
                      "bs_srand",
                      "bs_rand",
                      "bs_grand",
                      "bs_canvas_width",
                      "bs_canvas_height",
                      "bs_canvas_dpi",
                      "bs_canvas_angle",
                      "bs_fore",
                      "bs_bg",
                      "bs_forebg",
                      "bs_opaque",
                      "bs_opacity",
                      "bs_dir",
                      "bs_normal",
                      "bs_pixel_get",
                      "bs_pixel_get_alpha",
                      "bs_pixel_get_layer",
                      "bs_pixel_set",
                      "bs_polygon",
                      "bs_polygon_move",
                      "bs_polygon_move_center",
                      "bs_polygon_rotate",
                      "bs_polygon_mul",
                      "bs_polygon_clear",
                      "bs_polygon_region",
                      "bs_bezier_begin",
                      "bs_bezier_c",
                      "bs_bezier_v",
                      "bs_bezier_y",
                      "bs_bezier_l",
                      "bs_bezier_m",
                      "bs_bezier_move",
                      "bs_bezier_move_center",
                      "bs_bezier_rotate",
                      "bs_bezier_mul",
                      "bs_bezier_clear",
                      "bs_bezier_region",
                      "bs_fill",
                      "bs_rect",
                      "bs_ellipse",
                      "default_name",
                      "default_size",
                      "use_base",
                      "bs_reset",
                      "bs_debug_log",
                      "bs_left",
                      "bs_top",
                      "bs_stroke_length",
                      "bs_img32_resize",
                      "bs_img32_width",
                      "bs_img32_height",
                      "bs_img32_copy",
                      "bs_img32_crop",
                      "bs_img32_clear",
                      "bs_img32_fill_copy",
                      "bs_img32_fill_normal",
                      "bs_img32_fill_rect_copy",
                      "bs_img32_fill_rect_normal",
                      "bs_img32_pixel_set_copy",
                      "bs_img32_pixel_set_normal",
                      "bs_img32_blt_copy",
                      "bs_img32_blt_normal"};
    // The numbered names run from 1 to 10 inclusive, so param10 is coloured and param11 is not, as
    // the word boundary after "param1" fails before another digit.
    for (int i = 1; i <= 10; ++i) names << QStringLiteral("param%1").arg(i);
    for (int i = 1; i <= 10; ++i) names << QStringLiteral("bs_param%1").arg(i);
    return names;
}

QStringList HighlighterBS::LuaKeywords()
{
    return {"and",   "break", "do",  "else", "elseif", "end",    "false", "for",  "function", "if",   "in",
            "local", "nil",   "not", "or",   "repeat", "return", "then",  "true", "until",    "while"};
}

QStringList HighlighterBS::LuaLibraryNames()
{
    QStringList names;
    // Joins library and member into one word, so "math" and "floor" give "math.floor". The pair is
    // coloured as a whole, and a bare "floor" or "math" is not matched.
    const auto add = [&names](const char* library, const QStringList& members) {
        for (const QString& m : members) names << QString::fromLatin1(library) + '.' + m;
    };
    add("math", {"abs",   "acos", "asin",  "atan",   "atan2",      "ceil", "cos",   "cosh", "deg", "exp",
                 "floor", "fmod", "frexp", "huge",   "ldexp",      "log",  "log10", "max",  "min", "modf",
                 "pi",    "pow",  "rad",   "random", "randomseed", "sin",  "sinh",  "sqrt", "tan", "tanh"});
    add("string", {"byte", "char", "dump", "find", "format", "gmatch", "gsub", "len", "lower", "match", "rep",
                   "reverse", "sub", "upper"});
    add("table", {"concat", "insert", "maxn", "remove", "sort"});
    add("coroutine", {"create", "resume", "running", "status", "wrap", "yield"});
    return names;
}

HighlighterBS::HighlighterBS(QTextDocument* document) : QSyntaxHighlighter(document)
{
    // These three calls come before the string and comment rules so that a keyword inside a string
    // or a comment ends up in the colour of what surrounds it. Moving one of them further down
    // would let its words show through.
    setBsFormat();
    setLuaFormat();
    setLuaFormat2();
    const bool dark = zelk::CVazav::DarkMode();
    m_stringFormat.setForeground(dark ? QColor(Qt::green) : QColor(Qt::darkGreen));
    m_rules.append({QRegularExpression(QStringLiteral("\".*\"")), m_stringFormat});
    m_commentFormat.setForeground(QColor(Qt::gray));
    m_rules.append({QRegularExpression(QStringLiteral("--[^\n]*")), m_commentFormat});
}

// The word boundaries keep a name from matching inside a longer one. An underscore counts as part
// of a word, so "bs_width" does not match in "bs_width_max", nor "param1" in "bs_param1". The
// boundaries work only for words that begin and end with a letter, digit or underscore.
void HighlighterBS::addRules(const QStringList& words, const QTextCharFormat& format)
{
    // The library names keep their dot unescaped: any character stands in for it.
    for (const QString& word : words)
        m_rules.append({QRegularExpression(QStringLiteral("\\b") + word + QStringLiteral("\\b")), format});
}

void HighlighterBS::setBsFormat()
{
    // Colour and weight must be set before addRules, because each rule takes its own copy of the
    // format. Changing m_bsFormat afterwards would not reach the rules already made; the same
    // holds for the other formats.
    m_bsFormat.setForeground(zelk::CVazav::DarkMode() ? QColor(Qt::cyan) : QColor(Qt::darkBlue));
    m_bsFormat.setFontWeight(QFont::Bold);
    addRules(BsNames(), m_bsFormat);
}

void HighlighterBS::setLuaFormat()
{
    m_luaFormat.setForeground(zelk::CVazav::DarkMode() ? QColor(Qt::magenta) : QColor(Qt::darkMagenta));
    m_luaFormat.setFontWeight(QFont::Bold);
    addRules(LuaKeywords(), m_luaFormat);
}

void HighlighterBS::setLuaFormat2()
{
    m_luaFormat2.setForeground(zelk::CVazav::DarkMode() ? QColor(Qt::cyan) : QColor(Qt::darkCyan));
    m_luaFormat2.setFontWeight(QFont::Bold);
    addRules(LuaLibraryNames(), m_luaFormat2);
}

// Every rule scans the whole line, so the cost of a line grows with the number of words. In the
// line x = "end" -- for, the keyword rules first paint end and for, then the string rule repaints
// "end" with its quotes, and the comment rule last repaints everything from the two dashes on.
void HighlighterBS::highlightBlock(const QString& text)
{
    for (const HighlightingRule& rule : m_rules) {
        QRegularExpressionMatchIterator it = rule.pattern.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            // setFormat replaces the earlier format of these characters instead of merging with
            // it, so a bold keyword inside a comment loses its weight along with its colour.
            setFormat(match.capturedStart(), match.capturedLength(), rule.format);
        }
    }
}
