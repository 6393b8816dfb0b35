/*
 * Keeps the numbered brush parameters consistent and rewrites values stored in older layouts.
 * Clearing and initialising work slot by slot and ignore bad indices, while ForceValue brings all
 * values into range. The converters hand a short recipe to Convert, which changes values only, so
 * ranges must be set and enforced separately.
 */
#include "_vazav/brush/brush_slot.h"

#include <algorithm>
#include <climits>
#include <initializer_list>

namespace zelk {

void CBrushProperty::Clear()
{
    m_count = 0;
    for (int i = 0; i < SLOT_COUNT; ++i) Clear(i);
    m_dotSize = 1;
    m_scriptBase = false;
    m_scriptBaseX = -1.0;
    m_scriptBaseY = -1.0;
    m_scriptCursorX = m_scriptCursorY = -1.0;
    m_dither = false;
}

void CBrushProperty::Clear(int i)
{
    if (!Valid(i)) return;
    m_label[i] = L"name";
    m_tooltip[i].clear();
    Init(i, 0, 100, 50);
}

void CBrushProperty::Init(int i, int min, int max, int def)
{
    if (!Valid(i)) return;
    m_min[i] = min;
    m_max[i] = max;
    m_default[i] = def;
    m_value[i] = def;
    m_offset[i] = 0;
    m_link[i] = -1;
    m_needMaterials[i] = false;
}

void CBrushProperty::ForceValue()
{
    // With min above max the result is min, whereas std::clamp would be undefined for such a
    // range.
    for (int i = 0; i < SLOT_COUNT; ++i)
        m_value[i] = std::max(m_min[i], std::min(m_value[i], m_max[i]));
}

bool CBrushProperty::TypeCheck(int i) const { return Valid(i) && m_min[i] == 0 && m_max[i] == 1; }

bool CBrushProperty::IsChecked(int i) const { return TypeCheck(i) && m_value[i] == 1; }

namespace {

// -1 keeps the slot's value, -2 - k takes old slot k, -100 - k old slot k times 100,
// any other number is the new value.
constexpr int KEEP = -1;
constexpr int Old(int k) { return -2 - k; }
constexpr int Old100(int k) { return -100 - k; }

// Works from a copy because slots shift: an entry may read a slot that an earlier entry has
// already overwritten. Slots past the recipe's end keep their values.
void Convert(CBrushProperty& prop, std::initializer_list<int> recipe)
{
    int old[CBrushProperty::SLOT_COUNT];
    std::copy(prop.m_value, prop.m_value + CBrushProperty::SLOT_COUNT, old);
    int i = 0;
    for (int step : recipe) {
        // Tested first, as these codes are also below -2. Old100(2) is -102 and turns an old value
        // 7 into 700; the product is formed in long long so it cannot overflow before the clamp.
        if (step <= -100)
            prop.m_value[i] = int(std::clamp<long long>(old[-100 - step] * 100LL, INT_MIN, INT_MAX));
        else if (step <= -2)
            prop.m_value[i] = old[-2 - step];
        else if (step != KEEP)
            prop.m_value[i] = step;
        ++i;
    }
}

} // namespace

void ConvertBrushPropBitmap(CBrushProperty& prop)
{
    Convert(prop, {Old(0), Old(1), 50, Old100(2), Old(3), Old(4), Old(5)});
}

void ConvertBrushPropBitmapWc(CBrushProperty& prop)
{
    Convert(prop, {Old(0), Old(1), 50, Old100(2), Old(3), Old(4)});
}

void ConvertBrushPropScatter(CBrushProperty& prop)
{
    Convert(prop, {Old(0), Old(1), Old(2), 0, 50, Old100(3), Old(4), Old(5), Old(6)});
}

void ConvertBrushPropScatterWc(CBrushProperty& prop)
{
    Convert(prop, {Old(0), Old(1), Old(2), 0, 50, Old100(3), Old(4), Old(5)});
}

} // namespace zelk
