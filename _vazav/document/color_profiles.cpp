/*
 * Catalogues ICC profiles by colour mode, RGB apart from CMYK. ColorProfileFolders finds the
 * folders to search, AddProfileFolder passes their files to AddProfile one by one, and
 * CVazavEngineCMS judges each file's content before anything is stored. AddProfile only appends,
 * so building the lists afresh has to start with ClearProfile.
 */
#include "_vazav/document/color_profiles.h"

#include "_vazav/document/engine_cms.h"
#include "zelk/core/file.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace zelk {

void CColorProfiles::AddProfile(const std::wstring& path)
{
    CFileRead file;
    if (!file.Open(path, CVazavEngineCMS::PROFILE_MAX_BYTES)) return;
    CVazavEngineCMS::ColorMode mode = CVazavEngineCMS::ColorModeRGB;
    std::string name;
    if (!CVazavEngineCMS::CheckICCProfile(file.Buffer(), static_cast<unsigned long>(file.Length()),
                                          mode, name))
        return;
    // One flag picks both lists, which keeps path and name at the same index. A file added twice
    // is listed twice.
    const bool cmyk = mode == CVazavEngineCMS::ColorModeCMYK;
    (cmyk ? m_pathCMYK : m_pathRGB).push_back(path);
    (cmyk ? m_nameCMYK : m_nameRGB).push_back(name);
}

void CColorProfiles::AddProfileFolder(const std::wstring& folder)
{
    const QDir dir(QString::fromStdWString(folder));
    if (folder.empty() || !dir.exists()) return;
    for (const QString& file : dir.entryList(QStringList{QStringLiteral("*.icc")}, QDir::Files, QDir::Name))
        AddProfile(dir.filePath(file).toStdWString());
}

void CColorProfiles::AbbreviateName(unsigned long n)
{
    // With n = 4, "Wide gamut" becomes "Wide...", n + 3 bytes long; a second call with the same n
    // gives the same text again.
    for (auto* names : {&m_nameRGB, &m_nameCMYK})
        for (std::string& name : *names)
            if (name.size() > n) name = name.substr(0, n) + "...";
}

void CColorProfiles::ClearProfile()
{
    m_pathRGB.clear();
    m_nameRGB.clear();
    m_pathCMYK.clear();
    m_nameCMYK.clear();
}

std::vector<std::wstring> ColorProfileFolders(const std::wstring& home)
{
    const QString h = QString::fromStdWString(home);
    const QStringList bases{QStringLiteral("/usr/share/color/icc"), h + QStringLiteral("/.local/share/icc"),
                            h + QStringLiteral("/.color/icc")};
    std::vector<std::wstring> folders;
    for (const QString& base : bases) {
        const QDir dir(base);
        // With an empty home the second and third bases would become /.local/share/icc and
        // /.color/icc at the file system's root, so they are passed over.
        if ((base != bases[0] && h.isEmpty()) || !dir.exists()) continue;
        folders.push_back(dir.absolutePath().toStdWString());
        for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            folders.push_back(dir.filePath(sub).toStdWString());
    }
    return folders;
}

std::vector<std::wstring> ColorProfileFolders()
{
    return ColorProfileFolders(QDir::homePath().toStdWString());
}

} // namespace zelk
