// Every blit type of an 8-bit coverage source, chosen through the kernel choice of
// each destination type, against the per-pixel model: rows that cross coverage
// 0 / thresholds / full with empty, partial and opaque destinations, under records
// of opacity 0 to full, opaque / translucent / transparent colours, the gamma flag,
// each texture mode and the airbrush. Types -1 and 69 take the defaults.
#include "tests/zelk/blend/blit8_model.h"
#include "tests/zelk/pixel_test_util.h"

#include "zelk/blend/blt8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace zelk;
using namespace zelk::test8;

namespace {

constexpr int kFirstType = -1;
constexpr int kLastType = 69;

// Texture settings a record can carry: none, each mode (with a weakened strength
// where the strength matters) and an unknown mode that must leave coverage alone.
struct NTextureCase {
    bool on;
    int mode;
    int strength;
};
// Strength 255 skips the scaling step of modes 1 and 2 in the model, so mode 1 appears with both
// 200 and 255 to run each side of that test.
const NTextureCase kTextures[] = {{false, 1, 255}, {true, 0, 128}, {true, 1, 200},
                                  {true, 1, 255},  {true, 2, 90},  {true, 7, 255}};

template <typename D>
void SetModulation(CBltInfo<D>& info, const NTextureCase& t, const CImage8* texture,
                   const CAirBrushTable* air)
{
    // The record holds pointers, so the texture and the airbrush table must outlive the sweep; the
    // tests keep both as locals for their whole body.
    info.texture = t.on ? texture : nullptr;
    info.textureMode = t.mode;
    info.textureStrength = t.strength;
    // With cur.x at 3 the negative offset starts the run at texture column -4, so the first four
    // pixels go through the model's wrap below zero; the row, 2 + 4 = 6, wraps to row 0 of the
    // three-row texture.
    info.textureOffset = {-7, 2};
    info.cur = {3, 4};
    info.airBrush = air;
}

// A falloff disc of radius 6 centred on run pixel 10, two rows off the run.
struct NAirBrush {
    CAirBrushTable table;
    NAirBrush()
    {
        table.Create(6.0, 255, 0, 1.0);
        // The 3 and 4 repeat the cur set in SetModulation, so the two have to change together. The
        // rows that use the airbrush are 40 or 56 pixels long and the disc is about 12 across, so
        // they hold pixels both inside and outside it.
        table.SetCenter(3 + 10.5, 4 + 2.0);
    }
};

// One row: every coverage against every destination pixel.
template <typename D>
struct NRow {
    std::vector<D> dst;
    std::vector<TBpp8> src;
    NRow(const std::vector<D>& dests)
    {
        // Coverage is the outer loop, so a reported pixel index i decodes as coverage number i /
        // dests.size() and destination i % dests.size(). With seven destinations, pixel 16 is
        // coverage 77 over the third destination.
        for (uint8_t m : Coverages())
            for (const D& d : dests) {
                dst.push_back(d);
                src.push_back(TBpp8{m});
            }
    }
};

std::string Hex(uint64_t v)
{
    char b[24];
    std::snprintf(b, sizeof b, "%llx", static_cast<unsigned long long>(v));
    return b;
}

// These overloads turn a whole pixel, alpha included, into one integer, so Sweep can compare and
// print every depth with the same code.
uint64_t Value(const TBpp64& p) { return p.argb; }
uint64_t Value(const TBpp32& p) { return p.argb; }
uint64_t Value(const TBpp16& p) { return p.v; }
uint64_t Value(const TBpp8& p) { return p.v; }

// Runs every type over the row and compares each pixel with model(type, info, d, m, i);
// reports the first wrong pixel of each type.
template <typename D, typename Choose, typename Model>
void Sweep(CBltInfo<D> info, const NRow<D>& row, Choose choose, Model model, const std::string& what)
{
    const int n = int(row.dst.size());
    for (int type = kFirstType; type <= kLastType; ++type) {
        // The type has to be in place before choose reads the record. info is a by-value copy, so
        // the caller's record keeps its own type.
        info.type = BltType(type);
        // Kernels write in place, so every type starts from a fresh copy, and row.dst stays
        // unchanged as the input of the model.
        std::vector<D> got = row.dst;
        choose(&info)(&info, got.data(), row.src.data(), n);
        for (int i = 0; i < n; ++i) {
            const D want = model(type, info, row.dst[i], row.src[i].v, i);
            if (Value(got[i]) != Value(want)) {
                ADD_FAILURE() << what << " type " << type << " pixel " << i << " (dst "
                              << Hex(Value(row.dst[i])) << ", m " << int(row.src[i].v)
                              << "): got " << Hex(Value(got[i])) << ", want " << Hex(Value(want));
                // Leaves the pixel loop only; ADD_FAILURE does not stop the test, so the remaining
                // types still run.
                break;
            }
        }
    }
}

} // namespace

TEST(Blit8Sweep, Into32BitEveryType)
{
    const NTexture texture;
    using test::Argb;
    // The alphas are 0, 1, 128, 254 and 255 because the model branches on empty, partial and
    // opaque destinations. The fourth entry has the channels of the first colour below at partial
    // alpha, which reaches the equal-channel skip of type 27.
    const NRow<TBpp32> row({Argb(0, 10, 20, 30), Argb(1, 200, 64, 192), Argb(128, 255, 255, 255),
                            Argb(128, 32, 64, 192), Argb(254, 0, 0, 0), Argb(255, 90, 180, 10),
                            Argb(255, 32, 64, 192)});
    const uint8_t opacities[] = {0, 1, 128, 254, 255};
    const TBpp32 colours[] = {Argb(255, 32, 64, 192), Argb(128, 255, 0, 16), Argb(0, 51, 204, 153)};
    for (const TBpp32& colour : colours)
        for (uint8_t o : opacities)
            for (uint8_t gamma : {0, 1})
                for (const NTextureCase& t : kTextures) {
                    CBltInfo<TBpp32> info;
                    info.color = colour;
                    info.opacity = o;
                    info.gamma = gamma;
                    // Model32 applies no airbrush, so the table stays null here.
                    SetModulation(info, t, &texture.image, nullptr);
                    // In the message, texture -1 means that no texture was set.
                    Sweep(info, row, CBlt8::GetFunc32, Model32,
                          "colour " + Hex(colour.argb) + " o " + std::to_string(o) + " gamma " +
                              std::to_string(gamma) + " texture " + std::to_string(t.on ? t.mode : -1));
                }
}

TEST(Blit8Sweep, Into64BitEveryType)
{
    const NTexture texture;
    const NAirBrush air;
    using test::Argb64;
    // Several channel values are 8-bit ones times 257: 32, 64 and 192 become 8224, 16448 and
    // 49344. The last destination is identical to the first colour, so types 54 and 55 take their
    // early return for an unchanged pixel.
    const NRow<TBpp64> row({Argb64(0, 1000, 2000, 3000), Argb64(1, 65535, 0, 40000),
                            Argb64(32768, 65535, 65535, 65535), Argb64(32768, 8224, 16448, 49344),
                            Argb64(65534, 0, 0, 0), Argb64(65535, 23130, 46260, 2570),
                            Argb64(65535, 8224, 16448, 49344)});
    const uint16_t opacities[] = {0, 1, 32768, 65534, 65535};
    const TBpp64 colours[] = {Argb64(65535, 8224, 16448, 49344), Argb64(32768, 65535, 0, 4112),
                              Argb64(0, 13107, 52428, 39321)};
    for (const TBpp64& colour : colours)
        for (uint16_t o : opacities)
            for (uint8_t gamma : {0, 1})
                for (const NTextureCase& t : kTextures)
                    for (bool airOn : {false, true}) {
                        CBltInfo<TBpp64> info;
                        info.color = colour;
                        info.opacity = o;
                        info.gamma = gamma;
                        SetModulation(info, t, &texture.image, airOn ? &air.table : nullptr);
                        Sweep(info, row, CBlt8::GetFunc64, Model64,
                              "colour " + Hex(colour.argb) + " o " + std::to_string(o) + " gamma " +
                                  std::to_string(gamma) + " texture " +
                                  std::to_string(t.on ? t.mode : -1) + " air " + std::to_string(airOn));
                    }
}

TEST(Blit8Sweep, Into16BitEveryType)
{
    const NTexture texture;
    const NAirBrush air;
    // 0, 40000 and 65535 are also the colours swept below, so each colour meets an equal
    // destination, which type 54 returns untouched.
    const NRow<TBpp16> row({TBpp16{0}, TBpp16{1}, TBpp16{30000}, TBpp16{40000}, TBpp16{65535}});
    const uint16_t opacities[] = {0, 1, 32768, 65534, 65535};
    for (uint16_t colour : {uint16_t(65535), uint16_t(40000), uint16_t(0)})
        for (uint16_t o : opacities)
            for (const NTextureCase& t : kTextures)
                for (bool airOn : {false, true}) {
                    CBltInfo<TBpp16> info;
                    info.color.v = colour;
                    info.opacity = o;
                    SetModulation(info, t, &texture.image, airOn ? &air.table : nullptr);
                    Sweep(info, row, CBlt8::GetFunc16,
                          [](int type, const CBltInfo<TBpp16>& in, TBpp16 d, uint32_t m, int i) {
                              return TBpp16{Model16(type, in, d.v, m, i)};
                          },
                          "colour " + std::to_string(colour) + " o " + std::to_string(o) + " texture " +
                              std::to_string(t.on ? t.mode : -1) + " air " + std::to_string(airOn));
                }
}

TEST(Blit8Sweep, Into8BitEveryType)
{
    const NTexture texture;
    const NRow<TBpp8> row({TBpp8{0}, TBpp8{1}, TBpp8{77}, TBpp8{100}, TBpp8{200}, TBpp8{255}});
    const uint8_t opacities[] = {0, 1, 128, 254, 255};
    for (uint8_t colour : {uint8_t(255), uint8_t(100), uint8_t(0)})
        for (uint8_t key : {uint8_t(0), uint8_t(77)})
            for (uint8_t o : opacities)
                for (const NTextureCase& t : kTextures) {
                    CBltInfo<TBpp8> info;
                    info.color.v = colour;
                    // The key is compared with the source coverage, not with the destination. Both
                    // keys, 0 and 77, occur in Coverages(), so type 61 sees matching and
                    // non-matching source pixels with either one.
                    info.keyColor.v = key;
                    info.opacity = o;
                    SetModulation(info, t, &texture.image, nullptr);
                    Sweep(info, row, CBlt8::GetFunc8,
                          [](int type, const CBltInfo<TBpp8>& in, TBpp8 d, uint32_t m, int i) {
                              return TBpp8{Model8(type, in, d.v, m, i)};
                          },
                          "colour " + std::to_string(colour) + " key " + std::to_string(key) + " o " +
                              std::to_string(o) + " texture " + std::to_string(t.on ? t.mode : -1));
                }
}

// The plain 8-bit Normal at full opacity over every colour, coverage and destination
// value against its formula: no coverage keeps the pixel, full coverage gives the
// colour, else D8(c m + d (255 - m)).
TEST(Blit8Sweep, Into8BitNormalAtFullOpacityEveryValue)
{
    // cover[m] holds m, so the pixel index of a run is its coverage and one call tests all 256 of
    // them.
    std::vector<TBpp8> cover(256), dst(256);
    for (int m = 0; m < 256; ++m) cover[size_t(m)].v = uint8_t(m);
    for (uint32_t c = 0; c < 256; ++c) {
        CBltInfo<TBpp8> info;
        info.type = TBltType::Normal;
        info.color.v = uint8_t(c);
        info.opacity = 255;
        for (uint32_t d = 0; d < 256; ++d) {
            std::fill(dst.begin(), dst.end(), TBpp8{uint8_t(d)});
            CBlt8::GetFunc8(&info)(&info, dst.data(), cover.data(), 256);
            for (uint32_t m = 0; m < 256; ++m) {
                const uint32_t want = m == 0 ? d : m == 255 ? c : D8(c * m + d * (255 - m));
                if (dst[m].v != want) {
                    ADD_FAILURE() << "c " << c << " d " << d << " m " << m << ": " << int(dst[m].v);
                    // Stops at the first mismatch: the loops cover 256 * 256 * 256 cases, and one
                    // wrong formula could otherwise report millions of them.
                    return;
                }
            }
        }
    }
}

// 1-bit runs at aligned and unaligned starts and odd lengths: the run's bits follow
// the model, every bit outside the run (in the same bytes too) stays.
TEST(Blit8Sweep, Into1BitEveryTypeAtUnalignedStarts)
{
    const std::vector<uint8_t>& cov = Coverages();
    for (int type = kFirstType; type <= kLastType; ++type)
        for (int first : {0, 3, 7, 8, 13})
            for (int n : {1, 2, 7, 8, 9, 21}) {
                // Six bytes are 48 bits. The longest run, 21 pixels from bit 13, ends at bit 33 in
                // byte 4, so byte 5 shows a write past the run.
                std::vector<TBpp1> line(6);
                for (size_t k = 0; k < line.size(); ++k) line[k].v = uint8_t(k % 2 ? 0x5A : 0xA5);
                std::vector<TBpp8> src(static_cast<size_t>(n));
                // The step 5 shares no factor with the eight coverages, so any eight successive
                // pixels meet each of them once. Changing the size of Coverages() can break that.
                for (int i = 0; i < n; ++i) src[size_t(i)].v = cov[size_t(i * 5 + first) % cov.size()];
                std::vector<TBpp1> want = line;
                for (int i = 0; i < n; ++i) {
                    const int x = first + i;
                    // Pixel x is bit x & 7 of byte x >> 3, counted from the lowest bit: x = 13 is
                    // bit 5 of byte 1.
                    const bool b = (want[size_t(x >> 3)].v >> (x & 7)) & 1;
                    const bool nb = Model1(type, b, src[size_t(i)].v);
                    want[size_t(x >> 3)].v = uint8_t((want[size_t(x >> 3)].v & ~(1 << (x & 7))) | (nb << (x & 7)));
                }
                CBltInfo<TBpp1> info;
                info.type = BltType(type);
                // The 1-bit kernel takes the start bit as an extra argument, because a pointer can
                // only address whole bytes.
                CBlt8::GetFunc1(&info)(&info, line.data(), first, src.data(), n);
                for (size_t k = 0; k < line.size(); ++k)
                    EXPECT_EQ(line[k].v, want[k].v)
                        << "type " << type << " first " << first << " n " << n << " byte " << k;
            }
}

// A count of 0 or less writes nothing, whatever the type.
TEST(Blit8Sweep, EmptyCountsWriteNothing)
{
    // Neither coverage is 0, because many formulas leave a pixel alone at 0 and a stray write
    // would then go unseen.
    const TBpp8 src[2] = {{255}, {128}};
    for (int type = kFirstType; type <= kLastType; ++type)
        for (int n : {0, -1}) {
            TBpp64 d64[2] = {test::Argb64(1, 2, 3, 4), test::Argb64(5, 6, 7, 8)};
            TBpp32 d32[2] = {test::Argb(1, 2, 3, 4), test::Argb(5, 6, 7, 8)};
            TBpp16 d16[2] = {{9}, {10}};
            TBpp8 d8[2] = {{11}, {12}};
            TBpp1 d1[2] = {{0x00}, {0xFF}};
            CBltInfo<TBpp64> i64; i64.type = BltType(type);
            CBltInfo<TBpp32> i32; i32.type = BltType(type);
            CBltInfo<TBpp16> i16; i16.type = BltType(type);
            CBltInfo<TBpp8> i8; i8.type = BltType(type);
            CBltInfo<TBpp1> i1; i1.type = BltType(type);
            CBlt8::GetFunc64(&i64)(&i64, d64, src, n);
            CBlt8::GetFunc32(&i32)(&i32, d32, src, n);
            CBlt8::GetFunc16(&i16)(&i16, d16, src, n);
            CBlt8::GetFunc8(&i8)(&i8, d8, src, n);
            // The start at bit 3 tries the empty count at an unaligned position too.
            CBlt8::GetFunc1(&i1)(&i1, d1, 3, src, n);
            EXPECT_EQ(d64[0].argb, test::Argb64(1, 2, 3, 4).argb) << type;
            EXPECT_EQ(d32[0].argb, test::Argb(1, 2, 3, 4).argb) << type;
            EXPECT_EQ(d16[0].v, 9) << type;
            EXPECT_EQ(d8[0].v, 11) << type;
            EXPECT_EQ(d1[0].v, 0x00) << type;
        }
}
