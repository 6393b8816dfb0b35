// Base64 with the standard alphabet and "=" padding (RFC 4648), no line breaks.
#pragma once

#include <string>
#include <vector>

namespace zelk {

class CBase64 {
public:
    static std::string Encode(const unsigned char* data, int size);
    // Strict: the length must be a multiple of 4, only alphabet characters, and
    // "=" only as one or two final padding characters. On failure out is empty.
    // "" decodes to no bytes.
    static bool Decode(const char* text, int length, std::vector<unsigned char>& out);
};

} // namespace zelk
