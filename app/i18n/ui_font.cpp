/*
 * Chooses the application font for the interface language. The language becomes a writing system,
 * that becomes a fontconfig language tag, and fontconfig finds a family for the tag, which
 * replaces the family of the font the program started with. An empty tag or family means that the
 * startup font stays as it is.
 */
#include "app/i18n/ui_font.h"

#include <QApplication>

#include <fontconfig/fontconfig.h>

#include <memory>

QFontDatabase::WritingSystem LanguageWritingSystem(zelk::NLanguage language)
{
    switch (int(language)) {
    case 1:
    case 13: return QFontDatabase::Japanese;
    case 2: return QFontDatabase::SimplifiedChinese;
    case 3: return QFontDatabase::TraditionalChinese;
    case 4: return QFontDatabase::Korean;
    case 9: return QFontDatabase::Cyrillic;
    case 10: return QFontDatabase::Devanagari;
    case 11: return QFontDatabase::Bengali;
    default: return QFontDatabase::Latin;
    }
}

QString UiFontLanguageTag(zelk::NLanguage language, bool translating)
{
    if (!translating) return QString();
    switch (LanguageWritingSystem(language)) {
    case QFontDatabase::Japanese: return QStringLiteral("ja");
    case QFontDatabase::SimplifiedChinese: return QStringLiteral("zh-cn");
    case QFontDatabase::TraditionalChinese: return QStringLiteral("zh-tw");
    case QFontDatabase::Korean: return QStringLiteral("ko");
    // Latin, Cyrillic, Devanagari and Bengali get no tag, so Russian (9), for example, keeps the
    // startup font.
    default: return QString();
    }
}

QString UiFontFamily(const QString& tag)
{
    if (tag.isEmpty()) return QString();
    const auto destroy = [](FcPattern* p) { FcPatternDestroy(p); };
    std::unique_ptr<FcPattern, decltype(destroy)> pattern(FcPatternCreate(), destroy);
    if (!pattern) return QString();
    const QByteArray lang = tag.toLatin1();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(lang.constData()));
    // fontconfig expects both substitutions, the configured rules and then the defaults, before it
    // is asked for a match.
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return QString();
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, decltype(destroy)> match(FcFontMatch(nullptr, pattern.get(), &result),
                                                        destroy);
    if (!match || result != FcResultMatch) return QString();
    // A font that does not cover the language is no better than the fallback.
    FcLangSet* langs = nullptr;
    // A difference of territory alone passes. langs belongs to match and must not be freed here.
    if (FcPatternGetLangSet(match.get(), FC_LANG, 0, &langs) != FcResultMatch ||
        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(lang.constData())) == FcLangDifferentLang)
        return QString();
    FcChar8* family = nullptr;
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch || !family) return QString();
    // Copied while match is alive, because family points into it.
    return QString::fromUtf8(reinterpret_cast<const char*>(family));
}

QFont UiFont(const QFont& base, const QString& tag)
{
    const QString family = UiFontFamily(tag);
    if (family.isEmpty()) return base;
    QFont font = base;
    font.setFamily(family);
    return font;
}

void ApplyUiFont(zelk::NLanguage language, bool translating)
{
    // Read once, on the first call and before setFont, so that going from Japanese to English
    // brings back the startup font and not the Japanese family.
    static const QFont startup = QApplication::font();
    QApplication::setFont(UiFont(startup, UiFontLanguageTag(language, translating)));
}
