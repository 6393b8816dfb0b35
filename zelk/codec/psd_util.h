// The low layer of the PSD codec (version 1, 8 bits a channel): big-endian fields,
// the PackBits coding of channel rows, channel writers from tiled images, channel
// decoders into tiled images, and the readers of the flattened composite and of the
// embedded thumbnail.
//
// Every size read from a file is bounded before use: the header is checked (see
// CheckHeader), every length must lie inside its section and the file, and no plane
// is allocated that the bytes left in the file could not fill (PackBits produces at
// most 64 bytes for every byte it reads).
#pragma once

#include "zelk/core/file.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zelk {

// The 26-byte file header, in host order.
struct NPSDHeader {
    char signature[4] = {0, 0, 0, 0};
    uint16_t version = 0;
    uint16_t channels = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    uint16_t depth = 0;
    uint16_t mode = 0; // 0 bitmap, 1 grayscale, 2 indexed, 3 RGB, 4 CMYK

    // 1 for a one-channel bitmap, 8 for a one-channel grayscale file, else 32.
    int Kind() const;
    // Bytes of one row of a channel plane.
    int RowBytes() const { return Kind() == 1 ? int((width + 7) / 8) : int(width); }
};

// The largest side a PSD file may state (the format's own limit).
constexpr int kPSDMaxSide = 30000;

// Thumbnail decoder for the compressed (JPEG) form: fills the target from the bytes.
using TPSDThumbDecode = std::function<bool(CImage32* target, const void* data, int size)>;

class CPSDUtil {
public:
    static bool SwapEndian() { return true; }
    static bool Check8BIM(const void* p);

    // ---- header and sections ----

    // Reads the header and checks it: "8BPS", version 1, depth 1 or 8 (1 only for
    // bitmap files, bitmap files only at depth 1), mode 0 to 4, 1 to 56 channels,
    // sides 1 .. kPSDMaxSide. False for anything else, the file then at an
    // undefined position.
    static bool ReadHeader(CFileSeek& file, NPSDHeader* header);
    // Absolute position from the start; positions over 2 GiB are reached in steps.
    static bool SeekTo(CFileSeek& file, uint64_t pos);
    static bool ReadU16(CFileSeek& file, uint16_t* v);
    static bool ReadU32(CFileSeek& file, uint32_t* v);
    // Reads a u32 section length and checks that the section lies inside the file;
    // *end receives the position after the section.
    static bool ReadSection(CFileSeek& file, uint64_t fileSize, uint64_t* end);
    // Walks the image resources from their length field on, handing each block's id
    // and data to the visitor; stops at a block without "8BIM". The file is left
    // after the section. False when the section or a block lies past the file.
    static bool WalkResources(CFileSeek& file, uint64_t fileSize,
                              const std::function<void(int id, const std::vector<uint8_t>& data)>& visit);
    // From the compression code of the composite on: reads the first `planes`
    // planes (rowBytes x height each) and hands each to apply, in file order; a
    // PackBits plane is decoded row by row by the row-count table. On success the
    // file is left after the image data of every channel when the file holds it
    // (else after the planes read). False for a compression other than raw or
    // PackBits, data that the rest of the file cannot hold, a plane that does not
    // decode completely, or apply's false.
    static bool ReadCompositePlanes(CFileSeek& file, uint64_t fileSize, const NPSDHeader& h,
                                    int planes,
                                    const std::function<bool(int c, const CImage8& plane)>& apply);
    // Skips the colour data, the resources and the layer section; the palette of an
    // indexed file (768 bytes: red, green, blue) is kept when asked for, and whether
    // the file holds layer records when *layered is given.
    static bool SkipToImageData(CFileSeek& file, uint64_t fileSize, const NPSDHeader& h, uint8_t* palette768,
                                bool* layered = nullptr);

    // The composite of a file with layers stores each colour over white at its alpha,
    // as readers of the format expect; a flat file's fourth channel is an extra channel
    // and its colours are stored as they are. A colour channel's byte over white at
    // alpha a, and back (0 where a is 0: no colour survives there).
    static uint8_t OverWhite(unsigned c, unsigned a)
    {
        return uint8_t((c * a + 255 * (255 - a) + 127) / 255);
    }
    static uint8_t OffWhite(unsigned c, unsigned a)
    {
        if (a == 0) return 0;
        const int v = (int(c) - int(255 - a)) * 255;
        return uint8_t(v <= 0 ? 0 : std::min(255, (v + int(a) / 2) / int(a)));
    }
    // The length of the open file.
    static uint64_t FileLength(CFileSeek& file);
    // Whether a plane of `bytes` bytes can come from `left` bytes of the file.
    static bool PlaneFits(uint64_t bytes, uint64_t left, bool rle);

    // ---- PackBits ----

    // Replaces counts by n big-endian u16 values; false on a short read.
    static bool ReadRLECounts(CFileSeek& file, std::vector<uint16_t>& counts, int n);
    // Decodes the plane's rows of one channel by their row counts (counts holds
    // channel * height + y for row y); true when `expected` bytes came out in all
    // and the last row ended exactly on its count.
    static bool UnPackRLE(CFileSeek& file, CImage8& plane, int64_t expected,
                          const std::vector<uint16_t>& counts, int channel);
    // One channel held in memory (the bytes after its compression code) into a w x h
    // plane, raw or PackBits with its row counts first; the same checks as reading it
    // from the file, and no packet may run past the channel's end.
    static bool DecodeChannel(const uint8_t* data, size_t size, uint16_t compression, CImage8& plane, int w,
                              int h);
    // Decodes one continuous stream into the plane's first `length` bytes.
    static bool UnPackRLE_Old(CFileSeek& file, CImage8& plane, int64_t length);
    static bool SeekRLE_Old(CFileSeek& file, int64_t length);
    // Skips `rows` PackBits rows by their counts (counts[first] on), checking that
    // each decodes to rowBytes bytes; the file is left after the rows either way
    // when they lie inside it. False for a row that does not decode to rowBytes or
    // rows past the end of the file.
    static bool SeekRLERows(CFileSeek& file, const std::vector<uint16_t>& counts, size_t first, size_t rows,
                            int rowBytes);
    // Appends the coding of the input: packets of at most 125 bytes.
    static bool PackRLE(const std::vector<uint8_t>& input, std::vector<uint8_t>& output);
    static bool PackRLERun(int n, uint8_t value, std::vector<uint8_t>& output);

    // ---- layer channel decoders (plane of the tiled image's size) ----

    // id 0 red, 1 green, 2 blue, 65535 alpha.
    static void GetChannel4T(CImageTile<CImage32>& tile32, const CImage8& plane, int id);
    // Grey with transparency: 0 grey, 65535 alpha.
    static void GetChannel2T(CImageTile<CImage32>& tile32, const CImage8& plane, int id);
    // Indexed colour: 0 the palette entry of the index (768 bytes: 256 red, 256
    // green, 256 blue), 65535 alpha; other ids place nothing.
    static void GetChannelIndexT(CImageTile<CImage32>& tile32, const CImage8& plane, int id,
                                 const uint8_t* palette768);
    // Grey without transparency: opaque grey.
    static void GetChannel1T(CImageTile<CImage32>& tile32, const CImage8& plane);
    // CMYK staging: 0 -> byte 3, 1 -> byte 1, 2 -> byte 0, 3 -> byte 2, 65535 -> tile8.
    static void GetChannel5T(CImageTile<CImage32>& tile32, CImageTile<CImage8>& tile8,
                             const CImage8& plane, int id);

    // ---- channel writers; each returns the bytes written ----

    // index 0 red, 1 green, 2 blue, 3 alpha.
    static int SetChannel(CFileSeek& file, CImageTile<CImage32>& tile32, int index, bool rle,
                          const NRECT& rect);
    // One colour, the 8-bit value (index 3) as alpha.
    static int SetChannel(CFileSeek& file, CImageTile<CImage8>& tile8, TBpp32 colour, int index,
                          bool rle, const NRECT& rect);
    static int SetChannel(CFileSeek& file, CImageTile<CImage1>& tile1, TBpp32 colour, int index,
                          bool rle, const NRECT& rect);
    // 16-bit density layers by the high byte of their values.
    static int SetChannel(CFileSeek& file, CImageTile<CImage16>& tile16, TBpp32 colour, int index,
                          bool rle, const NRECT& rect);
    // 64-bit pixels reduced to 8 bits a channel (the high byte).
    static int SetChannel(CFileSeek& file, CImageTile<CImage64>& tile64, int index, bool rle,
                          const NRECT& rect);
    // 255 - value, so 255 outside the image.
    static int SetChannelMask(CFileSeek& file, CImageTile<CImage8>& tile8, bool rle,
                              const NRECT& rect);
    // 16-bit masks by the high byte of their values.
    static int SetChannelMask(CFileSeek& file, CImageTile<CImage16>& tile16, bool rle,
                              const NRECT& rect);
    // Writes rows that the row source fills (w bytes each; false = outside, zeros).
    static int WriteRows(CFileSeek& file, bool rle, int w, int h,
                         const std::function<bool(int row, uint8_t* bytes)>& fill);
    // The image data's form: `planes` planes of h rows, with PackBits one count table
    // for all planes before the rows. Returns the bytes written (64 bits: a composite
    // may pass 2 GiB).
    static int64_t WritePlanes(CFileSeek& file, bool rle, int w, int h, int planes,
                               const std::function<bool(int plane, int row, uint8_t* bytes)>& fill);

    // ---- probes ----

    // Why a file whose header is that of a PSD ("8BPS", version 1) cannot be read:
    // its depth or colour mode; "" when the header is one the readers take or is no
    // PSD header at all.
    static std::string UnsupportedHeaderText(const std::wstring& path);
    // The same for a channel's compression code: ZIP (2 and 3) is named, other codes
    // above PackBits are damage ("").
    static std::string UnsupportedCompressionText(unsigned compression);

    // Why a PSD file that a reader refused cannot be read, for the user: empty, cut
    // short, another kind of file, a header that is damaged or states sides above
    // maxSide (with its size and the limit), a version, depth or mode not read here,
    // or image data that does not decode; "" when none of these is found.
    static std::string FailureText(const std::wstring& path, int maxSide = kPSDMaxSide);

    static bool CheckPSDHeader(const std::wstring& path, int* kind);
    static bool CheckPSDGray(const std::wstring& path);
};

// The flattened composite into a 32-bit image (bitmap, grayscale, indexed and RGB
// files). False, and the image unchanged, for a file that is refused (a side above
// maxSide among them) or whose channel data does not decode completely. The image
// is made only once its first plane has decoded.
bool OpenPSD(const std::wstring& path, CImage32* image, int maxSide = kPSDMaxSide);
// The composite of a one-channel grayscale (into image8, as ink density 255 - v) or
// bitmap (into image1) file; a null target means that kind is not wanted. False,
// targets unchanged, for other files and for data that does not decode completely.
bool OpenPSD(const std::wstring& path, CImage8* image8, CImage1* image1);
// The embedded thumbnail (resource 1036); width and height receive the document's
// size. Without a thumbnail the image becomes a 128 x 128 checkerboard and the result
// is false.
bool OpenPSDThumb(const std::wstring& path, CImage32* image, int* width, int* height,
                  const TPSDThumbDecode& decode);

} // namespace zelk
