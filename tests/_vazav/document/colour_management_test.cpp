/*
 * Takes a colour management object through its use: opening profiles into slots, choosing
 * settings, building transforms and converting pixels in place. Conversions of one fixed set of
 * colours are compared with Little CMS's own calculator, with a transform built directly on that
 * library, and with the sRGB formula. Order matters: a transform keeps the profiles and settings
 * it was built with until RefreshTransform, and worker threads convert with what the owning thread
 * has built. Further tests read profiles embedded in PNG and JPEG files, whole and damaged, and
 * list the profile files of folders. A refused profile must leave the former one in place.
 */
#include "_vazav/document/color_profiles.h"
#include "_vazav/document/engine_cms.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/runner.h"

#include "tests/_vazav/document/colour_test_files.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <thread>

using namespace zelk;
using namespace zelk::test;

namespace {

using CMS = CVazavEngineCMS;

struct NRGB {
    int r, g, b;
};

// Colours across the cube: saturated, dark, mid grey, near white, the corners.
const NRGB kColours[] = {{0, 128, 255}, {30, 30, 30},   {10, 60, 20},  {200, 40, 90},
                         {128, 128, 128}, {250, 240, 200}, {255, 255, 255}, {0, 0, 0}};
// Image width, buffer sizes and expected row counts come from this, so a colour added above is
// covered without another edit.
constexpr int kColourCount = int(sizeof kColours / sizeof kColours[0]);

// The colours in a row, each with another alpha so that alpha's survival shows.
CImage32 ColourRow()
{
    CImage32 img(kColourCount, 1);
    for (int i = 0; i < kColourCount; ++i) {
        // Alphas run 0, 37, 74 and so on up to 222 for colour 6; colour 7 gives 259, which the
        // mask wraps to 3, so the eight stay distinct.
        const uint32_t alpha = uint32_t(i * 37) & 0xFF;
        // Alpha goes in the top byte, then red, green and blue: colour 3, (200, 40, 90) with alpha
        // 111, becomes 0x6FC8285A.
        img.PixelAddress(i, 0)->argb = alpha << 24 | uint32_t(kColours[i].r) << 16 |
                                       uint32_t(kColours[i].g) << 8 | uint32_t(kColours[i].b);
    }
    return img;
}

// The colours as 8-bit R, G, B triples.
Bytes ColourBytes()
{
    Bytes rgb;
    for (const NRGB& c : kColours) rgb.insert(rgb.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
    return rgb;
}

// Copies the pixels out row by row from y = 0, alpha included, so that two images of the same size
// can be compared with one EXPECT_EQ.
std::vector<uint32_t> Words(const CImage32& img)
{
    std::vector<uint32_t> words;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) words.push_back(img.PixelAddress(x, y)->argb);
    return words;
}

// sRGB's decoding formula, as 8 bits.
int SRGBToLinear8(int v)
{
    const double c = v / 255.0;
    // Two branches: 10 is 0.0392, below the limit, and gives 10 / 255 / 12.92 * 255 = 0.77,
    // rounded to 1; 128 takes the power branch and gives about 0.216, which is 55.
    const double l = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    return int(std::lround(l * 255.0));
}

// Compares the three colour channels and leaves alpha out; callers that care about alpha check the
// top byte themselves. The checks are EXPECTs, so one wrong channel does not hide the others.
void ExpectChannelsNear(uint32_t got, int r, int g, int b, int tolerance, const std::string& what)
{
    EXPECT_NEAR(int(got >> 16 & 0xFF), r, tolerance) << what << " red";
    EXPECT_NEAR(int(got >> 8 & 0xFF), g, tolerance) << what << " green";
    EXPECT_NEAR(int(got & 0xFF), b, tolerance) << what << " blue";
}

bool Open(CMS& cms, CMS::Profile slot, const Bytes& bytes)
{
    return cms.OpenProfile(slot, bytes.data(), static_cast<unsigned long>(bytes.size()));
}

// The result is empty when the file cannot be read, so callers assert that it is not before they
// use it; otherwise a missing profile would show up as a confusing failure further on.
Bytes PackagedCMYK()
{
    return ReadFileBytes(QString::fromLatin1(PackagedCMYKProfile()));
}

// ---------------------------------------------------------------- outside judge

// Little CMS's own command-line calculator over one colour a line; each output line
// parsed as numbers. Empty when it did not run.
std::vector<std::vector<double>> RunTransicc(const QString& exe, const QStringList& args,
                                             const std::string& input)
{
    QProcess process;
    process.start(exe, args);
    if (!process.waitForStarted(10000)) return {};
    // The input is written in one go and the output read after the process has ended, which suits
    // the few short lines used here.
    process.write(input.data(), qint64(input.size()));
    // Ends the calculator's standard input. It reads colours until the input ends, so without this
    // it would wait until the time limit below.
    process.closeWriteChannel();
    // A timeout or a failing exit code gives the same empty result as a program that did not
    // start; callers notice it by the row count.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    std::vector<std::vector<double>> rows;
    std::istringstream lines(process.readAllStandardOutput().toStdString());
    std::string line;
    while (std::getline(lines, line)) {
        // Reading stops at the first token that is not a number. A line that does not start with
        // one gives an empty row, which is dropped below, so row i belongs to colour i as long as
        // each colour prints one numeric line.
        std::istringstream numbers(line);
        std::vector<double> row;
        double v;
        while (numbers >> v) row.push_back(v);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

// Pairs the class's intent with the calculator's number for it. They are kept apart because the
// two numberings differ: Little CMS counts relative colorimetric as 1 and saturation as 2.
struct NJudgeCase {
    CMS::IntentType intent;
    bool blackPoint;
    int lcmsIntent; // what the calculator is told
};

// sRGB -> packaged CMYK (the export path) and sRGB -> CMYK -> sRGB (the soft proof)
// must agree with the calculator run on the same profiles.
TEST(ColourTransformsJudgedByTransicc, SRGBToCMYKAndBackAgree)
{
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("transicc"));
    // The calculator is an optional tool, so its absence skips the test, while a missing CMYK
    // profile below fails it.
    if (exe.isEmpty()) GTEST_SKIP() << "transicc (liblcms2-utils) is not installed";
    const Bytes cmykBytes = PackagedCMYK();
    ASSERT_FALSE(cmykBytes.empty()) << PackagedCMYKProfile() << " missing: run scripts/setup";
    const QString cmykPath = QString::fromLatin1(PackagedCMYKProfile());

    // Perceptual runs with and without black point compensation, so that the flag itself is
    // compared. Absolute runs without it, since Little CMS does not apply the compensation to that
    // intent.
    const NJudgeCase cases[] = {{CMS::IntentPerceptual, true, 0},
                                {CMS::IntentPerceptual, false, 0},
                                {CMS::IntentSaturation, true, 2},
                                {CMS::IntentRelative, true, 1},
                                {CMS::IntentAbsolute, false, 3}};
    std::string rgbLines;
    for (const NRGB& c : kColours)
        rgbLines += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\n";

    for (const NJudgeCase& k : cases) {
        const std::string what = "intent " + std::to_string(k.intent) + (k.blackPoint ? " bpc" : "");
        // A new object for each case, so that no transform built for the previous intent can be
        // carried over.
        CMS cms;
        ASSERT_TRUE(Open(cms, CMS::SlotRGB, SRGBProfile()));
        ASSERT_TRUE(Open(cms, CMS::SlotCMYK, cmykBytes));
        cms.SetEnabled(true);
        cms.SetCMYKSoftProof(true);
        cms.SetIntent(k.intent);
        cms.SetBlackPoint(k.blackPoint);
        // Comes after all the setters: intent and black point flag are fixed into a transform when
        // it is made, so a later setter would not reach it.
        cms.RefreshTransform();
        ASSERT_TRUE(cms.CanTransformCMYK());

        // These options make the calculator print bare 16-bit encoded numbers, 0 to 65535.
        // RunTransicc can parse nothing else, and the divisions by 65535 and 257 below count on
        // that range.
        QStringList common{QStringLiteral("-t%1").arg(k.lcmsIntent), QStringLiteral("-n"),
                           QStringLiteral("-e"), QStringLiteral("-w")};
        if (k.blackPoint) common << QStringLiteral("-b");
        const auto cmykJudge = RunTransicc(
            exe, QStringList{QStringLiteral("-i*sRGB"), QStringLiteral("-o") + cmykPath} + common, rgbLines);
        // Stops the test when the calculator failed or skipped a colour; the loops below index its
        // rows by colour without another check.
        ASSERT_EQ(int(cmykJudge.size()), kColourCount) << what;

        const Bytes rgb = ColourBytes();
        // Four 16-bit words per colour, in the order C, M, Y, K, which is also the column order of
        // the calculator's rows.
        uint16_t cmyk[kColourCount * 4] = {};
        cms.RGB8_To_CMYK16(rgb.data(), cmyk, kColourCount);
        std::string percentLines;
        for (int i = 0; i < kColourCount; ++i) {
            ASSERT_EQ(cmykJudge[i].size(), 4u) << what;
            for (int ch = 0; ch < 4; ++ch) {
                // 1 % of full ink: the calculator reads 8-bit RGB as floating point and
                // so runs Little CMS on another (unoptimised) path.
                EXPECT_NEAR(cmyk[4 * i + ch], cmykJudge[i][ch], 655.0)
                    << what << " colour " << i << " ink " << ch;
                // The calculator takes ink as percentages, so 65535 becomes 100 and 32768 about
                // 50.0008. Its own CMYK result is fed back, not the class's, which keeps the
                // second judgement independent of the code under test.
                const double percent = cmykJudge[i][ch] * 100.0 / 65535.0;
                percentLines += std::to_string(percent) + (ch < 3 ? " " : "\n");
            }
        }

        // The same options with the two profiles exchanged: CMYK in, sRGB out. Together with the
        // first run this is the round trip that the soft proof makes in one call.
        const auto backJudge = RunTransicc(
            exe, QStringList{QStringLiteral("-i") + cmykPath, QStringLiteral("-o*sRGB")} + common,
            percentLines);
        ASSERT_EQ(int(backJudge.size()), kColourCount) << what;
        CImage32 img = ColourRow();
        const std::vector<uint32_t> before = Words(img);
        // Works in place. No monitor profile was opened, so the proof ends on the built-in sRGB
        // display, the same target as the calculator's second run.
        cms.TransformAuto(&img);
        for (int i = 0; i < kColourCount; ++i) {
            const uint32_t got = img.PixelAddress(i, 0)->argb;
            ASSERT_EQ(backJudge[i].size(), 3u);
            // 65535 / 255 is 257, so dividing by it turns a 16-bit channel into 8 bits: 32896
            // becomes 128. The tolerance of 3 leaves room for rounding in two conversions on
            // different paths.
            ExpectChannelsNear(got, int(std::lround(backJudge[i][0] / 257.0)),
                               int(std::lround(backJudge[i][1] / 257.0)),
                               int(std::lround(backJudge[i][2] / 257.0)), 3,
                               what + " proof of colour " + std::to_string(i));
            EXPECT_EQ(got >> 24, before[i] >> 24) << "alpha of colour " << i;
        }
    }
}

// The transforms are made with the mapped intent and flag: bit for bit the output of
// a transform the test builds with Little CMS directly.
TEST(ColourTransforms, UseTheMappedIntentAndBlackPointFlag)
{
    const Bytes cmykBytes = PackagedCMYK();
    ASSERT_FALSE(cmykBytes.empty()) << PackagedCMYKProfile() << " missing: run scripts/setup";
    // Intent 1 maps to 2 and 2 to 1; 0 and 3 keep their number. The values 7 and -1 lie outside
    // the known intents and must fall back to 0, perceptual.
    const struct {
        int intent;
        int lcms;
    } table[] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {7, 0}, {-1, 0}};
    const Bytes srgbBytes = SRGBProfile();
    const Bytes rgb = ColourBytes();
    for (const auto& row : table)
        for (bool bpc : {true, false}) {
            CMS cms;
            ASSERT_TRUE(Open(cms, CMS::SlotRGB, srgbBytes));
            ASSERT_TRUE(Open(cms, CMS::SlotCMYK, cmykBytes));
            // SetEnabled is not called in this test: the export conversion is expected to work
            // while colour management for the display is still off.
            cms.SetCMYKSoftProof(true);
            cms.SetIntent(CMS::IntentType(row.intent));
            cms.SetBlackPoint(bpc);
            cms.RefreshTransform();
            EXPECT_EQ(cms.IntentLCMS(), row.lcms) << row.intent;
            // 0x2000 is Little CMS's flag for black point compensation. No other flag may be
            // added, or the output could differ from the reference below.
            EXPECT_EQ(cms.TransformFlagLCMS(), bpc ? 0x2000 : 0);

            cmsHPROFILE srgb = cmsOpenProfileFromMem(srgbBytes.data(), cmsUInt32Number(srgbBytes.size()));
            cmsHPROFILE cmykProfile =
                cmsOpenProfileFromMem(cmykBytes.data(), cmsUInt32Number(cmykBytes.size()));
            // Uses the same profile bytes, pixel formats, intent and flag as the class should.
            // Little CMS then takes the same path for both, so the words can be compared exactly,
            // unlike the calculator's, which need a tolerance.
            cmsHTRANSFORM reference = cmsCreateTransform(srgb, TYPE_RGB_8, cmykProfile, TYPE_CMYK_16,
                                                         cmsUInt32Number(row.lcms), bpc ? 0x2000 : 0);
            ASSERT_NE(reference, nullptr);
            // The reference array is filled completely by cmsDoTransform. The other one starts at
            // zero, so an export that writes nothing shows up as a mismatch on any colour that
            // needs ink.
            uint16_t want[kColourCount * 4], got[kColourCount * 4] = {};
            cmsDoTransform(reference, rgb.data(), want, kColourCount);
            // The results are already in the array, so the transform and both profiles are
            // released before the comparison. Each handle opened in this loop must be closed in
            // it, as it runs twelve times.
            cmsDeleteTransform(reference);
            cmsCloseProfile(cmykProfile);
            cmsCloseProfile(srgb);
            cms.RGB8_To_CMYK16(rgb.data(), got, kColourCount);
            for (int i = 0; i < kColourCount * 4; ++i)
                EXPECT_EQ(got[i], want[i]) << "intent " << row.intent << (bpc ? " bpc" : "") << " word " << i;
        }
}

// ---------------------------------------------------------------- settings and display

TEST(ColourManagementState, FreshObjectShowsSRGBAndConvertsNothing)
{
    CMS cms;
    EXPECT_FALSE(cms.Enabled());
    EXPECT_FALSE(cms.CMYKSoftProof());
    EXPECT_EQ(cms.Intent(), CMS::IntentPerceptual);
    EXPECT_TRUE(cms.BlackPoint());
    EXPECT_TRUE(cms.UseMonitorProfile());
    // A display profile counts as present although none was opened: sRGB stands in for it. It has
    // a name but no stored bytes, which is why ProfileDataDisp is empty further down.
    EXPECT_TRUE(cms.HasProfileDisp());
    EXPECT_FALSE(cms.HasProfileRGB());
    EXPECT_FALSE(cms.HasProfileCMYK());
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // The expected name is taken from a profile that Little CMS creates here, so the test does not
    // depend on the wording the library uses.
    EXPECT_EQ(cms.ProfileNameDisp(), CMS::GetProfileName(srgb));
    cmsCloseProfile(srgb);
    EXPECT_FALSE(cms.ProfileNameDisp().empty());
    EXPECT_TRUE(cms.ProfileDataDisp().empty());

    // Even with a working space, nothing changes while colour management is off.
    ASSERT_TRUE(Open(cms, CMS::SlotRGB, LinearRGBProfile("Linear test RGB")));
    CImage32 img = ColourRow();
    const std::vector<uint32_t> before = Words(img);
    // The linear working space matters: converted to an sRGB display it would change most of these
    // colours, whereas an sRGB one would leave them nearly the same and prove nothing.
    cms.TransformAuto(&img);
    EXPECT_EQ(Words(img), before);
}

// sRGB working space shown on the built-in sRGB display, on a linear monitor profile,
// and on sRGB again once the monitor is no longer used.
TEST(ColourManagementDisplay, TargetsTheMonitorProfileOnlyWhenOpenAndUsed)
{
    CMS cms;
    ASSERT_TRUE(Open(cms, CMS::SlotRGB, SRGBProfile()));
    cms.SetEnabled(true);
    // Converts a fresh row each time, because TransformAuto overwrites its image and a second pass
    // over the same pixels would convert them twice.
    auto convert = [&cms]() {
        CImage32 img = ColourRow();
        cms.TransformAuto(&img);
        return img;
    };
    auto expectIdentity = [](const CImage32& img, const std::string& what) {
        for (int i = 0; i < kColourCount; ++i)
            ExpectChannelsNear(img.PixelAddress(i, 0)->argb, kColours[i].r, kColours[i].g, kColours[i].b, 1,
                               what + " colour " + std::to_string(i));
    };
    // Expects the values that sRGB's decoding formula gives, as the monitor profile is linear: 128
    // should become about 55. The tolerance is one more than for the identity.
    auto expectLinear = [](const CImage32& img, const std::string& what) {
        for (int i = 0; i < kColourCount; ++i)
            ExpectChannelsNear(img.PixelAddress(i, 0)->argb, SRGBToLinear8(kColours[i].r),
                               SRGBToLinear8(kColours[i].g), SRGBToLinear8(kColours[i].b), 2,
                               what + " colour " + std::to_string(i));
    };
    // This also builds the first transform, without any refresh. The check made after the monitor
    // profile is opened needs that older transform to exist.
    expectIdentity(convert(), "built-in display");

    const Bytes monitor = LinearRGBProfile("Linear monitor");
    ASSERT_TRUE(cms.OpenProfileDisp(monitor.data(), static_cast<unsigned long>(monitor.size())));
    EXPECT_EQ(cms.ProfileNameDisp(), "Linear monitor");
    // A transform built before the change stays until it is refreshed.
    expectIdentity(convert(), "before the refresh");
    // From here on the display transform is built anew against the monitor profile; until this
    // call the name had changed but the pixels had not.
    cms.RefreshTransform();
    const CImage32 onMonitor = convert();
    expectLinear(onMonitor, "monitor");
    const std::vector<uint32_t> original = Words(ColourRow());
    for (int i = 0; i < kColourCount; ++i)
        EXPECT_EQ(onMonitor.PixelAddress(i, 0)->argb >> 24, original[i] >> 24) << "alpha " << i;

    // The monitor profile is not cleared, just no longer used. The display name returns to sRGB at
    // once, while the pixels follow after the refresh.
    cms.SetUseMonitorProfile(false);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    EXPECT_EQ(cms.ProfileNameDisp(), CMS::GetProfileName(srgb));
    cmsCloseProfile(srgb);
    cms.RefreshTransform();
    expectIdentity(convert(), "monitor unused");
}

TEST(ColourManagementDisplay, ConvertsOnlyThePartOfTheRectangleInsideTheImage)
{
    CMS cms;
    ASSERT_TRUE(Open(cms, CMS::SlotRGB, SRGBProfile()));
    ASSERT_TRUE(Open(cms, CMS::SlotMonitor, LinearRGBProfile("Linear monitor")));
    cms.SetEnabled(true);
    cms.RefreshTransform();
    CImage32 img(4, 3);
    img.Fill(MakeBpp32(0x80808080u));
    // The rectangle starts at column 2, row 1 and reaches far beyond the 4 x 3 image, so what is
    // left of it is columns 2 to 3 and rows 1 to 2, four pixels.
    cms.TransformAuto(&img, NRECT(2, 1, 10, 10));
    const int lin = SRGBToLinear8(0x80);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint32_t p = img.PixelAddress(x, y)->argb;
            const bool inside = x >= 2 && y >= 1;
            // 0x80 is 128 and its linear value about 55, so a converted pixel cannot be taken for
            // an untouched one. Outside the rectangle the tolerance is 0, since those pixels must
            // not change at all.
            const int want = inside ? lin : 0x80;
            ExpectChannelsNear(p, want, want, want, inside ? 2 : 0,
                               "pixel " + std::to_string(x) + "," + std::to_string(y));
            EXPECT_EQ(p >> 24, 0x80u);
        }
    // A rectangle wholly outside changes nothing.
    CImage32 untouched(4, 3);
    untouched.Fill(MakeBpp32(0x80808080u));
    // The last two numbers are a width and a height: the rectangle runs from -20 to -15 and misses
    // the image. Read as edges at 5 they would cover it completely.
    cms.TransformAuto(&untouched, NRECT(-20, -20, 5, 5));
    for (uint32_t w : Words(untouched)) EXPECT_EQ(w, 0x80808080u);
}

TEST(ColourManagementDisplay, DisplayProfileComesFromTheSetting)
{
    // The path is a setting shared by the whole process, so it is put back at the end. The ASSERTs
    // all come before the first change, so none of them can return early and leave the test's path
    // behind.
    const std::wstring saved = NDisplayProfilePath();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString linear = dir.filePath(QStringLiteral("monitor.icc"));
    const QString junk = dir.filePath(QStringLiteral("junk.icc"));
    ASSERT_TRUE(WriteFileBytes(linear, AsString(LinearRGBProfile("Setting monitor"))));
    // Long enough to hold a profile header, so it is the content that gets the file refused and
    // not a short read.
    ASSERT_TRUE(WriteFileBytes(junk, std::string(2000, 'x')));
    CMS cms;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    const std::string srgbName = CMS::GetProfileName(srgb);
    cmsCloseProfile(srgb);

    NSetDisplayProfilePath(linear.toStdWString());
    EXPECT_TRUE(cms.OpenProfileDispFromSetting());
    EXPECT_EQ(cms.ProfileNameDisp(), "Setting monitor");
    // Loading fails for a file that is no profile and for one that does not exist. In both cases
    // the profile loaded before must go on being used.
    for (const QString& bad : {junk, dir.filePath(QStringLiteral("missing.icc"))}) {
        NSetDisplayProfilePath(bad.toStdWString());
        EXPECT_FALSE(cms.OpenProfileDispFromSetting()) << bad.toStdString();
        EXPECT_EQ(cms.ProfileNameDisp(), "Setting monitor") << "kept after " << bad.toStdString();
    }
    NSetDisplayProfilePath(L"");
    // This setting counts as a success although it opens no file: the stored bytes go and the
    // built-in sRGB takes over, where the failures above kept the old profile.
    EXPECT_TRUE(cms.OpenProfileDispFromSetting());
    EXPECT_TRUE(cms.ProfileDataDisp().empty());
    EXPECT_EQ(cms.ProfileNameDisp(), srgbName);
    NSetDisplayProfilePath(saved);
}

// ---------------------------------------------------------------- opening profiles

TEST(ColourProfileOpening, BadBytesLeaveThePreviousProfile)
{
    const Bytes previous = SRGBProfile("Previous RGB");
    const Bytes srgb = SRGBProfile();
    const Bytes garbage(3000, 0x5A);
    // An ICC header alone is 128 bytes, so 100 bytes do not even hold that.
    const Bytes truncated(srgb.begin(), srgb.begin() + 100);
    const Bytes cmyk = PackagedCMYK();
    ASSERT_FALSE(cmyk.empty());
    const Bytes gray = GrayProfile("Gray");
    // The length is given apart from the bytes so that a valid profile can be passed with length
    // 0. The last two cases are genuine profiles, refused because their colour space does not fit
    // the RGB slot.
    const struct {
        const char* what;
        const Bytes* bytes;
        unsigned long len;
    } cases[] = {{"not a profile", &garbage, 3000},
                 {"truncated", &truncated, 100},
                 {"zero length", &srgb, 0},
                 {"a CMYK profile", &cmyk, static_cast<unsigned long>(cmyk.size())},
                 {"a grey profile", &gray, static_cast<unsigned long>(gray.size())}};
    for (const auto& k : cases) {
        CMS cms;
        ASSERT_TRUE(Open(cms, CMS::SlotRGB, previous));
        EXPECT_FALSE(cms.OpenProfileRGB(k.bytes->data(), k.len)) << k.what;
        // Name and bytes are both compared, since a failed open must not replace one and leave the
        // other.
        EXPECT_EQ(cms.ProfileNameRGB(), "Previous RGB") << k.what;
        EXPECT_EQ(cms.ProfileDataRGB(), previous) << k.what;
    }
    // The CMYK slot refuses RGB; slots outside 0 .. 3 refuse everything.
    CMS cms;
    ASSERT_TRUE(Open(cms, CMS::SlotCMYK, cmyk));
    // After the refusal the CMYK bytes are still those opened first, so a wrong colour space does
    // not empty the slot either.
    EXPECT_FALSE(Open(cms, CMS::SlotCMYK, srgb));
    EXPECT_EQ(cms.ProfileDataCMYK(), cmyk);
    // A file cut short still opens in Little CMS with its description, though the
    // tables a transform needs are gone: its header states the length it lacks.
    for (const size_t cut : {size_t(2000), cmyk.size() - 1}) {
        // The second cut takes off just the last byte, and the profile must still be refused: the
        // length in the header is compared exactly, not roughly.
        const Bytes shortened(cmyk.begin(), cmyk.begin() + long(cut));
        CMS other;
        ASSERT_TRUE(Open(other, CMS::SlotRGB, previous));
        EXPECT_FALSE(Open(other, CMS::SlotCMYK, shortened)) << cut;
        EXPECT_FALSE(other.HasProfileCMYK()) << cut;
        EXPECT_TRUE(other.ProfileNameCMYK().empty()) << cut;
    }
    EXPECT_FALSE(Open(cms, CMS::Profile(4), srgb));
    EXPECT_FALSE(Open(cms, CMS::Profile(-1), srgb));
    // A slot number out of range is ignored, so the CMYK profile opened above is still there
    // afterwards.
    cms.ClearProfile(CMS::Profile(9));
    EXPECT_TRUE(cms.HasProfileCMYK());
    cms.ClearProfileCMYK();
    EXPECT_FALSE(cms.HasProfileCMYK());
    EXPECT_TRUE(cms.ProfileNameCMYK().empty());
    EXPECT_TRUE(cms.ProfileDataCMYK().empty());
}

TEST(ColourProfileOpening, CheckICCProfileTellsTheKind)
{
    const Bytes rgb = SRGBProfile("Check RGB");
    const Bytes cmyk = PackagedCMYK();
    ASSERT_FALSE(cmyk.empty());
    const Bytes gray = GrayProfile("Check gray");
    const Bytes garbage(500, 0x11);
    // Mode 7 is none of the real modes, so finding it afterwards shows that the mode was not
    // written. The grey profile is readable and gives its name but is refused without a mode;
    // garbage changes neither.
    const struct {
        const Bytes* bytes;
        bool ok;
        CMS::ColorMode mode;
        const char* name; // null: the name stays as it was
    } cases[] = {{&rgb, true, CMS::ColorModeRGB, "Check RGB"},
                 {&cmyk, true, CMS::ColorModeCMYK, nullptr},
                 {&gray, false, CMS::ColorMode(7), "Check gray"},
                 {&garbage, false, CMS::ColorMode(7), "untouched"}};
    for (const auto& k : cases) {
        CMS::ColorMode mode = CMS::ColorMode(7);
        std::string name = "untouched";
        const unsigned long len = static_cast<unsigned long>(k.bytes->size());
        EXPECT_EQ(CMS::CheckICCProfile(k.bytes->data(), len, mode, name), k.ok);
        EXPECT_EQ(mode, k.mode);
        // A null name means that the test does not fix the exact text: it must have been replaced
        // by something that is not empty.
        if (k.name) EXPECT_EQ(name, k.name);
        else EXPECT_FALSE(name.empty() || name == "untouched");
    }
}

TEST(ColourProfileOpening, CopyTakesProfilesAndSettings)
{
    const Bytes cmyk = PackagedCMYK();
    ASSERT_FALSE(cmyk.empty());
    CMS src;
    ASSERT_TRUE(Open(src, CMS::SlotRGB, SRGBProfile("Source RGB")));
    ASSERT_TRUE(Open(src, CMS::SlotCMYK, cmyk));
    ASSERT_TRUE(Open(src, CMS::SlotMonitor, LinearRGBProfile("Source monitor")));
    // These five settings are each the opposite of a fresh object's, so a setting that Copy left
    // out would still show its default in the destination.
    src.SetEnabled(true);
    src.SetCMYKSoftProof(true);
    src.SetIntent(CMS::IntentAbsolute);
    src.SetBlackPoint(false);
    src.SetUseMonitorProfile(false);

    CMS dst;
    // The destination starts with other profiles in the slots, so that anything left over from
    // before the copy can be told from what was copied.
    ASSERT_TRUE(Open(dst, CMS::SlotRGB, LinearRGBProfile("Old RGB")));
    ASSERT_TRUE(Open(dst, CMS::SlotMonitor, SRGBProfile("Old monitor")));
    dst.Copy(&src);
    EXPECT_EQ(dst.ProfileDataRGB(), src.ProfileDataRGB());
    EXPECT_EQ(dst.ProfileNameRGB(), "Source RGB");
    EXPECT_EQ(dst.ProfileDataCMYK(), cmyk);
    EXPECT_EQ(dst.ProfileNameCMYK(), src.ProfileNameCMYK());
    EXPECT_EQ(dst.ProfileDataDisp(), src.ProfileDataDisp());
    EXPECT_TRUE(dst.Enabled());
    EXPECT_TRUE(dst.CMYKSoftProof());
    EXPECT_EQ(dst.Intent(), CMS::IntentAbsolute);
    EXPECT_FALSE(dst.BlackPoint());
    EXPECT_FALSE(dst.UseMonitorProfile());
    // The copied CMYK profile can be used straight away, without a refresh on the destination.
    EXPECT_TRUE(dst.CanTransformCMYK());

    // From an object without profiles every copied slot empties; the defaults return.
    CMS empty;
    // Copying is a replacement, not a merge: the empty slots of the source empty those of the
    // destination.
    dst.Copy(&empty);
    EXPECT_FALSE(dst.HasProfileRGB());
    EXPECT_FALSE(dst.HasProfileCMYK());
    EXPECT_TRUE(dst.ProfileDataDisp().empty());
    EXPECT_TRUE(dst.ProfileNameCMYK().empty());
    EXPECT_FALSE(dst.Enabled());
    EXPECT_TRUE(dst.BlackPoint());
    EXPECT_EQ(dst.Intent(), CMS::IntentPerceptual);
    // The monitor slot is empty now, yet there is still a display profile, because the built-in
    // sRGB takes its place again.
    EXPECT_TRUE(dst.HasProfileDisp());
}

TEST(ColourProfileOpening, MissingProfilesMarkTransformsBadUntilCleared)
{
    CMS cms;
    const unsigned char rgb[3] = {1, 2, 3};
    unsigned char out[8] = {};
    // The built-in display is there, but without an RGB profile there is nothing to convert from.
    EXPECT_FALSE(cms.CanTransformDisp());
    EXPECT_FALSE(cms.Transform(CMS::TransformRGBToDisp, rgb, out, 1));
    // The failed attempt leaves a mark on this kind of transform, while the CMYK kind, which was
    // not tried, has none.
    EXPECT_TRUE(cms.IsBadTransform(CMS::TransformRGBToDisp));
    EXPECT_FALSE(cms.IsBadTransform(CMS::TransformRGBToCMYK));
    // Numbers that name no transform are answered with false.
    EXPECT_FALSE(cms.Transform(CMS::TransformType(3), rgb, out, 1));
    EXPECT_FALSE(cms.Transform(CMS::TransformType(-1), rgb, out, 1));
    EXPECT_FALSE(cms.CanTransform(CMS::TransformType(5)));

    // A new working space clears the marks; the conversion then runs.
    ASSERT_TRUE(Open(cms, CMS::SlotRGB, SRGBProfile()));
    // Opening a profile must remove the mark; if it stayed, the conversion would remain refused
    // although what it lacked is now there.
    EXPECT_FALSE(cms.IsBadTransform(CMS::TransformRGBToDisp));
    EXPECT_TRUE(cms.Transform(CMS::TransformRGBToDisp, rgb, out, 1));
    // From sRGB to sRGB the pixel (1, 2, 3) should come back nearly unchanged. First and last
    // channel differ by 2, more than the tolerance, so a plain swap of red and blue would be
    // noticed.
    EXPECT_NEAR(out[0], 1, 1);
    EXPECT_NEAR(out[2], 3, 1);

    // Without a CMYK profile the export conversion leaves its output alone.
    cms.SetCMYKSoftProof(true);
    // Filled with 7 so that an untouched output can be told from one that was cleared to zero.
    uint16_t cmyk[4] = {7, 7, 7, 7};
    cms.RGB8_To_CMYK16(rgb, cmyk, 1);
    EXPECT_EQ(cmyk[0], 7);
    EXPECT_TRUE(cms.IsBadTransform(CMS::TransformRGBToCMYK));
    // Removes the marks without any profile being opened, so the next conversion may try again.
    cms.InitBadTransform();
    EXPECT_FALSE(cms.IsBadTransform(CMS::TransformRGBToCMYK));
}

// ---------------------------------------------------------------- threads

// Transforms are built on the owning thread only; workers convert with what exists.
TEST(ColourManagementThreads, WorkersUseTransformsBuiltOnTheOwningThread)
{
    CMS cms;
    ASSERT_TRUE(Open(cms, CMS::SlotRGB, SRGBProfile()));
    ASSERT_TRUE(Open(cms, CMS::SlotMonitor, LinearRGBProfile("Linear monitor")));
    cms.SetEnabled(true);
    CImage32 early = ColourRow();
    // Joined at once, so nothing runs at the same time here. The point is that a worker finding no
    // transform neither builds one nor marks it bad, and leaves the image as it was.
    std::thread([&] { cms.TransformAuto(&early); }).join();
    EXPECT_EQ(Words(early), Words(ColourRow()));
    EXPECT_FALSE(cms.IsBadTransform(CMS::TransformRGBToDisp));

    // Must run on the owning thread before the workers start, because they will not build what
    // they lack.
    cms.CreateTransformAll();
    // Each job gets an image of its own, so the object with its transforms is the one thing that
    // the workers share.
    std::vector<CImage32> images(12, ColourRow());
    struct NJob {
        CMS* cms;
        CImage32* img;
    };
    std::vector<NJob> jobs;
    for (CImage32& img : images) jobs.push_back({&cms, &img});
    std::vector<void*> items;
    // Pointers are taken in a second loop, after the last push_back: a vector that grows moves its
    // elements, and pointers taken earlier would then dangle.
    for (NJob& job : jobs) items.push_back(&job);
    NRunInfo info([](void* param) {
        int thread, threads, id;
        // The worker receives a wrapped parameter. This call unwraps the NJob pointer stored in
        // items and also fills in the three numbers, which are not needed here.
        NJob* job = static_cast<NJob*>(GetParallelFuncParam(param, thread, threads, id));
        job->cms->TransformAuto(job->img);
    });
    // The images are read right after this call with no further wait, so the test relies on NRun
    // returning once the jobs are done.
    NRun(&info, items);
    for (const CImage32& img : images)
        for (int i = 0; i < kColourCount; ++i)
            ExpectChannelsNear(img.PixelAddress(i, 0)->argb, SRGBToLinear8(kColours[i].r),
                               SRGBToLinear8(kColours[i].g), SRGBToLinear8(kColours[i].b), 2,
                               "colour " + std::to_string(i));
}

// ---------------------------------------------------------------- embedded profiles

// A document whose RGB slot already holds a profile, to see it kept.
struct NPrepared {
    CMS cms;
    Bytes previous = SRGBProfile("Previous RGB");
    // The result of Open is not checked here; if it failed, ExpectKept would report the missing
    // name and bytes.
    NPrepared() { Open(cms, CMS::SlotRGB, previous); }
    void ExpectKept(const std::string& what) const
    {
        EXPECT_EQ(cms.ProfileNameRGB(), "Previous RGB") << what;
        EXPECT_EQ(cms.ProfileDataRGB(), previous) << what;
        // Colour management must still be off: reading an embedded profile successfully turns it
        // on, so finding it on after a refusal would mean that the reader had changed the
        // document.
        EXPECT_FALSE(cms.Enabled()) << what;
    }
};

// Holds the complete content of a file, not its path; the text is the label shown when the case
// fails.
struct NDamagedFile {
    const char* what;
    std::string file;
};
using TEmbeddedReader = bool (CMS::*)(const std::wstring&);

// Each damaged file, and a missing one, is refused with the previous profile kept.
void ExpectEachRefused(const std::vector<NDamagedFile>& cases, TEmbeddedReader read)
{
    QTemporaryDir dir;
    // An ASSERT in this helper leaves the helper and not the calling test, which carries on after
    // the call.
    ASSERT_TRUE(dir.isValid());
    // The name has no extension, so the reader passed in is judged by the content alone. Each case
    // overwrites the same file.
    const QString path = dir.filePath(QStringLiteral("damaged"));
    for (const NDamagedFile& k : cases) {
        ASSERT_TRUE(WriteFileBytes(path, k.file));
        // A new document for each case, so that a profile wrongly accepted in one cannot affect
        // the next.
        NPrepared doc;
        EXPECT_FALSE((doc.cms.*read)(path.toStdWString())) << k.what;
        doc.ExpectKept(k.what);
    }
    NPrepared doc;
    EXPECT_FALSE((doc.cms.*read)(dir.filePath(QStringLiteral("missing")).toStdWString()));
    doc.ExpectKept("missing file");
}

TEST(EmbeddedProfilePng, TheIccpProfileBecomesTheRGBProfile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Bytes profile = LinearRGBProfile("Embedded linear RGB");
    // The gAMA chunk comes first, so the reader has to step over a chunk it does not want before
    // it reaches the profile.
    const std::string file =
        PngFile(PngChunk("gAMA", BigEndian32(45455)) +
                PngChunk("iCCP", IccpData(Deflate(AsString(profile)))));
    const QString path = dir.filePath(QStringLiteral("embedded.png"));
    ASSERT_TRUE(WriteFileBytes(path, file));
    // The fixture is a PNG by the reading of Qt too, profile and all.
    QImage check(path);
    ASSERT_FALSE(check.isNull());
    EXPECT_EQ(check.size(), QSize(2, 1));
    ASSERT_TRUE(check.colorSpace().isValid());
    // Qt must return exactly the bytes that were embedded. If it did not, a failure further down
    // could come from the fixture instead of from the reader.
    EXPECT_EQ(check.colorSpace().iccProfile(), QByteArray(reinterpret_cast<const char*>(profile.data()),
                                                              int(profile.size())));

    NPrepared doc;
    EXPECT_TRUE(doc.cms.OpenProfilePNG(path.toStdWString()));
    EXPECT_EQ(doc.cms.ProfileNameRGB(), "Embedded linear RGB");
    // What is kept is the inflated profile, byte for byte, not the compressed data of the chunk.
    EXPECT_EQ(doc.cms.ProfileDataRGB(), profile);
    EXPECT_TRUE(doc.cms.Enabled());
    EXPECT_TRUE(doc.cms.CanTransformDisp());
}

TEST(EmbeddedProfilePng, DamagedChunksFailCleanly)
{
    const std::string stream = Deflate(AsString(SRGBProfile("Embedded")));
    const std::string good = IccpData(stream);
    const std::string goodChunk = PngChunk("iCCP", good);
    std::string flipped = stream;
    // Inverts eight bytes a third of the way into the compressed data. The chunk is built from the
    // result afterwards, so the damage lies in the stream and not in the framing.
    for (size_t i = stream.size() / 3; i < stream.size() / 3 + 8; ++i) flipped[i] = char(~flipped[i]);
    std::string badCrc = goodChunk;
    // A chunk ends with its CRC, so changing one bit of the last byte spoils the checksum and
    // leaves type and data correct.
    badCrc.back() = char(badCrc.back() ^ 1);
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    const std::string whole = PngFile(goodChunk);
    // A chunk starts with a 4-byte length before its type, hence the step back. Adding 8 to this
    // position skips length and type, and adding the data size after that lands on the first CRC
    // byte.
    const size_t iccpAt = whole.find("iCCP") - 4;
    // The length cases are put together by hand so that the stated length can be wrong. For
    // 0xFFFFFFF0 the chunk data starts at 8 + 4 + 4 = 16, and a sum kept in 32 bits would wrap to
    // 0 and look as if it lay inside the file; it must be refused all the same.
    ExpectEachRefused({
        {"truncated inside the chunk", whole.substr(0, iccpAt + 8 + good.size() / 2)},
        {"truncated before the CRC", whole.substr(0, iccpAt + 8 + good.size())},
        {"length past the end", signature + BigEndian32(uint32_t(good.size() + 5000)) + "iCCP" + good},
        {"length beyond any file", signature + BigEndian32(0xFFFFFFF0u) + "iCCP" + good},
        {"earlier chunk past the end", signature + BigEndian32(0x7FFFFFF0u) + "tEXt" + goodChunk},
        {"bad zlib data", PngFile(PngChunk("iCCP", IccpData(flipped)))},
        {"zlib stream cut short", PngFile(PngChunk("iCCP", IccpData(stream.substr(0, stream.size() / 2))))},
        {"no zlib data", PngFile(PngChunk("iCCP", IccpData("")))},
        // A real profile padded past the size limit: only the limit refuses it.
        {"inflates past the limit",
         PngFile(PngChunk("iCCP",
                          IccpData(Deflate(AsString(SRGBProfile()) + std::string(40u << 20, '\0')))))},
        {"compression method 1", PngFile(PngChunk("iCCP", IccpData(stream, 1)))},
        {"no name terminator", PngFile(PngChunk("iCCP", std::string(300, 'n')))},
        {"CRC mismatch", PngFile(badCrc)},
        {"not a profile", PngFile(PngChunk("iCCP", IccpData(Deflate(std::string(4000, 'q')))))},
        {"a grey profile", PngFile(PngChunk("iCCP", IccpData(Deflate(AsString(GrayProfile("Grey"))))))},
        {"an empty iCCP chunk only", PngFile(PngChunk("iCCP", ""))},
        {"no iCCP chunk", PngFile("")},
        {"signature only", signature},
        {"empty file", ""},
    }, &CMS::OpenProfilePNG);
}

// A Qt-written JPEG with the profile spliced in after its start marker.
std::string QtJpegWith(const std::string& segments)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(qRgb(200, 30, 60));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // An empty string tells the caller that Qt has no way to write JPEG here, which the test
    // reports as such.
    if (!img.save(&buffer, "JPG")) return std::string();
    const std::string bytes(jpeg.constData(), size_t(jpeg.size()));
    return bytes.substr(0, 2) + segments + bytes.substr(2);
}

TEST(EmbeddedProfileJpeg, SegmentsJoinInSequenceOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string profile = AsString(LinearRGBProfile("Jpeg linear RGB"));
    // Makes sure that the third piece below is not empty; its substr starts at 150.
    ASSERT_GT(profile.size(), 150u);
    // Segments of 100, 50 and the rest, stored out of order among other APP2 data.
    const std::string p1 = profile.substr(0, 100), p2 = profile.substr(100, 50), p3 = profile.substr(150);
    // The length is given because the identifier contains zero bytes, at which a plain literal
    // would end. Sharing the APP2 marker does not make this segment part of the profile.
    const std::string otherApp2 = JpegSegment(0xFFE2, std::string("FPXR\0\0", 6) + std::string(20, 'j'));
    // The file order is 2, foreign, 3, a segment too short for any ICC identifier, then 1. Joining
    // the pieces by file order would give 2, 3, 1 and a broken profile, so the sequence numbers
    // have to decide.
    const std::string segments = IccSegment(2, 3, p2) + otherApp2 +
                                 IccSegment(3, 3, p3) + JpegSegment(0xFFE2, "short") + IccSegment(1, 3, p1);
    const std::string file = QtJpegWith(segments);
    ASSERT_FALSE(file.empty()) << "Qt cannot write JPEG";
    const QString path = dir.filePath(QStringLiteral("embedded.jpg"));
    ASSERT_TRUE(WriteFileBytes(path, file));
    // Qt reads the file as a JPEG; its own profile reader joins segments in file
    // order, so it is no judge of the profile here.
    EXPECT_FALSE(QImage(path).isNull());

    NPrepared doc;
    EXPECT_TRUE(doc.cms.OpenProfileJpeg(path.toStdWString()));
    EXPECT_EQ(doc.cms.ProfileNameRGB(), "Jpeg linear RGB");
    EXPECT_EQ(AsString(doc.cms.ProfileDataRGB()), profile);
    EXPECT_TRUE(doc.cms.Enabled());
}

TEST(EmbeddedProfileJpeg, DamagedSegmentsFailCleanly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string profile = AsString(SRGBProfile("Embedded"));
    // Two pieces, the first of 200 bytes, so that one can be dropped, repeated or cut while the
    // other stays whole.
    const std::string a = profile.substr(0, 200), b = profile.substr(200);
    const std::string soi("\xFF\xD8", 2), sos = JpegSegment(0xFFDA, std::string(10, '\0'));
    // The complete set in the right order. Cases that add something to it can fail only because of
    // what was added.
    const std::string both = IccSegment(1, 2, a) + IccSegment(2, 2, b);
    // A JPEG segment length counts its own two bytes, so 1 is impossible. The case running past
    // the end builds segment 2 of 2 by hand with a stated length of 60000; the 12 in its string
    // takes in the zero byte after ICC_PROFILE. The truncated case loses the last 30 bytes of
    // segment 2. A profile after the start of scan must not be found, because the search ends
    // there.
    ExpectEachRefused({
        {"a segment missing", soi + IccSegment(1, 2, a) + sos},
        {"a sequence number twice",
         soi + IccSegment(1, 2, a) + IccSegment(1, 2, a) + IccSegment(2, 2, b) + sos},
        // Stray segments after a complete set; the profile would open with them.
        {"counts disagree", soi + both + IccSegment(3, 3, "stray") + sos},
        {"sequence number 0", soi + IccSegment(0, 2, "stray") + both + sos},
        {"sequence number past the count", soi + both + IccSegment(3, 2, "stray") + sos},
        {"segment length below 2", soi + BigEndian16(0xFFE1) + BigEndian16(1) + both + sos},
        {"segment length past the end", soi + IccSegment(1, 2, a) + BigEndian16(0xFFE2) + BigEndian16(60000) +
                                            std::string("ICC_PROFILE", 12) + "\x02\x02" + b},
        {"truncated inside a segment", (soi + both).substr(0, soi.size() + both.size() - 30)},
        {"profile after the start of scan", soi + sos + both},
        {"joined bytes not a profile", soi + IccSegment(1, 1, std::string(600, 'z')) + sos},
        {"no start of image", both + sos},
        {"only short APP2 segments", soi + JpegSegment(0xFFE2, "ICC_PROF") + sos},
        {"empty file", ""},
    }, &CMS::OpenProfileJpeg);
    // The same segments whole are read, so the cases above fail for their damage.
    const QString path = dir.filePath(QStringLiteral("whole.jpg"));
    ASSERT_TRUE(WriteFileBytes(path, soi + both + sos));
    NPrepared doc;
    EXPECT_TRUE(doc.cms.OpenProfileJpeg(path.toStdWString()));
    EXPECT_EQ(AsString(doc.cms.ProfileDataRGB()), profile);
}

// ---------------------------------------------------------------- the catalogue

TEST(ColorProfileCatalogue, ListsRGBAndCMYKFilesOfAFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Bytes cmyk = PackagedCMYK();
    ASSERT_FALSE(cmyk.empty());
    // Written in an order that is not alphabetical and with one upper-case extension, to test
    // sorting and matching. The grey, junk and empty files have the right extension but must not
    // be listed.
    const struct {
        const char* file;
        std::string bytes;
    } files[] = {{"c_rgb.icc", AsString(SRGBProfile("Gamma RGB"))},
                 {"a_rgb.ICC", AsString(LinearRGBProfile("Alpha RGB"))},
                 {"b_cmyk.icc", AsString(cmyk)},
                 {"d_gray.icc", AsString(GrayProfile("Grey"))},
                 {"e_junk.icc", std::string(900, 'j')},
                 {"f_empty.icc", ""},
                 {"g_rgb.icm", AsString(SRGBProfile("Other extension"))}};
    for (const auto& f : files)
        ASSERT_TRUE(WriteFileBytes(dir.filePath(QString::fromLatin1(f.file)), f.bytes));
    // A valid profile one level down must stay out of the list: AddProfileFolder does not go into
    // subfolders.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("sub/h_rgb.icc")),
                               AsString(SRGBProfile("Nested"))));

    CColorProfiles list;
    list.AddProfileFolder(dir.path().toStdWString());
    // A folder or file that does not exist adds nothing and does not disturb the entries already
    // listed.
    list.AddProfileFolder(dir.filePath(QStringLiteral("missing")).toStdWString());
    list.AddProfile(dir.filePath(QStringLiteral("missing.icc")).toStdWString());
    const std::wstring base = QDir(dir.path()).absolutePath().toStdWString() + L"/";
    // The order follows the file names, a before c, and upper-case ICC is accepted while icm is
    // not. Paths and names are parallel lists, so the name at an index belongs to the path at the
    // same index.
    EXPECT_EQ(list.PathRGB(), (std::vector<std::wstring>{base + L"a_rgb.ICC", base + L"c_rgb.icc"}));
    EXPECT_EQ(list.NameRGB(), (std::vector<std::string>{"Alpha RGB", "Gamma RGB"}));
    EXPECT_EQ(list.PathCMYK(), std::vector<std::wstring>{base + L"b_cmyk.icc"});
    std::string cmykName;
    CMS::ColorMode mode;
    // Reads the expected name from the profile itself, so the test does not depend on which text
    // the installed file carries.
    ASSERT_TRUE(CMS::CheckICCProfile(cmyk.data(), static_cast<unsigned long>(cmyk.size()), mode, cmykName));
    EXPECT_EQ(list.NameCMYK(), std::vector<std::string>{cmykName});

    list.ClearProfile();
    EXPECT_TRUE(list.PathRGB().empty() && list.NameRGB().empty() && list.PathCMYK().empty() &&
                list.NameCMYK().empty());
}

TEST(ColorProfileCatalogue, AbbreviatesLongNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"Fourteen bytes", "Ten bytes!"})
        ASSERT_TRUE(WriteFileBytes(dir.filePath(QString::fromLatin1(name) + QStringLiteral(".icc")),
                                   AsString(SRGBProfile(name))));
    CColorProfiles list;
    list.AddProfileFolder(dir.path().toStdWString());
    // The limit applies to the kept part, not to the total: 14 bytes are cut to the first 10,
    // "Fourteen b", and three dots make 13. A name of exactly 10 bytes stays as it is.
    list.AbbreviateName(10);
    EXPECT_EQ(list.NameRGB(), (std::vector<std::string>{"Fourteen b...", "Ten bytes!"}));
}

TEST(ColorProfileCatalogue, SystemFoldersHoldThePackagedCMYKProfile)
{
    // A temporary home with known folders keeps the result independent of the account that runs
    // the test.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".local/share/icc/vendor")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".color/icc")));
    const std::vector<std::wstring> folders = ColorProfileFolders(home.path().toStdWString());
    const std::wstring h = QDir(home.path()).absolutePath().toStdWString();
    const std::vector<std::wstring> userPart{h + L"/.local/share/icc", h + L"/.local/share/icc/vendor",
                                             h + L"/.color/icc"};
    // Must come before the next line, which steps back three places from the end and needs that
    // many entries.
    ASSERT_GE(folders.size(), userPart.size());
    // The user's folders come last, and a subfolder follows its parent as an entry of its own.
    // That is needed because AddProfileFolder looks at one level only.
    EXPECT_EQ(std::vector<std::wstring>(folders.end() - 3, folders.end()), userPart);
    ASSERT_TRUE(QFileInfo::exists(QString::fromLatin1(PackagedCMYKProfile()))) << "run scripts/setup";
    EXPECT_EQ(folders.front(), L"/usr/share/color/icc");

    CColorProfiles list;
    for (const std::wstring& folder : folders) list.AddProfileFolder(folder);
    const std::wstring packaged = QString::fromLatin1(PackagedCMYKProfile()).toStdWString();
    // The packaged profile has to appear among the CMYK files under exactly this path, and the
    // next check makes sure that it was not listed as RGB too.
    EXPECT_NE(std::find(list.PathCMYK().begin(), list.PathCMYK().end(), packaged), list.PathCMYK().end());
    EXPECT_EQ(std::find(list.PathRGB().begin(), list.PathRGB().end(), packaged), list.PathRGB().end());
}

} // namespace
