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
    if (length == 0)
        return true;
    if (!text || length < 4 || length % 4 != 0)
        return false;

    int padding = 0;
    if (text[length - 1] == '=')
        padding = text[length - 2] == '=' ? 2 : 1;

    std::vector<unsigned char> bytes;
    bytes.reserve(size_t(length) / 4 * 3);
    for (int i = 0; i < length; i += 4) {
        const bool last = i + 4 == length;
        const int symbols = last ? 4 - padding : 4;
        uint32_t bits = 0;
        for (int k = 0; k < 4; ++k) {
            int v = 0;
            if (k < symbols) {
                v = SextetOf(text[i + k]);
                if (v < 0)
                    return false;
            }
            bits = (bits << 6) | uint32_t(v);
        }
        bytes.push_back(static_cast<unsigned char>(bits >> 16));
        if (symbols > 2)
            bytes.push_back(static_cast<unsigned char>(bits >> 8));
        if (symbols > 3)
            bytes.push_back(static_cast<unsigned char>(bits));
    }
    out.swap(bytes);
    return true;
}

} // namespace zelk
