/*
 * Cuts text at grapheme boundaries, cleans what a length-limited field has cut, and reads a
 * document back with plain line feeds. The cutting functions and the validator share no state, as
 * the validator edits the field's text in place.
 */
#include "zelk/core/qt_text.h"

#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QValidator>

namespace zelk {

namespace {

// Drops every unpaired surrogate the field's cut has left; the rest stays as typed.
class NWholeCharacters : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        // Going from the end backwards keeps the indices still to be visited valid after a
        // removal.
        for (int i = input.size() - 1; i >= 0; --i) {
            const QChar c = input.at(i);
            const bool paired = c.isHighSurrogate() ? i + 1 < input.size() && input.at(i + 1).isLowSurrogate()
                                : c.isLowSurrogate() ? i > 0 && input.at(i - 1).isHighSurrogate()
                                                     : true;
            if (paired) continue;
            input.remove(i, 1);
            // The cursor stays between the same characters when a unit before it goes.
            if (pos > i) --pos;
        }
        return Acceptable;
    }
};

} // namespace

QString LeftWhole(const QString& text, int max)
{
    if (text.size() <= max) return text;
    if (max <= 0) return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(max);
    // With max 1 and a leading two-unit emoji, the boundary found is 0 and the result is empty.
    const int end = finder.isAtBoundary() ? max : finder.toPreviousBoundary();
    return text.left(qMax(end, 0));
}

QString RightWhole(const QString& text, int max)
{
    if (text.size() <= max) return text;
    if (max <= 0) return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(text.size() - max);
    const int start = finder.isAtBoundary() ? text.size() - max : finder.toNextBoundary();
    return start < 0 ? QString() : text.mid(start);
}

void SetMaxLengthWhole(QLineEdit* edit, int max)
{
    edit->setMaxLength(max);
    // The field does not own its validator; having it as parent is what deletes it.
    edit->setValidator(new NWholeCharacters(edit));
}

QString EditText(const QTextDocument& document)
{
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, '\n').replace(QChar::LineSeparator, '\n');
    return text;
}

} // namespace zelk
