// The layer dialogs the layer list and the canvas open on one layer: the property
// dialog of raster, folder and other plain layers, the text dialog of text layers
// and of a vector layer's text objects, and the 3D editor of a vector layer that
// holds one 3D object. The dialogs themselves live with the dialogs; this side hands
// each the layer it was opened on, and puts that same layer back as it was before
// applying the answer as one undo step (or leaving it, when cancelled, as it was).
//
// The dialogs are reached through the interfaces below, which the composition root
// installs. A dialog not installed opens nothing (reported once).
#pragma once

#include "zelk/core/image.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace zelk {
class CTextBalloon;
class CVazavVector;
class HeronCanvas;
} // namespace zelk

// What the property dialog shows and, when accepted, answers.
struct NLayerPropFields {
    // The layer drawn over the checkerboard (a folder: its content over white).
    zelk::CImage32 preview;
    QString name;
    bool draft = false;
    uint32_t color = 0xff000000;
    // The layer takes a screen tone (8-bit layers).
    bool halftone = false;
    int halftoneType = 0;
    int halftoneLines = 60;
    // The layer takes an edge effect (32-bit layers).
    bool effect = false;
    int effectType = 0;
    int wcPixel = 3;
    // The layer has a frame count (a top-level layer of an animation document).
    bool frames = false;
    int frameNum = 1;
};

class ILayerPropDialog {
public:
    virtual ~ILayerPropDialog() = default;
    // Runs the dialog modally on layer index of canvas, filled from fields; true when
    // accepted, fields then holding the answer. It may preview on that layer, through
    // the canvas's edit guard, while it runs.
    virtual bool Exec(zelk::HeronCanvas& canvas, int index, NLayerPropFields& fields) = 0;
};

class ILayerTextDialog {
public:
    virtual ~ILayerTextDialog() = default;
    // Runs the dialog loaded with balloon on layer index: the text layer (object -1),
    // or text object object of the vector layer; true when accepted. It may preview
    // on that layer or object while it runs.
    virtual bool Exec(zelk::HeronCanvas& canvas, int index, int object,
                      const zelk::CTextBalloon& balloon) = 0;
    // The accepted style and lines into balloon.
    virtual void Store(zelk::CTextBalloon& balloon) = 0;
};

class ILayer3DDialog {
public:
    virtual ~ILayer3DDialog() = default;
    // Runs the editor loaded with the 3D object; true when accepted.
    virtual bool Exec(const zelk::CVazavVector& object) = 0;
    // The accepted scene into the object.
    virtual void Store(zelk::CVazavVector& object) = 0;
};

struct NLayerDialogs {
    std::function<std::unique_ptr<ILayerPropDialog>(QWidget* parent)> prop;
    std::function<std::unique_ptr<ILayerTextDialog>(QWidget* parent)> text;
    // The one shared 3D editor, kept by its owner.
    std::function<ILayer3DDialog*()> editor3D;
};

void InstallLayerDialogs(const NLayerDialogs& dialogs);
// The installed dialogs, so that one installer can add its entry and keep the others.
const NLayerDialogs& InstalledLayerDialogs();

// The dialog that fits layer index of the active canvas, its answer applied as one
// undo step on that layer. Nothing without a canvas or a layer at index.
void PropPopup(QWidget* parent, int index);
// The text dialog on text object objectIndex of vector layer layerIndex.
void PropPopupVector(QWidget* parent, int layerIndex, int objectIndex);

// The preview of the property dialog: the layer fitted into 200 x 200 (scaled by the
// interface magnification) over the settings' checkerboard.
zelk::CImage32 LayerPropPreview(zelk::HeronCanvas& canvas, int index);
