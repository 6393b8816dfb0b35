// What Python's PIL says of the ICC profiles that Debian's icc-profiles-free and
// libgs-common install: the judge of the names the program reads from them.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

namespace pil_profiles {

inline const QStringList& Folders()
{
    static const QStringList folders = {"/usr/share/color/icc", "/usr/share/color/icc/ghostscript"};
    return folders;
}

// Path, colour space and description of every profile of the folders, as objects of
// "path", "space" and "name"; empty when PIL could not be run.
inline QJsonArray Profiles()
{
    const char* script = R"(
import glob, json, sys
from PIL import ImageCms
out = []
for folder in sys.argv[1:]:
    for path in sorted(glob.glob(folder + '/*.icc')):
        p = ImageCms.getOpenProfile(path)
        name = ImageCms.getProfileDescription(p)
        out.append({'path': path, 'space': p.profile.xcolor_space.strip(),
                    'name': name[:-1] if name.endswith('\n') else name})
print(json.dumps(out))
)";
    QProcess python;
    python.start("/usr/bin/python3", QStringList{"-c", script} + Folders());
    if (!python.waitForFinished(60000) || python.exitCode() != 0) return {};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// The names of the profiles of one colour space ("RGB", "CMYK"), in the order above.
inline QStringList Names(const QJsonArray& profiles, const QString& space)
{
    QStringList names;
    for (const QJsonValue& v : profiles) {
        const QJsonObject o = v.toObject();
        if (o["space"].toString() == space) names << o["name"].toString();
    }
    return names;
}

} // namespace pil_profiles
