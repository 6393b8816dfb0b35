// The colour profiles of this desktop: the XDG data folders stand where other systems
// keep their profile folders, the user's own folder also gives the display profile.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/color_profiles.h"
#include "_vazav/heron/heron_manager.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/libzelk.h"

#include <QDir>
#include <QStandardPaths>

namespace zelk {

namespace {

const QStringList& IccFilter()
{
    static const QStringList filter{QStringLiteral("*.icc")};
    return filter;
}

// The "*.icc" files directly in folder, as the listing gives them.
QStringList IccFiles(const QString& folder)
{
    const QDir dir(folder);
    // QDir treats an empty path as the current directory, so without the first test an unset
    // folder would list whatever .icc files lie in the working directory.
    if (folder.isEmpty() || !dir.exists()) return {};
    QStringList paths;
    for (const QString& name : dir.entryList(IccFilter(), QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

// Appends folder in absolute form if it exists and is not listed yet. The comparison is on the
// path text, and symbolic links are not resolved.
void AddExisting(QStringList& folders, const QString& folder)
{
    if (folder.isEmpty() || !QDir(folder).exists()) return;
    const QString absolute = QDir(folder).absolutePath();
    if (!folders.contains(absolute)) folders << absolute;
}

} // namespace

void HeronQt::InitColorProfiles()
{
    SetDisplayProfileMac();
    EnumColorProfiles();
}

QString HeronQt::UserProfileFolder()
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return home.isEmpty() ? QString() : home + QStringLiteral("/icc");
}

void HeronQt::SetDisplayProfileMac()
{
    const QStringList files = IccFiles(UserProfileFolder());
    // The listing is sorted by name, so with "a.icc" and "b.icc" present the display profile is
    // "a.icc". With no file there, the path set earlier stays.
    if (!files.isEmpty()) NSetDisplayProfilePath(files.front().toStdWString());
}

// The result runs in search order: each system base's color/icc followed by its direct subfolders
// by name, then the icc folder of dataHome, then ownFolder. For base "/usr/share" holding
// color/icc/x this gives "/usr/share/color/icc", "/usr/share/color/icc/x". Deeper levels are not
// visited, and a folder met twice keeps its first place.
QStringList HeronQt::ColorProfileFolders(const QStringList& systemDataDirs, const QString& dataHome,
                                         const QString& ownFolder)
{
    QStringList folders;
    for (const QString& base : systemDataDirs) {
        if (base.isEmpty()) continue;
        const QDir icc(base + QStringLiteral("/color/icc"));
        if (!icc.exists()) continue;
        AddExisting(folders, icc.path());
        for (const QString& sub : icc.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            AddExisting(folders, icc.filePath(sub));
    }
    if (!dataHome.isEmpty()) AddExisting(folders, dataHome + QStringLiteral("/icc"));
    AddExisting(folders, ownFolder);
    return folders;
}

QStringList HeronQt::ColorProfileFolders()
{
    // The first entry is the data home; the rest are the system's data folders.
    QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Taken out so that the data home is not searched as a system base as well; it contributes its
    // icc folder alone.
    dirs.removeAll(home);
    return ColorProfileFolders(dirs, home, HQ()->m_colorProfilePath);
}

void HeronQt::EnumColorProfiles()
{
    // The overload called below only adds, so the list is emptied here before a new enumeration.
    HM()->Control()->Profiles().ClearProfile();
    for (const QString& folder : ColorProfileFolders()) EnumColorProfiles(folder);
}

void HeronQt::EnumColorProfiles(QString folder)
{
    CColorProfiles& profiles = HM()->Control()->Profiles();
    for (const QString& path : IccFiles(folder)) profiles.AddProfile(path.toStdWString());
}

} // namespace zelk
