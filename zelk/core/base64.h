// Base64 with the standard alphabet and "=" padding (RFC 4648), no line breaks.
#pragma once

#include <string>
#include <vector>

namespace zelk {

class CBase64 {
public:
    static std::string Encode(const unsigned char* data, int size);
    // Lenient, since stored texts rely on it: any length of at least 4 gives
    // length / 4 * 3 bytes less one for each "=" among the last three characters,
    // and characters outside the alphabet ("=" among them) read as 0. Shorter texts
    // fail with out empty.
    static bool Decode(const char* text, int length, std::vector<unsigned char>& out);
};

} // namespace zelk
