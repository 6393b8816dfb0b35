// Small free helpers of the imaging library: TinyXml element access, byte order,
// physical units, row alignment, integer helpers, hash-based repeatable random numbers,
// a weighted choice, alpha percentages, the display-profile path, CRC-32 and the
// locale codes of the user-interface languages.
#pragma once

#include "zelk/core/angle.h"
#include "zelk/core/random.h"
#include "zelk/core/tile_size.h"

#include <tinyxml.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelk {

// ---- TinyXml elements ----
// A null element or name is treated as an element without such children or attributes.

// Parses length bytes of XML text (up to a NUL) into doc; false on a parse error.
// The parser can step a few bytes past the end of its text on a truncated
// multi-byte name, so the text is parsed from a copy padded with zero bytes.
bool TiParse(TiXmlDocument& doc, const char* text, size_t length, TiXmlEncoding encoding);
// The document printed one element a line, four spaces a level, and saved through
// NSaveFile: false, an old file kept, when any part of the write fails.
bool TiSaveFile(TiXmlDocument& doc, const std::wstring& path);
// The text TiSaveFile writes; false when the document does not print.
bool TiText(TiXmlDocument& doc, std::string& text);
int TiChildNum(TiXmlElement* e, const char* name);
// The child called name at position index among its namesakes (0 first), or null.
TiXmlElement* TiChildElement(TiXmlElement* e, const char* name, int index);
// The first child called name whose attribute equals value exactly, or null.
TiXmlElement* TiChildElement(TiXmlElement* e, const char* name, const char* attribute,
                             const char* value);
TiXmlElement* TiLastChild(TiXmlElement* e, const char* name);

// Empty when the attribute is missing.
std::string Attribute(TiXmlElement* e, const char* name);
// The attribute's UTF-8 text decoded; invalid sequences give U+FFFD.
std::wstring AttributeUnicode(TiXmlElement* e, const char* name);
std::wstring AttributeNstring(TiXmlElement* e, const char* name);
void SetAttributeUnicode(TiXmlElement* e, const char* name, std::wstring value);
void SetAttributeNstring(TiXmlElement* e, const char* name, std::wstring value);

// ---- Byte order (in place) ----

// Reverses 2 or 4 bytes; other sizes are left alone.
void BSWAP(void* p, int size);
void BSWAP(unsigned short* v);
void BSWAP(unsigned* v);
void BSWAP(int* v);
void ESWAP(unsigned short* v, bool swap);
void ESWAP(unsigned* v, bool swap);
void ESWAP(int* v, bool swap);

// The first character is the low byte.
inline unsigned short Char2WORD(char a, char b)
{
    return (unsigned short)((unsigned char)a | (unsigned char)b << 8);
}
inline unsigned Char2DWORD(char a, char b, char c, char d)
{
    return unsigned((unsigned char)a) | unsigned((unsigned char)b) << 8 |
           unsigned((unsigned char)c) << 16 | unsigned((unsigned char)d) << 24;
}

// ---- Physical units ----
// The int forms truncate toward zero; results beyond the int range are clamped and
// NaN gives 0, because resolutions come from files.

int Inch2PixelI(double inch, int dpi);
double Inch2Pixel(double inch, int dpi);
int Cm2PixelI(double cm, int dpi);
double Cm2Pixel(double cm, int dpi);
double Mm2Pixel(double mm, int dpi);
// These give 0 for a dpi of 0.
double Pixel2Inch(double px, int dpi);
double Pixel2Cm(double px, int dpi);
double Pixel2Mm(double px, int dpi);
double Inch2Cm(double x);
double Cm2Inch(double x);
// Pixels per metre <-> dots per inch, rounded half away from zero.
int PPM2dpi(int ppm);
int dpi2PPM(int dpi);

// ---- Rows, integers and tiles ----

// A row of bits bits: bytes rounded up to a multiple of 4, padBits to the next multiple
// of 32. Negative counts are taken as 0; either pointer may be null.
void AlignLineDWORD(int bits, int* bytes, int* padBits);
// The same for multiples of 2 bytes and 16 bits; also returns padBits.
int AlignLineWORD(int bits, int* bytes, int* padBits);

// a mod m in 0 ... m - 1, also for negative a; 0 when m is 0. Every result fits an
// int while m is at most 2^31.
int IMod32(int a, unsigned m);
// At most one bit set (so also true for 0).
inline bool PowerOfTwo32(unsigned v) { return (v & (v - 1)) == 0; }
// Both on the tile grid.
inline bool MTA_Aligned(int x) { return x % IMAGE_TILE_SIZE == 0; }
inline bool MTA_Aligned(int x, int y) { return MTA_Aligned(x) && MTA_Aligned(y); }

void NMemSet(void* p, int c, unsigned long size);
void NMemCpy(void* dst, const void* src, unsigned long size);

// ---- Hash-based repeatable random numbers ----

// MurmurHash3, x86 32-bit form; only the low 32 bits of size enter the length mix.
unsigned N_murmur3_32(const unsigned char* data, unsigned long size, unsigned seed);
// The hash of the key's eight bytes, least significant first.
unsigned NRandHash(unsigned long key, unsigned seed = 0);
// 0 ... 2147483647.
int NRandHashPosi(unsigned long key, unsigned seed = 0);
// In [0, 1].
double FRandHash(unsigned long key, unsigned seed = 0);

// Picks an index with probability proportional to its weight; a weight of 0 is never
// picked. The sum is taken in 32-bit unsigned arithmetic.
class CRandWeight {
public:
    void Clear() { m_weights.clear(); }
    void Add(unsigned weight) { m_weights.push_back(weight); }
    int Index(unsigned r) const;

private:
    std::vector<uint32_t> m_weights;
};

// ---- Alpha percentages ----
// Rounded half away from zero and clamped: 0 ... 100, resp. 0 ... 255.
int ToAlpha100(int alpha);
int ToAlpha255(int percent);

// ---- Display colour profile ----
// Set and read under a lock: the settings write it while documents may read it.
extern std::wstring g_displayProfilePath;
void NSetDisplayProfilePath(std::wstring path);
std::wstring NDisplayProfilePath();
void NSetDisplayProfilePathAuto();

// ---- CRC-32 of PNG chunks ----
// Reflected polynomial 0xEDB88320, initial value and final xor 0xFFFFFFFF.
class CCRC32 {
public:
    CCRC32() { make_crc_table(); }
    void make_crc_table();
    // The running register after the bytes, without the initial and final inversion.
    unsigned long update_crc(unsigned long crc, const unsigned char* data, int size);
    // 0 for size <= 0.
    unsigned long get_crc(const unsigned char* data, int size) const;

private:
    unsigned long Update(unsigned long crc, const unsigned char* data, int size) const;

    unsigned long crc_table[256];
    bool crc_table_computed = false;
};

// ---- User-interface languages ----
// The language number 0 ... 13; other numbers have no locale code.
enum NLanguage : int32_t {};
// "en", "ja", "zh_Hans", ... ; empty for numbers outside 0 ... 13.
std::string NLanguageString(NLanguage language);

} // namespace zelk
