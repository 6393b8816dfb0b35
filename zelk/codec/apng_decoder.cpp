/*
 * Decodes PNG and animated PNG files chunk by chunk into full-canvas pictures. Open resets the
 * state and checks the signature; each call of the member Decode then takes one chunk, and a
 * picture comes out only when a later chunk ends its run of data. Bytes flow from the file through
 * the running CRC into m_rows, which fills the canvas or, for an animation frame, a separate image
 * that is then laid on the canvas. The first error sticks and stops further calls. The functions
 * that answer questions about a path use a walker or decoder of their own.
 */
#include "zelk/codec/apng_decoder.h"

#include "zelk/blend/blt_rect.h"
#include "zelk/codec/read_failure.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace zelk {

namespace {

// The PNG limit for a chunk length, 2^31 - 1; it also keeps the casts of lengths to int in range.
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;
constexpr int kBlock = 65536;

// Moves a file forward by n bytes in int-sized steps.
bool SkipBytes(CFileSeek& file, uint64_t n)
{
    while (n > 0) {
        // 3000000000 bytes go as steps of 2147483647 and 852516353.
        const int step = int(std::min<uint64_t>(n, INT_MAX));
        if (!file.Seek(step)) return false;
        n -= uint64_t(step);
    }
    return true;
}

// The chunk walk of the quick questions (IsAPNG, TotalSec): lengths bounded by the
// file, CRCs not read, chunk types of letters only (a file of the signature and zeros
// was walked twelve bytes at a time to its end, minutes for a large one).
class NChunkWalker {
public:
    bool Open(const std::wstring& path)
    {
        m_size = GetFileSize(path);
        unsigned char sig[CApng::SIGNATURE_SIZE];
        return m_size >= CApng::SIGNATURE_SIZE && m_file.OpenRead(path) && m_file.Read(sig, sizeof sig) &&
               CApng::CheckPngHeader(sig);
    }
    // The next chunk's length and code; false at the end or on a bad length.
    bool Next(uint32_t& length, int& code)
    {
        // Leaves the file at the chunk's data. The caller must move past length + 4 bytes, data
        // and CRC, before the next call, or the walk reads data as a chunk head.
        unsigned char head[8];
        if (m_file.Pos() + 8 > m_size || !m_file.Read(head, 8)) return false;
        length = CApng::ReadU32(head);
        code = CApng::GetChunkType(head + 4);
        // Setting bit 0x20 folds capitals onto small letters, so one range test covers both; a
        // zero byte becomes 0x20 and is refused.
        for (int i = 4; i < 8; ++i)
            if ((head[i] | 0x20) < 'a' || (head[i] | 0x20) > 'z') return false;
        // The 4 is the CRC behind the data.
        return length <= kMaxChunkLength && m_file.Pos() + length + 4 <= m_size;
    }
    bool Read(unsigned char* buffer, uint32_t n) { return m_file.Read(buffer, int(n)); }
    bool Skip(uint64_t n) { return SkipBytes(m_file, n); }

private:
    CFileSeek m_file;
    uint64_t m_size = 0;
};

} // namespace

CApngDecoder::CApngDecoder() = default;

// Keeps the first error, so a failure passed up through several callers stays named by its cause.
// The false result lets a caller fail and return in one statement.
bool CApngDecoder::Fail(TError e)
{
    if (m_error == ErrorNone) m_error = e;
    return false;
}

bool CApngDecoder::Open(const std::wstring& path)
{
    m_colours = NPngColours();
    // -1 means that no chunk with data has been read yet; ReadHeader accepts a header only in that
    // state.
    m_previous = -1;
    m_counter = 0;
    m_firstFrame = true;
    m_crcRegister = 0;
    m_error = ErrorNone;
    m_fc = NFrameControl();
    m_header = CApng::TPngHeader();
    m_frameCount = m_playCount = 0;
    m_haveHeader = m_havePalette = m_haveFrameControl = m_fcBeforeData = false;
    // The canvas may still hold the pixels of an earlier file; a false m_canvasReady makes
    // PrepareCanvas size and clear it again.
    m_idatDone = m_inFrame = m_canvasReady = m_clearBeforeAnimation = false;
    m_nextSequence = 0;
    m_file.Close();
    m_fileSize = GetFileSize(path);
    unsigned char sig[CApng::SIGNATURE_SIZE];
    if (m_fileSize < CApng::SIGNATURE_SIZE || !m_file.OpenRead(path) || !m_file.Read(sig, sizeof sig) ||
        !CApng::CheckPngHeader(sig)) {
        m_file.Close();
        return Fail(ErrorOpen);
    }
    return true;
}

// Each data byte of a chunk must pass through here exactly once, because CheckCRC compares the
// register over the type and the whole data.
bool CApngDecoder::ReadChunkData(unsigned char* buffer, uint32_t size)
{
    if (size == 0) return true;
    if (!m_file.Read(buffer, int(size))) return Fail(ErrorTruncated);
    m_crcRegister = m_crc.update_crc(m_crcRegister, buffer, int(size));
    return true;
}

// The chunk's data in blocks through the CRC, fed to the rows when feed is set.
bool CApngDecoder::StreamChunkData(uint32_t size, bool feed)
{
    unsigned char block[kBlock];
    while (size > 0) {
        // A chunk of 150000 bytes goes through as 65536, 65536 and 18928.
        const uint32_t n = std::min<uint32_t>(size, kBlock);
        if (!ReadChunkData(block, n)) return false;
        // The rows get these bytes before the checksum is known. A mismatch found afterwards sets
        // the sticky error, so the unfinished picture is never handed out.
        if (feed && !m_rows.Feed(block, n)) return Fail(ErrorData);
        size -= n;
    }
    return true;
}

bool CApngDecoder::CheckCRC()
{
    unsigned char stored[4];
    if (!m_file.Read(stored, 4)) return Fail(ErrorTruncated);
    // PNG stores its CRC-32 inverted, hence the exclusive or; the cast keeps the low 32 bits where
    // the register's type is wider.
    if (CApng::ReadU32(stored) != uint32_t(m_crcRegister ^ 0xFFFFFFFFul)) return Fail(ErrorCRC);
    return true;
}

bool CApngDecoder::ReadHeader(uint32_t length)
{
    unsigned char d[13];
    // Empty chunks do not change m_previous, so this asks for the header to be the first chunk
    // with data, and the only one.
    if (m_haveHeader || m_previous != -1 || length != 13) return Fail(ErrorHeader);
    if (!ReadChunkData(d, 13)) return false;
    m_header.width = CApng::ReadU32(d);
    m_header.height = CApng::ReadU32(d + 4);
    m_header.depth = d[8];
    m_header.colorType = d[9];
    m_header.compression = d[10];
    m_header.filter = d[11];
    m_header.interlace = d[12];
    if (!CApng::ValidDepth(m_header.colorType, m_header.depth) || m_header.compression != 0 ||
        m_header.filter != 0 || m_header.interlace > 1 || m_header.width < 1 || m_header.height < 1)
        return Fail(ErrorHeader);
    // Checked before the sides are cast to int or any pixels are allocated. The product is taken
    // in 64 bits: 65536 x 65536 would wrap to 0 in 32.
    if (m_header.width > CApng::MAX_SIDE || m_header.height > CApng::MAX_SIDE ||
        uint64_t(m_header.width) * m_header.height > m_pixelLimit)
        return Fail(ErrorTooLarge);
    m_haveHeader = true;
    return true;
}

bool CApngDecoder::ReadFrameControl(uint32_t length)
{
    unsigned char d[26];
    // Only one frame control may be pending: EndFrame clears the flag, so two of them without
    // image data between them fail.
    if (!m_haveHeader || length != 26 || m_haveFrameControl) return Fail(ErrorChunk);
    if (!ReadChunkData(d, 26)) return false;
    NFrameControl fc;
    fc.sequence = CApng::ReadU32(d);
    fc.width = CApng::ReadU32(d + 4);
    fc.height = CApng::ReadU32(d + 8);
    fc.x = CApng::ReadU32(d + 12);
    fc.y = CApng::ReadU32(d + 16);
    fc.delayNum = CApng::ReadU16(d + 20);
    fc.delayDen = CApng::ReadU16(d + 22);
    fc.dispose = d[24];
    fc.blend = d[25];
    // Frame controls and fdAT chunks share one sequence: fcTL 0, IDAT, fcTL 1, fdAT 2, fdAT 3,
    // fcTL 4. A gap or a repeat fails.
    if (fc.sequence != m_nextSequence || fc.dispose > 2 || fc.blend > 1) return Fail(ErrorChunk);
    // The sums are made in 64 bits, since x = 4294967295 with width 2 would wrap to 1 and pass.
    if (fc.width < 1 || fc.height < 1 || uint64_t(fc.x) + fc.width > m_header.width ||
        uint64_t(fc.y) + fc.height > m_header.height)
        return Fail(ErrorFrame);
    // A frame control ahead of the image data describes the default image itself.
    if (!m_idatDone && (fc.x != 0 || fc.y != 0 || fc.width != m_header.width || fc.height != m_header.height))
        return Fail(ErrorFrame);
    ++m_nextSequence;
    m_fc = fc;
    m_haveFrameControl = true;
    // The default image came without a frame control, so it stands outside the animation. EndFrame
    // must clear it from the canvas before the first animation frame, or it would show around a
    // smaller frame and through a blended one.
    if (m_idatDone && !m_fcBeforeData && m_counter == 1 && fc.sequence == 0) {
        m_firstFrame = false;
        m_clearBeforeAnimation = true;
    }
    return true;
}

bool CApngDecoder::StartFrame(bool defaultImage)
{
    // Colour type 3 stores palette indexes, which mean nothing before a PLTE chunk.
    if (m_header.colorType == 3 && !m_havePalette) return Fail(ErrorChunk);
    bool sized = true;
    if (defaultImage) {
        // Kept for the rest of the file, because EndFrame clears m_haveFrameControl and later
        // frame controls still need to know whether the default image was part of the animation.
        m_fcBeforeData = m_haveFrameControl;
        // The canvas is made when the first row arrives: a header whose data never
        // comes costs no pixels.
        sized = m_rows.Begin(m_header, int(m_header.width), int(m_header.height), &m_colours, &m_canvas,
                             [this](CImage32*) { return PrepareCanvas(); });
    } else {
        // Decoded at the frame's own size; EndFrame lays it on the canvas at the frame's offset.
        sized = m_rows.Begin(m_header, int(m_fc.width), int(m_fc.height), &m_colours, &m_frame);
    }
    if (!sized) return Fail(ErrorMemory);
    m_inFrame = true;
    return true;
}

bool CApngDecoder::PrepareCanvas()
{
    if (!m_canvasReady) {
        if (!m_canvas.Resize(int(m_header.width), int(m_header.height)) ||
            m_canvas.Width() != int(m_header.width) || m_canvas.Height() != int(m_header.height))
            return Fail(ErrorMemory);
        m_canvas.Fill(MakeBpp32(0));
        m_canvasReady = true;
    }
    // The state to restore after the default image is the canvas before its first row, so it must
    // be saved now.
    if (m_fcBeforeData && m_fc.dispose == 2) m_kept.Copy(&m_canvas);
    return true;
}

void CApngDecoder::Dispose(const NRECT& r)
{
    // Mode 1 clears the frame's rectangle, mode 2 puts back what was there before the frame, and
    // mode 0 leaves the canvas alone. A kept copy of another size is not used, so the blit cannot
    // read outside it.
    if (m_fc.dispose == 1) {
        m_canvas.Fill(&r, MakeBpp32(0));
    } else if (m_fc.dispose == 2 && m_kept.Width() == m_canvas.Width() && m_kept.Height() == m_canvas.Height()) {
        CBltInfo<TBpp32> copy;
        BltRect(&copy, m_canvas, r.x, r.y, m_kept, r.x, r.y, r.width, r.height);
    }
}

bool CApngDecoder::EndFrame(bool defaultImage, CImage32& image, int& delayNum, int& delayDen)
{
    m_inFrame = false;
    if (!m_rows.Finish()) return Fail(ErrorData);
    // A default image with a frame control ahead of it is also the first animation frame, with a
    // delay and a disposal of its own.
    const bool animated = !defaultImage || m_fcBeforeData;
    NRECT r(0, 0, int(m_header.width), int(m_header.height));
    if (!defaultImage) {
        if (m_clearBeforeAnimation) {
            m_canvas.Fill(MakeBpp32(0));
            m_clearBeforeAnimation = false;
        }
        // Saved after the clearing above and before the blit below; in any other order Dispose
        // would bring back the default image or the frame itself.
        if (m_fc.dispose == 2) m_kept.Copy(&m_canvas);
        r = NRECT(int(m_fc.x), int(m_fc.y), int(m_fc.width), int(m_fc.height));
        CBltInfo<TBpp32> blt;
        // Blend 1 composes the frame over the canvas by alpha; blend 0 replaces the pixels, alpha
        // included.
        blt.type = m_fc.blend == 1 ? TBltType::NormalDA : TBltType::Copy;
        BltRect(&blt, m_canvas, r.x, r.y, m_frame, 0, 0, r.width, r.height);
    }
    if (!image.Copy(&m_canvas) || image.Width() != m_canvas.Width() || image.Height() != m_canvas.Height())
        return Fail(ErrorMemory);
    delayNum = animated ? m_fc.delayNum : 0;
    delayDen = animated ? m_fc.delayDen : 0;
    if (!defaultImage && m_counter == 1 && !m_firstFrame) m_firstFrame = true;
    else ++m_counter;
    // Runs after the copy to the caller: disposal prepares the canvas for the next frame and must
    // not show in this one.
    if (animated) Dispose(r);
    // Set only here, since the end of the image data is known only when a chunk of another kind
    // arrives.
    if (defaultImage) m_idatDone = true;
    m_haveFrameControl = false;
    return true;
}

// Call after Open, again and again while it returns true. Look at gotFrame even when the result is
// false: the last picture comes with IEND, which also returns false. The error state tells a
// normal end from a failure. The delays are written only together with a picture.
bool CApngDecoder::Decode(CImage32& image, bool& gotFrame, int& frameNumber, int& delayNum, int& delayDen)
{
    gotFrame = false;
    frameNumber = m_counter;
    if (m_error != ErrorNone) return false;
    if (!m_file.File()) return Fail(ErrorOpen);
    unsigned char head[8];
    if (m_file.Pos() + 8 > m_fileSize || !m_file.Read(head, 8)) return Fail(ErrorTruncated);
    const uint32_t length = CApng::ReadU32(head);
    const int code = CApng::GetChunkType(head + 4);
    if (length > kMaxChunkLength) return Fail(ErrorChunk);
    // The stated length is held against the file size before any data is read; the 4 is the CRC.
    if (m_file.Pos() + length + 4 > m_fileSize) return Fail(ErrorTruncated);
    // The CRC covers the chunk's type and data but not its length field.
    m_crcRegister = m_crc.update_crc(0xFFFFFFFFul, head + 4, 4);

    // A run of image data ends at the first chunk of another kind.
    // An empty chunk does not break a run, except IEND, which ends everything.
    const bool runGoesOn = code != CApng::ChunkIEND && (length == 0 || code == m_previous);
    // The frame must be finished before the switch looks at the new chunk: an fcTL would otherwise
    // meet the flag of the frame control before it, and IEND would find m_idatDone still false.
    // With data in both, IDAT, empty tEXt, IDAT is one run.
    if (m_inFrame && !runGoesOn) {
        const bool defaultImage = m_previous == CApng::ChunkIDAT;
        if (!EndFrame(defaultImage, image, delayNum, delayDen)) return false;
        gotFrame = true;
    }

    switch (code) {
    case CApng::ChunkIHDR:
        if (!ReadHeader(length)) return false;
        break;
    case CApng::ChunkIEND:
        if (length != 0 || !m_idatDone) return Fail(ErrorChunk);
        break;
    case CApng::ChunkPLTE: {
        unsigned char d[768];
        // 768 bytes are 256 entries of three bytes. The palette must be complete before the first
        // row is decoded.
        if (!m_haveHeader || m_idatDone || m_inFrame || m_havePalette || length == 0 || length > 768 ||
            length % 3 != 0)
            return Fail(ErrorChunk);
        if (!ReadChunkData(d, length)) return false;
        for (uint32_t i = 0; i < length / 3; ++i) {
            TBpp32& c = m_colours.palette[i];
            // Alpha is not written here, so entries beyond a short tRNS chunk keep the value
            // NPngColours gave them.
            c.r = d[3 * i], c.g = d[3 * i + 1], c.b = d[3 * i + 2];
        }
        m_havePalette = true;
        break;
    }
    case CApng::ChunkTRNS: {
        unsigned char d[256];
        const int type = m_header.colorType;
        // A palette takes one alpha byte per entry, grey one 16-bit sample (2 bytes), and RGB
        // three of them (6 bytes).
        const bool fits = type == 3 ? length <= 256 : type == 0 ? length == 2 : type == 2 ? length == 6 : false;
        if (!m_haveHeader || m_idatDone || m_inFrame) return Fail(ErrorChunk);
        // Transparency of a type that carries its own alpha means nothing; it is skipped.
        if (type == 4 || type == 6) {
            if (!StreamChunkData(length, false)) return false;
            break;
        }
        if (!fits) return Fail(ErrorChunk);
        if (!ReadChunkData(d, length)) return false;
        if (type == 3) {
            for (uint32_t i = 0; i < length; ++i) m_colours.palette[i].a = d[i];
        } else {
            for (uint32_t i = 0; i < length / 2; ++i) m_colours.key[i] = CApng::ReadU16(d + 2 * i);
            m_colours.hasKey = true;
        }
        break;
    }
    case CApng::ChunkIDAT:
        if (!m_haveHeader || m_idatDone || (m_previous != CApng::ChunkIDAT && m_inFrame)) return Fail(ErrorChunk);
        // Many IDAT chunks may carry one picture; only the first of them starts it.
        if (!m_inFrame && !StartFrame(true)) return false;
        if (!StreamChunkData(length, true)) return false;
        break;
    case CApng::ChunkACTL: {
        unsigned char d[8];
        if (!m_haveHeader || length != 8) return Fail(ErrorChunk);
        if (!ReadChunkData(d, 8)) return false;
        // Only an acTL ahead of the image data makes the file animated.
        if (!m_idatDone && !m_inFrame) {
            m_frameCount = CApng::ReadU32(d);
            m_playCount = CApng::ReadU32(d + 4);
        }
        break;
    }
    case CApng::ChunkFCTL:
        if (m_inFrame && m_previous == CApng::ChunkIDAT) return Fail(ErrorChunk);
        if (!ReadFrameControl(length)) return false;
        break;
    case CApng::ChunkFDAT: {
        unsigned char seq[4];
        if (length < 4 || !m_idatDone || !m_haveFrameControl) return Fail(ErrorChunk);
        // The sequence number belongs to the CRC but not to the compressed data: a chunk of length
        // 104 feeds 100 bytes to the rows.
        if (!ReadChunkData(seq, 4)) return false;
        if (CApng::ReadU32(seq) != m_nextSequence) return Fail(ErrorChunk);
        ++m_nextSequence;
        if (!m_inFrame && !StartFrame(false)) return false;
        if (!StreamChunkData(length - 4, true)) return false;
        break;
    }
    default:
        if (CApng::CheckChunkType(head + 4, "pHYs") && length == 9 && !m_idatDone && !m_inFrame) {
            unsigned char d[9];
            if (!ReadChunkData(d, 9)) return false;
            // Unit 1 is the metre; the vertical density is the horizontal one's in practice.
            if (d[8] == 1) {
                // An inch is 0.0254 metres: 11811 pixels per metre give 299.9994, rounded to 300.
                const double dpi = std::round(CApng::ReadU32(d) * 0.0254);
                m_dpi = dpi < 1 ? 0 : dpi > MAX_DPI ? MAX_DPI : int(dpi);
            }
            break;
        }
        // Chunks without a use here are still read in full, since CheckCRC needs their bytes in
        // the register.
        if (!StreamChunkData(length, false)) return false;
        break;
    }
    if (!CheckCRC()) return false;
    // An empty chunk leaves m_previous as it was, so the run test above can recognise the run on
    // its far side.
    if (length > 0) m_previous = code;
    // IEND returns false with no error set, and bytes behind it are not looked at.
    if (code == CApng::ChunkIEND) {
        m_file.Close();
        return false;
    }
    // A file has to close with IEND; reaching the end of the file after any other chunk counts as
    // truncated.
    if (m_file.Pos() >= m_fileSize) return Fail(ErrorTruncated);
    return true;
}

std::string CApngDecoder::ErrorText(TError error)
{
    const char* why = "";
    switch (error) {
    case CApngDecoder::ErrorNone: return std::string();
    case CApngDecoder::ErrorOpen: why = "it is not a PNG file (it lacks the PNG signature)"; break;
    case CApngDecoder::ErrorTruncated: why = kReadEndsEarly; break;
    case CApngDecoder::ErrorCRC: why = "a chunk is damaged (its checksum does not match)"; break;
    case CApngDecoder::ErrorHeader: why = "its header is missing or states an unknown kind of picture"; break;
    case CApngDecoder::ErrorTooLarge: why = kReadTooLarge; break;
    case CApngDecoder::ErrorChunk: why = "a chunk has the wrong length, value or place"; break;
    case CApngDecoder::ErrorFrame: why = "an animation frame lies outside the picture"; break;
    case CApngDecoder::ErrorData:
        why = "the image data is damaged (it does not inflate or uses an unknown row filter)";
        break;
    case CApngDecoder::ErrorMemory: why = kReadNoMemory; break;
    }
    return ReadFailureText("PNG", why);
}

namespace {

bool IsEmptyFile(const std::wstring& path) { return IsFileExists(path) && GetFileSize(path) == 0; }

} // namespace

// Decodes only as far as the first picture. An empty text therefore means that one came out, not
// that the later frames are undamaged.
std::string CApngDecoder::FailureText(const std::wstring& path)
{
    if (IsEmptyFile(path)) return EmptyFileText("PNG");
    CApngDecoder decoder;
    if (decoder.Open(path)) {
        CImage32 frame;
        bool gotFrame = false, more = true;
        while (more && !gotFrame) {
            int number = 0, num = 0, den = 0;
            more = decoder.Decode(frame, gotFrame, number, num, den);
        }
        if (gotFrame) return std::string();
    }
    return ErrorText(decoder.Error());
}

// The caller's frames are replaced only on success. Damage met after good frames still fails the
// whole call.
bool CApngDecoder::Decode(const std::wstring& path, std::vector<CImage32>& frames, uint64_t maxBytes,
                          std::string* why)
{
    CApngDecoder decoder;
    // Said by the decoder that met the fault: a later frame's damage is no first frame's.
    const auto fail = [&] {
        if (why) *why = IsEmptyFile(path) ? EmptyFileText("PNG") : ErrorText(decoder.Error());
        return false;
    };
    if (!decoder.Open(path)) return fail();
    std::vector<CImage32> got;
    // Room for every slot up front: a growing vector would copy the frames it holds.
    got.reserve(size_t(MAX_FRAMES) + 1);
    uint64_t bytes = 0;
    size_t kept = 0;
    bool more = true;
    // Each frame is copied straight into its slot; the last slot waits for one.
    got.emplace_back();
    while (more) {
        bool gotFrame = false;
        int number = 0, num = 0, den = 0;
        more = decoder.Decode(got.back(), gotFrame, number, num, den);
        if (!gotFrame) continue;
        const CImage32& image = got.back();
        // Four bytes per pixel: a 1000 x 1000 frame counts 4000000, so a maxBytes of 10000000
        // keeps two.
        const uint64_t size = uint64_t(image.Width()) * uint64_t(image.Height()) * 4;
        // Passing a limit is no failure: the frames kept so far are returned, and there may be
        // none if the first is already larger than maxBytes.
        if (kept >= size_t(MAX_FRAMES) || bytes + size > maxBytes) break;
        bytes += size;
        ++kept;
        if (more) got.emplace_back();
    }
    // Drops the slot that was still waiting, or the frame that went over a limit.
    got.resize(kept);
    if (decoder.Failed()) return fail();
    frames = std::move(got);
    return true;
}

// The four results are written only when the answer is true.
bool CApngDecoder::IsAPNG(const std::wstring& path, int& width, int& height, int& frameCount, int& playCount)
{
    NChunkWalker walk;
    if (!walk.Open(path)) return false;
    uint32_t length = 0;
    int code = 0;
    int w = 0, h = 0;
    for (bool first = true; walk.Next(length, code); first = false) {
        unsigned char d[13];
        // The header comes first in every PNG file.
        if (first && (code != CApng::ChunkIHDR || length != 13)) return false;
        if (code == CApng::ChunkIHDR && length == 13) {
            if (!walk.Read(d, 13) || !walk.Skip(4)) return false;
            // Clamped so that a value of 2^31 or more does not turn negative in the int.
            w = int(std::min<uint32_t>(CApng::ReadU32(d), INT_MAX));
            h = int(std::min<uint32_t>(CApng::ReadU32(d + 4), INT_MAX));
        } else if (code == CApng::ChunkACTL && length == 8) {
            if (!walk.Read(d, 8)) return false;
            width = w, height = h;
            frameCount = int(std::min<uint32_t>(CApng::ReadU32(d), INT_MAX));
            playCount = int(std::min<uint32_t>(CApng::ReadU32(d + 4), INT_MAX));
            return true;
        } else if (code == CApng::ChunkIDAT || code == CApng::ChunkIEND) {
            // An acTL behind the image data does not count, the same rule as in Decode.
            return false;
        } else if (!walk.Skip(uint64_t(length) + 4)) {
            return false;
        }
    }
    return false;
}

bool CApngDecoder::IsAPNG(const std::wstring& path)
{
    int w, h, n, p;
    return IsAPNG(path, w, h, n, p);
}

// Adds up the delays of the frame controls without decoding pixels. A walk that breaks off gives
// the sum so far, and a file that is not animated gives 0.
double CApngDecoder::TotalSec(const std::wstring& path)
{
    if (!IsAPNG(path)) return 0;
    NChunkWalker walk;
    if (!walk.Open(path)) return 0;
    uint32_t length = 0;
    int code = 0;
    double total = 0;
    while (walk.Next(length, code) && code != CApng::ChunkIEND) {
        unsigned char d[26];
        if (code == CApng::ChunkFCTL && length == 26) {
            if (!walk.Read(d, 26) || !walk.Skip(4)) break;
            const unsigned den = CApng::ReadU16(d + 22);
            // A denominator of 0 stands for 100 in the APNG format: 5/0 is 0.05 seconds.
            total += double(CApng::ReadU16(d + 20)) / double(den == 0 ? 100 : den);
        } else if (!walk.Skip(uint64_t(length) + 4)) {
            break;
        }
    }
    return total;
}

} // namespace zelk
