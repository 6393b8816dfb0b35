/*
 * Holds the settings of one brush and answers questions about how its type behaves. A type setter
 * goes through Switch, which lets the default slots be installed only when the type really
 * changes; later methods read those slots by number, so the tables and the readers depend on each
 * other. Sizes come from a base size, a minimum ratio and the input curves of a unified stroke,
 * where stroke 0 also serves Size(). The remaining methods are mostly tests on the type, some
 * refined by slot values or by the first tip.
 */
#include "_vazav/brush/brush_info.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zelk {

std::atomic<int> CBrushInfo::g_uniqueID{0};

namespace {

// One row describes one slot, and its position in the table is the slot number. A link of -1 means
// none; otherwise it is the number of another slot in the same table.
struct NSlotDef {
    const wchar_t* label;
    int min, max, def;
    int offset = 0;
    int link = -1;
    bool needMaterials = false;
};

const wchar_t* const kRotAlong = L"沿って回転";
const wchar_t* const kRotAngle = L"回転角";
const wchar_t* const kRotRandom = L"ランダム回転";
const wchar_t* const kRotRandom2 = L"ランダム回転2";
const wchar_t* const kApplyFore = L"前景色の適用";
const wchar_t* const kColorJitter = L"色ジッター";
const wchar_t* const kHueJitter = L"色相ジッター";
const wchar_t* const kMix = L"混ざりやすさ";
const wchar_t* const kRefill = L"色補充";
const wchar_t* const kRandomMaterial = L"ランダム素材";
const wchar_t* const kInterval = L"描画間隔";
const wchar_t* const kStrength = L"散布強さ";
const wchar_t* const kParticleSize = L"粒子サイズ";
const wchar_t* const kParticleRandom = L"粒子ランダム";

const NSlotDef kWC[] = {{kMix, 0, 100, 70}, {kRefill, 0, 100, 30}};
// TypeEraseThrough reads this slot as m_value[0], so it has to stay first.
const NSlotDef kEraser[] = {{L"貫通消し", 0, 1, 0}};
const NSlotDef kEdge[] = {{L"ふち幅 (%)", 5, 80, 25}, {L"色の入れ替え", 0, 1, 0}};
const NSlotDef kEdge2[] = {{L"ふち幅 (px)", 1, 100, 2}, {L"色の入れ替え", 0, 1, 0}};
const NSlotDef kBlur[] = {{L"ぼかし量", 0, 100, 40}};
const NSlotDef kFinger[] = {{L"柔らかさ", 0, 100, 50}};
const NSlotDef kPattern[] = {{kApplyFore, 0, 1, 0}, {L"トーン化する", 0, 1, 0}};
// Row order matters: GetUpdateStep reads the interval from slot 0 and repeats its range 2 to 100,
// and ApplyColor reads slot 4. Both jitter rows link to slot 4, the foreground colour switch.
const NSlotDef kBitmap[] = {
    {kInterval, 2, 100, 50},       {kRotAlong, 0, 1, 1},        {kRotAngle, 0, 100, 50, -50},
    {kRotRandom, 0, 100, 0},       {kApplyFore, 0, 1, 1},       {kColorJitter, 0, 100, 0, 0, 4},
    {kHueJitter, 0, 100, 0, 0, 4}, {kRotRandom2, 0, 100, 0},    {kRandomMaterial, 0, 1, 0, 0, -1, true}};
const NSlotDef kBitmapWC[] = {
    {kInterval, 2, 100, 25},    {kRotAlong, 0, 1, 1},     {kRotAngle, 0, 100, 50, -50},
    {kRotRandom, 0, 100, 0},    {kMix, 0, 100, 70},       {kRefill, 0, 100, 30},
    {kRotRandom2, 0, 100, 0},   {kRandomMaterial, 0, 1, 0, 0, -1, true}};
// The foreground colour switch is slot 6 here; both jitter rows link to it and ApplyColor reads it
// by that number. Inserting a row before it means changing all three.
const NSlotDef kScatter[] = {
    {kStrength, 1, 100, 20},      {kParticleSize, 5, 100, 30},      {kParticleRandom, 0, 100, 20},
    {kRotAlong, 0, 1, 1},         {kRotAngle, 0, 100, 50, -50},     {kRotRandom, 0, 100, 100},
    {kApplyFore, 0, 1, 1},        {kColorJitter, 0, 100, 40, 0, 6}, {kHueJitter, 0, 100, 0, 0, 6}};
const NSlotDef kScatterWC[] = {
    {kStrength, 1, 100, 80},  {kParticleSize, 5, 100, 50},  {kParticleRandom, 0, 100, 20},
    {kRotAlong, 0, 1, 1},     {kRotAngle, 0, 100, 50, -50}, {kRotRandom, 0, 100, 100},
    {kMix, 0, 100, 70},       {kRefill, 0, 100, 30}};
const NSlotDef kScatterMix[] = {
    {kStrength, 1, 100, 80}, {kParticleSize, 5, 100, 50},  {kParticleRandom, 0, 100, 20},
    {kRotAlong, 0, 1, 1},    {kRotAngle, 0, 100, 50, -50}, {kRotRandom, 0, 100, 100}};
// ApplyColor reads slot 0 of this table.
const NSlotDef kRoller[] = {
    {kApplyFore, 0, 1, 1},
    {L"色相", 0, 100, 0},
    {kHueJitter, 0, 100, 0},
    {L"一巡だけ描画", 0, 1, 0},
    {L"繰り返し描画", 0, 1, 1, 0, -1, true},
    {L"ランダム描画", 0, 1, 0, 0, -1, true}};

// Offset, link and materials flag are written even when they are defaults, so a slot reused by
// another type keeps none of these from the old one. An index that Valid rejects is ignored.
void InstallSlot(CBrushProperty& prop, int i, const NSlotDef& def)
{
    if (!CBrushProperty::Valid(i)) return;
    prop.m_label[i] = def.label;
    prop.Init(i, def.min, def.max, def.def);
    prop.m_offset[i] = def.offset;
    prop.m_link[i] = def.link;
    prop.m_needMaterials[i] = def.needMaterials;
}

// N is taken from the table itself, so the loop cannot run past it.
template <size_t N>
void InstallSlots(CBrushProperty& prop, const NSlotDef (&defs)[N])
{
    for (size_t i = 0; i < N; ++i) InstallSlot(prop, int(i), defs[i]);
}

// The editor's blend-mode list, in its order.
const TBlendMode kBlendList[] = {BlendNormal,     BlendMul,       BlendAdd,        BlendSub,      BlendDiv,
                                 BlendOverlay,    BlendScreen,    BlendLight,      BlendDark,     BlendDiff,
                                 BlendExclusion,  BlendDodge,     BlendBurn,       BlendBurnLinear,
                                 BlendSoftLight,  BlendHardLight, BlendHue,        BlendSaturation,
                                 BlendColor,      BlendLuminosity};
constexpr int kBlendListCount = int(std::size(kBlendList));

} // namespace

CBrushInfo::CBrushInfo() { Initialize(); }

// Back to a pen without slots. Only the slot count is reset, since the next type setter refills
// the slots it uses.
void CBrushInfo::Initialize()
{
    UpdateUniqueID();
    m_type = BrushPen;
    m_prop.m_count = 0;
    m_name = L"NONAME";
    m_group = -1;
    m_blend = BlendNormal;
    m_size = 10.0;
    m_savedSize = 10.0;
    m_sizeMin = 0.0;
    m_opacity = 1.0;
    m_interpolation = 0;
    m_control = 1.0;
    m_correction = -1;
    m_gammaSize = 1.0;
    m_gammaOpacity = 1.0;
    m_active = false;
    m_postProcess.m_enabled = false;
    m_postProcess.SetFadeInOutPreset();
}

// True only when the type changed. Callers install defaults only then, so choosing the current
// type again keeps edited slots: a mix of 90 on a BrushWC stays 90 after another SetWC().
bool CBrushInfo::Switch(TBrushType type, int slots)
{
    if (m_type == type) return false;
    m_type = type;
    m_prop.m_count = slots;
    return true;
}

// The table is indexed by the numeric type, so its order must follow TBrushType.
void CBrushInfo::SetType(TBrushType type)
{
    using Setter = void (CBrushInfo::*)();
    static const Setter kSetters[] = {
        &CBrushInfo::SetPen,     &CBrushInfo::SetAir,       &CBrushInfo::SetWC,         &CBrushInfo::SetEraser,
        &CBrushInfo::SetDot,     &CBrushInfo::SetEdge,      &CBrushInfo::SetEdge2,      &CBrushInfo::SetBlur,
        &CBrushInfo::SetFinger,  &CBrushInfo::SetMix,       &CBrushInfo::SetProgram,    &CBrushInfo::SetBitmap,
        &CBrushInfo::SetBitmapWC, &CBrushInfo::SetScatter,  &CBrushInfo::SetScatterWC,  &CBrushInfo::SetScatterMix,
        &CBrushInfo::SetStamp,   &CBrushInfo::SetPattern,   &CBrushInfo::SetRoller,     &CBrushInfo::SetUnified};
    // A value outside the table leaves the brush as it is.
    const int t = int(type);
    if (t >= 0 && t < int(std::size(kSetters))) (this->*kSetters[t])();
}

// The slot count and the slots come from the same table, so a row added there needs no change
// here.
#define MH_SLOTS(name, type, table)                                                                          \
    void CBrushInfo::name()                                                                                  \
    {                                                                                                        \
        if (Switch(type, int(std::size(table)))) InstallSlots(m_prop, table);                               \
    }
// Switch's result is not needed, as there are no defaults to install.
#define MH_NO_SLOTS(name, type)                                                                              \
    void CBrushInfo::name() { Switch(type, 0); }

MH_NO_SLOTS(SetPen, BrushPen)
MH_NO_SLOTS(SetAir, BrushAir)
MH_SLOTS(SetWC, BrushWC, kWC)
MH_SLOTS(SetEraser, BrushEraser, kEraser)
MH_NO_SLOTS(SetDot, BrushDot)
MH_SLOTS(SetEdge, BrushEdge, kEdge)
MH_SLOTS(SetEdge2, BrushEdge2, kEdge2)
MH_SLOTS(SetBlur, BrushBlur, kBlur)
MH_SLOTS(SetFinger, BrushFinger, kFinger)
MH_NO_SLOTS(SetMix, BrushMix)
MH_NO_SLOTS(SetProgram, BrushProgram)
MH_SLOTS(SetBitmap, BrushBitmap, kBitmap)
MH_NO_SLOTS(SetStamp, BrushStamp)
MH_SLOTS(SetPattern, BrushPattern, kPattern)
MH_SLOTS(SetRoller, BrushRoller, kRoller)
MH_NO_SLOTS(SetUnified, BrushUnified)

#undef MH_SLOTS
#undef MH_NO_SLOTS

// These four draw particles or bitmap dabs whose opacity follows the pressure.
#define MH_SLOTS_PRESSURE(name, type, table)                                                                 \
    void CBrushInfo::name()                                                                                  \
    {                                                                                                        \
        if (!Switch(type, int(std::size(table)))) return;                                                    \
        InstallSlots(m_prop, table);                                                                         \
        SetPressureToOpacity(true);                                                                          \
    }

MH_SLOTS_PRESSURE(SetBitmapWC, BrushBitmapWC, kBitmapWC)
MH_SLOTS_PRESSURE(SetScatter, BrushScatter, kScatter)
MH_SLOTS_PRESSURE(SetScatterWC, BrushScatterWC, kScatterWC)
MH_SLOTS_PRESSURE(SetScatterMix, BrushScatterMix, kScatterMix)

#undef MH_SLOTS_PRESSURE

void CBrushInfo::SetLiquify()
{
    // Liquify keeps its numbers in m_liquify instead of slots, hence the count of 0. They are
    // reset only on a real change of type.
    if (!Switch(BrushLiquify, 0)) return;
    m_prop.m_liquify[0] = 0;
    m_prop.m_liquify[1] = 10;
    m_prop.m_liquify[2] = 100;
    m_prop.m_liquify[3] = 1;
    m_prop.m_liquifyThrough = false;
}

// The caller chooses the slot numbers and must set the slot count itself. With randomOn the random
// rotation starts at 100 as in kScatter, without it at 0 as in kBitmap.
void CBrushInfo::SetDefaultPropRot(int along, int angle, int random, bool randomOn)
{
    InstallSlot(m_prop, along, {kRotAlong, 0, 1, 1});
    InstallSlot(m_prop, angle, {kRotAngle, 0, 100, 50, -50});
    InstallSlot(m_prop, random, {kRotRandom, 0, 100, randomOn ? 100 : 0});
}

// Both slots link to colour - 1, so the foreground colour switch must sit directly before the
// colour slot; the hue slot may be anywhere. With colour at 5 the link is 4, as in kBitmap.
void CBrushInfo::SetDefaultPropJitter(int colour, int hue, bool on)
{
    InstallSlot(m_prop, colour, {kColorJitter, 0, 100, on ? 40 : 0, 0, colour - 1});
    InstallSlot(m_prop, hue, {kHueJitter, 0, 100, 0, 0, colour - 1});
}

// Dense gives strength 80 and size 50, the defaults of kScatterWC and kScatterMix; otherwise 20
// and 30, those of kScatter.
void CBrushInfo::SetDefaultPropParticle(int strength, int size, int random, bool dense)
{
    InstallSlot(m_prop, strength, {kStrength, 1, 100, dense ? 80 : 20});
    InstallSlot(m_prop, size, {kParticleSize, 5, 100, dense ? 50 : 30});
    InstallSlot(m_prop, random, {kParticleRandom, 0, 100, 20});
}

// The same ranges and defaults as kWC, for a type that has these two slots at other positions.
void CBrushInfo::SetDefaultPropWc(int mix, int refill)
{
    InstallSlot(m_prop, mix, {kMix, 0, 100, 70});
    InstallSlot(m_prop, refill, {kRefill, 0, 100, 30});
}

namespace {

// The test is a negated >= because every comparison with NaN is false; written as size < MIN_SIZE
// it would let NaN through, and std::min would hand it back.
double ClampSize(double size)
{
    // NaN from a hostile file becomes the smallest size rather than staying NaN.
    if (!(size >= CBrushInfo::MIN_SIZE)) return CBrushInfo::MIN_SIZE;
    return std::min(size, CBrushInfo::MAX_SIZE);
}

} // namespace

// The saved size takes the clamped value, not the argument.
void CBrushInfo::SetSize(double size, bool alsoSaved)
{
    m_size = ClampSize(size);
    if (alsoSaved) m_savedSize = m_size;
}

// Leaves m_savedSize alone, so the two sizes may differ afterwards.
void CBrushInfo::SetSizeTemp(double size) { m_size = ClampSize(size); }

// A negative ratio or NaN becomes 0, and anything above 1 becomes 1.
void CBrushInfo::SetSizeMin(double ratio) { m_sizeMin = ratio >= 0.0 ? std::min(ratio, 1.0) : 0.0; }

// Stores the size and ratio as given, without the limits that SetSize and SetSizeMin apply.
void CBrushInfo::SetStatus(double size, bool pressureToSize, bool pressureToOpacity, double minRatio)
{
    m_size = size;
    m_savedSize = size;
    SetPressureToSize(pressureToSize);
    SetPressureToOpacity(pressureToOpacity);
    m_sizeMin = minRatio;
}

// Brings both sizes into range whichever way they were set, and maps NaN to the smallest size.
void CBrushInfo::ForceSize()
{
    m_size = ClampSize(m_size);
    m_savedSize = ClampSize(m_savedSize);
}

// Works out once what does not change from dab to dab. Scale and offset are the parts of size =
// scale * f + offset: base 10 with minimum 0.2 gives 8 and 2, so f = 0 yields 2 and f = 1 yields
// 10. The rule keeps a pointer to c, which must outlive it.
CBrushInfo::CSizeRule::CSizeRule(const CBrushInputControl& c, double base, double m, bool realSpeed)
    : m_control(&c), m_base(base), m_min(m), m_rest(1.0 - m), m_scale(base - m * base), m_offset(m * base)
{
    const bool pressure = c.Enabled(CBrushInputControl::SourcePressure);
    const bool speed = c.Enabled(CBrushInputControl::SourceSpeed);
    if (!pressure && !speed) {
        m_kind = KindBase;
        return;
    }
    if (pressure) {
        // Pressure is on but its table is not built: the rule becomes raw and returns before speed
        // is looked at.
        if (!c.TableBuilt(CBrushInputControl::SourcePressure)) {
            m_kind = KindRaw;
            return;
        }
        m_pressure = c.Curve(CBrushInputControl::SourcePressure).IsIdentity() ? CurveIdentity : CurveTable;
    }
    // A speed source without a table is left out of the rule, whereas missing pressure data
    // changes its kind.
    if (speed && c.TableBuilt(CBrushInputControl::SourceSpeed)) {
        const bool identity = c.Curve(CBrushInputControl::SourceSpeed).IsIdentity();
        // Without a measured speed the midpoint 0.5 stands in, so the factor is a constant: 0.5
        // for an identity curve, otherwise the curve's value at 0.5.
        if (!realSpeed) {
            m_speed = SpeedFixed;
            m_speedFactor = identity ? 0.5 : c.Lookup(CBrushInputControl::SourceSpeed, 0.5);
        } else {
            m_speed = identity ? CurveIdentity : CurveTable;
        }
    }
}

double CBrushInfo::Size(double base, double p) const
{
    // realSpeed is false, so an enabled speed source counts with its midpoint factor, and the 0.0
    // is not a measured speed.
    return CSizeRule(Stroke0().m_sizeControl, base, m_sizeMin, false).At(p, 0.0);
}

double CBrushInfo::SizeU(int stroke, double base, double p, double speed) const
{
    return SizeRuleU(stroke, base).At(p, speed);
}

// The size at full pressure and medium speed, for callers without a stroke point. An identity or
// unbuilt pressure curve leaves f at 1.
double CBrushInfo::SizeU(int stroke) const
{
    const CBrushInputControl& c = m_unified.Stroke(stroke).m_sizeControl;
    if (!c.Enabled(CBrushInputControl::SourcePressure) && !c.Enabled(CBrushInputControl::SourceSpeed)) return m_size;
    double f = 1.0;
    if (c.Enabled(CBrushInputControl::SourcePressure) && c.TableBuilt(CBrushInputControl::SourcePressure) &&
        !c.Curve(CBrushInputControl::SourcePressure).IsIdentity())
        f = c.Lookup(CBrushInputControl::SourcePressure, 1.0);
    if (c.Enabled(CBrushInputControl::SourceSpeed) && c.TableBuilt(CBrushInputControl::SourceSpeed))
        f *= c.Curve(CBrushInputControl::SourceSpeed).IsIdentity() ? 0.5 : c.Lookup(CBrushInputControl::SourceSpeed, 0.5);
    const double m = m_sizeMin;
    // With size 20, minimum 0.25 and an identity speed curve, f is 0.5 and the result is (20 - 5)
    // * 0.5 + 5 = 12.5.
    return (m_size - m * m_size) * f + m * m_size;
}

bool CBrushInfo::FirstTipSoftEdge(int stroke) const
{
    const CBrushUnifiedTip* tip = m_unified.Stroke(stroke).Tip(0);
    return tip && tip->m_softEdge;
}

// Tip, texture and bitmap file names run together without a separator, so the result cannot be
// split again. It is empty when none of them is set.
std::wstring CBrushInfo::FileNameString() const
{
    const CBrushUnifiedTip* tip = Stroke0().Tip(0);
    return (tip ? tip->File() : std::wstring()) + Stroke0().m_textureFile + m_prop.m_fileName;
}

int CBrushInfo::Color16(TBpp32 c)
{
    const unsigned y = ARGB2Y2(c);
    // Darker means denser: luma 255 gives 0 and luma 128 gives 127 * 256 = 32512. Black is a case
    // of its own because 255 * 256 is only 65280, short of full density.
    return y == 0 ? 65535 : int(255 - y) * 256;
}

int CBrushInfo::Color8(TBpp32 c) { return int(255 - ARGB2Y2(c)); }

// Luma 127 sets the bit, 128 does not.
bool CBrushInfo::Color1(TBpp32 c) { return ARGB2Y2(c) < 128; }

int CBrushInfo::BlendListCount() { return kBlendListCount; }

// The position in kBlendList, moved up by one when the list starts with the through entry:
// BlendMul is 1 without it and 2 with it. A mode that is not listed gives 0.
int CBrushInfo::Blend2IndexMH(TBlendMode mode, bool withThrough)
{
    if (withThrough && mode == BlendThrough) return 0;
    const int shift = withThrough ? 1 : 0;
    for (int i = 0; i < kBlendListCount; ++i)
        if (kBlendList[i] == mode) return i + shift;
    return 0;
}

// The inverse of Blend2IndexMH for listed modes; withThrough must be the same in both calls, or
// the result is one entry off.
TBlendMode CBrushInfo::Index2BlendMH(int index, bool withThrough)
{
    if (withThrough) {
        if (index == 0) return BlendThrough;
        --index;
    }
    // Tested after the shift, so an index outside the list gives BlendNormal in both forms.
    if (index < 0 || index >= kBlendListCount) return BlendNormal;
    return kBlendList[index];
}

void CBrushInfo::Activate()
{
    // Runs over all unified strokes whatever the type, since plain brushes also use the controls
    // of stroke 0.
    for (CBrushUnifiedStroke& s : m_unified.m_strokes) s.ForEachControl([](CBrushInputControl& c) { c.Activate(); });
    m_active = true;
}

void CBrushInfo::Deactivate()
{
    // Does nothing on a brush that is not active, so a second call is harmless. Activate has no
    // such test and passes every call on to the controls.
    if (!m_active) return;
    for (CBrushUnifiedStroke& s : m_unified.m_strokes) s.ForEachControl([](CBrushInputControl& c) { c.Deactivate(); });
    m_active = false;
}

// The dab spacing factor of a type. A null info is allowed; the types that would read settings
// then use a fixed value.
double CBrushInfo::GetUpdateStep(const CBrushInfo* info, TBrushType type, int stroke)
{
    switch (type) {
    case BrushUnified: {
        if (!info) return 2.0 * CBrushUnifiedStroke::D_INTERVAL_CIRCLE;
        const CBrushUnifiedStroke& s = info->m_unified.Stroke(stroke);
        // Tested first, so a roller ignores both the interval and the scatter setting.
        if (s.DrawRoller()) return 0.1;
        // The interval is clamped to 0.01 .. 10 on every way in, so the step is never 0.
        const double interval = s.m_scatterEnabled ? CBrushUnifiedStroke::MIN_INTERVAL : s.Interval();
        // Scatter takes the smallest interval whatever is set: 2 * 0.01 = 0.02, the same step as
        // BrushScatter.
        return 2.0 * std::clamp(interval, CBrushUnifiedStroke::MIN_INTERVAL, CBrushUnifiedStroke::MAX_INTERVAL);
    }
    case BrushAir:
    case BrushWC:
    case BrushStamp:
    case BrushPattern:
    case BrushRoller: return 0.15;
    // A soft tip takes the wider step of the air brush, a hard one the default step.
    case BrushEraser: return info && info->FirstTipSoftEdge() ? 0.15 : 0.1;
    case BrushBlur: return 0.2;
    case BrushFinger:
    case BrushLiquify: return 0.05;
    case BrushProgram: return 0.01;
    case BrushBitmap:
    case BrushBitmapWC: {
        // Slot 0 comes from the brush file: bounded by its range, so the step never
        // reaches 0 and the dab loop always advances.
        const int v = info ? std::clamp(info->m_prop.m_value[0], 2, 100) : 50;
        // Slot value 25 gives 0.5. A file value of 0 is raised to 2 and gives 0.04.
        return 2.0 * v / 100.0;
    }
    case BrushScatter:
    case BrushScatterWC: return 0.02;
    default: return 0.1;
    }
}

bool CBrushInfo::SoftEdgeEnabled() const
{
    return m_type == BrushWC || m_type == BrushEraser || m_type == BrushMix || m_type == BrushPattern ||
           m_type == BrushUnified;
}

// Lists the exceptions, so a new type dithers unless it is added here.
bool CBrushInfo::DitherEnabled() const
{
    switch (m_type) {
    case BrushBlur:
    case BrushFinger:
    case BrushProgram:
    case BrushBitmap:
    case BrushBitmapWC:
    case BrushScatter:
    case BrushScatterWC:
    case BrushScatterMix:
    case BrushPattern:
    case BrushRoller: return false;
    default: return true;
    }
}

// Some types extend regardless of the tip, others only with a soft first tip. A unified stroke
// also needs soft edge mode 0, a mode the plain types do not look at.
bool CBrushInfo::ExtendType(int stroke) const
{
    switch (m_type) {
    case BrushAir:
    case BrushBlur:
    case BrushFinger:
    case BrushLiquify: return true;
    case BrushWC:
    case BrushEraser:
    case BrushPattern: return FirstTipSoftEdge(stroke);
    case BrushUnified: {
        const CBrushUnifiedTip* tip = m_unified.Stroke(stroke).Tip(0);
        return tip && tip->m_softEdge && tip->m_softEdgeMode == 0;
    }
    default: return false;
    }
}

// The opacity must be exactly 1.0; 0.99 is already refused, as is any link from pressure to
// opacity.
bool CBrushInfo::CanKeepEdge() const { return TypeEdge() && m_opacity == 1.0 && !PressureToOpacity(); }

bool CBrushInfo::UseBitmapFile() const
{
    return TypeBitmap() || TypeScatter() || m_type == BrushPattern || m_type == BrushRoller || m_type == BrushUnified;
}

// Lists the types that qualify, so a new type has no texture until it is added.
bool CBrushInfo::UseTextureFile() const
{
    switch (m_type) {
    case BrushPen:
    case BrushAir:
    case BrushWC:
    case BrushEraser:
    case BrushBitmap:
    case BrushBitmapWC:
    case BrushScatter:
    case BrushScatterWC:
    case BrushUnified: return true;
    default: return false;
    }
}

bool CBrushInfo::UseWC() const
{
    return m_type == BrushWC || m_type == BrushBitmapWC || m_type == BrushScatterWC || m_type == BrushUnified;
}

// For the eraser and the unified brush the answer depends on the first tip, so it can change
// without a change of type.
bool CBrushInfo::Fading() const
{
    if (m_type == BrushAir || m_type == BrushWC) return true;
    return (m_type == BrushEraser || m_type == BrushUnified) && FirstTipSoftEdge();
}

bool CBrushInfo::BlendEnabled() const
{
    return !(m_type == BrushEraser || m_type == BrushBlur || m_type == BrushFinger || m_type == BrushMix ||
             m_type == BrushScatterMix);
}

bool CBrushInfo::ApplyColor() const
{
    // The type must be tested along with the slot, because a number means something else in
    // another table: slot 4 is this switch in kBitmap but the rotation angle in kScatter.
    return (m_type == BrushRoller && m_prop.m_value[0] > 0) || (m_type == BrushScatter && m_prop.m_value[6] > 0) ||
           (m_type == BrushBitmap && m_prop.m_value[4] > 0);
}

bool CBrushInfo::TypeEraseThrough() const
{
    // A unified brush needs both its eraser and its erase-through setting; the flag alone has no
    // effect.
    return (m_type == BrushEraser && m_prop.m_value[0] == 1) ||
           (m_type == BrushUnified && m_unified.Eraser() && m_unified.EraseThrough());
}

// The plain scatter types ignore the stroke number; only a unified brush decides per stroke.
bool CBrushInfo::DrawScatter(int stroke) const
{
    return TypeScatter() || (m_type == BrushUnified && m_unified.Stroke(stroke).DrawNormalScatter());
}

} // namespace zelk
