// Colour management of one document: its settings, its four ICC profile slots and
// the three Little CMS transforms built from them. It works on finished 32-bit
// images only (0xAARRGGBB, alpha never read or written): display conversion from
// the document's RGB profile to the display profile, the soft proof through the
// CMYK profile, and 8-bit RGB to 16-bit CMYK for the CMYK export.
//
// Pixel formats of every transform: 8-bit RGB is three bytes R, G, B per pixel;
// 16-bit CMYK is four machine-order 16-bit words C, M, Y, K per pixel.
//
// A slot changes only when a new profile opened: bytes that are no readable ICC
// profile, or a profile of the wrong colour space for the slot (RGB for slots 0, 1
// and 3, CMYK for slot 2), leave the slot as it was.
//
// Threads: transforms are built lazily, but only on the thread that made the object
// (the GUI thread for documents), so the lazy build never races. Conversions may run
// on worker threads; there a missing transform means "not converted" and marks
// nothing bad, so the GUI thread builds every transform (CreateTransformAll) before
// it starts workers. Profiles and settings change on the owning thread only, while
// no conversion runs.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/rect.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zelk {

// Closes a Little CMS profile handle, deletes a transform handle.
struct NCloseProfile {
    void operator()(void* profile) const;
};
struct NDeleteTransform {
    void operator()(void* transform) const;
};
using TProfileHandle = std::unique_ptr<void, NCloseProfile>;
using TTransformHandle = std::unique_ptr<void, NDeleteTransform>;

class CVazavEngineCMS {
public:
    enum Profile : int32_t { SlotDefault = 0, SlotMonitor = 1, SlotCMYK = 2, SlotRGB = 3 };
    enum TransformType : int32_t {
        TransformRGBToDisp = 0,
        TransformRGBToCMYK = 1,
        TransformCMYKToDisp = 2
    };
    enum IntentType : int32_t {
        IntentPerceptual = 0,
        IntentSaturation = 1,
        IntentRelative = 2,
        IntentAbsolute = 3
    };
    enum ColorMode : int32_t { ColorModeRGB = 0, ColorModeCMYK = 1 };

    static constexpr int PROFILE_SLOTS = 4;
    static constexpr int TRANSFORMS = 3;
    // No profile a reader takes from a file (embedded or whole) may be larger.
    static constexpr unsigned long PROFILE_MAX_BYTES = 32ul << 20;

    CVazavEngineCMS();
    ~CVazavEngineCMS();
    CVazavEngineCMS(const CVazavEngineCMS&) = delete;
    CVazavEngineCMS& operator=(const CVazavEngineCMS&) = delete;

    // ---- settings: each setter only stores ----

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    bool CMYKSoftProof() const { return m_cmykSoftProof; }
    void SetCMYKSoftProof(bool on) { m_cmykSoftProof = on; }
    IntentType Intent() const { return m_intent; }
    void SetIntent(IntentType intent) { m_intent = intent; }
    bool BlackPoint() const { return m_blackPoint; }
    void SetBlackPoint(bool on) { m_blackPoint = on; }
    bool UseMonitorProfile() const { return m_useMonitorProfile; }
    void SetUseMonitorProfile(bool on) { m_useMonitorProfile = on; }

    // ---- profiles ----

    // Opens the bytes into slot p, keeping a copy and the description; the bad flags
    // are cleared. False, with the slot as it was, for p outside 0 .. 3, bytes that
    // do not open, a wrong colour space or more than PROFILE_MAX_BYTES. Transforms
    // are not rebuilt: call RefreshTransform to put the new profile in effect.
    bool OpenProfile(Profile p, const void* data, unsigned long len);
    bool OpenProfileDisp(const void* data, unsigned long len) { return OpenProfile(SlotMonitor, data, len); }
    bool OpenProfileCMYK(const void* data, unsigned long len) { return OpenProfile(SlotCMYK, data, len); }
    bool OpenProfileRGB(const void* data, unsigned long len) { return OpenProfile(SlotRGB, data, len); }
    // The monitor profile from the display-profile setting (NDisplayProfilePath):
    // an empty setting clears the monitor slot, so the display is the built-in sRGB
    // profile. False, with the slot as it was, when the file cannot be read or opened.
    bool OpenProfileDispFromSetting();
    // Closes slot p and empties its data and name; nothing for p outside 0 .. 3.
    void ClearProfile(Profile p);
    void ClearProfileDisp() { ClearProfile(SlotMonitor); }
    void ClearProfileCMYK() { ClearProfile(SlotCMYK); }
    void ClearProfileRGB() { ClearProfile(SlotRGB); }
    // Slot 0 becomes the built-in sRGB profile again.
    void InitProfileDispSRGB();

    // A monitor profile or the default display profile is open.
    bool HasProfileDisp() const { return Handle(SlotMonitor) || Handle(SlotDefault); }
    bool HasProfileRGB() const { return Handle(SlotRGB) != nullptr; }
    bool HasProfileCMYK() const { return Handle(SlotCMYK) != nullptr; }
    // The monitor profile when it is open and in use, else the default one (or null).
    void* ProfileDisp() const;
    void* ProfileRGB() const { return Handle(SlotRGB); }
    void* ProfileCMYK() const { return Handle(SlotCMYK); }
    const std::string& ProfileNameDisp() const;
    const std::string& ProfileNameRGB() const { return m_names[SlotRGB]; }
    const std::string& ProfileNameCMYK() const { return m_names[SlotCMYK]; }
    const std::vector<unsigned char>& ProfileDataDisp() const { return m_data[SlotMonitor]; }
    const std::vector<unsigned char>& ProfileDataCMYK() const { return m_data[SlotCMYK]; }
    const std::vector<unsigned char>& ProfileDataRGB() const { return m_data[SlotRGB]; }

    // The profile embedded in a PNG ("iCCP") or JPEG (APP2 "ICC_PROFILE") file
    // becomes the RGB profile; the transforms are rebuilt and colour management is
    // switched on when the display transform then exists. True only when the file's
    // profile was taken; any damage leaves the RGB slot and the settings as they were.
    bool OpenProfilePNG(const std::wstring& path);
    bool OpenProfileJpeg(const std::wstring& path);

    // Profiles (reopened from their data) and settings of src; the transforms rebuilt.
    void Copy(const CVazavEngineCMS* src);

    // ---- transforms ----

    // Builds transform t when missing and its profiles are open (owning thread only).
    void CreateTransform(TransformType t);
    void CreateTransformAll();
    // Deletes the three transforms, clears the bad flags and builds what it can.
    void RefreshTransform();
    void FreeTransform();
    void InitBadTransform();
    bool IsBadTransform(TransformType t) const;
    bool CanTransform(TransformType t);
    bool CanTransformDisp();
    bool CanTransformCMYK();
    // Converts n pixels in the formats of transform t. False for t outside 0 .. 2,
    // when bad[t] is set, or when the transform does not exist; a transform that the
    // owning thread cannot build sets bad[t].
    bool Transform(TransformType t, const void* in, void* out, unsigned long n);

    // In place over the part of rect inside img.
    void TransformDisp(CImage32* img, const NRECT& rect);
    void TransformSoftProof(CImage32* img, const NRECT& rect);
    // Nothing unless enabled; the soft proof when it is set and possible, else the
    // display conversion.
    void TransformAuto(CImage32* img, const NRECT& rect);
    void TransformAuto(CImage32* img);
    // n pixels of 3-byte RGB to 4 x 16-bit CMYK, only with soft proof set and the
    // display transform possible; the output is left alone otherwise.
    void RGB8_To_CMYK16(const void* in, void* out, int n);

    int IntentLCMS() const;
    int TransformFlagLCMS() const;

    // ---- static helpers ----

    // True for a readable RGB or CMYK profile, with mode set; name receives the
    // description of any profile that opens. mode and name stay for unreadable bytes.
    static bool CheckICCProfile(const void* data, unsigned long len, ColorMode& mode,
                                std::string& name);
    // The description text of a profile handle; empty for null.
    static std::string GetProfileName(void* profile);
    // There is no platform profile folder of its own here; see ColorProfileFolders.
    static std::wstring GetICCDirectory() { return std::wstring(); }
    static bool CheckPngChunkType(const char* a, const char* b);

private:
    void* Handle(int slot) const { return m_profiles[slot].get(); }
    bool OnOwnerThread() const { return std::this_thread::get_id() == m_owner; }
    // Takes a profile the embedded-profile readers found into the RGB slot.
    bool TakeEmbeddedRGB(const std::vector<unsigned char>& profile);
    // The row frame of both conversions: each row's RGB bytes gathered into a buffer,
    // passed through convert(in, out, n) and scattered back.
    template <class Convert>
    void ConvertRows(CImage32* img, const NRECT& rect, Convert convert);

    bool m_enabled = false;
    bool m_cmykSoftProof = false;
    IntentType m_intent = IntentPerceptual;
    bool m_blackPoint = true;
    bool m_useMonitorProfile = true;
    TTransformHandle m_transforms[TRANSFORMS];
    TProfileHandle m_profiles[PROFILE_SLOTS];
    std::string m_names[PROFILE_SLOTS];
    std::vector<unsigned char> m_data[PROFILE_SLOTS];
    // Conversions on worker threads may set them at the same time.
    std::atomic<bool> m_bad[TRANSFORMS];
    std::thread::id m_owner;
};

} // namespace zelk
