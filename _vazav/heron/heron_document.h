// The document road of the front end: every open, save, export and import of a
// document goes through these calls, never through the readers and writers
// themselves. Resource files (brush lists, gradients, palettes, textures) keep
// their own readers.
//
// Each call runs on the GUI thread under the canvas's edit guard (HeronCanvas::
// RunEdit): while the brush input thread holds events, a stroke or a pointer
// button is down on the canvas, or an edit action holds the canvas, the call is
// refused without touching file or document, and the front end tries again later.
// Only one document file operation runs at a time in the process; a second one
// started meanwhile (from a progress callback, say) is refused likewise.
//
// Files are never lost: every writer behind these calls writes beside the target
// under a unique name and renames over it only after a complete write, so a failed
// or cancelled save leaves the old file as it was and reports failure. An open
// reads into a new document and replaces the canvas's document only when the read
// succeeded, so a failed open leaves the canvas as it was.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>

namespace zelk {

class HeronCanvas;

// Why a document file call ended as it did.
enum class THeronFileCode : int {
    Ok = 0,
    // The canvas is busy (brush thread, stroke, button, edit action or another file
    // operation); nothing was done.
    Refused,
    // The canvas has no document.
    NoDocument,
    // Open only: other canvases show the document, which would go from under them.
    Shared,
    // The file cannot be opened or is not a readable file of its kind.
    ReadFailed,
    // Open: the file is well formed but of a variant that cannot be read (a depth,
    // colour mode or compression); the message names it.
    Unsupported,
    // Open: the document asks for more memory than its data can fill or than the
    // machine has left.
    OutOfMemory,
    // Open: the document description is damaged or beyond what a document can hold.
    Damaged,
    // The file could not be written; an old file at the path is as it was.
    WriteFailed,
    // The progress callback asked to stop; nothing was written or opened.
    Cancelled,
    // The document is larger than the format can hold.
    TooLarge,
    // Append only: the document cannot take another document's layers at its current
    // layer (a full stack, a layer inside a folder, or one the layer above clips to).
    Misplaced,
};

// The outcome of one call: the code, a sentence for the user ("" for a clean
// success), the writer's own error code where it gives one (the native format's
// error codes), and, for an open that succeeded, the layers whose pixels were
// missing or unreadable and are left empty, the layers that could not be read at all and
// are left out, and the layers holding a 3D scene that was too much work to draw whole
// while opening (drawn in part; whole at its next edit).
struct NHeronFileResult {
    THeronFileCode code = THeronFileCode::Ok;
    QString message;
    int32_t detail = 0;
    QStringList damagedLayers;
    QStringList skippedLayers;
    QStringList partlyDrawnLayers;
    // Set when the file states a canvas size beyond what a document may have and it
    // opened cut to the limit: the sentence to tell the user. Such a document is left
    // untitled, so that a save cannot write the cut canvas over the whole file.
    QString cutNote;

    bool Ok() const { return code == THeronFileCode::Ok; }
};

// The sentence that tells the user a document opened cut from the stated size to the one
// the canvas limits allow.
QString CutSizeText(int storedWidth, int storedHeight, int width, int height);

// The sentence that tells the user which layers' 3D scenes opened drawn in part.
QString PartlyDrawnText(const QStringList& layers);

// Formats a document is saved in.
enum class THeronSaveFormat : int {
    // The native package, written whole.
    Qvp = 0,
    // The native package reusing the unchanged layers' data of the file at the path,
    // which must be the file this document was last saved to or opened from; a
    // whole write when that file is missing or damaged.
    QvpFast = 1,
    // Layered PSD.
    Psd = 2,
    // Flat CMYK PSD through the document's colour transform.
    PsdCmyk = 3,
    // The flattened canvas as a PNG image.
    Png = 4,
    // The animation frames (the flattened canvas when the document is no animation)
    // as an animated PNG.
    Apng = 5,
};

// How a flat export renders the canvas.
struct NHeronExportOptions {
    // False: a white background under the layers.
    bool transparent = true;
    // 8- and 1-bit layers in black or white by the luminance of their colour.
    bool ignoreColor = false;
};

// Progress of a long call: done of total (percent reports as done of 100; a total
// of 0 is a count without end). False asks the call to stop where the reader or
// writer allows; the call then reports Cancelled.
using THeronProgress = std::function<bool(int done, int total)>;

class HeronDocument {
public:
    // Opens the file at path into the canvas, by its extension (any case): ".qvp"
    // the native package, ".psd" layered PSD, anything else a picture (BMP, TIFF,
    // and every format Qt reads) that becomes a one-layer document. The canvas's
    // undo history is cleared and its view fitted to the new document.
    static NHeronFileResult Open(HeronCanvas& canvas, const std::wstring& path,
                                 const THeronProgress& progress = {});
    // Writes the canvas's document to path. The native formats count the layers as
    // saved after a successful write; the others leave the document as it was.
    static NHeronFileResult Save(HeronCanvas& canvas, const std::wstring& path, THeronSaveFormat format,
                                 const THeronProgress& progress = {});
    // The flattened canvas (Png) or the animation (Apng) as options render it; any
    // other format is a Save of that format. The document is left as it was.
    static NHeronFileResult Export(HeronCanvas& canvas, const std::wstring& path, THeronSaveFormat format,
                                   const NHeronExportOptions& options, const THeronProgress& progress = {});
    // A picture file (as Open reads pictures, PSD flattened) becomes a new layer
    // above the current one at the canvas's top left, as one undo step.
    static NHeronFileResult Import(HeronCanvas& canvas, const std::wstring& path,
                                   const THeronProgress& progress = {});
    // The layers of the native package at path join the canvas's document above the
    // current layer, as one whole-document undo step. A read that fails takes the
    // step back: the document and its history are as they were.
    static NHeronFileResult Append(HeronCanvas& canvas, const std::wstring& path,
                                   const THeronProgress& progress = {});
};

} // namespace zelk
