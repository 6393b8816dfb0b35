// The animated GIF writer of the animation exports: GIF89a frames from 32-bit RGBA pixels,
// each with its own palette of at most 255 colours made by a k-d tree median cut; pixels
// unchanged since the frame before are coded as the transparent index 0. Plain C++ with no
// dependency on the rest of the program, so it stays a file pair of its own.
//
// Calling order: GifBegin, any number of GifWriteFrame / GifWriteFrame8 (each may be followed
// by GifOverwriteLastDelay), GifEnd. The stream belongs to the writer from GifBegin on, also
// when GifBegin fails: the writer then closes it, and the caller must not.
// Every write is checked: a frame whose bytes did not reach the stream answers false, and so do
// all later frames and GifEnd, so a damaged file is never reported as written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

// One pixel or palette colour. In caller frames the fourth byte is alpha and is ignored; in
// the writer's frame buffer it holds the palette index chosen for the pixel.
struct GifRGBA {
    std::uint8_t r, g, b, a;
};

// Entry 0 is the transparent colour; only entries 0 .. 2^bitDepth - 1 are written.
struct GifPalette {
    std::int32_t bitDepth;
    GifRGBA colors[256];
};

// One node of a frame's colour tree.
struct GifKDNode {
    std::uint8_t axisAndLeaf;  // bit 7: leaf; bits 0-6: split channel (0 red, 1 green, 2 blue)
    std::uint8_t paletteIndex; // a leaf's palette entry
    std::uint8_t splitValue;   // channel values below it go left, the others right
    std::uint16_t left, right;
    // Pixel ranges and priorities are 64-bit: a 65535-square frame has more pixels than a
    // 32-bit count holds, and its pixel count times a channel range more still.
    std::int64_t first, end;
    std::int64_t priority; // pixel count times the largest channel range
};

// Max-heap of the current leaves on their priority, stored from item 1.
struct GifHeapQueue {
    struct Item {
        std::int64_t key;
        std::int32_t value;
    };
    std::int32_t count;
    Item items[256];
};

// The working state of one frame's palette; a local of the frame operation.
struct GifKDTree {
    std::int32_t nodeCount;
    GifKDNode nodes[512];
    GifPalette pal;
    GifHeapQueue queue;
};

// The LZW bit packer: codes go in least significant bit first, bytes leave in data
// sub-blocks of 255.
struct GifBitStatus {
    std::uint8_t bitIndex;
    std::uint8_t byte;
    std::uint32_t chunkIndex;
    std::uint8_t chunk[256];
};

// Runs task(0) ... task(count - 1), in any order and possibly at the same time on other
// threads, and returns when every one has run. The tasks of one call write disjoint memory.
using GifRunner = std::function<void(int count, const std::function<void(int)>& task)>;

// The buffers a writer keeps from frame to frame, so that a frame costs no allocation.
struct GifScratch;

// One open animation, owned by the caller.
struct GifWriter {
    std::FILE* file = nullptr;
    GifRGBA* frameImage = nullptr; // the colours now shown, written index in the fourth byte
    bool firstFrame = true;
    bool deltaFrames = false;
    GifPalette* globalPalette = nullptr;
    std::int32_t maxWidth = 0, maxHeight = 0;
    std::int32_t frameWidth = 0, frameHeight = 0;
    bool sizeChanged = false;
    std::int64_t lastFramePos = -1; // where the last frame's Graphic Control Extension begins
    bool writeFailed = false;       // a write or seek on the stream failed: the file is lost
    GifRunner runner;               // none: every frame is worked on the calling thread alone
    GifScratch* scratch = nullptr;
};

// width and height are 1 to 65535, the range of the format's 16-bit sizes. loop 0 writes no
// looping block, any other value an endless loop. fullFrames true writes every frame whole.
// False when file is none, a size is out of range, the palette's bit depth is outside 1 to 8,
// memory runs out or the header cannot be written; the writer then holds no file.
bool GifBegin(GifWriter* writer, std::FILE* file, unsigned width, unsigned height, unsigned loop,
              bool fullFrames, const GifPalette* palette);

// Lets the writer cut the work of large frames into parts for the runner; the bytes written
// are the same with or without one. Call after GifBegin, which forgets any runner.
void GifSetRunner(GifWriter* writer, GifRunner runner);

// Appends a frame of width x height pixels in row order, shown for delay hundredths of a
// second, with a local palette of at most 2^bitDepth - 1 colours. False, with nothing written
// and the writer unchanged, when there is no file, the stream has failed before, the image is
// none, bitDepth is outside 1 to 8, a size is out of range or memory runs out; false also when
// the frame's bytes could not be written.
bool GifWriteFrame(GifWriter* writer, const GifRGBA* image, unsigned width, unsigned height, unsigned delay,
                   int bitDepth, bool dither);

// Appends a frame given as palette indices, one byte per pixel, with its own palette or, when
// palette is none, the global one. False as GifWriteFrame, and also when neither palette
// exists or an index lies past the end of the palette used.
bool GifWriteFrame8(GifWriter* writer, const unsigned char* indices, unsigned width, unsigned height,
                    unsigned delay, const GifPalette* palette);

// Replaces the delay of the frame written last; nothing before the first frame.
void GifOverwriteLastDelay(GifWriter* writer, unsigned delay);

// Writes the trailer, fixes the logical screen when frames changed size, closes the stream and
// frees the writer's buffers. False when the writer had no file or any write of the animation,
// or the close, failed.
bool GifEnd(GifWriter* writer);
