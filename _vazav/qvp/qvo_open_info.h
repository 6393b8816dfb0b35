// Options and results of reading a document: what to read, how to place the layers,
// and what the reader found missing or how long each layer took.
#pragma once

#include "_vazav/qvp/qvo_open_budget.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelk {

class CQVOOpenInfo {
public:
    struct NLayerTime {
        int64_t ms = 0;
        std::wstring name;
    };

    // 1 when no creation time was taken from the file (element absent, or the
    // document properties were skipped).
    int noCreateTime = 0;
    int64_t createTime = 0;
    // Layers whose pixel chunk was missing or unreadable.
    std::vector<std::wstring> missingLayers;
    // Names of the layer elements that made no layer (no usable size, or a kind this
    // program has not): the document opens without them, and the user must hear of it.
    std::vector<std::wstring> skippedLayers;
    // Layers with a picture that stopped at the drawing bound and is drawn in part.
    std::vector<std::wstring> partlyDrawnLayers;
    // The layers join the engine's existing document.
    bool importLayers = false;
    // Existing layers are looked up by id instead of created.
    bool reuseLayers = false;
    bool loadPixels = true;
    // Each loaded layer is refreshed after its pixels.
    bool updateLayers = true;
    // Hidden layers get no pixels.
    bool skipHiddenPixels = false;
    // The canvas size the file states; the document holds it only within the canvas
    // limits, and the user must hear when it does not.
    int storedWidth = 0;
    int storedHeight = 0;
    // Time spent on each "Layer" element, in document order.
    std::vector<NLayerTime> layerTimes;
    // Why an open failed: one of the kQvoError codes, QvoErrorText tells the user.
    int32_t errorCode = 0;
    // What this open may still allocate; the reader sets it up from the package.
    CQvoOpenBudget budget;
};

}  // namespace zelk
