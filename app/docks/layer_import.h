// Files added to the active document as layers: a picture becomes a new 32-bit
// layer at the top left named after the file (an image object when the current
// layer is a vector layer), a native package joins its layers to the document. Both
// go through the canvas's edit guard and record one undo step each.
//
// Pictures are outside input: the size the file states is checked (1 ... 32760 a
// side) before a pixel is decoded, so a file that declares a huge image costs no
// large allocation.
#pragma once

#include "_vazav/heron/heron_document.h"

#include <QString>

#include <string>

namespace zelk {
class CImage32;
class HeronCanvas;
} // namespace zelk

// How one import ended.
enum class TLayerImport : int {
    // The layer (or the package's layers) was added.
    Added = 0,
    // No canvas, or a canvas without a document.
    NoCanvas,
    // The canvas was busy; nothing was read.
    Refused,
    // Not a picture of a kind Qt reads here, nor a native package; nothing was read.
    Unsupported,
    // The path names no regular file (see OpenRefusal); nothing was read.
    NotAFile,
    // The file could not be read as what its name says; the document is as it was.
    ReadFailed,
    // The document cannot take a package's layers at the current layer.
    Misplaced,
    // The stack cannot take another layer.
    Full,
    // The picture was to be an object of the current vector layer, which holds as
    // many as it may.
    FullObjects,
};

// The picture at path as a 32-bit image; false, out untouched, when the file does not
// decode or states a side outside 1 ... 32760; then why (when given) is the reader's
// sentence of what is wrong, where it knows it.
bool importImage(const QString& path, zelk::CImage32* out, std::string* why = nullptr);
// Adds the file at path to the canvas's document by its suffix (any case): "jpg",
// "jpeg", "jpe", "png", "bmp", "gif" as a picture, "qvp" as a native package, whose
// read reports to progress. On ReadFailed, why (when given) is what the reader found
// wrong, empty where it could not tell.
TLayerImport ImportAsLayer(zelk::HeronCanvas& canvas, const QString& path,
                           const zelk::THeronProgress& progress = {}, QString* why = nullptr);
