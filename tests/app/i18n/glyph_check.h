// Whether the installed fonts draw a text: the glyphs Qt's text layout picks for it in the
// application font, font fallback included. Glyph 0 is the missing-glyph box.
#pragma once

#include <QApplication>
#include <QGlyphRun>
#include <QString>
#include <QTextLayout>
#include <QVector>

#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace glyphcheck {

// Past the highest id of any catalogue topic (the clipboard choice, 3500 to 3502).
constexpr int kLastTopicId = 3600;

// The glyph indexes QTextLayout picks for text in the application font, fallback fonts
// included.
inline QVector<quint32> Glyphs(const QString& text)
{
    QTextLayout layout(text, QApplication::font());
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(1e6);
    layout.endLayout();
    QVector<quint32> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns()) glyphs += run.glyphIndexes();
    return glyphs;
}

inline std::string Hex(uint c)
{
    char s[16];
    std::snprintf(s, sizeof s, "U+%04X", c);
    return s;
}

// The characters of text without a glyph, each named with where it came from. Line feeds
// break lines and are not drawn.
inline void CollectUnprintable(const QString& text, const std::string& where,
                               std::map<uint, std::string>* missing)
{
    static std::set<uint> printable; // a character is laid out once per run
    for (uint c : text.toUcs4()) {
        if (c == '\n' || missing->count(c) || printable.count(c)) continue;
        const QString one = QString::fromUcs4(&c, 1);
        const QVector<quint32> glyphs = Glyphs(one);
        bool ok = !glyphs.isEmpty();
        for (quint32 g : glyphs) ok = ok && g != 0;
        if (!ok)
            (*missing)[c] = where;
        else
            printable.insert(c);
    }
}

inline std::string Describe(const std::map<uint, std::string>& missing)
{
    std::string out;
    for (const auto& [c, where] : missing) out += "\n  " + Hex(c) + " in " + where;
    return out;
}

} // namespace glyphcheck
