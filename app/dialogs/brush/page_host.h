// What the brush editor's pages need of the editor that hosts them. The pages hold no
// brush: every action reads the brush being edited from the host and asks the host
// to write the pages back into it. The editor dialog installs itself here when it is
// built; the plain-function callbacks of the small page widgets (curve editors,
// colour swatches, track bars) reach it through BrushPageHost().
//
// GUI thread only.
#pragma once

#include <QString>

#include <vector>

class QComboBox;

namespace zelk {
class CBrushInfo;
class CVazavBrushResource;
} // namespace zelk

class IBrushPageHost {
public:
    virtual ~IBrushPageHost() = default;

    // The brush being edited; null before the first load.
    virtual zelk::CBrushInfo* EditedBrush() = 0;
    // Writes every page into the edited brush, refreshes the previews and the dock.
    virtual void setBrushInfo() = 0;
    // Repaints the whole editor at once, so that drags follow the pointer.
    virtual void repaintEditor() = 0;
    // Redraws the whole-brush preview and the stroke previews.
    virtual void updatePreviewAll() = 0;
    // The editor's live caption refresh (width, opacity, texture effect) while a
    // track bar is dragged.
    virtual void onUpdateCaption() = 0;

    // The stroke tab shown on the unified options page, the current tip of its
    // stroke page, and selecting a tip there.
    virtual int StrokeIndex() const = 0;
    virtual int TipIndex() const = 0;
    virtual void SetTipIndex(int tip) = 0;

    // The shared tip and texture images the brush draws with; null when none.
    virtual zelk::CVazavBrushResource* Resources() = 0;
    // Loads the textures of the brush's strokes into Resources().
    virtual void LoadBrushTexture(zelk::CBrushInfo* brush) = 0;
    // Fills combo and its parallel file list from the texture folder: entry 0 is
    // "---" with the empty name.
    virtual void InitTextureCombo(std::vector<QString>& files, QComboBox* combo,
                                  const QString& languagePrefix) = 0;
    // Adds the brush blend-mode names to combo, in the order of the blend index.
    virtual void addLayerBlend(QComboBox* combo) = 0;
    // Runs the path dialog modally over text; true with text replaced when accepted.
    virtual bool RunPathDialog(QString& text) = 0;
    // One line of the debug log.
    virtual void addDebug(const QString& line) = 0;
};

// The installed host; null before one is installed or after it was removed.
IBrushPageHost* BrushPageHost();
// The editor installs itself at construction and removes itself (null) when destroyed.
void SetBrushPageHost(IBrushPageHost* host);
