#include "app/dialogs/brush/page_host.h"

#include "_vazav/brush/brush_texture.h"
#include "app/dialogs/brush/brush_edit_texts.h"
#include "app/i18n/translation_manager.h"
#include "app/shell/brush_edit_dock.h"
#include "zelk/core/libzelk.h"

#include <QFileInfo>

namespace {
IBrushPageHost* g_host = nullptr;
}

IBrushPageHost* BrushPageHost() { return g_host; }

void SetBrushPageHost(IBrushPageHost* host) { g_host = host; }

zelk::CBrushInfo* PageEditedBrush() { return g_host ? g_host->EditedBrush() : nullptr; }

void PageApplyAndRepaint()
{
    if (!g_host) return;
    g_host->setBrushInfo();
    g_host->repaintEditor();
}

void PageFillTextureCombo(std::vector<QString>& files, QComboBox* combo)
{
    const zelk::CVazavBrushResource* resources = BrushEditResources();
    const QString prefix = QString::fromStdString(zelk::NLanguageString(Trans()->Language())) + ":";
    FillTextureComboFrom(resources ? resources->TextureFolder() : QString(), files, combo, prefix);
    // Brush records name their textures by bare file name, which the resources
    // resolve inside the texture folder.
    for (QString& file : files) {
        if (!file.isEmpty()) file = QFileInfo(file).fileName();
    }
}
