// What the files of the canvas window share among themselves.
#pragma once

#include "app/canvas/canvas_host.h"
#include "zelk/core/pixel.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace zelk {
class CImage32;
class CVazavEngine;
class HeronCanvas;
} // namespace zelk

namespace canvas_parts {

// The host, or null after one logged line per asker: a window without a host keeps
// working on its document and skips what only the main window can do.
ICanvasHost* Host(const char* what);

// Host lines that need no check at each caller.
void AddDebug(const QString& line);
void AddBench(const QString& line);
void VazavUpdate(int32_t flags);

// Milliseconds since start, for the timing lines.
int64_t Ms(uint64_t start);

// Bytes to path through the one replacing writer, in slices, asking report(done,
// total) after each; false from report abandons the write. True only when the file
// now holds the bytes; otherwise the old file stays and no temporary is left.
bool WriteReplacing(const QString& path, const QByteArray& bytes,
                    const std::function<bool(int done, int total)>& report);

// What the animation exports need of the document, read once under the edit guard.
struct NAnimation {
    std::vector<int> frames;
    std::vector<int> units;
    int base = 0;
    int fps = 0;
    int width = 0, height = 0;
    bool transparentBG = false;
    zelk::TBpp32 background{};
};

// False when the canvas is busy: the brush thread still draws.
bool ReadAnimation(zelk::HeronCanvas& canvas, NAnimation& a);
// Frame k of the animation as the exports show it, composited over *over when given;
// false when it could not be drawn. The caller keeps the brush thread away (the edit
// guard) while this reads the document.
bool RenderAnimationFrame(zelk::CVazavEngine* engine, const NAnimation& a, int k, const zelk::TBpp32* over,
                          zelk::CImage32& out);

} // namespace canvas_parts
