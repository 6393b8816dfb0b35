// Images on the system clipboard (its main mode). Only standard image data is written:
// no private format, header or side data. Call from the GUI thread of a running
// QGuiApplication; without one there is no clipboard and every call reports false.
//
// Writers (the QImage lives only during the call; the clipboard keeps its own copy):
// 32-bit and 64-bit images go out as ARGB32 (64 bits narrowed by the high byte), 8- and
// 16-bit images as Indexed8 with a grey table (index 255 - value, 16 bits by the high
// byte), 1-bit images as Mono (index 1 - bit, index 0 black).
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

#include <string>

namespace zelk {

// The record of a private clipboard format; this platform has none.
struct TClipboardHeader;

// False for a null image, without a clipboard or when the QImage cannot be allocated.
bool SetClipboard(CImage32* image);
bool SetClipboard(CImage64* image);
bool SetClipboard(CImage16* image);
bool SetClipboard(CImage8* image);
bool SetClipboard(CImage1* image);
bool SetClipboard(CImageTile<CImage32, IMAGE_TILE_SIZE>* image);
bool SetClipboard(CImageTile<CImage64, IMAGE_TILE_SIZE>* image);
bool SetClipboard(CImageTile<CImage16, IMAGE_TILE_SIZE>* image);
bool SetClipboard(CImageTile<CImage8, IMAGE_TILE_SIZE>* image);
bool SetClipboard(CImageTile<CImage1, IMAGE_TILE_SIZE>* image);
// Text is not exported by this layer: the clipboard is left alone and the answer is false.
bool SetClipboard(const std::string& text);
void SetClipboardEmpty();

// Hooks of a private clipboard format: nothing is done and the answer is false.
bool SetClipboardOwn(TClipboardHeader* header, void* data, bool local);
bool GetClipboardOwn(TClipboardHeader* header, void** data);
bool IsLocalClippedBitmap();

// An image, ready-made or as encoded data of a type Qt decodes; the clipboard's owner
// is asked once for each change of its data.
bool ClipboardIsImage();
bool ClipboardIsText();

// Kinds of clipboard images read by GetClipImage.
constexpr int CLIP_KIND_32 = 32;
constexpr int CLIP_KIND_8 = 8;
constexpr int CLIP_KIND_1 = 1;

// Reads the clipboard image into one of three images and sets *kind (may be null):
// - mono images: the index of the darker table colour (0 for the usual black and white
//   table) becomes the set bit, into c1, kind 1;
// - grey images without alpha (Grayscale8, Grayscale16, Indexed8 with an opaque grey or
//   empty table): 255 - grey level into c8, kind 8;
// - every other image, colour and alpha kept (premultiplied data undone): into c32,
//   kind 32.
// Encoded data from another program (PNG first) is decoded only after the size it
// states passed; the ready-made image of the clipboard is taken only when no encoded
// data is offered (our own copies).
// False when the clipboard holds no image, its size is refused (sides 1 ... 32760) or
// the read fails (also for want of memory); the images are then unchanged.
bool GetClipImage(CImage32* c32, CImage8* c8, CImage1* c1, int* kind);
// What a bounded read of the clipboard image found.
// NoMemory: a sound image that memory could not copy, noted as a shortage for the
// window's memory warning. NoRoom is a paste's answer, never a read's: the document
// cannot take as many more layers as the clipboard holds; so is NoObjectRoom: the
// current vector layer cannot take another object.
enum class TClipRead { Read, NoImage, TooLarge, Failed, NoMemory, NoRoom, NoObjectRoom };
// GetClipImage with the sides held to 1 ... maxSide (at most 32760), a refused size told
// apart from the other failures. The size is the one the encoded data states (a PNG's
// header), compared before any pixel is decoded or allocated.
TClipRead ReadClipImage(CImage32* c32, CImage8* c8, CImage1* c1, int* kind, int maxSide);
// The clipboard image as a 32-bit image, *kind (may be null) telling what was read.
// Kind 8 and kind 1 data are copied as a copy blit with the default black colour does:
// black with alpha = value, resp. opaque black where the bit is set and transparent
// black elsewhere.
bool GetClipImage(CImage32* dst, int* kind);

} // namespace zelk
