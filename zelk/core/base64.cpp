/*
 * Converts bytes to Base64 text and back, Encode three bytes at a time and Decode through a
 * running bit buffer that gives up a byte whenever eight bits are waiting.
 */
#include "zelk/core/base64.h"

#include <cstdint>

namespace zelk {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string CBase64::Encode(const unsigned char* data, int size)
{
    std::string s;
    if (!data || size <= 0)
        return s;
    s.reserve((size_t(size) + 2) / 3 * 4);
    for (int i = 0; i < size; i += 3) {
        const int n = size - i < 3 ? size - i : 3;
        // Missing bytes of the last group count as zero bits: the single byte 0x4D gives sextets
        // 19 and 16, so TQ==.
        uint32_t bits = uint32_t(data[i]) << 16;
        if (n > 1)
            bits |= uint32_t(data[i + 1]) << 8;
        if (n > 2)
            bits |= data[i + 2];
        s += kAlphabet[(bits >> 18) & 63];
        s += kAlphabet[(bits >> 12) & 63];
        s += n > 1 ? kAlphabet[(bits >> 6) & 63] : '=';
        s += n > 2 ? kAlphabet[bits & 63] : '=';
    }
    return s;
}

bool CBase64::Decode(const char* text, int length, std::vector<unsigned char>& out)
{
    out.clear();
    if (!text || length < 4)
        return false;

    size_t size = size_t(length) / 4 * 3;
    // Eight characters ending in == give 6 - 2 = 4 bytes. The length of at least 4 keeps the index
    // and the size from going below zero.
    for (int i = length - 3; i < length; ++i)
        size -= text[i] == '=' ? 1 : 0;
    out.assign(size, 0);

    // Bits past the output's end (a partial last quantum, the padding) are dropped.
    uint32_t bits = 0;
    int pending = 0;
    size_t at = 0;
    for (int i = 0; i < length && at < size; ++i) {
        const int v = SextetOf(text[i]);
        // Old bits may shift out at the top, since fewer than 8 are still pending when a new
        // sextet comes in.
        bits = (bits << 6) | uint32_t(v < 0 ? 0 : v);
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            out[at++] = static_cast<unsigned char>(bits >> pending);
        }
    }
    return true;
}

} // namespace zelk
