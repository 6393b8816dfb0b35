/*
 * Lists the font families on offer and picks a starting one for a script. The picker works on the
 * list it is given and asks the font database what each family can write, so its result is an
 * index into that same list.
 */
#include "app/dialogs/misc/text_font_list.h"

#include "app/i18n/translation_manager.h"
#include "app/i18n/ui_font.h"

#include <QFontInfo>
#include <QRawFont>
#include <QStringList>

#include <algorithm>

std::vector<std::wstring> TextFontFamilies()
{
    const QFontDatabase db;
    std::vector<std::wstring> out;
    for (const QString& family : db.families(QFontDatabase::Any)) out.push_back(family.toStdWString());
    for (const QString& family : db.families(QFontDatabase::Japanese))
        out.push_back(L"@" + family.toStdWString());
    return out;
}

QFontDatabase::WritingSystem InterfaceWritingSystem()
{
    const CTranslationManager* t = Trans();
    return LanguageWritingSystem(t->DoTranslate() ? t->Language() : zelk::NLanguage(0));
}

int DefaultTextFontIndex(const std::vector<std::wstring>& families, QFontDatabase::WritingSystem script)
{
    const QFontDatabase db;
    auto writes = [&](const std::wstring& family, QFontDatabase::WritingSystem ws) {
        // An "@" name is looked up as it stands, prefix included.
        return db.writingSystems(QString::fromStdWString(family)).contains(ws);
    };
    auto first = [&](auto&& fits) {
        const auto at = std::find_if(families.begin(), families.end(), fits);
        return at == families.end() ? -1 : int(at - families.begin());
    };
    auto indexOf = [&](const QString& family) {
        return first([name = family.toStdWString()](const std::wstring& f) { return f == name; });
    };

    const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // QRawFont resolves to the font that really draws the script, which can differ from the
    // general font's family. Its name may be missing from the list, hence the test for -1.
    const int drawn = indexOf(QRawFont::fromFont(general, script).familyName());
    if (drawn >= 0 && writes(families[size_t(drawn)], script)) return drawn;
    const int writing = first([&](const std::wstring& f) { return writes(f, script); });
    if (writing >= 0) return writing;
    // No listed family writes the script: the system's own choice is the best left.
    const int own = indexOf(QFontInfo(general).family());
    if (own >= 0) return own;
    const int letters = first([&](const std::wstring& f) {
        const QList<QFontDatabase::WritingSystem> ws = db.writingSystems(QString::fromStdWString(f));
        return std::any_of(ws.begin(), ws.end(), [](QFontDatabase::WritingSystem w) {
            return w != QFontDatabase::Symbol && w != QFontDatabase::Any;
        });
    });
    // Turns "none found" into 0. An empty list gives 0 as well, so callers must check for that
    // before indexing.
    return std::max(letters, 0);
}
