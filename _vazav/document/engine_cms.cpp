/*
 * Keeps ICC profiles in slots, builds Little CMS transforms between them, and converts image
 * pixels for display, either directly or through CMYK as a soft proof. Profile bytes are checked
 * and stored by OpenProfile; CreateTransform later pairs the stored profiles, and Transform runs
 * the pixels through the result. Transforms are built on demand, but only on the thread that
 * constructed the object; other threads can use what already exists. A built transform does not
 * follow later changes to slots, intent or black point, so such changes need RefreshTransform
 * before they show.
 */
#include "_vazav/document/engine_cms.h"

#include "_vazav/document/icc_embedded.h"
#include "zelk/core/clip.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk.h"

#include <lcms2.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace zelk {

namespace {

// 8-bit R, G, B and 16-bit C, M, Y, K, as the transforms' formats.
constexpr cmsUInt32Number kFormatRGB8 = TYPE_RGB_8;
constexpr cmsUInt32Number kFormatCMYK16 = TYPE_CMYK_16;
constexpr int kBytesRGB8 = 3;
constexpr int kBytesCMYK16 = 8;
// In these codes the low three bits are bytes per sample and the next bits the channel count: 0x19
// is 3 channels of 1 byte, 0x22 is 4 channels of 2. The strides of 3 and 8 bytes above depend on
// it.
static_assert(kFormatRGB8 == 0x40019 && kFormatCMYK16 == 0x60022, "transform pixel formats");

// The colour space each slot serves: the display and working slots RGB, the proof CMYK.
cmsColorSpaceSignature SlotSpace(int slot)
{
    return slot == CVazavEngineCMS::SlotCMYK ? cmsSigCmykData : cmsSigRgbData;
}

// Returns null when memory is short, which callers must test; the bytes start uninitialised.
std::unique_ptr<unsigned char[]> RowBuffer(size_t bytes)
{
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[bytes]);
}

// Little CMS opens a profile cut short and keeps its description, though tags past the
// cut are gone and no transform can be built: the header's own length tells the cut.
TProfileHandle OpenWholeProfile(const void* data, unsigned long len)
{
    if (!data || len < 4 || len > CVazavEngineCMS::PROFILE_MAX_BYTES) return TProfileHandle();
    const unsigned char* b = static_cast<const unsigned char*>(data);
    // The header opens with the profile's size, high byte first: 00 00 02 0C states 524 bytes, so
    // a 500-byte buffer is refused while one with extra bytes at the end passes.
    const uint32_t stated = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    if (stated > len) return TProfileHandle();
    return TProfileHandle(cmsOpenProfileFromMem(data, cmsUInt32Number(len)));
}

} // namespace

void NCloseProfile::operator()(void* profile) const
{
    if (profile) cmsCloseProfile(profile);
}

void NDeleteTransform::operator()(void* transform) const
{
    if (transform) cmsDeleteTransform(transform);
}

// The constructing thread becomes the owner, the one thread on which CreateTransform will build.
CVazavEngineCMS::CVazavEngineCMS() : m_owner(std::this_thread::get_id())
{
    for (auto& bad : m_bad) bad.store(false);
    InitProfileDispSRGB();
}

CVazavEngineCMS::~CVazavEngineCMS() = default;

// ============================================================ profiles

bool CVazavEngineCMS::OpenProfile(Profile p, const void* data, unsigned long len)
{
    if (p < SlotDefault || p > SlotRGB) return false;
    TProfileHandle profile = OpenWholeProfile(data, len);
    // Both checks come before any member changes, so a refused profile leaves the slot as it was.
    if (!profile || cmsGetColorSpace(profile.get()) != SlotSpace(p)) return false;
    // The copy is made before the slot changes: data may be this slot's own bytes.
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    std::vector<unsigned char> copy(bytes, bytes + len);
    // A pair that failed before may work with the new profile, so every transform may be tried
    // again. Transforms already built still convert with the old profile until RefreshTransform.
    InitBadTransform();
    m_names[p] = GetProfileName(profile.get());
    m_profiles[p] = std::move(profile);
    // The slot's old bytes move into the local copy and live until the return, so data stays
    // readable even if it pointed at them.
    m_data[p].swap(copy);
    return true;
}

bool CVazavEngineCMS::OpenProfileDispFromSetting()
{
    // An empty path counts as a valid setting and succeeds; a file that can't be opened or holds
    // no suitable profile gives false.
    const std::wstring path = NDisplayProfilePath();
    if (path.empty()) {
        ClearProfileDisp();
        return true;
    }
    CFileRead file;
    return file.Open(path, PROFILE_MAX_BYTES) &&
           OpenProfileDisp(file.Buffer(), static_cast<unsigned long>(file.Length()));
}

void CVazavEngineCMS::ClearProfile(Profile p)
{
    if (p < SlotDefault || p > SlotRGB) return;
    m_profiles[p].reset();
    m_names[p].clear();
    m_data[p].clear();
}

// The built-in profile is created by the library, so its slot has a handle and a name but no
// stored bytes.
void CVazavEngineCMS::InitProfileDispSRGB()
{
    ClearProfile(SlotDefault);
    m_profiles[SlotDefault].reset(cmsCreate_sRGBProfile());
    m_names[SlotDefault] = GetProfileName(Handle(SlotDefault));
}

void* CVazavEngineCMS::ProfileDisp() const
{
    // The monitor profile needs both the switch and an open handle; otherwise the default slot
    // serves. ProfileNameDisp repeats this test so that name and profile agree.
    if (m_useMonitorProfile && Handle(SlotMonitor)) return Handle(SlotMonitor);
    return Handle(SlotDefault);
}

const std::string& CVazavEngineCMS::ProfileNameDisp() const
{
    return m_useMonitorProfile && Handle(SlotMonitor) ? m_names[SlotMonitor] : m_names[SlotDefault];
}

bool CVazavEngineCMS::TakeEmbeddedRGB(const std::vector<unsigned char>& profile)
{
    if (!OpenProfileRGB(profile.data(), static_cast<unsigned long>(profile.size()))) return false;
    RefreshTransform();
    // Colour management is switched on only if the display transform was really built. The result
    // is true either way, since it reports that the profile was taken.
    if (m_transforms[TransformRGBToDisp]) m_enabled = true;
    return true;
}

bool CVazavEngineCMS::OpenProfilePNG(const std::wstring& path)
{
    std::vector<unsigned char> profile;
    return ReadPngICCProfile(path, PROFILE_MAX_BYTES, profile) && TakeEmbeddedRGB(profile);
}

bool CVazavEngineCMS::OpenProfileJpeg(const std::wstring& path)
{
    std::vector<unsigned char> profile;
    return ReadJpegICCProfile(path, PROFILE_MAX_BYTES, profile) && TakeEmbeddedRGB(profile);
}

void CVazavEngineCMS::Copy(const CVazavEngineCMS* src)
{
    if (!src || src == this) return;
    // Handles are not shared: each profile is reopened from the source's bytes, and a slot the
    // source lacks, or that fails to open, is emptied here. The default slot is left out because
    // each object creates its own.
    for (Profile p : {SlotMonitor, SlotRGB, SlotCMYK}) {
        const std::vector<unsigned char>& data = src->m_data[p];
        if (!src->Handle(p) || data.empty() ||
            !OpenProfile(p, data.data(), static_cast<unsigned long>(data.size())))
            ClearProfile(p);
    }
    m_enabled = src->m_enabled;
    m_cmykSoftProof = src->m_cmykSoftProof;
    m_intent = src->m_intent;
    m_blackPoint = src->m_blackPoint;
    m_useMonitorProfile = src->m_useMonitorProfile;
    // Comes last because the intent, black point and monitor choice just copied are fixed into a
    // transform when it is built.
    RefreshTransform();
}

// ============================================================ transforms

int CVazavEngineCMS::IntentLCMS() const
{
    switch (m_intent) {
    case IntentSaturation: return INTENT_SATURATION;
    case IntentRelative: return INTENT_RELATIVE_COLORIMETRIC;
    case IntentAbsolute: return INTENT_ABSOLUTE_COLORIMETRIC;
    default: return INTENT_PERCEPTUAL;
    }
}

int CVazavEngineCMS::TransformFlagLCMS() const
{
    return m_blackPoint ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0;
}

void CVazavEngineCMS::CreateTransform(TransformType t)
{
    // An existing transform is kept, which makes this cheap to call before every use.
    if (t < TransformRGBToDisp || t > TransformCMYKToDisp || m_transforms[t] || !OnOwnerThread())
        return;
    void* from = t == TransformCMYKToDisp ? ProfileCMYK() : ProfileRGB();
    void* to = t == TransformRGBToCMYK ? ProfileCMYK() : ProfileDisp();
    if (!from || !to) return;
    const cmsUInt32Number inFormat = t == TransformCMYKToDisp ? kFormatCMYK16 : kFormatRGB8;
    const cmsUInt32Number outFormat = t == TransformRGBToCMYK ? kFormatCMYK16 : kFormatRGB8;
    m_transforms[t].reset(cmsCreateTransform(from, inFormat, to, outFormat,
                                             cmsUInt32Number(IntentLCMS()),
                                             cmsUInt32Number(TransformFlagLCMS())));
}

void CVazavEngineCMS::CreateTransformAll()
{
    CreateTransform(TransformRGBToDisp);
    CreateTransform(TransformRGBToCMYK);
    CreateTransform(TransformCMYKToDisp);
}

// Call this on the owning thread, since elsewhere the transforms would be freed and not rebuilt.
// No other thread may be converting meanwhile, because Transform holds a bare pointer to the one
// it uses.
void CVazavEngineCMS::RefreshTransform()
{
    FreeTransform();
    InitBadTransform();
    CreateTransformAll();
}

void CVazavEngineCMS::FreeTransform()
{
    for (auto& transform : m_transforms) transform.reset();
}

void CVazavEngineCMS::InitBadTransform()
{
    for (auto& bad : m_bad) bad.store(false);
}

bool CVazavEngineCMS::IsBadTransform(TransformType t) const
{
    return t >= TransformRGBToDisp && t <= TransformCMYKToDisp && m_bad[t].load();
}

// Not a pure query: on the owning thread it builds a transform that is still absent.
bool CVazavEngineCMS::CanTransform(TransformType t)
{
    if (t < TransformRGBToDisp || t > TransformCMYKToDisp) return false;
    CreateTransform(t);
    return m_transforms[t] != nullptr;
}

bool CVazavEngineCMS::CanTransformDisp() { return CanTransform(TransformRGBToDisp); }

bool CVazavEngineCMS::CanTransformCMYK()
{
    // Evaluated first and kept, so that a failure here does not stop the second transform from
    // being built.
    const bool toCMYK = CanTransform(TransformRGBToCMYK);
    return CanTransform(TransformCMYKToDisp) && toCMYK;
}

// Needs n pixels of 3 bytes for RGB or 8 for CMYK in each buffer. A transform marked bad is
// refused at once, without another build, until InitBadTransform clears the mark.
bool CVazavEngineCMS::Transform(TransformType t, const void* in, void* out, unsigned long n)
{
    if (t < TransformRGBToDisp || t > TransformCMYKToDisp || m_bad[t].load()) return false;
    CreateTransform(t);
    void* transform = m_transforms[t].get();
    if (!transform) {
        // Elsewhere than on the owning thread the transform was only not built yet.
        if (OnOwnerThread()) m_bad[t].store(true);
        return false;
    }
    const size_t inBytes = t == TransformCMYKToDisp ? kBytesCMYK16 : kBytesRGB8;
    const size_t outBytes = t == TransformRGBToCMYK ? kBytesCMYK16 : kBytesRGB8;
    const unsigned char* src = static_cast<const unsigned char*>(in);
    unsigned char* dst = static_cast<unsigned char*>(out);
    // Little CMS counts pixels in 32 bits.
    constexpr unsigned long kStep = 1ul << 30;
    // A count of 2^30 + 5 takes two passes, 2^30 pixels and then 5; a count of 0 succeeds without
    // touching the buffers.
    while (n > 0) {
        const unsigned long step = std::min(n, kStep);
        cmsDoTransform(transform, src, dst, cmsUInt32Number(step));
        src += step * inBytes;
        dst += step * outBytes;
        n -= step;
    }
    return true;
}

// Converts the part of rect inside the image, in place, one row at a time. Only r, g and b are
// written back, so the pixel's other data survives.
template <class Convert>
void CVazavEngineCMS::ConvertRows(CImage32* img, const NRECT& rect, Convert convert)
{
    if (!img) return;
    TClipFillInfo clip{rect.x, rect.y, rect.width, rect.height};
    if (!ClipFillInfo(img->ClipSize(), clip)) return;
    const size_t w = size_t(clip.width);
    auto in = RowBuffer(w * kBytesRGB8);
    auto out = RowBuffer(w * kBytesRGB8);
    if (!in || !out) return;
    for (int y = clip.y; y < clip.y + clip.height; ++y) {
        TBpp32* row = img->PixelAddress(clip.x, y);
        if (!row) continue;
        for (size_t i = 0; i < w; ++i) {
            in[3 * i] = row[i].r;
            in[3 * i + 1] = row[i].g;
            in[3 * i + 2] = row[i].b;
        }
        // A row whose conversion fails keeps its original colours.
        if (!convert(in.get(), out.get(), w)) continue;
        for (size_t i = 0; i < w; ++i) {
            row[i].r = out[3 * i];
            row[i].g = out[3 * i + 1];
            row[i].b = out[3 * i + 2];
        }
    }
}

void CVazavEngineCMS::TransformDisp(CImage32* img, const NRECT& rect)
{
    CreateTransform(TransformRGBToDisp);
    // Leaving before Transform is reached means a failed build is not marked bad here, so the next
    // call tries again.
    if (!m_transforms[TransformRGBToDisp]) return;
    ConvertRows(img, rect, [this](const unsigned char* in, unsigned char* out, size_t n) {
        return Transform(TransformRGBToDisp, in, out, static_cast<unsigned long>(n));
    });
}

void CVazavEngineCMS::TransformSoftProof(CImage32* img, const NRECT& rect)
{
    if (!CanTransformCMYK() || !img) return;
    // One row of CMYK, reused for each row. The full image width is enough because clipping never
    // makes a row wider: 1000 pixels take 8000 bytes.
    auto cmyk = RowBuffer(size_t(img->Width()) * kBytesCMYK16);
    if (!cmyk) return;
    unsigned char* mid = cmyk.get();
    ConvertRows(img, rect, [this, mid](const unsigned char* in, unsigned char* out, size_t n) {
        return Transform(TransformRGBToCMYK, in, mid, static_cast<unsigned long>(n)) &&
               Transform(TransformCMYKToDisp, mid, out, static_cast<unsigned long>(n));
    });
}

void CVazavEngineCMS::TransformAuto(CImage32* img, const NRECT& rect)
{
    if (!m_enabled) return;
    CreateTransform(TransformRGBToDisp);
    if (!m_transforms[TransformRGBToDisp]) return;
    // When either CMYK transform is unavailable, the proof falls back to the plain display
    // conversion.
    if (m_cmykSoftProof && CanTransformCMYK())
        TransformSoftProof(img, rect);
    else
        TransformDisp(img, rect);
}

void CVazavEngineCMS::TransformAuto(CImage32* img)
{
    if (img) TransformAuto(img, NRECT(img->Width(), img->Height()));
}

void CVazavEngineCMS::RGB8_To_CMYK16(const void* in, void* out, int n)
{
    CreateTransform(TransformRGBToDisp);
    // The output stays untouched unless soft proofing is on and the display transform exists.
    // Testing n here also keeps a negative count from becoming a huge unsigned one.
    if (!m_transforms[TransformRGBToDisp] || !m_cmykSoftProof || n <= 0 || !in || !out) return;
    Transform(TransformRGBToCMYK, in, out, static_cast<unsigned long>(n));
}

// ============================================================ static helpers

bool CVazavEngineCMS::CheckICCProfile(const void* data, unsigned long len, ColorMode& mode,
                                      std::string& name)
{
    TProfileHandle profile = OpenWholeProfile(data, len);
    if (!profile) return false;
    // The name is filled in even when the colour space is neither CMYK nor RGB and the result is
    // false; mode is then left unchanged.
    name = GetProfileName(profile.get());
    switch (cmsGetColorSpace(profile.get())) {
    case cmsSigCmykData: mode = ColorModeCMYK; return true;
    case cmsSigRgbData: mode = ColorModeRGB; return true;
    default: return false;
    }
}

std::string CVazavEngineCMS::GetProfileName(void* profile)
{
    if (!profile) return std::string();
    char text[256];
    // Zeroed first so that a profile without a description yields an empty name; longer
    // descriptions are cut to 255 characters.
    std::memset(text, 0, sizeof text);
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, cmsNoLanguage, cmsNoCountry, text,
                           sizeof text);
    text[sizeof text - 1] = 0;
    return std::string(text);
}

bool CVazavEngineCMS::CheckPngChunkType(const char* a, const char* b)
{
    // Compares exactly four bytes, so neither argument needs a terminating zero.
    return std::memcmp(a, b, 4) == 0;
}

} // namespace zelk
