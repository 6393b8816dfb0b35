#include "app/dialogs/misc/text_font_list.h"

#include <QFontDatabase>
#include <QStringList>

std::vector<std::wstring> TextFontFamilies()
{
    const QFontDatabase db;
    std::vector<std::wstring> out;
    for (const QString& family : db.families(QFontDatabase::Any)) out.push_back(family.toStdWString());
    for (const QString& family : db.families(QFontDatabase::Japanese))
        out.push_back(L"@" + family.toStdWString());
    return out;
}
