// Options and results of a native save, passed by pointer through the whole writer: the
// package frame, the document writer and the layer part writers.
#pragma once

#include "zelk/core/libzelk_sys.h"

#include <cstdint>

namespace zelk {

class CPackerEncode;

// The error codes a native save leaves in CQVOSaveInfo::errorCode.
enum : int32_t {
    kQvoErrorNone = 0,
    kQvoErrorMerge = 100,
    kQvoErrorVerify = 200,
    kQvoErrorBinaryOpen = 300,
    kQvoErrorBinaryWrite = 301,
    // The XML part could not be written completely.
    kQvoErrorXmlWrite = 302,
    kQvoErrorPack = 500,
    // Opening: the document asks for more memory than its data can fill, or than the
    // machine has left.
    kQvoErrorMemory = 600,
    // Opening: the document XML is damaged or beyond the counts a document can have.
    kQvoErrorXml = 601,
};

// A sentence for the user about an error code; "" for kQvoErrorNone.
const char* QvoErrorText(int32_t code);

class CQVOSaveInfo {
public:
    using Callback = bool (*)(CCallbackInfo);

    CQVOSaveInfo() = default;
    explicit CQVOSaveInfo(Callback cb) : callback(cb) {}
    CQVOSaveInfo(bool zlib, Callback cb) : compressZlib(zlib), callback(cb) {}

    void Init() { *this = CQVOSaveInfo(); }

    // Tiles of images and masks: zlib (tile method 0) or snappy (tile method 1).
    bool compressZlib = true;
    // False: no image or mask chunk for any layer, though the XML still names them.
    bool writePixels = true;
    // True: image and mask chunks only for layers that are edited or new.
    bool editedOnly = false;
    int32_t errorCode = kQvoErrorNone;
    // When set, the document writer appends to this open container and leaves it open.
    CPackerEncode* packer = nullptr;
    // Stepped once per layer by the document writer.
    Callback callback = nullptr;
};

}  // namespace zelk
