/*
 * Checks the property record and the layer that carries it: defaults, range handling, predicates
 * by kind, the edited operand, the right to move or turn, and the edit flags. Values reach a layer
 * by two paths that treat bad input differently. SetProp takes a whole record and replaces what is
 * out of range, while the single setters clamp, fall back or refuse, depending on the field. Tests
 * that touch images call Initialize first; those that need only the stored properties use a bare
 * layer. The last test swaps the tick source for the whole process and has to put it back.
 */
#include "_vazav/layer/layer.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace zelk;

namespace {

// ----------------------------------------------------------------------- record

TEST(LayerProp, NewRecordHoldsTheDefaults)
{
    const CVazavLayerProp p;
    EXPECT_EQ(p.m_id, 0);
    EXPECT_EQ(p.m_parentId, -1);
    // The kind and several fields below are compared with plain numbers, so renumbering an
    // enumerator fails here even if the code still agrees with itself. Kind 4 is Layer32Bpp.
    EXPECT_EQ(p.m_type, 4);
    EXPECT_EQ(p.m_mode, 1);
    EXPECT_FALSE(p.m_lumi);
    EXPECT_TRUE(p.m_visible);
    EXPECT_EQ(p.m_alpha, 255);
    EXPECT_EQ(p.m_color.argb, 0xFF000000u);
    EXPECT_FALSE(p.m_draft);
    EXPECT_FALSE(p.m_locked);
    EXPECT_FALSE(p.m_clipping);
    EXPECT_FALSE(p.m_protectAlpha);
    EXPECT_EQ(p.m_frameNum, 1);
    EXPECT_TRUE(p.m_openFolder);
    EXPECT_EQ(p.m_op, 0);
    EXPECT_TRUE(p.m_maskLinked);
    EXPECT_EQ(p.m_ofsX, 0);
    EXPECT_EQ(p.m_ofsY, 0);
    EXPECT_EQ(p.m_movingX, 0.0);
    EXPECT_EQ(p.m_movingY, 0.0);
    EXPECT_EQ(p.m_fixedMovingX, 0.0);
    EXPECT_EQ(p.m_fixedMovingY, 0.0);
    EXPECT_FALSE(p.m_masking);
    EXPECT_EQ(p.m_maskingType, 0);
    EXPECT_EQ(p.m_halftoneType, 0);
    EXPECT_EQ(p.m_halftoneLine, 60);
    EXPECT_EQ(p.m_halftoneDensityType, 0);
    EXPECT_EQ(p.m_halftoneDensityValue, 10);
    EXPECT_EQ(p.m_aa, 0);
    EXPECT_TRUE(p.m_name.empty());
}

// Init can be called on a record in use. The name is the one field that outlives it, so a caller
// that wants a blank record must clear m_name separately.
TEST(LayerProp, InitResetsEverythingButTheName)
{
    CVazavLayerProp p;
    p.m_id = 7;
    p.m_parentId = 3;
    p.m_type = Layer8Bpp;
    p.m_alpha = 10;
    p.m_ofsX = -256;
    p.m_movingY = 2.5;
    p.m_halftoneLine = 85;
    p.m_aa = LayerAAOff;
    p.m_name = L"Ink";
    p.Init();
    const CVazavLayerProp fresh;
    EXPECT_EQ(p.m_id, fresh.m_id);
    EXPECT_EQ(p.m_parentId, fresh.m_parentId);
    EXPECT_EQ(p.m_type, fresh.m_type);
    EXPECT_EQ(p.m_alpha, fresh.m_alpha);
    EXPECT_EQ(p.m_ofsX, 0);
    EXPECT_EQ(p.m_movingY, 0.0);
    EXPECT_EQ(p.m_halftoneLine, 60);
    EXPECT_EQ(p.m_aa, LayerAAEach);
    EXPECT_EQ(p.m_name, L"Ink");
}

TEST(LayerProp, SetPropCopiesAllFieldsAndBringsOutsideValuesIntoRange)
{
    CVazavLayerProp p;
    // These values are all in range and must arrive unchanged, including the negative offset and a
    // colour that is not opaque.
    p.m_id = 12;
    p.m_parentId = 4;
    p.m_mode = BlendScreen;
    p.m_color = MakeBpp32(0x80112233u);
    p.m_ofsX = -384;
    p.m_ofsY = 128;
    p.m_fixedMovingX = 1.5;
    p.m_halftoneDensityType = 1;
    p.m_name = L"Sky";
    CVazavLayer layer;
    layer.SetProp(p);
    EXPECT_EQ(layer.ID(), 12);
    EXPECT_EQ(layer.ParentID(), 4);
    EXPECT_EQ(layer.Mode(), BlendScreen);
    EXPECT_EQ(layer.Color().argb, 0x80112233u);
    EXPECT_EQ(layer.OfsX(), -384);
    EXPECT_EQ(layer.OfsY(), 128);
    EXPECT_EQ(layer.Prop().m_fixedMovingX, 1.5);
    EXPECT_EQ(layer.Prop().m_halftoneDensityType, 1);
    EXPECT_EQ(layer.Name(), L"Sky");

    // A record from a damaged document or undo record.
    CVazavLayerProp bad;
    // Offsets, frame number and screen line go to the nearest limit, while kinds, operand and
    // antialiasing fall back to a default. The layer already holds ID 12 and parent 4 from the
    // first record, so 0 and -1 below show that SetProp does not keep the old value, as SetID and
    // SetParentID do when they refuse one.
    bad.m_id = -3;
    bad.m_parentId = INT_MIN;
    bad.m_type = TLayerType(99);
    bad.m_ofsX = INT_MIN;
    bad.m_ofsY = INT_MAX;
    bad.m_frameNum = -7;
    bad.m_halftoneType = THalftoneType(42);
    bad.m_halftoneLine = -1;
    bad.m_op = CVazavLayerProp::TOperand(5);
    bad.m_aa = TLayerAA(-2);
    layer.SetProp(bad);
    EXPECT_EQ(layer.ID(), 0);
    EXPECT_EQ(layer.ParentID(), -1);
    EXPECT_EQ(layer.Type(), Layer32Bpp);
    EXPECT_EQ(layer.OfsX(), -LAYER_OFFSET_LIMIT);
    EXPECT_EQ(layer.OfsY(), LAYER_OFFSET_LIMIT);
    EXPECT_EQ(layer.FrameNum(), 1);
    EXPECT_EQ(layer.HalftoneType(), HalftoneNone);
    EXPECT_EQ(layer.HalftoneLine(), 5);
    EXPECT_EQ(layer.Op(), CVazavLayerProp::OpLayer);
    EXPECT_EQ(layer.AA(), LayerAAEach);
}

// ----------------------------------------------------------------------- setters

TEST(LayerSetters, IdsOutsideTheirRangeAreRefused)
{
    CVazavLayer layer;
    EXPECT_TRUE(layer.SetID(5));
    EXPECT_FALSE(layer.SetID(-1));
    // The limit itself is accepted further down, so the range is 0 to LAYER_ID_MAX inclusive. A
    // refused call returns false and leaves 5 in place.
    EXPECT_FALSE(layer.SetID(LAYER_ID_MAX + 1));
    EXPECT_FALSE(layer.SetID(INT_MAX));
    EXPECT_EQ(layer.ID(), 5);
    EXPECT_TRUE(layer.SetID(LAYER_ID_MAX));
    EXPECT_EQ(layer.ID(), LAYER_ID_MAX);

    EXPECT_TRUE(layer.SetParentID(9));
    // For a parent, -1 is a valid value meaning none, so the first refused negative is -2.
    EXPECT_FALSE(layer.SetParentID(-2));
    EXPECT_FALSE(layer.SetParentID(INT_MAX));
    EXPECT_EQ(layer.ParentID(), 9);
    EXPECT_FALSE(layer.NoParent());
    EXPECT_TRUE(layer.SetParentID(-1));
    EXPECT_TRUE(layer.NoParent());
}

TEST(LayerSetters, KindOutsideOneToTenIsRefusedAndNothingIsConverted)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer32Bpp, 200, 100, nullptr));
    // Kinds are numbered 1 to 10; 0 and 11 are the nearest values outside. Both are refused and
    // the old kind stays.
    EXPECT_FALSE(layer.SetType(TLayerType(0)));
    EXPECT_FALSE(layer.SetType(TLayerType(11)));
    EXPECT_EQ(layer.Type(), Layer32Bpp);
    EXPECT_TRUE(layer.SetType(LayerFolder));
    EXPECT_EQ(layer.Type(), LayerFolder);
    // Only the kind changed: the images keep their size.
    EXPECT_EQ(layer.Img32().Width(), 200);
    // A 32-bit layer's 8-bit image has the layer's size as well, although that kind does not paint
    // on it.
    EXPECT_EQ(layer.Img8().Height(), 100);
}

TEST(LayerSetters, ValuesAreClamped)
{
    // One input feeds both setters, whose ranges differ: alpha is 0 to 255, the frame number 1 to
    // LAYER_FRAME_NUM_MAX. So 0 stays 0 as alpha but becomes frame 1, and 256 is cut to 255 as
    // alpha but passes as a frame number.
    struct Case {
        int in, alpha, frames;
    } cases[] = {
        {-5, 0, 1}, {0, 0, 1}, {1, 1, 1}, {255, 255, 255}, {256, 255, 256},
        {20000, 255, LAYER_FRAME_NUM_MAX}, {INT_MIN, 0, 1}, {INT_MAX, 255, LAYER_FRAME_NUM_MAX},
    };
    CVazavLayer layer;
    for (const Case& c : cases) {
        layer.SetAlpha(c.in);
        layer.SetFrameNum(c.in);
        EXPECT_EQ(layer.Alpha(), c.alpha) << c.in;
        EXPECT_EQ(layer.FrameNum(), c.frames) << c.in;
    }
    layer.SetAlpha(255);
    // The 16-bit alpha is the 8-bit one times 257, which maps full to full: 255 * 257 = 65535. A
    // shift by 8 bits would stop at 65280.
    EXPECT_EQ(layer.Alpha16(), 65535);
    layer.SetAlpha(1);
    EXPECT_EQ(layer.Alpha16(), 257);

    layer.SetAA(LayerAAOff);
    EXPECT_EQ(layer.AA(), LayerAAOff);
    // An unknown value is not refused: it replaces LayerAAOff with LayerAAEach.
    layer.SetAA(TLayerAA(3));
    EXPECT_EQ(layer.AA(), LayerAAEach);
}

TEST(LayerSetters, OffsetsAreLimitedSoTheirArithmeticCannotOverflow)
{
    // Aligned means that both offsets are multiples of the 128-pixel tile, so -129 fails and
    // -32768 passes. The limit has to be such a multiple itself, because the row with INT_MIN and
    // INT_MAX is expected to end up aligned. In the last row x is limited to an aligned value and
    // y = 5 alone breaks the alignment.
    struct Case {
        int x, y;
        int ex, ey;
        bool aligned;
    } cases[] = {
        {-128, 256, -128, 256, true},
        {64, 0, 64, 0, false},
        {0, 0, 0, 0, true},
        {0, -129, 0, -129, false},
        {-32768, -1024, -32768, -1024, true},
        {INT_MIN, INT_MAX, -LAYER_OFFSET_LIMIT, LAYER_OFFSET_LIMIT, true},
        {INT_MIN + 1, 5, -LAYER_OFFSET_LIMIT, 5, false},
    };
    CVazavLayer layer;
    for (const Case& c : cases) {
        layer.SetOffset(c.x, c.y);
        EXPECT_EQ(layer.OfsX(), c.ex);
        EXPECT_EQ(layer.OfsY(), c.ey);
        EXPECT_EQ(layer.OfsAligned(), c.aligned) << c.x << ", " << c.y;
        EXPECT_EQ(layer.OfsOrigin(), c.ex == 0 && c.ey == 0);
        // Far edges of the largest layer stay inside the int range.
        EXPECT_LE(int64_t(layer.OfsX()) + IMAGE_TILE_MAX_SIDE, int64_t(INT_MAX));
        // The offset is widened to 64 bits before the subtraction, so the check itself cannot
        // overflow when it tests a value near the int limits.
        EXPECT_GE(int64_t(layer.OfsX()) - IMAGE_TILE_MAX_SIDE, int64_t(INT_MIN));
    }
}

TEST(LayerSetters, ScreenSettingsApplyToEightBitLayersOnly)
{
    CVazavLayer other;
    ASSERT_TRUE(other.Initialize(Layer32Bpp, 64, 64, nullptr));
    // On another kind the whole call is ignored: neither the type nor the line changes, and 60 is
    // the default of a new record.
    other.SetHalftone(HalftoneCircle, 3, true);
    EXPECT_EQ(other.HalftoneType(), HalftoneNone);
    EXPECT_EQ(other.HalftoneLine(), 60);

    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer8Bpp, 300, 200, nullptr));
    layer.SetHalftone(HalftoneCircle, 3, false);
    EXPECT_EQ(layer.HalftoneType(), HalftoneCircle);
    // The line count has a lower limit of 5, so the 3 passed in is raised.
    EXPECT_EQ(layer.HalftoneLine(), 5);
    EXPECT_EQ(layer.Halftone().Type(), HalftoneCircle);

    // The 1-bit image follows the 8-bit image when asked to.
    layer.Img1().Resize(10, 10);
    // The 1-bit image was just made 10 x 10, so the sizes below can only come from this call. Its
    // pyramid follows too: level 1 is half of 300 x 200.
    layer.SetHalftone(HalftoneXLine, 85, true);
    EXPECT_EQ(layer.HalftoneLine(), 85);
    EXPECT_EQ(layer.Img1().Width(), 300);
    EXPECT_EQ(layer.Img1().Height(), 200);
    EXPECT_EQ(layer.Mipmap1().Level(1)->Width(), 150);
    EXPECT_EQ(layer.Mipmap1().Level(1)->Height(), 100);

    // Switching the screen off empties the halftone object but still stores the line count, so 40
    // is kept.
    layer.SetHalftone(HalftoneNone, 40, true);
    EXPECT_EQ(layer.HalftoneType(), HalftoneNone);
    EXPECT_EQ(layer.HalftoneLine(), 40);
    EXPECT_TRUE(layer.Halftone().Empty());

    layer.SetHalftone(THalftoneType(9), 60, false);
    EXPECT_EQ(layer.HalftoneType(), HalftoneNone);
}

TEST(LayerSetters, PartsClampWhatTheyStore)
{
    // Both setters get the same input. The pixel width is held to 1 to 10 and the alpha to 0 to
    // 255, so 11 becomes 10 for the one and stays 11 for the other.
    CVazavLayerEffect effect;
    struct Case {
        int in, pixel, alpha;
    } cases[] = {{-3, 1, 0}, {0, 1, 0}, {1, 1, 1}, {10, 10, 10}, {11, 10, 11}, {255, 10, 255},
                 {300, 10, 255}, {INT_MIN, 1, 0}, {INT_MAX, 10, 255}};
    for (const Case& c : cases) {
        effect.SetWcPixel(c.in);
        effect.SetWcAlpha(c.in);
        EXPECT_EQ(effect.WcPixel(), c.pixel) << c.in;
        EXPECT_EQ(effect.WcAlpha(), c.alpha) << c.in;
    }
    EXPECT_FALSE(effect.TypeWc());
    effect.SetType(CVazavLayerEffect::EffectWcEdge2);
    EXPECT_TRUE(effect.TypeWc());

    CVazavLayerText text;
    text.SetOffset(-20, 15);
    CImageTile<CImage32> rendered;
    ASSERT_TRUE(rendered.Resize(300, 40));
    // The position comes from the text's own offset and the size from the rendered image passed
    // in, so the text object needs no size of its own.
    const NRECT r = text.Rect(rendered);
    EXPECT_EQ(r.x, -20);
    EXPECT_EQ(r.y, 15);
    EXPECT_EQ(r.width, 300);
    EXPECT_EQ(r.height, 40);
    // The move is relative to (-20, 15), and the result is held to the same limits as a layer
    // offset.
    text.MoveOffset(INT_MAX, INT_MIN);
    EXPECT_EQ(text.OfsX(), LAYER_OFFSET_LIMIT);
    EXPECT_EQ(text.OfsY(), -LAYER_OFFSET_LIMIT);

    CVazavLayerMask mask;
    mask.SetOffset(INT_MIN, 256);
    EXPECT_EQ(mask.OfsX(), -LAYER_OFFSET_LIMIT);
    EXPECT_TRUE(mask.OfsAligned());
    mask.SetOffset(64, 0);
    EXPECT_FALSE(mask.OfsAligned());

    CVazavLayerVector vector;
    // The count never goes below 0, and IncCount returns the new value. At INT_MAX it stays there
    // instead of wrapping to a negative number.
    vector.SetCount(-5);
    EXPECT_EQ(vector.Count(), 0);
    EXPECT_EQ(vector.IncCount(), 1);
    vector.SetCount(INT_MAX);
    EXPECT_EQ(vector.IncCount(), INT_MAX);
}

// ----------------------------------------------------------------------- kinds

// Expected truth per predicate, written out from the kind table, for kinds 1 .. 10.
struct KindRow {
    const char* name;
    bool (CVazavLayer::*predicate)() const;
    // Character i stands for kind i + 1. In "0001000110" the ones are at kinds 4, 8 and 9, so
    // Type32 holds for 32-bit, text and pen layers.
    const char* kinds; // '1' where true, for kinds 1..10
};

// A new kind needs another character in every row, and a new predicate needs a row here, since the
// test sees only what the table lists. IsPen64 is false throughout: a pen layer has 32-bit pixels.
const KindRow kKindRows[] = {
    {"Is1Bpp", &CVazavLayer::Is1Bpp, "1000000000"},
    {"Is8Bpp", &CVazavLayer::Is8Bpp, "0100000000"},
    {"Is16Bpp", &CVazavLayer::Is16Bpp, "0010000000"},
    {"Is32Bpp", &CVazavLayer::Is32Bpp, "0001000000"},
    {"Is64Bpp", &CVazavLayer::Is64Bpp, "0000100000"},
    {"IsFolder", &CVazavLayer::IsFolder, "0000010000"},
    {"IsVector", &CVazavLayer::IsVector, "0000001000"},
    {"IsText", &CVazavLayer::IsText, "0000000100"},
    {"IsPen", &CVazavLayer::IsPen, "0000000010"},
    {"IsAdjust", &CVazavLayer::IsAdjust, "0000000001"},
    {"TypeBitmap", &CVazavLayer::TypeBitmap, "1111100000"},
    {"TypeBitmapOrFolder", &CVazavLayer::TypeBitmapOrFolder, "1111110000"},
    {"TypeBrush", &CVazavLayer::TypeBrush, "1111100010"},
    {"TypeBrush32", &CVazavLayer::TypeBrush32, "0001000010"},
    {"TypeBrush64", &CVazavLayer::TypeBrush64, "0000100000"},
    {"Type64", &CVazavLayer::Type64, "0000100000"},
    {"Type32", &CVazavLayer::Type32, "0001000110"},
    {"TypeTransform", &CVazavLayer::TypeTransform, "1111110010"},
    {"TypeARGB", &CVazavLayer::TypeARGB, "0001100000"},
    {"TypeDensity", &CVazavLayer::TypeDensity, "0110000000"},
    {"TypeLayerColor", &CVazavLayer::TypeLayerColor, "1100000000"},
    {"TypeHalftone", &CVazavLayer::TypeHalftone, "0100000000"},
    {"TypeEffect", &CVazavLayer::TypeEffect, "0001000000"},
    {"IsPen32", &CVazavLayer::IsPen32, "0000000010"},
    {"IsPen64", &CVazavLayer::IsPen64, "0000000000"},
};

TEST(LayerKinds, PredicatesFollowTheKindTable)
{
    CVazavLayer layer;
    for (int kind = 1; kind <= 10; ++kind) {
        // Only the kind is set and the layer has no images, which is enough because these
        // predicates are expected to depend on the kind alone.
        ASSERT_TRUE(layer.SetType(TLayerType(kind)));
        for (const KindRow& row : kKindRows)
            EXPECT_EQ((layer.*row.predicate)(), row.kinds[kind - 1] == '1')
                << row.name << " of kind " << kind;
    }
}

TEST(LayerKinds, MergeAndClipTypesFollowTheModeAndTheSecondAddFormula)
{
    // In every row the merge index is the clip index plus 23, as in 27 and 4 for the normal mode.
    // The lumi flag matters for BlendAdd, where it selects the next formula, 29 instead of 28;
    // BlendNormal gives the same pair with and without it. BlendThrough and the out-of-range modes
    // 23 and -4 use the normal pair.
    struct Case {
        TBlendMode mode;
        bool lumi;
        int merge, clip;
    } cases[] = {
        {BlendAdd, true, 29, 6},
        {BlendAdd, false, 28, 5},
        {BlendNormal, true, 27, 4},
        {BlendNormal, false, 27, 4},
        {BlendThrough, false, 27, 4},
        {BlendMul, true, 31, 8},
        {BlendSub, false, 30, 7},
        {BlendLuminosity, true, 48, 25},
        {TBlendMode(23), true, 27, 4},
        {TBlendMode(-4), false, 27, 4},
    };
    CVazavLayer layer;
    for (const Case& c : cases) {
        layer.SetMode(c.mode);
        layer.SetLumi(c.lumi);
        EXPECT_EQ(BltIndex(layer.MergeOp()), c.merge) << int(c.mode) << " lumi " << c.lumi;
        EXPECT_EQ(BltIndex(layer.ClipOp()), c.clip) << int(c.mode) << " lumi " << c.lumi;
    }
}

TEST(LayerKinds, BaseLayersAreThroughFoldersOrLayersThatNeitherClipNorMask)
{
    // The rows fit one rule: a folder in through mode is a base whatever its flags, and any other
    // layer is one if it neither clips nor masks. The first two clipped folders differ in mode
    // only as far as that rule goes.
    struct Case {
        TLayerType type;
        TBlendMode mode;
        bool clipping, masking, base;
    } cases[] = {
        {LayerFolder, BlendThrough, true, true, true},
        {LayerFolder, BlendNormal, false, false, true},
        {LayerFolder, BlendNormal, true, false, false},
        {Layer32Bpp, BlendThrough, false, false, true},
        {Layer32Bpp, BlendNormal, true, false, false},
        {Layer8Bpp, BlendNormal, false, true, false},
    };
    CVazavLayer layer;
    for (const Case& c : cases) {
        // One layer serves all the rows, so each pass sets all four properties and nothing carries
        // over from the row before.
        layer.SetType(c.type);
        layer.SetMode(c.mode);
        layer.SetClipping(c.clipping);
        layer.SetMasking(c.masking);
        EXPECT_EQ(layer.Base(), c.base);
        EXPECT_EQ(layer.ClippingOrMasking(), c.clipping || c.masking);
        EXPECT_EQ(layer.ModeThrough(), c.mode == BlendThrough);
    }
}

// ----------------------------------------------------------------------- operand

TEST(LayerOperand, MaskOperandNeedsAnEnabledMask)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer32Bpp, 256, 256, nullptr));
    // With no mask there is nothing to edit, so the request is dropped and the operand stays on
    // the layer. A disabled mask is treated the same way below.
    layer.SetOp(CVazavLayerProp::OpMask);
    EXPECT_EQ(layer.Op(), CVazavLayerProp::OpLayer);
    EXPECT_TRUE(layer.OpLayer());
    EXPECT_FALSE(layer.OpMask());

    // Creating the mask with OpLayer leaves the layer as the operand, so the later change to
    // OpMask comes from SetOp alone.
    CVazavLayerMask* mask = layer.CreateMask(CVazavLayerProp::OpLayer);
    ASSERT_NE(mask, nullptr);
    mask->SetEnabled(false);
    layer.SetOp(CVazavLayerProp::OpMask);
    EXPECT_EQ(layer.Op(), CVazavLayerProp::OpLayer);

    mask->SetEnabled(true);
    layer.SetOp(CVazavLayerProp::OpMask);
    EXPECT_EQ(layer.Op(), CVazavLayerProp::OpMask);
    EXPECT_TRUE(layer.OpMask());
    EXPECT_FALSE(layer.OpLayer());

    // The edit offset is the mask's while the mask is edited.
    layer.SetOffset(-128, 0);
    mask->SetOffset(-256, -384);
    EXPECT_EQ(layer.OpOfsX(), -256);
    EXPECT_EQ(layer.OpOfsY(), -384);
    layer.SetOp(CVazavLayerProp::OpLayer);
    EXPECT_EQ(layer.OpOfsX(), -128);
    EXPECT_EQ(layer.OpOfsY(), 0);
}

TEST(LayerOperand, LinkedOperandsFollowMaskOperandAndLink)
{
    // Without a mask the link has no effect and only the layer is reported. With one, a link
    // reports both whatever the operand is; unlinked, the operand alone decides.
    struct Case {
        bool mask;
        CVazavLayerProp::TOperand op;
        bool linked;
        bool layerOut, maskOut;
    } cases[] = {
        {false, CVazavLayerProp::OpLayer, true, true, false},
        {false, CVazavLayerProp::OpLayer, false, true, false},
        {true, CVazavLayerProp::OpLayer, false, true, false},
        {true, CVazavLayerProp::OpMask, false, false, true},
        {true, CVazavLayerProp::OpLayer, true, true, true},
        {true, CVazavLayerProp::OpMask, true, true, true},
    };
    for (const Case& c : cases) {
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(Layer32Bpp, 128, 128, nullptr));
        if (c.mask) layer.CreateMask(c.op);
        layer.SetMaskLinked(c.linked);
        // The start values are the opposite of what the first rows expect, so OpLinked has to
        // write both outputs, the false one included.
        bool l = false, m = true;
        layer.OpLinked(l, m);
        EXPECT_EQ(l, c.layerOut);
        EXPECT_EQ(m, c.maskOut);
    }
}

// ----------------------------------------------------------------------- permissions

TEST(LayerPermissions, EmptyPixelLayersDoNotMoveWhileOtherKindsMoveUnlessLocked)
{
    struct Case {
        TLayerType type;
        bool movableEmpty;
    } cases[] = {
        {Layer1Bpp, false}, {Layer8Bpp, false},  {Layer16Bpp, true}, {Layer32Bpp, false},
        {Layer64Bpp, false}, {LayerFolder, true}, {LayerVector, false}, {LayerText, true},
        {LayerPen, false},  {LayerAdjust, false},
    };
    for (const Case& c : cases) {
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(c.type, 300, 200, nullptr));
        EXPECT_EQ(layer.Movable(), c.movableEmpty) << "kind " << int(c.type);
        // The lock comes first: it stops even the kinds that may move while empty.
        layer.SetLocked(true);
        EXPECT_FALSE(layer.Movable()) << "kind " << int(c.type);
    }
}

TEST(LayerPermissions, PaintedPixelLayersMoveAndAFlatColourCounts)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer32Bpp, 300, 200, nullptr));
    // Tile (2, 1) is in the last column and row of a 300 x 200 layer, so the search for paint has
    // to reach the partial tiles at the edges. The pixel is (261, 133).
    layer.Img32().TileAlloc(2, 1)->PixelSet(5, 5, MakeBpp32(0xFF00FF00u));
    EXPECT_TRUE(layer.Movable());
    EXPECT_TRUE(layer.SomeTileColored());

    CVazavLayer density;
    ASSERT_TRUE(density.Initialize(Layer8Bpp, 300, 200, nullptr));
    // Fill stores one colour for the whole image and allocates no tile, so looking for tiles alone
    // would miss it.
    density.Img8().Fill(TBpp8{1});
    EXPECT_TRUE(density.Movable());

    CVazavLayer wide;
    ASSERT_TRUE(wide.Initialize(Layer64Bpp, 300, 200, nullptr));
    // A tile that exists counts even when its pixels are 0.
    ASSERT_NE(wide.Img64().TileAlloc(0, 0), nullptr);
    EXPECT_TRUE(wide.Movable());

    // A pen layer is tested on its 32-bit image, a 1-bit layer on its 1-bit image.
    CVazavLayer pen;
    ASSERT_TRUE(pen.Initialize(LayerPen, 300, 200, nullptr));
    // Paint in the 8-bit image must not make a pen layer movable. The 32-bit fill below does,
    // although its colour bits are 0 and its alpha is only 1.
    pen.Img8().Fill(TBpp8{9});
    EXPECT_FALSE(pen.Movable());
    pen.Img32().Fill(MakeBpp32(0x01000000u));
    EXPECT_TRUE(pen.Movable());
}

TEST(LayerPermissions, VectorLayersMoveAndTurnByTheirSelectedObjects)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(LayerVector, 300, 200, nullptr));
    EXPECT_FALSE(layer.Movable());
    EXPECT_FALSE(layer.Rotable());

    CVazavLayerVector::TObjectList& list = layer.Vector().List();
    // The comic object gets index 0 and the rectangle index 1; the selection loops below rely on
    // that order.
    CVazavVector* comic = list.add(-1);
    comic->Prop().m_type = VectorComic;
    CVazavVector* rect = list.add(-1);
    rect->Prop().m_type = VectorRect;
    // Only the comic template selected: it never moves, and a rectangle never turns.
    for (int i = 0; i < list.count(); ++i) list.set_selected(i, i == 0);
    EXPECT_FALSE(layer.Movable());
    EXPECT_FALSE(layer.Rotable());

    for (int i = 0; i < list.count(); ++i) list.set_selected(i, i == 1);
    EXPECT_TRUE(layer.Movable());
    EXPECT_FALSE(layer.Rotable());
    // A hidden object no longer counts for moving, even though it is still selected.
    rect->Prop().m_visible = false;
    EXPECT_FALSE(layer.Movable());

    // Turning does not look at visibility.
    rect->Prop().m_type = VectorPoly;
    // The polygon is the same object, still selected and still hidden, so only its type has
    // changed the answer.
    EXPECT_TRUE(layer.Rotable());
    layer.SetLocked(true);
    EXPECT_FALSE(layer.Rotable());

    CVazavLayer raster;
    ASSERT_TRUE(raster.Initialize(Layer32Bpp, 300, 200, nullptr));
    raster.Img32().Fill(MakeBpp32(0xFF000000u));
    // The layer is painted and unlocked, so only its kind prevents turning.
    EXPECT_FALSE(raster.Rotable());
}

// ----------------------------------------------------------------------- state flags

uint64_t g_fakeNow = 0;
// Reads a global because the tick source is a plain function and cannot carry the test's own time.
uint64_t FakeTick() { return g_fakeNow; }

TEST(LayerState, EditStampsTheLayerAndRaisesTheRefreshFlags)
{
    // Installed before the layer exists, so no stamp in this test comes from the real clock.
    NSetTickSource(FakeTick);
    CVazavLayer layer;
    EXPECT_TRUE(layer.IsNew());
    EXPECT_FALSE(layer.IsEdited());
    EXPECT_TRUE(layer.IsEditedOrNew());
    EXPECT_EQ(layer.EditTime(), 0u);
    EXPECT_EQ(layer.EditID(), 0u);
    EXPECT_FALSE(layer.NeedHistUpdate());
    EXPECT_FALSE(layer.NeedLayerViewUpdate());

    g_fakeNow = 5000;
    layer.Edit();
    g_fakeNow = 7250;
    // The second edit overwrites the time, 5000 becoming 7250, while the edit ID counts up to 2.
    layer.Edit();
    // Restored before the checks, so a failing one cannot leave the fake clock in place for later
    // tests.
    NSetTickSource(nullptr);

    EXPECT_TRUE(layer.IsEdited());
    EXPECT_FALSE(layer.IsNew());
    EXPECT_EQ(layer.EditTime(), 7250u);
    EXPECT_EQ(layer.EditID(), 2u);
    EXPECT_TRUE(layer.NeedHistUpdate());
    // Asking clears this flag, so the second call answers false and a caller must act on the
    // first. The histogram flag can be read repeatedly and stays up until UpdateHistogram.
    EXPECT_TRUE(layer.NeedLayerViewUpdate());
    EXPECT_FALSE(layer.NeedLayerViewUpdate());

    layer.SetNew(true);
    layer.SetEdited(false);
    EXPECT_FALSE(layer.IsNew());
    EXPECT_FALSE(layer.IsEditedOrNew());

    layer.UpdateHistogram();
    EXPECT_FALSE(layer.NeedHistUpdate());
}

} // namespace
