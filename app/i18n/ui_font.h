// The interface font of the user-interface language. Han characters are drawn
// differently in Japan, mainland China, Taiwan and Korea, and a CJK font family ships one
// face per region: left to itself the toolkit falls back to the face of the system's
// language, so Chinese chosen on an English system came out in the Japanese face. For
// these languages the application font becomes the family fontconfig picks for
// sans-serif text of that language, as a desktop set to the language would; every other
// language keeps the font the program started with.
//
// GUI thread only.
#pragma once

#include "zelk/core/libzelk.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>

// The script the interface language writes; numbers outside the languages write Latin.
QFontDatabase::WritingSystem LanguageWritingSystem(zelk::NLanguage language);

// The fontconfig language tag whose face the interface needs: "ja" (also for hiragana),
// "zh-cn", "zh-tw", "ko"; empty when not translating or for any other language.
QString UiFontLanguageTag(zelk::NLanguage language, bool translating);

// The family fontconfig matches for sans-serif text in the language of tag; empty when
// tag is empty or nothing matches.
QString UiFontFamily(const QString& tag);

// base with the family of tag (base itself where there is none).
QFont UiFont(const QFont& base, const QString& tag);

// The application font for the language: the start-up font, with the language's family
// where it has one. Called again with another language, it starts from the start-up font.
void ApplyUiFont(zelk::NLanguage language, bool translating);
