/*
 * Forwards each editor request to a function in one shared set of services, after checking that it
 * was installed. Most calls warn and fall back when theirs is missing; the two brush-thread
 * queries and the log fall back silently.
 */
#include "app/shell/brush_edit_dock.h"

#include <QDebug>
#include <QString>

namespace {

NBrushEditDock g_dock;

// A template because the services have different signatures; only their conversion to bool is used
// here.
template <class F>
bool Installed(const F& service, const char* name)
{
    if (service) return true;
    qWarning("Brush editor service used before it was installed: %s", name);
    return false;
}

} // namespace

// Replaces the whole set: a service left empty in dock is gone even if an earlier install had
// supplied it.
void InstallBrushEditDock(const NBrushEditDock& dock) { g_dock = dock; }
const NBrushEditDock& BrushEditDock() { return g_dock; }

void BrushEditApplyInfo(bool redrawPreview)
{
    if (Installed(g_dock.applyInfo, "dock refresh")) g_dock.applyInfo(redrawPreview);
}

void BrushEditLoadFiles(zelk::CBrushInfo* brush)
{
    if (Installed(g_dock.loadBrushFiles, "brush files")) g_dock.loadBrushFiles(brush);
}

void BrushEditLoadTexture(zelk::CBrushInfo* brush)
{
    if (Installed(g_dock.loadBrushTexture, "brush textures")) g_dock.loadBrushTexture(brush);
}

zelk::CVazavBrushResource* BrushEditResources()
{
    return Installed(g_dock.resources, "brush resources") ? g_dock.resources() : nullptr;
}

void BrushEditInitSizeRange(WidgetTrackbarSimple2* bar)
{
    if (Installed(g_dock.initSizeTrackbarRange, "size range")) g_dock.initSizeTrackbarRange(bar);
}

// The && keeps an empty function from being called, which would throw std::bad_function_call.
bool BrushEditSaveList() { return Installed(g_dock.saveBrushList, "list save") && g_dock.saveBrushList(); }

bool BrushEditWaitIdle() { return !g_dock.waitBrushIdle || g_dock.waitBrushIdle(); }

bool BrushEditBrushBusy() { return g_dock.brushBusy && g_dock.brushBusy(); }

void BrushEditAddBlendNames(QComboBox* combo)
{
    if (Installed(g_dock.addBlendNames, "blend names")) g_dock.addBlendNames(combo);
}

bool BrushEditEraserTool() { return Installed(g_dock.eraserTool, "eraser tool") && g_dock.eraserTool(); }

void BrushEditLog(const QString& line)
{
    if (g_dock.log)
        g_dock.log(line);
    else
        qDebug().noquote() << line;
}
