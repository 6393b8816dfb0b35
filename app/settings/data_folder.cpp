#include "app/settings/data_folder.h"

#include "_vazav/brush/vazav_folder.h"
#include "zelk/core/temp_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

NDataFiles DataFilesIn(const QString& d)
{
    NDataFiles f;
    if (d.isEmpty()) return f;
    f.folder = d;
    f.initialize = d + "Initialize.ini";
    f.config = d + "Config.ini";
    f.brush = d + "Brush.ini";
    f.brushGroup = d + "BrushGroup.ini";
    f.eraser = d + "Eraser.ini";
    f.eraserGroup = d + "EraserGroup.ini";
    f.brushSize = d + "BrushSize.ini";
    f.brushNew = d + "BrushNew.xml";
    f.eraserNew = d + "EraserNew.xml";
    f.language = d + "Language.ini";
    f.colorHistory = d + "ColorHistory.ini";
    f.newHistory = d + "NewHistory.ini";
    f.shortcut = d + "Shortcut.ini";
    f.grad = d + "grad.xml";
    f.abort = d + "_Abort.dat";
    f.brushBitmap = d + "brush_bitmap/";
    f.brushScript = d + "brush_script/";
    f.brushTexture = d + "brush_texture/";
    f.debug = d + "debug/";
    return f;
}

void PrepareBrushFolders(const NDataFiles& f, const QString& colorProfileFolder)
{
    if (f.folder.isEmpty()) return;
    for (const QString& folder : {f.brushBitmap, f.brushScript, f.brushTexture, colorProfileFolder})
        if (!folder.isEmpty()) QDir().mkpath(folder);
    zelk::CVazavFolder::SetBrushBitmap(f.brushBitmap.toStdWString());
    zelk::CVazavFolder::SetBrushScript(f.brushScript.toStdWString());
    zelk::CVazavFolder::SetBrushTexture(f.brushTexture.toStdWString());
}

void RemoveKilledWrites(const NDataFiles& f)
{
    for (const QString& folder : {f.folder, f.brushBitmap, f.brushScript, f.brushTexture})
        if (!folder.isEmpty()) zelk::NRemoveStaleTemporaries(folder.toStdWString());
}

bool RaiseStartMarker(const QString& path)
{
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    // Only an empty file of our own is the marker. A link in its place is taken away,
    // never written through (that would empty the file it points to), and a FIFO or a
    // device is never opened (the open of a FIFO waits for a writer for ever).
    const bool found = info.isFile() && !info.isSymLink();
    if (info.isSymLink() || (info.exists() && !info.isFile() && !info.isDir())) QFile::remove(path);
    // Made only where nothing stands: the exclusive create follows no link.
    QFile marker(path);
    if (!found && marker.open(QIODevice::WriteOnly | QIODevice::NewOnly)) marker.close();
    return found;
}

void LowerStartMarker(const QString& path)
{
    if (!path.isEmpty() && QFile::exists(path)) QFile::remove(path);
}

QString PalettePath(const QString& folder, int slot)
{
    if (slot < 0 || slot > 15) return QString();
    return folder + "Palette" + (slot == 0 ? QString() : QString::number(slot + 1)) + ".ini";
}
