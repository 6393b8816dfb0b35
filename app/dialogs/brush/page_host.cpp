/*
 * Keeps the one pointer through which pages and callbacks find their host, and routes each shared
 * service either to that host or straight to the dock's function. The default methods of the host
 * interface forward to the same dock functions, so a host that overrides none of them behaves in
 * this respect as if there were no host.
 */
#include "app/dialogs/brush/page_host.h"

#include "_vazav/brush/brush_texture.h"
#include "app/dialogs/brush/brush_edit_texts.h"
#include "app/i18n/translation_manager.h"
#include "app/shell/brush_edit_dock.h"
#include "zelk/core/libzelk.h"

#include <QFileInfo>

namespace {

// Not owned: SetBrushPageHost never deletes the host it replaces, so a host has to be taken out
// before it is destroyed.
IBrushPageHost* g_host = nullptr;

void FillFromResources(const zelk::CVazavBrushResource* resources, std::vector<QString>& files,
                       QComboBox* combo, const QString& languagePrefix)
{
    FillTextureComboFrom(resources ? resources->TextureFolder() : QString(), files, combo, languagePrefix);
}

} // namespace

IBrushPageHost* BrushPageHost() { return g_host; }

void SetBrushPageHost(IBrushPageHost* host) { g_host = host; }

zelk::CBrushInfo* PageEditedBrush() { return g_host ? g_host->EditedBrush() : nullptr; }

void PageApplyAndRepaint()
{
    if (!g_host) return;
    // The write comes first so that the repaint shows the brush as it is after it.
    g_host->setBrushInfo();
    g_host->repaintEditor();
}

zelk::CVazavBrushResource* IBrushPageHost::Resources() { return BrushEditResources(); }

void IBrushPageHost::LoadBrushTexture(zelk::CBrushInfo* brush) { BrushEditLoadTexture(brush); }

void IBrushPageHost::InitTextureCombo(std::vector<QString>& files, QComboBox* combo,
                                      const QString& languagePrefix)
{
    // Goes through the virtual Resources(), so overriding that alone also changes the folder
    // listed here.
    FillFromResources(Resources(), files, combo, languagePrefix);
}

void IBrushPageHost::addDebug(const QString& line) { BrushEditLog(line); }

zelk::CVazavBrushResource* PageResources() { return g_host ? g_host->Resources() : BrushEditResources(); }

void PageLoadBrushTexture(zelk::CBrushInfo* brush)
{
    if (g_host)
        g_host->LoadBrushTexture(brush);
    else
        BrushEditLoadTexture(brush);
}

void PageLog(const QString& line)
{
    if (g_host)
        g_host->addDebug(line);
    else
        BrushEditLog(line);
}

void PageFillTextureCombo(std::vector<QString>& files, QComboBox* combo)
{
    const QString prefix = QString::fromStdString(zelk::NLanguageString(Trans()->Language())) + ":";
    if (g_host)
        g_host->InitTextureCombo(files, combo, prefix);
    else
        FillFromResources(BrushEditResources(), files, combo, prefix);
    // Brush records name their textures by bare file name, which the resources
    // resolve inside the texture folder.
    for (QString& file : files) {
        // Shortened in place, "folder/leaf.png" to "leaf.png", so each position still matches its
        // combo entry.
        if (!file.isEmpty()) file = QFileInfo(file).fileName();
    }
}
