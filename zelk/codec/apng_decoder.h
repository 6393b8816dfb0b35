// The reader of PNG and APNG files. It walks the file one chunk per Decode call and
// hands out each completed frame already composed onto a canvas of the IHDR size,
// with the frame's delay. A still PNG yields one frame with delays 0 / 0.
//
// Frame numbers: 0, 1, 2, ... when the default image belongs to the animation;
// when it does not (the first fcTL follows IDAT), the default image is 0 and the
// animation frames 1, 1, 2, ..., so the last frame is numbered frame count - 1 in
// both cases. The canvas is cleared to transparent before the first frame of an
// animation that the default image is not part of.
//
// Everything in the file is checked before use: chunk lengths lie inside the file
// (IHDR 13, acTL 8, fcTL 26, fdAT at least 4, PLTE a multiple of 3 up to 768,
// tRNS as its colour type allows), every CRC matches, sides are 1 ... 32760 and
// the canvas within the pixel limit, frames lie inside the canvas, the chunks come
// in the order PNG and APNG demand, and each frame's data inflates to exactly its
// raw size. A file that breaks any of these stops with Failed() and an error.
#pragma once

#include "zelk/codec/png_chunk.h"
#include "zelk/codec/png_rows.h"
#include "zelk/core/file.h"
#include "zelk/core/image.h"
#include "zelk/core/libzelk.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelk {

class CApngDecoder {
public:
    enum TError : int {
        ErrorNone = 0,
        ErrorOpen,      // missing file or no PNG signature
        ErrorTruncated, // a chunk runs past the end, or no IEND
        ErrorCRC,
        ErrorHeader,    // IHDR missing, twice, of the wrong length or with invalid fields
        ErrorTooLarge,  // a side above 32760 or more pixels than the limit
        ErrorChunk,     // a chunk of the wrong length, value or place
        ErrorFrame,     // a frame outside the canvas
        ErrorData,      // image data that does not inflate to its raw size
        ErrorMemory,
    };

    // The most frames and bytes of frames the all-frames Decode keeps.
    static constexpr int MAX_FRAMES = 1024;
    static constexpr uint64_t ALL_FRAMES_MAX_BYTES = uint64_t(2) << 30;

    CApngDecoder();

    bool Open(const std::wstring& path);
    // The most canvas pixels a file may state (default: every legal size).
    void SetPixelLimit(uint64_t pixels) { m_pixelLimit = pixels; }

    // Handles one chunk. True while the file goes on after it; false after IEND and
    // on an error (see Failed). frameNumber is the counter at the start of the call;
    // when this call completed a frame, gotFrame is true, image is a copy of the
    // canvas and the delays are the frame's.
    bool Decode(CImage32& image, bool& gotFrame, int& frameNumber, int& delayNum, int& delayDen);

    bool Failed() const { return m_error != ErrorNone; }
    TError Error() const { return m_error; }
    // Why the file's default image cannot be read, a sentence for the user; "" when
    // it can.
    static std::string FailureText(const std::wstring& path);
    // The user's sentence for an error, as FailureText words it; "" for none.
    static std::string ErrorText(TError error);
    const CApng::TPngHeader& Header() const { return m_header; }
    uint32_t FrameCount() const { return m_frameCount; }
    uint32_t PlayCount() const { return m_playCount; }
    // The resolution a pHYs chunk ahead of the image data states in pixels per metre,
    // as whole dots per inch within 1 .. MAX_DPI; 0 without one (or in other units).
    static constexpr int MAX_DPI = 2400;
    int Dpi() const { return m_dpi; }

    // Every frame of the file, at most MAX_FRAMES and at most maxBytes of pixels:
    // frames beyond either bound are dropped. False, frames untouched, when the file
    // cannot be opened or is damaged; then why (when given) is the user's sentence of
    // what is wrong, as FailureText words it.
    static bool Decode(const std::wstring& path, std::vector<CImage32>& frames,
                       uint64_t maxBytes = ALL_FRAMES_MAX_BYTES, std::string* why = nullptr);

    // Whether the file is a PNG with an acTL before its image data; the IHDR size
    // and the acTL numbers when it is.
    static bool IsAPNG(const std::wstring& path, int& width, int& height, int& frameCount, int& playCount);
    static bool IsAPNG(const std::wstring& path);
    // The sum of every fcTL delay in seconds, a denominator of 0 counting as 100;
    // 0 for a file that is not an APNG.
    static double TotalSec(const std::wstring& path);

    static int PaethPredictor(int a, int b, int c) { return CPngRowDecoder::PaethPredictor(a, b, c); }

private:
    struct NFrameControl {
        uint32_t sequence = 0, width = 0, height = 0, x = 0, y = 0;
        uint16_t delayNum = 0, delayDen = 0;
        uint8_t dispose = 0, blend = 0;
    };

    bool Fail(TError e);
    bool ReadChunkData(unsigned char* buffer, uint32_t size);
    bool StreamChunkData(uint32_t size, bool feed);
    bool CheckCRC();
    bool ReadHeader(uint32_t length);
    bool ReadFrameControl(uint32_t length);
    bool StartFrame(bool defaultImage);
    bool PrepareCanvas();
    bool EndFrame(bool defaultImage, CImage32& image, int& delayNum, int& delayDen);
    void Dispose(const NRECT& r);

    uint64_t m_fileSize = 0;
    CFileSeek m_file;
    CApng::TPngHeader m_header;
    NFrameControl m_fc;
    uint32_t m_frameCount = 0, m_playCount = 0;
    CImage32 m_canvas;
    CImage32 m_frame;
    CImage32 m_kept;
    NPngColours m_colours;
    CPngRowDecoder m_rows;
    CCRC32 m_crc;
    unsigned long m_crcRegister = 0;
    uint64_t m_pixelLimit = uint64_t(CApng::MAX_SIDE) * CApng::MAX_SIDE;
    int m_previous = -1;
    int m_counter = 0;
    int m_dpi = 0;
    bool m_firstFrame = true;
    TError m_error = ErrorNone;

    bool m_haveHeader = false;
    bool m_havePalette = false;
    bool m_haveFrameControl = false;  // an fcTL waits for its data
    bool m_fcBeforeData = false;      // the default image is the first animation frame
    bool m_idatDone = false;
    bool m_inFrame = false;           // rows are being fed
    bool m_canvasReady = false;
    bool m_clearBeforeAnimation = false;
    uint32_t m_nextSequence = 0;
};

} // namespace zelk
