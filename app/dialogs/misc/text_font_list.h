// The font families the text dialog and the settings dialog offer: every family of
// the system's font database in its own order, then, for vertical writing, "@" and
// the name of each family that writes Japanese. An "@" name draws in that family
// with its full-width characters standing upright in a vertical column.
#pragma once

#include <QFontDatabase>

#include <string>
#include <vector>

std::vector<std::wstring> TextFontFamilies();

// The script of the language the interface shows now (English while translation is
// off), as LanguageWritingSystem gives it.
QFontDatabase::WritingSystem InterfaceWritingSystem();

// Where in families new text starts when the user has chosen no font yet. The list's
// own order may well begin with a symbol font, whose glyphs stand at the letters'
// codes, so: the family the system draws the script in from its general font, when
// listed and writing the script; else the first listed family that writes it; else
// the general font's own family; else the first that writes more than symbols; else 0.
int DefaultTextFontIndex(const std::vector<std::wstring>& families, QFontDatabase::WritingSystem script);
