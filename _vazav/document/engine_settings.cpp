/*
 * Moves the engine settings between a QSettings store and CVazavSystem, and answers where a paste
 * should land. Loading runs each value through Read, which tests the key and the kind of its value
 * before a small lambda hands it to a setter, so a bad entry leaves the current value standing.
 * Grid units pass through a pair of code converters on the way in and out. SetProductDefaults
 * writes some of the fields that loading fills, so it has to run before ReadSettings if stored
 * choices are to win.
 */
#include "_vazav/document/engine_settings.h"

#include "_vazav/document/document_core.h"
#include "zelk/core/qt_settings.h"

#include <QSettings>

#include <algorithm>
#include <type_traits>

namespace zelk {

void CVazavSystem::SetCopyPos(int x, int y, const CVazavCore* source)
{
    m_copyX = x;
    m_copyY = y;
    // A null source leaves 0 here, which GetCopyPos takes as no source at all: the position stays
    // stored but is not handed out.
    m_copySource = source ? source->DocumentNumber() : 0;
}

void CVazavSystem::SetCopySource(const CVazavCore* source) { m_copySource = source ? source->DocumentNumber() : 0; }

void CVazavSystem::GetCopyPos(int& x, int& y, const CVazavCore* doc) const
{
    // The test for 0 keeps a document numbered 0 from matching the state before any copy. Both
    // outputs are written either way, so the caller need not preset them.
    const bool same = doc && m_copySource != 0 && doc->DocumentNumber() == m_copySource;
    x = same ? m_copyX : 0;
    y = same ? m_copyY : 0;
}

namespace {

// Calls set only for a present key whose value is a number of the kind T (a bool for
// bool); colours are stored as unsigned 0xAARRGGBB numbers. Anything else is refused.
template <class T, class F>
void Read(const QSettings& s, const char* key, const CVazavSystem::TRefused& refused, F set)
{
    // An absent key is no error: it returns before refused can be called.
    if (!s.contains(key)) return;
    const QVariant v = s.value(key);
    bool ok = false;
    if constexpr (std::is_same_v<T, bool>) {
        bool b = false;
        ok = SettingBool(v, &b);
        if (ok) set(b);
    } else if constexpr (std::is_same_v<T, int>) {
        int n = 0;
        ok = SettingInt(v, &n);
        if (ok) set(n);
    } else if constexpr (std::is_same_v<T, double>) {
        double d = 0;
        ok = SettingDouble(v, &d);
        if (ok) set(d);
    } else {
        uint32_t c = 0;
        ok = SettingUInt32(v, &c);
        if (ok) set(c);
    }
    // The callback may be empty, and calling an empty std::function would throw, hence the second
    // test. A value that set clamps or ignores still counts as taken and is not reported.
    if (!ok && refused) refused(QString::fromLatin1(key), SettingText(v));
}

// Degrees. SetRotateStep stores what it gets, so ReadSettings applies these limits itself: a
// stored 0 becomes 1 and 360 becomes 90.
constexpr int MIN_ROTATE_STEP = 1, MAX_ROTATE_STEP = 90;

} // namespace

void CVazavSystem::SetProductDefaults()
{
    // The display mode and the ruler have no key in ReadSettings, so these two values outlast
    // loading; the other four can be replaced by it.
    m_selectDisplayMode = 3;
    m_ruler = false;
    m_grid.SetEnabled(false);
    m_layerFolderType = 1;
    m_zoomType = 1;
    m_rightSpoit = true;
}

int CVazavSystem::GridUnitToCode(int unit)
{
    // A unit without a code of its own shares 0 with pixels, so it comes back from
    // GridUnitFromCode as UnitPixel_.
    switch (unit) {
    case CVazavGrid::UnitCm_: return 1;
    case CVazavGrid::UnitDiv_: return 2;
    case CVazavGrid::UnitMm_: return 3;
    default: return 0;
    }
}

int CVazavSystem::GridUnitFromCode(int code)
{
    switch (code) {
    case 0: return CVazavGrid::UnitPixel_;
    case 1: return CVazavGrid::UnitCm_;
    case 2: return CVazavGrid::UnitDiv_;
    case 3: return CVazavGrid::UnitMm_;
    default: return -1;
    }
}

void CVazavSystem::ReadSettings(const QSettings& s, const TRefused& r)
{
    Read<bool>(s, "view/guides", r, [&](bool v) { SetShowGuides(v); });
    Read<bool>(s, "view/brushSize", r, [&](bool v) { SetShowBrushSize(v); });
    Read<int>(s, "env/rotate", r,
              [&](int v) { SetRotateStep(std::clamp(v, MIN_ROTATE_STEP, MAX_ROTATE_STEP)); });
    // The choices of the environment dialog's combo boxes.
    Read<int>(s, "env/layerFolderType", r, [&](int v) { SetLayerFolderType(std::clamp(v, 0, 1)); });
    Read<bool>(s, "env/wheel", r, [&](bool v) { SetWheel(v); });
    Read<int>(s, "env/zoomType", r, [&](int v) { SetZoomType(std::clamp(v, 0, 2)); });
    Read<int>(s, "env/zoomDir", r, [&](int v) { SetZoomDir(std::clamp(v, 0, 1)); });
    Read<bool>(s, "env/rightSpoit", r, [&](bool v) { SetRightSpoit(v); });
    Read<bool>(s, "env/undoLayerVisible", r, [&](bool v) { SetUndoLayerVisible(v); });
    Read<bool>(s, "env/rightHanded", r, [&](bool v) { SetRightHanded(v); });
    // The top byte is forced on whatever was stored: 0x0000ff00 loads as 0xff00ff00.
    Read<uint32_t>(s, "anime/onionColorNext", r, [&](uint32_t c) { SetOnionNextColor(c | 0xff000000u); });
    Read<uint32_t>(s, "anime/onionColorPrev", r, [&](uint32_t c) { SetOnionPrevColor(c | 0xff000000u); });

    CVazavGrid& g = m_grid;
    Read<bool>(s, "view/grid", r, [&](bool v) { g.SetEnabled(v); });
    Read<bool>(s, "view/gridPixel", r, [&](bool v) { g.SetPixelGrid(v); });
    // Grid numbers are passed on as read; no limit is applied here.
    Read<int>(s, "view/gridSub", r, [&](int v) { g.SetSubdiv(v); });
    Read<double>(s, "view/gridCmX", r, [&](double v) { g.SetCmX(v); });
    Read<double>(s, "view/gridCmY", r, [&](double v) { g.SetCmY(v); });
    Read<double>(s, "view/gridMmX", r, [&](double v) { g.SetMmX(v); });
    Read<double>(s, "view/gridMmY", r, [&](double v) { g.SetMmY(v); });
    Read<int>(s, "view/gridPixelX", r, [&](int v) { g.SetPixelX(v); });
    Read<int>(s, "view/gridPixelY", r, [&](int v) { g.SetPixelY(v); });
    Read<int>(s, "view/gridDivX", r, [&](int v) { g.SetDivX(v); });
    Read<int>(s, "view/gridDivY", r, [&](int v) { g.SetDivY(v); });
    Read<int>(s, "view/gridUnit", r, [&](int v) {
        // -1 marks an unknown code and is tested before SetUnit, so a stored 7 keeps the unit in
        // force.
        const int unit = GridUnitFromCode(v);
        if (unit >= 0) g.SetUnit(unit);
    });
}

void CVazavSystem::WriteSettings(QSettings& s) const
{
    const CVazavGrid& g = m_grid;
    s.setValue("view/grid", g.Enabled());
    s.setValue("view/gridPixel", g.PixelGrid());
    s.setValue("view/guides", m_showGuides);
    s.setValue("view/gridUnit", GridUnitToCode(g.Unit()));
    s.setValue("view/gridSub", g.Subdiv());
    s.setValue("view/gridCmX", g.CmX());
    s.setValue("view/gridCmY", g.CmY());
    s.setValue("view/gridMmX", g.MmX());
    s.setValue("view/gridMmY", g.MmY());
    s.setValue("view/gridPixelX", g.PixelX());
    s.setValue("view/gridPixelY", g.PixelY());
    s.setValue("view/gridDivX", g.DivX());
    s.setValue("view/gridDivY", g.DivY());
    s.setValue("view/brushSize", m_showBrushSize);
    s.setValue("env/wheel", m_wheel);
    s.setValue("env/rotate", m_rotateStep);
    s.setValue("env/zoomType", m_zoomType);
    s.setValue("env/zoomDir", m_zoomDir);
    s.setValue("env/rightSpoit", m_rightSpoit);
    s.setValue("env/rightHanded", m_rightHanded);
    s.setValue("env/undoLayerVisible", m_undoLayerVisible);
    s.setValue("env/layerFolderType", m_layerFolderType);
    s.setValue("anime/onionColorPrev", uint(m_onionPrev));
    s.setValue("anime/onionColorNext", uint(m_onionNext));
}

void CVazavSystem::SetZoomConstant2()
{
    // Starts again from the built-in list, so a second call does not subdivide steps that are
    // already fine.
    SetZoomConstant();
    if (m_zoomList.size() < 2) {
        m_zoomList = {m_zoomList.back()};
        return;
    }
    std::vector<double> fine;
    fine.reserve(m_zoomList.size() * 3);
    // Each pair adds its lower end and two steps between; the upper end is left to the next pair,
    // or to the push after the loop for the last one. The pair 1 and 1.5 gives 1, 1.1 and 1.25,
    // and 25 built-in steps give 24 * 3 + 1 = 73.
    for (size_t i = 0; i + 1 < m_zoomList.size(); ++i) {
        const double a = m_zoomList[i], b = m_zoomList[i + 1];
        fine.push_back(a);
        fine.push_back(a + (b - a) * 0.2);
        fine.push_back(a + (b - a) * 0.5);
    }
    fine.push_back(m_zoomList.back());
    m_zoomList = std::move(fine);
}

} // namespace zelk
