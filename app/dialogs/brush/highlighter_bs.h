// Colours a brush script line by line: the names of the engine's script interface
// and the entry points a script defines, Lua's keywords, the names of Lua's library
// functions, double-quoted strings and comments, in that order, a later group
// painting over an earlier one. No state passes between lines, so a string or a
// comment never reaches into the next one. The colours follow the interface's
// scheme as it is when the highlighter is made.
//
// GUI thread only.
#pragma once

#include <QRegularExpression>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QVector>

class HighlighterBS : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit HighlighterBS(QTextDocument* document);

    struct HighlightingRule {
        QRegularExpression pattern;
        QTextCharFormat format;
    };

    // The words of the first three groups, in the order of their rules.
    static QStringList BsNames();
    static QStringList LuaKeywords();
    static QStringList LuaLibraryNames();

    const QVector<HighlightingRule>& Rules() const { return m_rules; }

protected:
    void highlightBlock(const QString& text) override;

private:
    void setBsFormat();
    void setLuaFormat();
    void setLuaFormat2();
    void addRules(const QStringList& words, const QTextCharFormat& format);

    QVector<HighlightingRule> m_rules;
    QTextCharFormat m_bsFormat;
    QTextCharFormat m_luaFormat;
    QTextCharFormat m_luaFormat2;
    QTextCharFormat m_stringFormat;
    QTextCharFormat m_commentFormat;
};
