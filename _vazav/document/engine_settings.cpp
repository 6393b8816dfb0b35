#include "_vazav/document/engine_settings.h"

#include "_vazav/document/document_core.h"

#include <QSettings>

#include <type_traits>

namespace zelk {

void CVazavSystem::SetCopyPos(int x, int y, const CVazavCore* source)
{
    m_copyX = x;
    m_copyY = y;
    m_copySource = source ? source->DocumentNumber() : 0;
}

void CVazavSystem::SetCopySource(const CVazavCore* source) { m_copySource = source ? source->DocumentNumber() : 0; }

void CVazavSystem::GetCopyPos(int& x, int& y, const CVazavCore* doc) const
{
    const bool same = doc && m_copySource != 0 && doc->DocumentNumber() == m_copySource;
    x = same ? m_copyX : 0;
    y = same ? m_copyY : 0;
}

namespace {

// Calls set only for a present key whose text is a number of the kind T; colours
// are stored as unsigned 0xAARRGGBB numbers.
template <class T, class F>
void Read(const QSettings& s, const char* key, F set)
{
    if (!s.contains(key)) return;
    const QVariant v = s.value(key);
    bool ok = true;
    if constexpr (std::is_same_v<T, bool>) set(v.toBool());
    else if constexpr (std::is_same_v<T, int>) {
        const int n = v.toInt(&ok);
        if (ok) set(n);
    } else if constexpr (std::is_same_v<T, double>) {
        const double d = v.toDouble(&ok);
        if (ok) set(d);
    } else {
        const qulonglong c = v.toULongLong(&ok);
        if (ok && c <= 0xffffffffull) set(uint32_t(c));
    }
}

} // namespace

void CVazavSystem::SetProductDefaults()
{
    m_selectDisplayMode = 3;
    m_ruler = false;
    m_grid.SetEnabled(false);
    m_layerFolderType = 1;
    m_zoomType = 1;
    m_rightSpoit = true;
}

void CVazavSystem::ReadSettings(const QSettings& s)
{
    Read<bool>(s, "view/guides", [&](bool v) { SetShowGuides(v); });
    Read<bool>(s, "view/brushSize", [&](bool v) { SetShowBrushSize(v); });
    Read<int>(s, "env/rotate", [&](int v) { SetRotateStep(v); });
    Read<int>(s, "env/layerFolderType", [&](int v) { SetLayerFolderType(v); });
    Read<bool>(s, "env/wheel", [&](bool v) { SetWheel(v); });
    Read<int>(s, "env/zoomType", [&](int v) { SetZoomType(v); });
    Read<int>(s, "env/zoomDir", [&](int v) { SetZoomDir(v); });
    Read<bool>(s, "env/rightSpoit", [&](bool v) { SetRightSpoit(v); });
    Read<bool>(s, "env/undoLayerVisible", [&](bool v) { SetUndoLayerVisible(v); });
    Read<bool>(s, "env/rightHanded", [&](bool v) { SetRightHanded(v); });
    Read<int>(s, "env/tabletAPI", [&](int v) { SetTabletAPI(v); });
    Read<int>(s, "env/copyDpi", [&](int v) { SetCopyDpi(v); });
    Read<uint32_t>(s, "anime/onionColorNext", [&](uint32_t c) { SetOnionNextColor(c); });
    Read<uint32_t>(s, "anime/onionColorPrev", [&](uint32_t c) { SetOnionPrevColor(c); });

    CVazavGrid& g = m_grid;
    Read<bool>(s, "view/grid", [&](bool v) { g.SetEnabled(v); });
    Read<bool>(s, "view/gridPixel", [&](bool v) { g.SetPixelGrid(v); });
    Read<int>(s, "view/gridSub", [&](int v) { g.SetSubdiv(v); });
    Read<double>(s, "view/gridCmX", [&](double v) { g.SetCmX(v); });
    Read<double>(s, "view/gridCmY", [&](double v) { g.SetCmY(v); });
    Read<double>(s, "view/gridMmX", [&](double v) { g.SetMmX(v); });
    Read<double>(s, "view/gridMmY", [&](double v) { g.SetMmY(v); });
    Read<int>(s, "view/gridPixelX", [&](int v) { g.SetPixelX(v); });
    Read<int>(s, "view/gridPixelY", [&](int v) { g.SetPixelY(v); });
    Read<int>(s, "view/gridDivX", [&](int v) { g.SetDivX(v); });
    Read<int>(s, "view/gridDivY", [&](int v) { g.SetDivY(v); });
    Read<int>(s, "view/gridUnit", [&](int v) { g.SetUnit(v); });
}

void CVazavSystem::SetZoomConstant2()
{
    SetZoomConstant();
    if (m_zoomList.size() < 2) {
        m_zoomList = {m_zoomList.back()};
        return;
    }
    std::vector<double> fine;
    fine.reserve(m_zoomList.size() * 3);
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
