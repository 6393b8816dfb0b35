/*
 * Drives brush records through their text form and through their own arithmetic, comparing the
 * results with fixed numbers. In the keyword tests a record, input control, colour jitter or
 * stroke post-processing is written into a CBrushKeywords, or one is filled by hand with bad
 * values, and read into another object whose fields are then checked. The remaining tests call the
 * record directly for sizes, blend indexes, colour densities, step lengths and yes/no questions.
 * Size by curve depends on call order: Activate builds the lookup tables from the curves and
 * switches set before it, so a later change needs another Activate. The tests share no state; each
 * builds its own objects.
 */
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_param.h"
#include "tests/_vazav/brush/brush_record_compare.h"

#include <gtest/gtest.h>

#include <string>

using namespace zelk;

namespace {

// Lets loops walk the types by plain number. Liquify is entered through its own setter; any other
// number is cast and handed to SetType, so the caller must keep it below kBrushTypeCount.
void SwitchTo(CBrushInfo& info, int type)
{
    if (type == BrushLiquify)
        info.SetLiquify();
    else
        info.SetType(TBrushType(type));
}

// Compares floating-point fields with EXPECT_EQ, not with a tolerance, so the text form has to
// give back the very same double, even for values such as 0.1 that have no exact binary form. The
// unique id, the input curves and the post-processing are not compared here.
void ExpectSameRecord(const CBrushInfo& a, const CBrushInfo& b)
{
    EXPECT_EQ(a.Type(), b.Type());
    EXPECT_EQ(a.m_name, b.m_name);
    EXPECT_EQ(a.m_group, b.m_group);
    EXPECT_EQ(a.m_blend, b.m_blend);
    EXPECT_EQ(a.Size(), b.Size());
    EXPECT_EQ(a.SavedSize(), b.SavedSize());
    EXPECT_EQ(a.SizeMin(), b.SizeMin());
    EXPECT_EQ(a.m_opacity, b.m_opacity);
    EXPECT_EQ(a.m_control, b.m_control);
    EXPECT_EQ(a.m_correction, b.m_correction);
    EXPECT_EQ(a.PressureToSize(), b.PressureToSize());
    EXPECT_EQ(a.PressureToOpacity(), b.PressureToOpacity());
    // A differing slot count ends the helper here, before the loop indexes slots that only one of
    // the two records uses. A failed ASSERT returns from this function only; the calling test goes
    // on.
    ASSERT_EQ(a.m_prop.m_count, b.m_prop.m_count);
    for (int i = 0; i < a.m_prop.m_count; ++i) EXPECT_EQ(a.m_prop.m_value[i], b.m_prop.m_value[i]) << "slot " << i;
}

// Sends one filled record of each type through WriteKeywords and ReadKeywords. The fields are
// given values away from their defaults, because an attribute left out by the writer would
// otherwise look as if it had been carried over.
TEST(BrushParamKeywords, EveryTypeRoundTrips)
{
    for (int type = 0; type < kBrushTypeCount; ++type) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        CBrushInfo a;
        SwitchTo(a, type);
        a.m_name = L"濃いペン 7";
        a.m_group = 3;
        a.m_blend = BlendScreen;
        // SetSize with true writes the current and the saved size together, so it has to come
        // before the temporary size; the other way round it would overwrite it.
        a.SetSize(123.25, true);
        a.SetSizeTemp(61.5);
        a.SetSizeMin(0.375);
        a.m_opacity = 0.1;
        a.m_control = 1.7;
        a.m_correction = 5;
        // The two remainders give all four switch combinations within the first four types: type 0
        // has both on, type 1 both off, type 2 size only and type 3 opacity only.
        a.SetPressureToSize(type % 2 == 0);
        a.SetPressureToOpacity(type % 3 == 0);
        // A value other than the default in every slot in use, inside its range.
        CBrushProperty& p = a.m_prop;
        // Even slots take their maximum and odd slots one less. With a maximum of 100 in both,
        // slot 0 holds 100 and slot 1 holds 99, so neighbours that were swapped in the file form
        // would show.
        for (int i = 0; i < p.m_count; ++i) p.m_value[i] = p.m_max[i] - (i % 2);

        CBrushKeywords kw;
        WriteKeywords(a, kw);
        CBrushInfo b;
        // Reading has to succeed for the three types that change into a pen as well; losing the
        // type is not reported as a failure.
        EXPECT_TRUE(ReadKeywords(kw, b));
        // The dot, stamp and liquify types have no name of their own in the file
        // form: they come back as the pen, with the pen's (empty) slot block.
        if (type == BrushDot || type == BrushStamp || type == BrushLiquify) {
            EXPECT_EQ(b.Type(), BrushPen);
            continue;
        }
        ExpectSameRecord(a, b);
    }
}

// A fresh record writes its type, size and name even though they are defaults. The size must be
// there: a reader that finds no "R" takes 0 and lifts it to the smallest size, so a pen of 10
// would come back tiny. "option0" is missing because a pen has no slots.
TEST(BrushParamKeywords, DefaultsOmitOptionalAttributes)
{
    CBrushInfo a;
    CBrushKeywords kw;
    WriteKeywords(a, kw);
    EXPECT_FALSE(kw.Has("curR"));
    EXPECT_FALSE(kw.Has("minR"));
    EXPECT_FALSE(kw.Has("control"));
    EXPECT_FALSE(kw.Has("option0"));
    EXPECT_EQ(*kw.Find("type"), "pen");
    EXPECT_EQ(*kw.Find("R"), "10");
    EXPECT_EQ(*kw.Find("name"), "NONAME");
}

// One row feeds a single attribute to the reader and names the one number that must come out.
struct NClampCase {
    int type;
    const char* attribute;
    const char* value;
    // Slots count from 0 here, the same number as in the attribute name, so "option4" is checked
    // in m_value[4].
    int slot;     // -1: check the size instead
    double expected;
};

// Brush files may hold anything; each value lands inside its range.
TEST(BrushParamKeywords, OutOfRangeValuesAreClampedOnRead)
{
    // Two outcomes are mixed in this table. A readable whole number is moved to the nearer end of
    // its slot's range: -40 becomes 2 and 100000 becomes 100. Text that is not an int as a whole
    // leaves the slot's default: "12abc" gives 30, not 12, and "1e300" gives 40. The largest
    // 32-bit int is included to show that clamping works right up to the edge of the type.
    const NClampCase cases[] = {
        {BrushBitmap, "option0", "0", 0, 2},          // dab interval 0 would never advance
        {BrushBitmap, "option0", "-40", 0, 2},
        {BrushBitmapWC, "option0", "100000", 0, 100},
        {BrushScatter, "option0", "99999999", 0, 100}, // particle count
        {BrushScatter, "option1", "-7", 1, 5},
        {BrushScatterWC, "option2", "2147483647", 2, 100},
        {BrushEdge, "option0", "1", 0, 5},
        {BrushEdge2, "option0", "500", 0, 100},
        {BrushEraser, "option0", "3", 0, 1},
        {BrushRoller, "option4", "-1", 4, 0},
        {BrushBlur, "option0", "1e300", 0, 40},        // not an int: the default stays
        {BrushFinger, "option0", "nan", 0, 50},
        {BrushWC, "option1", "12abc", 1, 30},
        {BrushPen, "R", "0", -1, CBrushInfo::MIN_SIZE},
        {BrushPen, "R", "1e9", -1, CBrushInfo::MAX_SIZE},
        // Not a number: the key's value when absent (0), clamped.
        {BrushPen, "R", "-inf", -1, CBrushInfo::MIN_SIZE},
    };
    for (const NClampCase& t : cases) {
        SCOPED_TRACE(testing::Message() << t.type << " " << t.attribute << "=" << t.value);
        CBrushKeywords kw;
        // The type goes in by name, so a row can only use a type that has its own name in the file
        // form. A dot, stamp or liquify row would come back as a pen and fail the type check.
        kw.Set("type", BrushTypeName(TBrushType(t.type)));
        kw.Set(t.attribute, t.value);
        CBrushInfo b;
        ReadKeywords(kw, b);
        EXPECT_EQ(b.Type(), t.type);
        if (t.slot < 0) {
            // With no "curR" in the keywords the current size follows "R", so both sizes must show
            // the same clamped value.
            EXPECT_EQ(b.Size(), t.expected);
            EXPECT_EQ(b.SavedSize(), t.expected);
        } else {
            EXPECT_EQ(b.m_prop.m_value[t.slot], t.expected);
        }
        // Whatever was read, the step along the stroke has to stay above zero, or drawing would
        // never move forward.
        EXPECT_GT(CBrushInfo::GetUpdateStep(&b, b.Type(), 0), 0.0);
    }
}

// Bad record fields are handled in two ways. Numbers with a range go to its nearest end: "minR" 3
// becomes 1, "alpha" -2 becomes 0, "correction" -50 becomes -1. Choices have no nearest value, so
// type 99 falls back to the pen and blend 40 to normal.
TEST(BrushParamKeywords, RecordFieldsAreBoundedOnRead)
{
    CBrushKeywords kw;
    kw.Set("type", "99");
    kw.Set("blend", "40");
    kw.Set("minR", "3");
    kw.Set("alpha", "-2");
    kw.Set("correction", "-50");
    // The current size is read on its own and clamped to the maximum although "R" is absent, so
    // the two sizes end at opposite ends of the range.
    kw.Set("curR", "5000");
    CBrushInfo b;
    ReadKeywords(kw, b);
    EXPECT_EQ(b.Type(), BrushPen);
    EXPECT_EQ(b.m_blend, BlendNormal);
    EXPECT_EQ(b.SizeMin(), 1.0);
    EXPECT_EQ(b.m_opacity, 0.0);
    EXPECT_EQ(b.m_correction, -1);
    EXPECT_EQ(b.Size(), CBrushInfo::MAX_SIZE);
    // No "R": the saved size is 0, brought up to the smallest size.
    EXPECT_EQ(b.SavedSize(), CBrushInfo::MIN_SIZE);
}

// Covers two small forms with different rules for what is absent: a switched-off input source is
// not stored at all, while a missing jitter key leaves the reader's target field untouched.
TEST(BrushParamKeywords, InputControlAndJitterRoundTrip)
{
    CBrushInputControl a;
    a.SetEnabled(CBrushInputControl::SourceSpeed, true);
    a.SetEnabled(CBrushInputControl::SourceAzimuth, true);
    CPoints pts;
    pts.emplace_back(0.0, 0.125);
    pts.emplace_back(0.3, 0.8);
    pts.emplace_back(1.0, 0.9);
    a.Curve(CBrushInputControl::SourceSpeed).Clear(pts);
    // Altitude stays switched off, so this changed curve must not reach the file: only speed and
    // azimuth are counted below.
    a.Curve(CBrushInputControl::SourceAltitude).Invert();

    CBrushKeywords kw("uSizeControl");
    ASSERT_TRUE(WriteKeywords(a, kw));
    // Only switched-on sources are stored, each as an "uInput" element; the
    // straight rising line leaves its points out.
    ASSERT_EQ(kw.Children("uInput").size(), 2u);
    // Element 0 is speed, with the bent curve and therefore its points; element 1 is azimuth,
    // still the straight line and therefore without them.
    EXPECT_EQ(*kw.Children("uInput")[0]->Find("uType"), "speed");
    EXPECT_TRUE(kw.Children("uInput")[0]->Has("uPoints"));
    EXPECT_FALSE(kw.Children("uInput")[1]->Has("uPoints"));
    CBrushInputControl b;
    ASSERT_TRUE(ReadKeywords(kw, b));
    // The helper can stop on a fatal failure of its own, which would return only from the helper;
    // this wrapper makes the test stop too.
    ASSERT_NO_FATAL_FAILURE(test::ExpectSameControl(a, b));
    for (int s = 0; s < CBrushInputControl::SOURCE_COUNT; ++s) {
        // Switched-off sources are skipped because their curves are lost on the way: altitude is
        // inverted in a but was never written for b.
        if (a.Enabled(s)) {
            EXPECT_EQ(a.Curve(s).IsIdentity(), b.Curve(s).IsIdentity()) << s;
        }
    }
    // With no source switched on the writer returns false and adds no children, so a caller can
    // tell that there is nothing to keep.
    CBrushInputControl none;
    CBrushKeywords empty("uOpacityControl");
    EXPECT_FALSE(WriteKeywords(none, empty));
    EXPECT_TRUE(empty.AllChildren().empty());

    CBrushColorJitter ja;
    ja.m_hue = 12;
    ja.m_saturation = 100;
    ja.m_alpha = 1;
    CBrushKeywords jk;
    WriteKeywords(ja, jk);
    EXPECT_FALSE(jk.Has("uColorJitterLight"));
    CBrushColorJitter jb;
    // Lightness is 0 in the written jitter and so has no key. This 9 must survive the read, which
    // means that reading into a used object can leave old values behind.
    jb.m_lightness = 9;
    ReadKeywords(jk, jb);
    EXPECT_EQ(jb.m_hue, 12);
    EXPECT_EQ(jb.m_lightness, 9);
    EXPECT_EQ(jb.m_saturation, 100);
    EXPECT_EQ(jb.m_alpha, 1);
}

// Feeds damaged text to the curve and jitter readers. Text that can be repaired gives bounded
// values and true; text that cannot be trusted as a curve makes ReadKeywords return false.
TEST(BrushParamKeywords, HostileCurvesAndJitterAreBounded)
{
    auto input = [](CBrushKeywords& e, const char* type, const std::string& points) {
        CBrushKeywords& i = e.AddChild("uInput");
        i.Set("uType", type);
        i.Set("uPoints", points);
    };
    // Coordinates clamped into 0..1; a last unpaired number ignored; an empty
    // piece counts as 0; an unknown source name counts as pressure.
    CBrushKeywords kw("uSizeControl");
    // The first string pairs up as (0, -3), (0.5, 7), (1, 0.5), and its y values become 0, 1 and
    // 0.5. The second gives (0, 0.25) and (1, 0.5) and drops the lone 0.75. In the third the
    // double space makes an empty piece, so it reads as 0, 0, 1, 1: the points (0, 0) and (1, 1).
    input(kw, "pressure", "0 -3 0.5 7 1 0.5");
    input(kw, "speed", "0 0.25 1 0.5 0.75");
    input(kw, "altitude", "0  1 1");
    CBrushInputControl c;
    ASSERT_TRUE(ReadKeywords(kw, c));
    const CPoints& p = c.Curve(CBrushInputControl::SourcePressure).Points();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].y, 0.0);
    EXPECT_EQ(p[1].y, 1.0);
    ASSERT_EQ(c.Curve(CBrushInputControl::SourceSpeed).Points().size(), 2u);
    EXPECT_EQ(c.Curve(CBrushInputControl::SourceSpeed).Points()[1].y, 0.5);
    const CPoints& alt = c.Curve(CBrushInputControl::SourceAltitude).Points();
    ASSERT_EQ(alt.size(), 2u);
    EXPECT_EQ(alt[0].y, 0.0);
    EXPECT_EQ(alt[1].x, 1.0);

    CBrushKeywords unknown("uSizeControl");
    input(unknown, "tilt", "0 1 1 0");
    CBrushInputControl u;
    ASSERT_TRUE(ReadKeywords(unknown, u));
    EXPECT_TRUE(u.Enabled(CBrushInputControl::SourcePressure));

    // Not a number, or more points than any curve holds: refused.
    std::string many;
    // Gives 300 points whose numbers are all readable and in range, so the text is refused for its
    // length and not for its content.
    for (int i = 0; i < 300; ++i) many += "0.5 0.5 ";
    // A NaN compares false with both limits, so ordinary clamping would let it through into the
    // curve; it has to be refused like the letter x.
    for (const std::string& bad : {std::string("0 0 nan 1"), std::string("0 x 1 1"), many}) {
        CBrushKeywords e("uSizeControl");
        input(e, "pressure", bad);
        CBrushInputControl r;
        // Only the first 20 characters go into the message, since the long case runs to thousands.
        EXPECT_FALSE(ReadKeywords(e, r)) << bad.substr(0, 20);
    }

    CBrushKeywords jk;
    // Jitter amounts are held to 0..100, so 400 becomes 100 and -5 becomes 0.
    jk.Set("uColorJitterHue", "400");
    jk.Set("uColorJitterAlpha", "-5");
    CBrushColorJitter j;
    ReadKeywords(jk, j);
    EXPECT_EQ(j.m_hue, 100);
    EXPECT_EQ(j.m_alpha, 0);
}

// Follows one record through its size states; the steps build on each other, so their order
// matters.
TEST(BrushParam, SizeLimitsAndPressure)
{
    CBrushInfo b;
    b.SetSize(0.05, true);
    EXPECT_EQ(b.Size(), 0.1);
    EXPECT_EQ(b.SavedSize(), 0.1);
    // With false only the current size changes and is cut to 2000; the saved size keeps the 0.1
    // from the call before.
    b.SetSize(5000, false);
    EXPECT_EQ(b.Size(), 2000.0);
    EXPECT_EQ(b.SavedSize(), 0.1);

    b.SetSize(40, true);
    b.SetPressureToSize(true);
    b.SetSizeMin(0.25);
    // Before Activate: base * (m + (1 - m) * p) straight from the pressure.
    EXPECT_DOUBLE_EQ(b.Size(0.5), 25.0);
    // Without built tables the pressure is not limited: 0.25 + 0.75 * 1.2 is 1.15, so the result
    // is 46, above the base size. After Activate the same pressure gives exactly 40.
    EXPECT_DOUBLE_EQ(b.Size(1.2), 40 * (0.25 + 0.75 * 1.2));
    b.Activate();
    EXPECT_TRUE(b.Active());
    EXPECT_DOUBLE_EQ(b.Size(0.5), 25.0);
    EXPECT_DOUBLE_EQ(b.Size(1.2), 40.0);
    // This overload takes the base size from the caller instead of the record: 100 at pressure 0
    // leaves the minimum share, 25, where the record's own 40 would give 10.
    EXPECT_DOUBLE_EQ(b.Size(100, 0.0), 25.0);
    // The speed curve is read at the middle speed.
    b.Stroke0().m_sizeControl.SetEnabled(CBrushInputControl::SourceSpeed, true);
    // Switching a source on does not build its table, so Activate runs again. Full pressure times
    // the middle speed 0.5 gives the factor 0.5, and 40 * 0.625 is 25.
    b.Activate();
    EXPECT_DOUBLE_EQ(b.Size(1.0), 40 * (0.25 + 0.75 * 0.5));
    b.Deactivate();
    EXPECT_FALSE(b.Active());
    b.SetPressureToSize(false);
    b.Stroke0().m_sizeControl.SetEnabled(CBrushInputControl::SourceSpeed, false);
    // With both sources off the pressure no longer counts, and even 0.1 gives the full 40.
    EXPECT_EQ(b.Size(0.1), 40.0);

    b.m_control = 2.0;
    // A negative pressure is held at 0 before the control can act on it.
    EXPECT_EQ(b.Control(-0.5), 0.0);
    EXPECT_DOUBLE_EQ(b.Control(0.5), 0.25);
    b.m_opacity = 0.5;
    // Opacity is cut, not rounded: 0.5 * 255 is 127.5 and gives 127, and 0.5 * 65535 is 32767.5
    // and gives 32767.
    EXPECT_EQ(b.Opacity8(), 127);
    EXPECT_EQ(b.Opacity16(), 32767);
}

TEST(BrushParam, SizeFollowsEveryKindOfSizeControl)
{
    // Size 40, minimum ratio 0.25: (40 - 10) f + 10 for the factor f of the control,
    // asked at pressure 0.3 and real speed 0.7 (SizeU) or the middle speed (Size).
    const CPoints bend{{0.0, 0.0}, {0.3, 0.6}, {1.0, 0.9}};
    const CPoints fall{{0.0, 1.0}, {1.0, 0.2}};
    // One row describes which sources are on, whether the tables are built, which curves replace
    // the straight line and which factors are expected. A factor of -1 is a filler for rows that
    // never use it, and -2 asks for the value from the control's table.
    struct NCase {
        const char* name;
        bool pressure, speed, activate;
        const CPoints* pressureCurve;
        const CPoints* speedCurve;
        // The factors from the built tables: pressure, real speed, middle speed.
        double pressureAt, speedAt, middleAt;
        // Set where pressure is on but no table is built: the size then comes straight from the
        // pressure and the speed is ignored, even if it is switched on.
        bool raw;
    };
    // IdentityBoth as an example: at real speed the factor is 0.3 * 0.7 = 0.21 and the size 30 *
    // 0.21 + 10 = 16.3; at middle speed it is 0.3 * 0.5 = 0.15 and 14.5. The raw rows give 40 *
    // 0.475 = 19 for both. UnbuiltSpeed has the factor 1 and stays at 40.
    const NCase cases[] = {
        {"Off", false, false, true, nullptr, nullptr, -1, -1, -1, false},
        {"RawPressure", true, false, false, nullptr, nullptr, -1, -1, -1, true},
        {"RawPressureWithSpeed", true, true, false, nullptr, nullptr, -1, -1, -1, true},
        {"UnbuiltSpeed", false, true, false, nullptr, nullptr, 1.0, 1.0, 1.0, false},
        {"IdentityPressure", true, false, true, nullptr, nullptr, 0.3, 1.0, 1.0, false},
        {"BentPressure", true, false, true, &bend, nullptr, -2, 1.0, 1.0, false},
        {"IdentityBoth", true, true, true, nullptr, nullptr, 0.3, 0.7, 0.5, false},
        {"BentBoth", true, true, true, &bend, &fall, -2, -2, -2, false},
        {"SpeedOnly", false, true, true, nullptr, &fall, 1.0, -2, -2, false},
    };
    for (const NCase& c : cases) {
        CBrushInfo b;
        b.SetSize(40, true);
        b.SetSizeMin(0.25);
        CBrushInputControl& control = b.Stroke0().m_sizeControl;
        control.SetEnabled(CBrushInputControl::SourcePressure, c.pressure);
        control.SetEnabled(CBrushInputControl::SourceSpeed, c.speed);
        if (c.pressureCurve) control.Curve(CBrushInputControl::SourcePressure).Clear(*c.pressureCurve);
        if (c.speedCurve) control.Curve(CBrushInputControl::SourceSpeed).Clear(*c.speedCurve);
        // Must follow the switches and curves above, because the tables are built from them at
        // this moment.
        if (c.activate) b.Activate();
        // -2: read the table itself.
        const auto factor = [&](double f, int source, double v) {
            // For bent curves the expectation is taken from the same table the record uses, so
            // these rows check how the factors are combined and not how a curve is interpolated.
            return f == -2 ? control.Lookup(source, v) : f;
        };
        double real = 40.0, middle = 40.0;
        if (c.raw) {
            real = middle = 40 * (0.25 + 0.75 * 0.3);
        } else if (c.pressure || c.speed) {
            const double p = factor(c.pressureAt, CBrushInputControl::SourcePressure, 0.3);
            real = 30 * (p * factor(c.speedAt, CBrushInputControl::SourceSpeed, 0.7)) + 10;
            middle = 30 * (p * factor(c.middleAt, CBrushInputControl::SourceSpeed, 0.5)) + 10;
        }
        EXPECT_DOUBLE_EQ(b.SizeU(0, 40, 0.3, 0.7), real) << c.name;
        EXPECT_DOUBLE_EQ(b.Size(0.3), middle) << c.name;
        // A speed outside 0..1 leaves the factor to pressure alone; a pressure
        // outside it gives the full size on a built table.
        if (c.activate && c.pressure) {
            const double p = factor(c.pressureAt, CBrushInputControl::SourcePressure, 0.3);
            // Speed 1.5 drops out of the product: IdentityBoth gives 30 * 0.3 + 10 = 19 instead of
            // 16.3.
            EXPECT_DOUBLE_EQ(b.SizeU(0, 40, 0.3, 1.5), 30 * p + 10) << c.name;
            EXPECT_DOUBLE_EQ(b.SizeU(0, 40, 1.2, -0.1), 40.0) << c.name;
        }
    }
}

// A copy carries the id of its source, so the id alone cannot tell the two apart; Initialize hands
// out a new one.
TEST(BrushParam, CopyKeepsIdentityAndInitializeResets)
{
    CBrushInfo a;
    CBrushInfo other;
    EXPECT_NE(a.UniqueID(), other.UniqueID());
    a.SetScatter();
    a.m_prop.m_value[2] = 3;
    a.m_name = L"x";
    CBrushInfo b(a);
    EXPECT_EQ(b.UniqueID(), a.UniqueID());
    EXPECT_EQ(b.m_prop.m_value[2], 3);
    const int id = b.UniqueID();
    b.Initialize();
    EXPECT_NE(b.UniqueID(), id);
    EXPECT_EQ(b.Type(), BrushPen);
    EXPECT_EQ(b.m_prop.m_count, 0);
    EXPECT_EQ(b.m_name, L"NONAME");
    // Initialize sets the slot count to 0 but does not clear the array, so the old 3 is still
    // there. Code that reads slots has to go by m_count.
    EXPECT_EQ(b.m_prop.m_value[2], 3);
}

// The flag adds BlendThrough at the front of the list and moves the rest up by one: normal goes
// from 0 to 1 and luminosity from 19 to 20. A blend that is not in the list, or an index outside
// it, ends at normal.
TEST(BrushParam, BlendListAndDensities)
{
    EXPECT_EQ(CBrushInfo::BlendListCount(), 20);
    EXPECT_EQ(CBrushInfo::Blend2IndexMH(BlendDodgeLinear, false), 0);
    EXPECT_EQ(CBrushInfo::Blend2IndexMH(BlendInverse, false), 0);
    EXPECT_EQ(CBrushInfo::Blend2IndexMH(BlendNormal, true), 1);
    EXPECT_EQ(CBrushInfo::Blend2IndexMH(BlendBurnLinear, false), 13);
    EXPECT_EQ(CBrushInfo::Blend2IndexMH(BlendLuminosity, false), 19);
    EXPECT_EQ(CBrushInfo::Index2BlendMH(0, true), BlendThrough);
    EXPECT_EQ(CBrushInfo::Index2BlendMH(20, true), BlendLuminosity);
    EXPECT_EQ(CBrushInfo::Index2BlendMH(20, false), BlendNormal);
    EXPECT_EQ(CBrushInfo::Index2BlendMH(-3, false), BlendNormal);
    // Getting each index back also proves that no blend stands in the list twice.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(CBrushInfo::Blend2IndexMH(CBrushInfo::Index2BlendMH(i, false), false), i);

    TBpp32 black{0xff000000u}, white{0xffffffffu}, grey{0xff102030u};
    // Density is the inverse of brightness. Black gives the full 65535 although 255 * 256 is only
    // 65280, while the grey below gives 223 * 256 = 57088.
    EXPECT_EQ(CBrushInfo::Color16(black), 65535);
    EXPECT_EQ(CBrushInfo::Color16(white), 0);
    // y = (0x10 + 0x20 + 0x30) / 3 = 32
    EXPECT_EQ(CBrushInfo::Color16(grey), (255 - 32) * 256);
    EXPECT_EQ(CBrushInfo::Color8(grey), 223);
    EXPECT_TRUE(CBrushInfo::Color1(grey));
    EXPECT_FALSE(CBrushInfo::Color1(white));
}

TEST(BrushParam, UpdateStepPerType)
{
    // Indexed by type number, so the order must follow TBrushType. If the enumeration grew without
    // a new entry here, the missing one would be 0 and the test would fail.
    const double steps[kBrushTypeCount] = {0.1,  0.15, 0.15, 0.1, 0.1,  0.1,  0.1,  0.2, 0.05, 0.1, 0.01,
                                           1.0,  0.5,  0.02, 0.02, 0.1, 0.15, 0.15, 0.15, 0.2, 0.05};
    for (int t = 0; t < kBrushTypeCount; ++t) {
        CBrushInfo b;
        SwitchTo(b, t);
        EXPECT_DOUBLE_EQ(CBrushInfo::GetUpdateStep(&b, b.Type(), 0), steps[t]) << t;
    }
    CBrushInfo eraser;
    eraser.SetEraser();
    // The step depends on the tip as well as the type: a soft-edged eraser uses 0.15. A type
    // number outside the enumeration gets 0.1.
    eraser.Stroke0().Tip(0)->m_softEdge = true;
    EXPECT_DOUBLE_EQ(CBrushInfo::GetUpdateStep(&eraser, BrushEraser, 0), 0.15);
    EXPECT_DOUBLE_EQ(CBrushInfo::GetUpdateStep(&eraser, TBrushType(77), 0), 0.1);
    // Even a slot value that bypassed the reader cannot give a zero step.
    CBrushInfo bitmap;
    bitmap.SetBitmap();
    bitmap.m_prop.m_value[0] = 0;
    EXPECT_DOUBLE_EQ(CBrushInfo::GetUpdateStep(&bitmap, BrushBitmap, 0), 0.04);
}

// Asks the yes/no questions after each change of type or slot. Slot 0 of the eraser switches
// erasing through layers, and slot 6 of the scatter brush decides whether colour is applied.
TEST(BrushParam, Predicates)
{
    CBrushInfo b;
    b.SetEraser();
    EXPECT_FALSE(b.TypeEraseThrough());
    b.m_prop.m_value[0] = 1;
    EXPECT_TRUE(b.TypeEraseThrough());
    EXPECT_FALSE(b.BlendEnabled());
    EXPECT_TRUE(b.SoftEdgeEnabled());

    b.SetEdge();
    b.m_opacity = 1.0;
    b.SetPressureToOpacity(false);
    EXPECT_TRUE(b.CanKeepEdge());
    // Pressure on opacity alone is enough to lose the hard edge, even at full opacity.
    b.SetPressureToOpacity(true);
    EXPECT_FALSE(b.CanKeepEdge());

    b.SetScatter();
    EXPECT_TRUE(b.ApplyColor());
    EXPECT_TRUE(b.DrawScatter(0));
    EXPECT_FALSE(b.DitherEnabled());
    b.m_prop.m_value[6] = 0;
    EXPECT_FALSE(b.ApplyColor());
    b.SetBitmapWC();
    EXPECT_TRUE(b.UseWC());
    EXPECT_TRUE(b.TypeBitmap());
    EXPECT_FALSE(b.ApplyColor());
}

TEST(BrushRecord, InitializeResetsPostProcessingToTheFadePresetSwitchedOff)
{
    CBrushInfo info;
    EXPECT_FALSE(info.m_postProcess.m_enabled);
    // Switched on and filled first, so that the copy has something to carry and Initialize
    // something to reset.
    info.m_postProcess.m_enabled = true;
    info.m_postProcess.SetInkPoolPreset();
    CBrushInfo copy;
    copy.Copy(&info);
    EXPECT_TRUE(copy.m_postProcess.m_enabled);
    EXPECT_EQ(copy.m_postProcess.m_inkInLen, info.m_postProcess.m_inkInLen);

    info.Initialize();
    // The fade values are loaded but the switch is off, so turning post-processing on later starts
    // with a smooth half-and-half fade.
    EXPECT_FALSE(info.m_postProcess.m_enabled);
    EXPECT_DOUBLE_EQ(info.m_postProcess.m_fadeIn, 0.5);
    EXPECT_DOUBLE_EQ(info.m_postProcess.m_fadeOut, 0.5);
    EXPECT_EQ(info.m_postProcess.m_fadeFunction, CStrokePP::FadeSmooth);
    EXPECT_DOUBLE_EQ(info.m_postProcess.m_inkInLen, 0.0);
    EXPECT_DOUBLE_EQ(info.m_postProcess.m_inkOutLen, 0.0);
}

TEST(BrushRecord, PostProcessingTravelsInTheKeywordForm)
{
    CBrushInfo a;
    a.m_postProcess.m_enabled = true;
    a.m_postProcess.SetMul(1.5, 0.75);
    a.m_postProcess.SetFadeInOut(0.25, 0.125, CStrokePP::FadeLinear);
    // The lengths and additions come back from the file form, but the random share does not: no
    // key is written for it, and the record that is read keeps 0.
    a.m_postProcess.SetInkPool(0.2, 0.3, 0.4, 0.1, 0.05, 0.6, CStrokePP::InkLinear);
    CBrushKeywords kw;
    WriteKeywords(a, kw);
    EXPECT_EQ(*kw.Find("pp"), "true");
    EXPECT_EQ(*kw.Find("ppFadeFunc"), "linear");
    EXPECT_EQ(*kw.Find("ppInkFunc"), "linear");
    EXPECT_FALSE(kw.Has("ppInkPoolInRandom"));
    CBrushInfo b;
    ReadKeywords(kw, b);
    const CStrokePP& p = b.m_postProcess;
    EXPECT_TRUE(p.m_enabled);
    EXPECT_DOUBLE_EQ(p.m_stylusMul, 1.5);
    EXPECT_DOUBLE_EQ(p.m_fingerMul, 0.75);
    EXPECT_DOUBLE_EQ(p.m_fadeIn, 0.25);
    EXPECT_DOUBLE_EQ(p.m_fadeOut, 0.125);
    EXPECT_EQ(p.m_fadeFunction, CStrokePP::FadeLinear);
    EXPECT_DOUBLE_EQ(p.m_inkInLen, 0.2);
    EXPECT_DOUBLE_EQ(p.m_inkInAdd, 0.3);
    EXPECT_DOUBLE_EQ(p.m_inkOutLen, 0.1);
    EXPECT_DOUBLE_EQ(p.m_inkOutAdd, 0.05);
    EXPECT_DOUBLE_EQ(p.m_inkInRandom, 0.0); // not stored
    EXPECT_EQ(p.m_inkFunction, CStrokePP::InkLinear);

    // Damaged values: lengths back into 0..1, unknown names as the first kind,
    // unreadable numbers give the field's default.
    CBrushKeywords bad;
    bad.Set("pp", "true");
    bad.Set("ppFadeInLen", "7");
    bad.Set("ppFadeOutLen", "-2");
    // An unknown name gives the linear fade, not the smooth one that Initialize sets.
    bad.Set("ppFadeFunc", "wobbly");
    bad.Set("ppInkPoolInLen", "40");
    bad.Set("ppInkPoolOutLen", "-1");
    bad.Set("ppStylusMul", "nan");
    CStrokePP q;
    // Reads straight into the post-processing object, without a record around it; the same keys
    // serve both ways.
    ReadKeywords(bad, q);
    EXPECT_DOUBLE_EQ(q.m_fadeIn, 1.0);
    EXPECT_DOUBLE_EQ(q.m_fadeOut, 0.0);
    EXPECT_EQ(q.m_fadeFunction, CStrokePP::FadeLinear);
    EXPECT_DOUBLE_EQ(q.m_inkInLen, 1.0);
    EXPECT_DOUBLE_EQ(q.m_inkOutLen, 0.0);
    EXPECT_DOUBLE_EQ(q.m_stylusMul, 1.0);
}

} // namespace
