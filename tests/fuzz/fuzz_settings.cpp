// Feeds arbitrary bytes to the readers of the settings and list files: the option keys
// of the main settings file and the settings record's keys, palettes, the colour history,
// brush sizes, brush groups and the older brush lists. Any crash, hang or sanitizer report
// is a bug, and so is a list longer than its limit.
#include "_vazav/document/engine_settings.h"
#include "app/settings/legacy_brush_list.h"
#include "app/settings/list_files.h"
#include "app/settings/option_keys.h"
#include "tests/fuzz/fuzz_scratch.h"
#include "zelk/core/qt_settings.h"

#include <QGuiApplication>
#include <QSettings>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The program reads its settings with its application object made, and a stored value
// may be of a type that needs one (a cursor, a picture): so does this target.
void MakeApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_settings";
    static char* argv[] = {name, nullptr};
    static const bool made = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
        return true;
    }();
    (void)made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zelk;
    MakeApplication();
    const std::wstring& path = fuzz::ScratchPath("fuzz_settings");
    if (!fuzz::WriteScratch(path, data, size)) return 0;
    const QString file = QString::fromStdWString(path);
    int lines = 0;
    const TSettingsLog log = [&](const QString&) { ++lines; };
    {
        const std::unique_ptr<QSettings> s(NewSettings(file));
        COptionRecord record;
        record.Read(*s, log);
        CVazavSystem system;
        system.ReadSettings(*s, [&](const QString&, const QString&) { ++lines; });
    }
    const auto limit = size_t(LIST_MAX_ENTRIES);
    if (ReadPaletteFile(file, log).size() > limit) std::abort();
    if (ReadColorHistory(file, log).size() > limit) std::abort();
    if (ReadBrushSizes(file, log).size() > limit) std::abort();
    if (ReadBrushGroups(file, log).size() > limit) std::abort();
    std::vector<CBrushInfo> brushes;
    int active = 0;
    if (ReadLegacyBrushList(file, brushes, &active, log) > LIST_MAX_ENTRIES) std::abort();
    for (const CBrushInfo& b : brushes)
        if (!b.m_prop.m_fileName.empty() && !IsBareFileName(b.m_prop.m_fileName)) std::abort();
    return 0;
}
