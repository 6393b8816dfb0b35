#include "zelk/core/zlib_util.h"

#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned kScratchSize = 16384;

enum class InflateResult { Done, Damaged, Stopped };

// Inflates the whole stream: into first (firstCapacity bytes) and then, one scratch
// block at a time, into spill(bytes, n), which stops the work by returning false.
// Only a stream that reaches its end with a correct trailer is Done.
template <class Spill>
InflateResult InflateStream(const void* src, int srcSize, unsigned char* first,
                            unsigned firstCapacity, Spill spill, uint64_t* total)
{
    *total = 0;
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK)
        return InflateResult::Damaged;
    unsigned char scratch[kScratchSize];
    zs.next_in = static_cast<Bytef*>(const_cast<void*>(src));
    zs.avail_in = unsigned(srcSize);
    const bool intoFirst = first && firstCapacity > 0;
    zs.next_out = intoFirst ? first : scratch;
    zs.avail_out = intoFirst ? firstCapacity : kScratchSize;
    bool inScratch = !intoFirst;
    InflateResult result = InflateResult::Damaged;
    for (;;) {
        const int ret = inflate(&zs, Z_NO_FLUSH);
        if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR)
            break; // damaged data, a preset dictionary, no memory
        if (inScratch && zs.next_out != scratch &&
            !spill(scratch, unsigned(zs.next_out - scratch))) {
            result = InflateResult::Stopped;
            break;
        }
        if (ret == Z_STREAM_END) {
            result = InflateResult::Done;
            break;
        }
        // Room left in the output means the input ran out before the stream ended.
        if (zs.avail_out > 0)
            break;
        zs.next_out = scratch;
        zs.avail_out = kScratchSize;
        inScratch = true;
    }
    *total = zs.total_out;
    inflateEnd(&zs);
    return result;
}

} // namespace

bool ZlibEncode(const void* src, int srcSize, void* dst, int* dstSize, int dstCapacity)
{
    if (dstSize)
        *dstSize = 0;
    if (!dstSize || srcSize < 0 || (!src && srcSize > 0) || dstCapacity < 0 ||
        (!dst && dstCapacity > 0))
        return false;
    // Empty input gives an empty result rather than a stream: zlib records of nothing hold no bytes.
    if (srcSize == 0)
        return true;
    const Bytef* in = static_cast<const Bytef*>(src);
    const uLong bound = compressBound(uLong(srcSize));
    if (uLong(dstCapacity) >= bound) {
        uLongf length = uLongf(dstCapacity);
        if (compress2(static_cast<Bytef*>(dst), &length, in, uLong(srcSize),
                      Z_DEFAULT_COMPRESSION) != Z_OK)
            return false;
        *dstSize = int(length);
        return true;
    }
    // Too little room for the worst case: compress aside to learn the real length.
    Bytef* aside = static_cast<Bytef*>(std::malloc(size_t(bound)));
    if (!aside)
        return false;
    uLongf length = bound;
    const bool ok = compress2(aside, &length, in, uLong(srcSize), Z_DEFAULT_COMPRESSION) == Z_OK &&
                    length <= uLongf(INT_MAX);
    if (ok) {
        *dstSize = int(length);
        if (length <= uLongf(dstCapacity))
            std::memcpy(dst, aside, length);
    }
    std::free(aside);
    return ok && length <= uLongf(dstCapacity);
}

bool ZlibDecode(const void* src, int srcSize, void* dst, int* dstSize, int dstCapacity)
{
    if (dstSize)
        *dstSize = 0;
    if (!dstSize || srcSize < 0 || (!src && srcSize > 0) || dstCapacity < 0 ||
        (!dst && dstCapacity > 0))
        return false;
    if (srcSize == 0)
        return true;
    // Beyond the capacity the rest is only counted, up to what an int can report.
    uint64_t counted = uint64_t(dstCapacity);
    auto count = [&counted](const unsigned char*, unsigned n) {
        counted += n;
        return counted <= uint64_t(INT_MAX);
    };
    uint64_t total = 0;
    const InflateResult r = InflateStream(src, srcSize, static_cast<unsigned char*>(dst),
                                          unsigned(dstCapacity), count, &total);
    if (r == InflateResult::Damaged)
        return false;
    if (r == InflateResult::Stopped) {
        *dstSize = INT_MAX;
        return false;
    }
    *dstSize = total > uint64_t(INT_MAX) ? INT_MAX : int(total);
    return total <= uint64_t(dstCapacity);
}

bool ZlibDecode(const void* src, int srcSize, zelk::CStringMerge& out)
{
    if (!src || srcSize <= 0)
        return false;
    // Gathered aside so that a stream found damaged half-way leaves out untouched.
    zelk::CStringMerge inflated;
    auto append = [&inflated](const unsigned char* bytes, unsigned n) {
        return inflated.Length() + n <= uint64_t(zelk::kZlibMaxInflatedSize) &&
               inflated.Add(bytes, n);
    };
    uint64_t total = 0;
    if (InflateStream(src, srcSize, nullptr, 0, append, &total) != InflateResult::Done ||
        inflated.Length() == 0)
        return false;
    return out.Add(inflated.Buffer(), static_cast<unsigned long>(inflated.Length()));
}
