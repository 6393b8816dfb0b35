// zlib streams (RFC 1950: zlib header, deflate data, Adler-32 trailer) at zlib's
// default level, without any length prefix. Used by the PAC container and the image
// codecs, from several threads at once; no state is kept between calls.
#pragma once

#include "zelk/core/string_merge.h"

namespace zelk {

// The most the growable-buffer form of ZlibDecode inflates; a longer stream is refused.
constexpr int kZlibMaxInflatedSize = 1 << 30;

} // namespace zelk

// Compresses srcSize bytes; 0 bytes give an empty result, not a stream. The stream's length goes to *dstSize; the stream is copied
// to dst and true returned when it fits in dstCapacity, otherwise false with dst left
// as it was. False with *dstSize = 0 when zlib fails or an argument is invalid.
bool ZlibEncode(const void* src, int srcSize, void* dst, int* dstSize, int dstCapacity);

// Inflates a complete stream into dst. True when the stream ends properly and its
// inflated length, stored in *dstSize, is at most dstCapacity. A stream that inflates
// to more gives false with its whole length in *dstSize (saturated at INT_MAX). A
// damaged or truncated stream gives false with *dstSize = 0. dst may have been written
// whenever false is returned. 0 bytes, the encoding of nothing, give true and 0.
bool ZlibDecode(const void* src, int srcSize, void* dst, int* dstSize, int dstCapacity);

// Inflates a complete stream and appends it to out. False, with out unchanged, for a
// damaged or truncated stream, one that inflates to nothing or to more than
// zelk::kZlibMaxInflatedSize bytes, or when memory runs out.
bool ZlibDecode(const void* src, int srcSize, zelk::CStringMerge& out);
