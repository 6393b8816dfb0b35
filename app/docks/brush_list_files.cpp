// The brush list files: the older INI lists (read only) and the XML lists, and the
// textures of a unified brush made current.
#include "app/docks/brush_list.h"

#include "_vazav/brush/vazav_folder.h"
#include "app/settings/legacy_brush_list.h"
#include "zelk/core/libzelk_sys.h"

#include <QFileInfo>

// Passes brush list reading and writing on to the legacy reader and the brush file class, and
// hands the stored active index back through a pointer that may be null. The texture loader works
// apart from the lists: it takes one brush, runs through its stroke slots and fills the store it
// is given, under a wait cursor and with an optional timing line in the log.
int WidgetBrushList::openSettingsBrush(const QString& path, std::vector<zelk::CBrushInfo>& list, int* active)
{
    int read = 0;
    const int count = ReadLegacyBrushList(path, list, &read);
    if (active) *active = read;
    return count;
}

bool WidgetBrushList::openSettingsBrushNew(const QString& path, std::vector<zelk::CBrushInfo>& list,
                                           std::vector<zelk::CBrushListGroup>& groups, int* active)
{
    int index = 0, scroll = 0;
    const bool ok = zelk::CVazavFileBrush::OpenList(path.toStdWString(), list, groups, index, scroll);
    // Set even when OpenList fails, so a caller has to check the result before using the index.
    if (active) *active = index;
    return ok;
}

bool WidgetBrushList::saveSettingsBrushNew(const QString& path, const std::vector<zelk::CBrushInfo>& list,
                                           const std::vector<zelk::CBrushListGroup>& groups, int active)
{
    return zelk::CVazavFileBrush::SaveList(path.toStdWString(), list, groups, active, 0);
}

void WidgetBrushList::LoadBrushTexture(zelk::CBrushInfo* brush, zelk::CVazavBrushResource* resources,
                                       const std::function<void(const QString&)>& log)
{
    // Leaves before the wait cursor starts; from there on no path returns early, which keeps begin
    // and end paired.
    if (!brush || !resources) return;
    const int cursor = zelk::BeginWaitCursor();
    const uint64_t start = zelk::NTick();
    const QString folder = resources->TextureFolder();
    int found = 0;
    for (int i = 0; i < zelk::CVazavBrushResource::STROKE_COUNT; ++i) {
        const std::wstring& name = brush->m_unified.Stroke(i).m_textureFile;
        // Only bare names count: the store refuses anything that reaches out of its folder.
        if (zelk::CVazavBrushResource::IsBareFileName(name) &&
            QFileInfo::exists(folder + QString::fromStdWString(name)))
            ++found;
        // Runs for each slot whether or not its file was found: the count only feeds the log, and
        // a texture named by two strokes counts twice.
        resources->LoadBrushTextureUnified(brush, i);
    }
    if (log)
        log("LoadBrushTexture: " + QString::number(zelk::NTick() - start) + " [ms] " +
            QString::number(found) + " [texture]");
    zelk::EndWaitCursor(cursor);
}
