// The keys of a field that takes typed text (a dock's number field, a bar's number box):
// the keys it lets through belong to the field, not to the canvas behind it.
#pragma once

class QWidget;

// Whether w takes typed text: a line edit, a number box, an editable combo box or a text
// editor.
bool IsTextEntry(const QWidget* w);

// The text entry that has the keyboard focus; null when the focus is elsewhere or nowhere.
QWidget* FocusedTextEntry();
