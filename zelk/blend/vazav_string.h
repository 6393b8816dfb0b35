// The engine's few user-visible texts: the base names of new layers, the names of the
// vector objects the shape tools add, the hints of the status read-out, and the display
// names of the blend modes. The engine never holds translations: the front end installs
// its catalogue as the text source once at start, before any canvas or brush thread
// exists, and only reads it afterwards, so a lookup may run on any thread. Until then
// (engine tests, benchmarks) every text is the English one.
#pragma once

#include "zelk/blend/blend_mode.h"

#include <string>

namespace zelk {

// Text ids; the numbers are the catalogue's and never change.
enum TVazavString : int {
    VazavStrLayer = 0,   // raster, vector, text and pen layers
    VazavStrPaste = 1,   // a layer made from the clipboard
    VazavStrFolder = 2,  // layer folders
    VazavStrFrame = 3,   // folders made as animation frames
    VazavStrMask = 4,    // 8-bit mask layers, and their label in the layer list
    VazavStrStencil = 5, // 8-bit stencil layers, and their label
    VazavStrObjectRect = 6,
    VazavStrObjectEllipse = 7,
    VazavStrObjectPolygon = 8,
    VazavStrObjectLine = 9,
    VazavStrObjectFrame = 10,
    VazavStrObjectFrameRect = 11, // has no text in any language
    VazavStrObjectStroke = 12,
    VazavStrHintBrush = 13,
    VazavStrHintLayerHidden = 14,
    VazavStrHintLayerLocked = 15,
    VazavStrHintLayerBusy = 16,
    VazavStrHintBrushIncompatible = 17,
    VazavStrHintEdgeKeep = 18,
    VazavStrHintEdgeOpaque = 19,
    VazavStrHintSelect = 20,
    VazavStrHintEditLocked = 21,
    VazavStrHintRotate15 = 22,
    VazavStrHintMoveStraight = 23,
    VazavStrHintZoomIn = 24,  // ends with a blank: a drag hint follows
    VazavStrHintZoomOut = 25, // ends with a blank: a drag hint follows
    VazavStrHintZoomDragVertical = 26,
    VazavStrHintZoomDragHorizontal = 27,
    VazavStrHintVanishingPoint = 28,
    VazavStrHintSnapVertex = 29,
    VazavStrHintSnapEllipse = 30,
    VazavStrHintDivide = 31,
    VazavStrHintScriptBase = 32,
    VazavStrHintKeepLength = 33,
    VazavStrHintColorCanvas = 34,
    VazavStrHintColorLayer = 35,
};

constexpr int kVazavStringCount = 36;

// The English text of id as UTF-8, or null for an id without a text (11, negative, past
// 35). The catalogue falls back to it as to any topic's English table.
const char* VazavStringEnglish(TVazavString id);

// The English display name of mode as UTF-8, or null for the modes without one (0, 5,
// 15) and values outside 1 ... 22.
const char* BlendModeEnglishName(TBlendMode mode);

// The front end's catalogue. Either function may be null: that kind of text stays English.
struct NVazavTextSource {
    std::wstring (*text)(TVazavString id) = nullptr;
    std::wstring (*blendModeName)(TBlendMode mode) = nullptr;
};

// Installed by the composition root before any canvas or brush thread starts; an empty
// source puts the English texts back.
void SetVazavTextSource(const NVazavTextSource& source);

// The text of id in the user's language, one element per code point. Key names stay the
// desktop's own (Ctrl, Alt, Shift): the rewrite to another platform's names does not apply.
std::wstring S(TVazavString id);

// The display name of mode in the user's language; empty for modes without one.
std::wstring S(TBlendMode mode);

} // namespace zelk
