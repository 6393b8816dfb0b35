// The writer of 8-bit RGBA, non-interlaced APNG files, frame by frame. Every file
// carries an animation-control chunk, even a single still image.
//
// After each Add the file is complete: signature, IHDR, acTL with the current
// frame count, the frames, IEND last, every CRC current and the bytes flushed. A
// recording that dies between two frames therefore leaves a readable animation.
//
// Layout: IHDR (the first frame's size), acTL, then per frame an fcTL (dispose 0,
// blend 0 source, delay numerator from Add, denominator from Open) and its data in
// chunks of at most 8192 bytes: IDAT for the first frame, which is the default
// image and must be the whole image, fdAT with a sequence number for the others.
// Sequence numbers start at 0 with the first fcTL and grow by one per fcTL and fdAT.
//
// Rows are written with filter None and compressed as one zlib stream at zlib's
// default level; sizes are 64-bit throughout.
#pragma once

#include "zelk/core/file.h"
#include "zelk/core/image.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelk {

class CApngEncoder {
public:
    enum TWriteMode : int {
        // Into the target itself: readable while it grows (the time-lapse recorder).
        WriteDirect = 0,
        // Into a unique temporary file beside the target, renamed over it by a
        // successful Close; a failed write, or an encoder dropped before its Close,
        // leaves an old target as it was.
        WriteReplace = 1,
    };

    static constexpr int CHUNK_DATA_SIZE = 8192;

    CApngEncoder() = default;
    // A file grown in place is closed as it stands; a replacement that was never
    // closed is abandoned, so a caller that gives up midway keeps the old target.
    ~CApngEncoder()
    {
        if (m_mode == WriteReplace)
            Initialize();
        else
            Close();
    }
    CApngEncoder(const CApngEncoder&) = delete;
    CApngEncoder& operator=(const CApngEncoder&) = delete;

    // Back to closed with no frames and delay denominator 24; an open file is
    // abandoned (a temporary one removed).
    void Initialize();
    // Creates the file and writes the signature; false when that fails.
    bool Open(const std::wstring& path, int delayDen, int playCount, TWriteMode mode = WriteDirect);
    // The same into memory (Bytes).
    bool OpenMemory(int delayDen, int playCount);

    // Appends the rectangle of image as the next frame. False without writing when
    // not open or failed before, for an empty rectangle or one outside the image,
    // a first frame that is not the whole image, a later image of another size or
    // sides above 32760; false and failed when compressing or writing fails.
    bool Add(const CImage32& image, const NRECT& rect, int delayNum);
    bool Add(const CImage32& image, int delayNum);

    // Finishes: closes the file and, in replace mode, renames it over the target.
    // True when everything written arrived (also for a file without frames, which
    // holds the signature only); false when not open or anything failed. May run
    // more than once: later calls do nothing and answer false.
    bool Close();

    bool IsOpen() const { return m_open; }
    bool Failed() const { return m_failed; }
    int FrameCount() const { return m_frameCount; }
    const std::vector<unsigned char>& Bytes() const { return m_memory; }

    // The rectangle's rows (filter None, R G B A) as one zlib stream; false when
    // zlib fails, the rectangle misses the image or memory runs out.
    static bool Encode(std::vector<unsigned char>& out, const CImage32& image, const NRECT& rect);

    // The whole image as a one-frame file (delay 1 / 1, play count 0), written to
    // a temporary file beside path and renamed over it; true when all of it arrived.
    static bool SavePng(const std::wstring& path, const CImage32& image);
    // The same file in memory.
    static bool EncodePng(const CImage32& image, std::vector<unsigned char>& out);

private:
    bool Emit(const std::vector<unsigned char>& bytes, uint64_t at);
    void AppendChunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data, size_t n);
    void AppendActl(std::vector<unsigned char>& out);
    bool Abandon();
    void RestoreEnd();
    CFileSeek& Out();

    bool m_open = false;
    bool m_failed = false;
    bool m_toMemory = false;
    TWriteMode m_mode = WriteDirect;
    std::wstring m_path;
    std::unique_ptr<CFileReplace> m_replace;
    int m_delayDen = 24;
    int m_playCount = 0;
    CFileSeek m_file;
    CCRC32 m_crc;
    int m_frameCount = 0;
    uint32_t m_sequence = 0;
    uint64_t m_actlPos = 0;
    uint64_t m_endPos = 0;
    int m_width = 0, m_height = 0;
    std::vector<unsigned char> m_memory;
};

} // namespace zelk
