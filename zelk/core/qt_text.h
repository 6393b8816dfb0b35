// Text a user typed or a file gave, kept as it was: cut only between whole characters,
// read back from an edit without any character changed.
#pragma once

#include <QString>

class QLineEdit;
class QTextDocument;

namespace zelk {

// At most `max` UTF-16 units of the text's start (or end), cut only where one character the
// user sees ends and the next begins: never inside a surrogate pair, never between a letter
// and its combining marks or inside a joined emoji. What fits is returned whole.
QString LeftWhole(const QString& text, int max);
QString RightWhole(const QString& text, int max);

// Gives the field a maximum length whose cut never leaves half a surrogate pair: the field's
// own cut of a long paste counts UTF-16 units and would end the name on an invalid unit.
void SetMaxLengthWhole(QLineEdit* edit, int max);

// The document's text as typed, a line feed between lines (a soft line break counts as one).
// The edits' own plain text turns every no-break space into a plain one.
QString EditText(const QTextDocument& document);

} // namespace zelk
