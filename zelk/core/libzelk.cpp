/*
 * Implements independent helpers, nearly all of them working on their arguments alone. The unit
 * conversions share a small set of rounding and clamping functions, so values out of range or NaN
 * never reach a plain cast to int. The repeatable random numbers all come from one hash over a
 * fixed byte layout. State exists in three places: the display-profile path behind its mutex, the
 * weights of CRandWeight and the table of CCRC32.
 */
#include "zelk/core/libzelk.h"

#include "zelk/core/file.h"
#include "zelk/core/nstring.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

namespace zelk {

// ---- TinyXml elements ----

bool TiParse(TiXmlDocument& doc, const char* text, size_t length, TiXmlEncoding encoding)
{
    if (!text) return false;
    // strnlen stops at length, so the text needs no terminating NUL of its own.
    std::string copy(text, strnlen(text, length));
    // A lead byte announces up to four bytes; the padding keeps every such step
    // inside the copy and on a zero byte.
    copy.append(8, '\0');
    doc.Parse(copy.c_str(), nullptr, encoding);
    return !doc.Error();
}

bool TiText(TiXmlDocument& doc, std::string& text)
{
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    if (!doc.Accept(&printer)) return false;
    text.assign(printer.CStr(), printer.Size());
    return true;
}

bool TiSaveFile(TiXmlDocument& doc, const std::wstring& path)
{
    std::string text;
    // The whole document is printed in memory first; if that fails, NSaveFile is not called.
    return TiText(doc, text) && NSaveFile(path, text.data(), text.size());
}

int TiChildNum(TiXmlElement* e, const char* name)
{
    if (!e || !name) return 0;
    int n = 0;
    for (TiXmlElement* c = e->FirstChildElement(name); c; c = c->NextSiblingElement(name)) ++n;
    return n;
}

TiXmlElement* TiChildElement(TiXmlElement* e, const char* name, int index)
{
    if (!e || !name || index < 0) return nullptr;
    TiXmlElement* c = e->FirstChildElement(name);
    // Stops early with null when there are fewer namesakes than index asks for; index 2 takes two
    // steps and returns the third.
    for (; c && index > 0; --index) c = c->NextSiblingElement(name);
    return c;
}

TiXmlElement* TiChildElement(TiXmlElement* e, const char* name, const char* attribute,
                             const char* value)
{
    if (!e || !name || !attribute || !value) return nullptr;
    for (TiXmlElement* c = e->FirstChildElement(name); c; c = c->NextSiblingElement(name)) {
        const char* a = c->Attribute(attribute);
        // A child without the attribute gives null and is skipped, even when value is an empty
        // string.
        if (a && std::strcmp(a, value) == 0) return c;
    }
    return nullptr;
}

TiXmlElement* TiLastChild(TiXmlElement* e, const char* name)
{
    if (!e || !name) return nullptr;
    TiXmlElement* last = nullptr;
    for (TiXmlElement* c = e->FirstChildElement(name); c; c = c->NextSiblingElement(name))
        last = c;
    return last;
}

std::string Attribute(TiXmlElement* e, const char* name)
{
    if (!e || !name) return std::string();
    const char* a = e->Attribute(name);
    // A missing attribute and an empty one look the same to the caller.
    return a ? std::string(a) : std::string();
}

std::wstring AttributeUnicode(TiXmlElement* e, const char* name)
{
    return utf8_to_unicode(Attribute(e, name));
}

std::wstring AttributeNstring(TiXmlElement* e, const char* name)
{
    return AttributeUnicode(e, name);
}

void SetAttributeUnicode(TiXmlElement* e, const char* name, std::wstring value)
{
    if (!e || !name) return;
    e->SetAttribute(name, unicode_to_utf8(value).c_str());
}

void SetAttributeNstring(TiXmlElement* e, const char* name, std::wstring value)
{
    SetAttributeUnicode(e, name, std::move(value));
}

// ---- Byte order ----

void BSWAP(void* p, int size)
{
    unsigned char* b = static_cast<unsigned char*>(p);
    // p must point to at least size writable bytes; access by byte means it needs no alignment.
    if (size == 2) {
        std::swap(b[0], b[1]);
    } else if (size == 4) {
        std::swap(b[0], b[3]);
        std::swap(b[1], b[2]);
    }
}

void BSWAP(unsigned short* v) { BSWAP(v, 2); }
void BSWAP(unsigned* v) { BSWAP(v, 4); }
void BSWAP(int* v) { BSWAP(v, 4); }

void ESWAP(unsigned short* v, bool swap) { if (swap) BSWAP(v); }
void ESWAP(unsigned* v, bool swap) { if (swap) BSWAP(v); }
void ESWAP(int* v, bool swap) { if (swap) BSWAP(v); }

// ---- Physical units ----

namespace {

int TruncToInt(double v)
{
    // Converting NaN or an out-of-range double to int is undefined behaviour, so these cases are
    // settled before the cast.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return int(v);
}

// Half away from zero, on the truncated part and the remaining fraction.
int RoundToInt(double v)
{
    if (std::isnan(v)) return 0;
    double t = std::trunc(v);
    // The fraction is compared instead of adding 0.5 first, since that sum can itself round up for
    // a value just below a half. 2.5 gives 3 and -2.5 gives -3.
    if (v >= 0) {
        if (v - t >= 0.5) t += 1;
    } else if (t - v >= 0.5) {
        t -= 1;
    }
    return TruncToInt(t);
}

int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Toward zero, except that a length meant to come out whole stays whole: 0.7 inch at
// 350 dpi is 244.99999999999997 in binary, and the user asked for 245 pixels.
int TruncLengthToInt(double v)
{
    const double nearest = std::round(v);
    // 244.5 is too far from a whole number and truncates to 244. For NaN and infinity the
    // comparison is false, and TruncToInt handles them.
    return TruncToInt(std::abs(v - nearest) < 1e-6 ? nearest : v);
}

} // namespace

int Inch2PixelI(double inch, int dpi) { return TruncLengthToInt(dpi * inch); }
double Inch2Pixel(double inch, int dpi) { return inch * dpi; }
// 10 cm at 300 dpi is 1181.1 and gives 1181.
int Cm2PixelI(double cm, int dpi) { return TruncLengthToInt(dpi * cm / 2.54); }
double Cm2Pixel(double cm, int dpi) { return cm * dpi / 2.54; }
double Mm2Pixel(double mm, int dpi) { return mm * dpi / 25.4; }
double Pixel2Inch(double px, int dpi) { return dpi == 0 ? 0.0 : px / dpi; }
double Pixel2Cm(double px, int dpi) { return dpi == 0 ? 0.0 : px * 2.54 / dpi; }
double Pixel2Mm(double px, int dpi) { return dpi == 0 ? 0.0 : px * 25.4 / dpi; }
double Inch2Cm(double x) { return x * 2.54; }
double Cm2Inch(double x) { return x / 2.54; }
// Rounding lets common resolutions survive the round trip: 72 dpi becomes 2835 pixels per metre
// (from 2834.6), and 2835 comes back as 72 (from 72.009).
int PPM2dpi(int ppm) { return RoundToInt(ppm * 2.54 / 100); }
int dpi2PPM(int dpi) { return RoundToInt(dpi * 100.0 / 2.54); }

// ---- Rows, integers and tiles ----

namespace {

int AlignLine(int bits, int unitBits, int* bytes, int* padBits)
{
    // 64-bit arithmetic keeps the rounding up from overflowing near INT_MAX. For 100 bits in units
    // of 32: 4 units, 16 bytes and 28 padding bits.
    const int64_t b = bits < 0 ? 0 : bits;
    const int64_t units = (b + unitBits - 1) / unitBits;
    const int pad = int(units * unitBits - b);
    if (bytes) *bytes = int(units * (unitBits / 8));
    if (padBits) *padBits = pad;
    return pad;
}

} // namespace

void AlignLineDWORD(int bits, int* bytes, int* padBits) { AlignLine(bits, 32, bytes, padBits); }

int AlignLineWORD(int bits, int* bytes, int* padBits)
{
    return AlignLine(bits, 16, bytes, padBits);
}

int IMod32(int a, unsigned m)
{
    if (m == 0) return 0;
    // In 64 bits an m above INT_MAX stays positive. The % operator takes the sign of a, so -1 with
    // m = 128 gives -1, which the next step lifts to 127.
    int64_t r = int64_t(a) % int64_t(m);
    if (r < 0) r += m;
    return int(r);
}

void NMemSet(void* p, int c, unsigned long size) { std::memset(p, c, size); }
void NMemCpy(void* dst, const void* src, unsigned long size) { std::memcpy(dst, src, size); }

// ---- Hash-based repeatable random numbers ----

namespace {

// r must lie in 1..31, because a shift by 32 is undefined.
inline uint32_t Rotl32(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

inline uint32_t Read32LE(const unsigned char* p)
{
    // Assembled byte by byte, so the result depends on neither the machine's byte order nor the
    // alignment of p.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

unsigned N_murmur3_32(const unsigned char* data, unsigned long size, unsigned seed)
{
    constexpr uint32_t c1 = 0xcc9e2d51u;
    constexpr uint32_t c2 = 0x1b873593u;
    uint32_t h = seed;
    const unsigned long blocks = size / 4;
    for (unsigned long i = 0; i < blocks; ++i) {
        uint32_t k = Read32LE(data + i * 4);
        k *= c1;
        k = Rotl32(k, 15);
        k *= c2;
        h ^= k;
        h = Rotl32(h, 13);
        h = h * 5 + 0xe6546b64u;
    }
    const unsigned char* tail = data + blocks * 4;
    uint32_t k = 0;
    // Handles the one to three bytes after the last full block: size 7 has one block and enters at
    // case 3, falling through to gather all three. A multiple of 4 skips the switch.
    switch (size & 3) {
    case 3: k ^= uint32_t(tail[2]) << 16; [[fallthrough]];
    case 2: k ^= uint32_t(tail[1]) << 8; [[fallthrough]];
    case 1:
        k ^= tail[0];
        k *= c1;
        k = Rotl32(k, 15);
        k *= c2;
        h ^= k;
    }
    h ^= uint32_t(size);
    // The final shifts and multiplications spread every input bit over the whole word, so similar
    // keys give unrelated results.
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

unsigned NRandHash(unsigned long key, unsigned seed)
{
    // Eight bytes on every platform, so a stored seed gives the same stroke everywhere.
    const uint64_t k = uint64_t(key);
    // Where unsigned long has 32 bits, the upper four bytes are simply zero.
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = (unsigned char)(k >> (8 * i));
    return N_murmur3_32(bytes, 8, seed);
}

// Clearing the top bit keeps the int from being negative.
int NRandHashPosi(unsigned long key, unsigned seed) { return int(NRandHash(key, seed) & 0x7FFFFFFFu); }

// The divisor is the largest 32-bit value, so a hash of that value gives exactly 1.0; code scaling
// the result to an index must allow for it.
double FRandHash(unsigned long key, unsigned seed) { return NRandHash(key, seed) / 4294967295.0; }

int CRandWeight::Index(unsigned r) const
{
    uint32_t sum = 0;
    for (uint32_t w : m_weights) sum += w;
    // Also prevents a modulo by zero. An empty list gives 0 as well, so the result does not prove
    // that an entry exists.
    if (sum == 0) return 0;
    r %= sum;
    // The walk runs in 64 bits so that a sum that wrapped still finds its index.
    uint64_t t = 0;
    for (size_t i = 0; i < m_weights.size(); ++i) {
        // Entry i owns the half-open range from t to t + weight. With weights 2, 0, 3 and r = 7, r
        // becomes 2; the first range is 0..1, the second is empty, and index 2 is returned.
        if (t <= r && r < t + m_weights[i]) return int(i);
        t += m_weights[i];
    }
    return 0;
}

// ---- Alpha percentages ----

int ToAlpha100(int alpha) { return ClampInt(RoundToInt(alpha * 100.0 / 255.0), 0, 100); }
// 50 percent is 127.5 and becomes 128, which ToAlpha100 turns back into 50. Every whole percentage
// from 0 to 100 survives this way, as one percent spans more than two alpha steps.
int ToAlpha255(int percent) { return ClampInt(RoundToInt(percent * 255.0 / 100.0), 0, 255); }

// ---- Display colour profile ----

std::wstring g_displayProfilePath;

namespace {
std::mutex& DisplayProfileLock()
{
    // A function-local static is constructed on first use, so the lock is ready even for calls
    // made during static initialisation.
    static std::mutex m;
    return m;
}
} // namespace

void NSetDisplayProfilePath(std::wstring path)
{
    std::lock_guard<std::mutex> lock(DisplayProfileLock());
    g_displayProfilePath = std::move(path);
}

std::wstring NDisplayProfilePath()
{
    std::lock_guard<std::mutex> lock(DisplayProfileLock());
    // The copy is made while the lock is held. Code that uses the global directly bypasses this
    // protection.
    return g_displayProfilePath;
}

void NSetDisplayProfilePathAuto() {}

// ---- CRC-32 ----

void CCRC32::make_crc_table()
{
    for (unsigned long n = 0; n < 256; ++n) {
        unsigned long c = n;
        // The register is reflected, so bits leave at the low end: each of the eight rounds shifts
        // right and applies the polynomial when a 1 drops out.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320ul ^ (c >> 1) : c >> 1;
        crc_table[n] = c;
    }
    crc_table_computed = true;
}

unsigned long CCRC32::Update(unsigned long crc, const unsigned char* data, int size) const
{
    if (!data || size <= 0) return crc;
    // unsigned long may have 64 bits; stray upper bits would be shifted down into the result.
    crc &= 0xFFFFFFFFul;
    for (int i = 0; i < size; ++i) crc = crc_table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

unsigned long CCRC32::update_crc(unsigned long crc, const unsigned char* data, int size)
{
    if (!crc_table_computed) make_crc_table();
    return Update(crc, data, size);
}

unsigned long CCRC32::get_crc(const unsigned char* data, int size) const
{
    // Agrees with the formula below, where no bytes would give the initial value xored with
    // itself. Data in pieces gives the same result through update_crc when the caller starts with
    // 0xFFFFFFFF and inverts at the end.
    if (size <= 0 || !data) return 0;
    return Update(0xFFFFFFFFul, data, size) ^ 0xFFFFFFFFul;
}

// ---- User-interface languages ----

std::string NLanguageString(NLanguage language)
{
    // The position is the language number, so the order must not change. Numbers 1 and 13 share
    // "ja", so a code does not lead back to a single number.
    static const char* const codes[] = {"en", "ja", "zh_Hans", "zh_Hant", "ko", "pt", "es",
                                        "de", "fr", "ru", "hi", "bn", "pl", "ja"};
    const int n = int(language);
    // The enum has int32_t beneath it and can hold any such value, hence the check before
    // indexing.
    if (n < 0 || n >= int(sizeof(codes) / sizeof(codes[0]))) return std::string();
    return codes[n];
}

} // namespace zelk
