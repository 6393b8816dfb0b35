/*
 * Compresses each frame completely in memory, gathers its chunks in one buffer and puts that
 * buffer over the IEND the previous frame left, then rewrites the acTL in place. Add drives this
 * through Encode, AppendChunk and Emit, and Emit is where the file and memory targets part. Two
 * offsets tie the calls together: m_endPos, where the next frame starts, and m_actlPos, which the
 * first frame sets. m_endPos moves on only after a frame is written, so RestoreEnd can cut back to
 * it. Open or OpenMemory must come first, and after a failure Add refuses everything until the
 * encoder is opened again.
 */
#include "zelk/codec/apng_encoder.h"

#include "zelk/codec/png_chunk.h"
#include "zelk/core/file_name_codec.h"

#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace zelk {

namespace {

constexpr size_t kZlibBlock = 65536;

// Moves the file to the absolute position at in int-sized steps.
bool SeekTo(CFileSeek& file, uint64_t at)
{
    int64_t delta = int64_t(at) - int64_t(file.Pos());
    while (delta != 0) {
        // Seek takes an int, so a longer way is split: 5000000000 bytes forward become steps of
        // 2147483647, 2147483647 and 705032706. Steps back, as from the end of a frame to the
        // acTL, are bounded the same way.
        const int step = int(std::max<int64_t>(std::min<int64_t>(delta, INT_MAX), -INT_MAX));
        if (!file.Seek(step)) return false;
        delta -= step;
    }
    return true;
}

bool WriteAll(CFileSeek& file, const unsigned char* data, size_t n)
{
    while (n > 0) {
        // Pieces of at most 1 GiB keep the length within the int that Write is given.
        const int step = int(std::min<size_t>(n, size_t(1) << 30));
        if (!file.Write(data, step)) return false;
        data += step;
        n -= size_t(step);
    }
    return true;
}

} // namespace

// Sequence number, offsets and the failed mark all go back, so one encoder can write several files
// in turn; Open and OpenMemory both start here.
void CApngEncoder::Initialize()
{
    Abandon();
    m_open = false;
    m_failed = false;
    m_toMemory = false;
    m_mode = WriteDirect;
    m_path.clear();
    m_delayDen = 24;
    m_playCount = 0;
    m_frameCount = 0;
    m_sequence = 0;
    m_actlPos = 0;
    m_endPos = 0;
    m_width = m_height = 0;
    m_memory.clear();
}

// Closes an open file without finishing it; a temporary file is removed.
bool CApngEncoder::Abandon()
{
    const bool had = Out().File() != nullptr;
    m_replace.reset();
    m_file.Close();
    return had;
}

CFileSeek& CApngEncoder::Out() { return m_replace ? m_replace->File() : m_file; }

bool CApngEncoder::Open(const std::wstring& path, int delayDen, int playCount, TWriteMode mode)
{
    Initialize();
    // Kept because RestoreEnd opens the file a second time by name.
    m_path = path;
    // The fcTL holds the denominator in 16 bits, so a larger value stops at 65535 instead of
    // wrapping.
    m_delayDen = std::clamp(delayDen, 0, 65535);
    m_playCount = std::max(playCount, 0);
    m_mode = mode;
    unsigned char sig[CApng::SIGNATURE_SIZE];
    CApng::SetPngHeader(sig);
    bool opened;
    if (mode == WriteReplace) {
        m_replace = std::make_unique<CFileReplace>();
        opened = m_replace->Open(path);
    } else {
        opened = m_file.OpenWrite(path);
    }
    // Without the flush the signature could sit in the stream's buffer, and a full disk would show
    // up only at the first Add.
    if (!opened || !Out().Write(sig, sizeof sig) || std::fflush(Out().File()) != 0) {
        Abandon();
        return false;
    }
    m_endPos = CApng::SIGNATURE_SIZE;
    m_open = true;
    return true;
}

bool CApngEncoder::OpenMemory(int delayDen, int playCount)
{
    Initialize();
    m_delayDen = std::clamp(delayDen, 0, 65535);
    m_playCount = std::max(playCount, 0);
    m_toMemory = true;
    m_memory.resize(CApng::SIGNATURE_SIZE);
    CApng::SetPngHeader(m_memory.data());
    m_endPos = CApng::SIGNATURE_SIZE;
    m_open = true;
    return true;
}

// Lays out length, type, data and CRC, 12 bytes more than n. The length counts the data alone
// while the CRC covers type and data, hence its start at p + 4. data may be null when n is 0, as
// for IEND. It must not point into out, because the resize can move that buffer.
void CApngEncoder::AppendChunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data,
                               size_t n)
{
    const size_t start = out.size();
    out.resize(start + 12 + n);
    unsigned char* p = out.data() + start;
    CApng::WriteU32(p, uint32_t(n));
    CApng::SetChunkType(p + 4, type);
    if (n) std::memcpy(p + 8, data, n);
    CApng::WriteU32(p + 8 + n, uint32_t(m_crc.get_crc(p + 4, int(4 + n))));
}

void CApngEncoder::AppendActl(std::vector<unsigned char>& out)
{
    unsigned char d[8];
    CApng::WriteU32(d, uint32_t(m_frameCount));
    CApng::WriteU32(d + 4, uint32_t(m_playCount));
    AppendChunk(out, "acTL", d, 8);
}

bool CApngEncoder::Emit(const std::vector<unsigned char>& bytes, uint64_t at)
{
    if (m_toMemory) {
        // The buffer only grows: the acTL patch lands inside it, and a new frame with its own IEND
        // covers the old IEND and more.
        if (at + bytes.size() > m_memory.size()) m_memory.resize(size_t(at + bytes.size()));
        std::memcpy(m_memory.data() + at, bytes.data(), bytes.size());
        return true;
    }
    CFileSeek& out = Out();
    return SeekTo(out, at) && WriteAll(out, bytes.data(), bytes.size()) && !out.WriteFailed();
}

// A frame cut short (a full disk) overwrote the old IEND with part of itself: the file
// goes back to the end of the frames before it, with their IEND and acTL, so a file
// grown in place stays readable whatever stops it.
void CApngEncoder::RestoreEnd()
{
    // Bytes still buffered would land after the cut; the stream goes first.
    m_file.Close();
    const int fd = ::open(NPathBytes(m_path).c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    std::vector<unsigned char> iend, actl;
    AppendChunk(iend, "IEND", nullptr, 0);
    // Add has already taken m_frameCount back and not yet advanced m_endPos; both the rebuilt acTL
    // and the cut rely on that.
    AppendActl(actl);
    // A short write counts as a failure. The cut runs before either put, giving back the partial
    // frame's space so that the 12 bytes of IEND can find room on a full disk.
    const auto put = [fd](const std::vector<unsigned char>& b, uint64_t at) {
        return ::pwrite(fd, b.data(), b.size(), off_t(at)) == ssize_t(b.size());
    };
    // Before the first frame the file is the signature alone.
    const bool ok = ::ftruncate(fd, off_t(m_endPos)) == 0 &&
                    (m_frameCount == 0 || (put(iend, m_endPos) && put(actl, m_actlPos)));
    if (ok) ::fsync(fd);
    ::close(fd);
}

bool CApngEncoder::Encode(std::vector<unsigned char>& out, const CImage32& image, const NRECT& rect)
{
    out.clear();
    if (rect.width < 1 || rect.height < 1 || rect.x < 0 || rect.y < 0 ||
        int64_t(rect.x) + rect.width > image.Width() || int64_t(rect.y) + rect.height > image.Height())
        return false;
    // Zeroed allocator fields make zlib use its own default allocation.
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    bool ok = true;
    // Running out of memory is caught here because deflateEnd below has to run once deflateInit
    // succeeded.
    try {
        // Byte 0 is the row's filter type. The vector zeroes it and the pixels start at byte 1, so
        // it stays None for every row; a row 3 pixels wide takes 13 bytes.
        std::vector<unsigned char> row(1 + size_t(rect.width) * 4);
        unsigned char block[kZlibBlock];
        for (int y = 0; ok && y < rect.height; ++y) {
            const TBpp32* src = image.PixelAddress(rect.x, rect.y + y);
            unsigned char* d = row.data() + 1;
            for (int x = 0; x < rect.width; ++x, d += 4) {
                d[0] = src[x].r, d[1] = src[x].g, d[2] = src[x].b, d[3] = src[x].a;
            }
            z.next_in = row.data();
            z.avail_in = uInt(row.size());
            const int flush = y + 1 == rect.height ? Z_FINISH : Z_NO_FLUSH;
            // A full block may mean more output is waiting, so deflate runs again. If nothing was
            // left, it returns Z_BUF_ERROR with the block unused, which ends the loop and is no
            // failure. The last row goes on until Z_STREAM_END, since the end of the stream may
            // need several blocks.
            int rc;
            do {
                z.next_out = block;
                z.avail_out = uInt(sizeof block);
                rc = deflate(&z, flush);
                if (rc == Z_STREAM_ERROR) {
                    ok = false;
                    break;
                }
                out.insert(out.end(), block, block + (sizeof block - z.avail_out));
            } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    deflateEnd(&z);
    if (!ok) out.clear();
    return ok;
}

bool CApngEncoder::Add(const CImage32& image, const NRECT& rect, int delayNum)
{
    // A call refused by the checks ahead of Encode leaves m_failed unset and the output as it was,
    // so the caller can go on with a valid frame.
    if (!m_open || m_failed) return false;
    const int w = image.Width(), h = image.Height();
    if (w < 1 || h < 1 || uint32_t(w) > CApng::MAX_SIDE || uint32_t(h) > CApng::MAX_SIDE) return false;
    if (rect.width < 1 || rect.height < 1 || rect.x < 0 || rect.y < 0 || int64_t(rect.x) + rect.width > w ||
        int64_t(rect.y) + rect.height > h)
        return false;
    const bool first = m_frameCount == 0;
    if (first ? !rect.Same(w, h) : (w != m_width || h != m_height)) return false;

    std::vector<unsigned char> data;
    std::vector<unsigned char> bytes;
    try {
        if (!Encode(data, image, rect)) return m_failed = true, false;
        if (first) {
            unsigned char ihdr[13] = {0};
            CApng::WriteU32(ihdr, uint32_t(w));
            CApng::WriteU32(ihdr + 4, uint32_t(h));
            ihdr[8] = 8;
            ihdr[9] = 6;
            AppendChunk(bytes, "IHDR", ihdr, 13);
            // With 8 bytes of signature and 25 of IHDR chunk this is 33, the place where every
            // later Add writes the new count.
            m_actlPos = m_endPos + bytes.size();
            // Raised for this one call, so that the acTL in the first batch already says 1; the
            // lasting step comes once all chunks are built.
            ++m_frameCount;
            AppendActl(bytes);
            --m_frameCount;
        }
        unsigned char fc[26] = {0};
        CApng::WriteU32(fc, m_sequence++);
        CApng::WriteU32(fc + 4, uint32_t(rect.width));
        CApng::WriteU32(fc + 8, uint32_t(rect.height));
        CApng::WriteU32(fc + 12, uint32_t(rect.x));
        CApng::WriteU32(fc + 16, uint32_t(rect.y));
        CApng::WriteU16(fc + 20, uint16_t(std::clamp(delayNum, 0, 65535)));
        CApng::WriteU16(fc + 22, uint16_t(m_delayDen));
        AppendChunk(bytes, "fcTL", fc, 26);
        // Say the second frame compresses to 20000 bytes: its fcTL takes number 1, and three fdAT
        // take 2, 3 and 4 with 8192, 8192 and 3616 bytes of data. IDAT carries no number, so the
        // first frame uses up only 0.
        std::vector<unsigned char> piece;
        for (size_t at = 0; at < data.size(); at += CHUNK_DATA_SIZE) {
            const size_t n = std::min<size_t>(CHUNK_DATA_SIZE, data.size() - at);
            if (first) {
                AppendChunk(bytes, "IDAT", data.data() + at, n);
                continue;
            }
            piece.resize(4 + n);
            CApng::WriteU32(piece.data(), m_sequence++);
            std::memcpy(piece.data() + 4, data.data() + at, n);
            AppendChunk(bytes, "fdAT", piece.data(), piece.size());
        }
        AppendChunk(bytes, "IEND", nullptr, 0);
    } catch (const std::bad_alloc&) {
        m_failed = true;
        return false;
    }
    // The frame and IEND replace the old IEND; then acTL counts the frame.
    ++m_frameCount;
    std::vector<unsigned char> actl;
    AppendActl(actl);
    if (!Emit(bytes, m_endPos) || !Emit(actl, m_actlPos) || (!m_toMemory && std::fflush(Out().File()) != 0)) {
        // The count goes back before RestoreEnd, which writes it into the acTL. In replace mode
        // the target itself has not been touched and needs no repair.
        m_failed = true;
        --m_frameCount;
        if (!m_toMemory && !m_replace) RestoreEnd();
        return false;
    }
    // The 12 bytes of IEND are left out, so the next frame starts on top of them.
    m_endPos += bytes.size() - 12;
    if (first) m_width = w, m_height = h;
    return true;
}

bool CApngEncoder::Add(const CImage32& image, int delayNum)
{
    return Add(image, NRECT(0, 0, image.Width(), image.Height()), delayNum);
}

bool CApngEncoder::Close()
{
    if (!m_open) return false;
    // Cleared first, so that a second Close, such as the destructor's, finds nothing to do.
    m_open = false;
    if (m_toMemory) return !m_failed;
    // The file already ends with IEND and holds the current acTL.
    bool ok = !m_failed && !Out().WriteFailed();
    if (m_replace) {
        // After a failure Commit is skipped; the reset then drops the temporary file and the
        // target keeps its old content.
        ok = ok && m_replace->Commit();
        m_replace.reset();
        return ok;
    }
    m_file.Close();
    // Asked once more after closing, because closing can write the last buffered bytes and fail
    // there.
    return ok && !m_file.WriteFailed();
}

bool CApngEncoder::SavePng(const std::wstring& path, const CImage32& image)
{
    CApngEncoder encoder;
    if (!encoder.Open(path, 1, 0, WriteReplace)) return false;
    const bool added = encoder.Add(image, 1);
    if (!added) {
        encoder.Initialize();
        return false;
    }
    return encoder.Close();
}

bool CApngEncoder::EncodePng(const CImage32& image, std::vector<unsigned char>& out)
{
    CApngEncoder encoder;
    encoder.OpenMemory(1, 0);
    if (!encoder.Add(image, 1) || !encoder.Close()) return false;
    // out is assigned only here, so a failed call leaves it as it was.
    out = std::move(encoder.m_memory);
    return true;
}

} // namespace zelk
