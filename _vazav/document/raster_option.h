// The options of one composite rendering of a document: the colour every band
// starts from and which layers are drawn, and how. A plain value record; the
// constructor gives the defaults of an ordinary export.
#pragma once

#include "_vazav/document/document_core.h"
#include "zelk/core/pixel.h"

namespace zelk {

struct CRasterizeOption {
    // Every band starts from this colour; 0 is a transparent background.
    TBpp32 bgColor = MakeBpp32(0xFFFFFFFFu);
    // 8- and 1-bit layers are drawn in black or white by the luminance of their colour.
    bool ignoreColor = false;
    // 8-bit layers with a screen tone are drawn from their grey values.
    bool noHalftone = false;
    // Text layers are left out, and vector objects are rendered without their text.
    bool hideText = false;
    // Draft layers are drawn too.
    bool showDraft = false;
    // Vector objects are rendered as the canvas view shows them.
    bool viewVector = false;
    // The 32-bit result goes through the document's colour transform.
    bool applyCMS = false;
    // 8- and 1-bit layers are drawn in opaque black.
    bool blackInk = false;
    // Colour tolerance of the bucket renderings; 1 or less compares exactly.
    int bucketTolerance = 1;
    // -1 draws every layer; otherwise only what lies inside the layer with this id, or,
    // when that layer is not a folder, the layer itself whatever its own visibility.
    int folderID = -1;
    // With a folder filter: drafts drawn, only raster layers and folders drawn, the
    // masks of the folder being transformed left out, and the folder drawn at full
    // opacity.
    bool forTransform = false;
    // Only the current layer is drawn.
    bool solo = false;
    // Only selected layers, and the contents of selected folders, are drawn.
    bool selectedOnly = false;

    // Transparent when the document's background is, else the document's colour.
    void SetBGColor(const CVazavCore* core)
    {
        bgColor = core->TransparentBG() ? MakeBpp32(0) : core->BGColor();
    }
    // c under a transparent document background (for targets without alpha), else
    // the document's colour.
    void SetBGColor(const CVazavCore* core, TBpp32 c)
    {
        bgColor = core->TransparentBG() ? c : core->BGColor();
    }
};

} // namespace zelk
