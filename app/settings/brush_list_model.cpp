/*
 * Fills the default eraser list and points the stroke control at the active entry of the shown
 * list. The control gets the address of a record inside the list's vector, not a copy, so the
 * vector must neither move nor drop that record while it is current. SetBrush and SetCurrentBrush
 * both go through MakeListBrushCurrent, then tell the m_shown callback.
 */
#include "app/settings/brush_list_model.h"

#include "_vazav/brush/brush_preset.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/i18n/trans_brush_list.h"

#include <algorithm>

namespace {

std::wstring Name(int kind, int qualifier = -1)
{
    QString text = Trans_StrBrushList(kind);
    if (qualifier >= 0) text += Trans_StrBrushList(qualifier);
    return text.toStdWString();
}

// A plain eraser of the given size; the soft ones also thin with pressure and
// soften their tip's edge.
void PlainEraser(zelk::CBrushInfo& e, double size, bool soft)
{
    e.SetEraser();
    e.SetStatus(size, true, soft, soft ? 0.6 : 0.0);
    if (soft)
        if (zelk::CBrushUnifiedTip* tip = e.Stroke0().Tip(0)) tip->m_softEdge = true;
    e.m_name = soft ? Name(3, 41) : Name(3);
}

// Whether p is the address of one of list's records; the end pointer does not count.
bool Points(const zelk::CBrushInfo* p, const NBrushList& list)
{
    return !list.brushes.empty() && p >= list.brushes.data() && p < list.brushes.data() + list.brushes.size();
}

} // namespace

void AppendDefaultErasers(std::vector<zelk::CBrushInfo>& brushes)
{
    const struct {
        double size;
        bool soft;
    } plain[] = {{8.5, false}, {30, false}, {15, true}, {50, true}, {150, true}};
    for (const auto& p : plain) {
        // Filled through back() before the next emplace_back, which may move the records.
        brushes.emplace_back();
        PlainEraser(brushes.back(), p.size, p.soft);
    }
    brushes.emplace_back();
    zelk::CVazavBrushPreset::SetEraserCanvas(&brushes.back(), Name(3, 42));
    brushes.emplace_back();
    zelk::CVazavBrushPreset::SetEraserSketch(&brushes.back(), Name(3, 43));
}

zelk::CBrushInfo* MakeListBrushCurrent(NBrushList& list)
{
    zelk::HeronManager* hm = zelk::HM();
    // The negative test comes first, so the cast to size_t never turns -1 into a huge index.
    if (list.active < 0 || size_t(list.active) >= list.brushes.size()) {
        hm->Control()->SetBrushInfo(&hm->Control()->PenInfo());
        return nullptr;
    }
    zelk::CBrushInfo& e = list.brushes[size_t(list.active)];
    // The input-curve tables are rebuilt for the brush as it is now.
    e.Deactivate();
    hm->SetBrushInfo(&e);
    e.Activate();
    return &e;
}

CBrushListModel::CBrushListModel(NBrushList& brushes, NBrushList& erasers, TShown shown)
    : m_brushes(brushes), m_erasers(erasers), m_shown(std::move(shown))
{
}

// Compares by address, so a current brush from elsewhere is left in place.
CBrushListModel::~CBrushListModel()
{
    zelk::CVazavControl* control = zelk::HM()->Control();
    const zelk::CBrushInfo* current = control->Brush().Info();
    if (Points(current, m_brushes) || Points(current, m_erasers)) control->SetBrushInfo(&control->PenInfo());
}

void CBrushListModel::SetBrush(int index)
{
    NBrushList& list = Shown();
    const int last = int(list.brushes.size()) - 1;
    // With 7 brushes, index 9 becomes 6 and -3 becomes 0; an empty list gets -1.
    list.active = last < 0 ? -1 : std::clamp(index, 0, last);
    SetCurrentBrush();
}

// Only switches what Shown answers: the current brush stays until SetBrush or SetCurrentBrush
// runs.
void CBrushListModel::SetViewType(int type)
{
    if (type == 0 || type == 1) m_viewType = type;
}

void CBrushListModel::SetCurrentBrush()
{
    NBrushList& list = Shown();
    // Only a brush made current, or none chosen (-1), is shown; an empty list or a
    // stray index leaves the canvas as it is.
    const bool show = !list.brushes.empty() &&
                      (list.active == -1 || (list.active >= 0 && size_t(list.active) < list.brushes.size()));
    // Runs even when show is false: a stray index still gives the control its pen record, only the
    // callback is skipped.
    const zelk::CBrushInfo* current = MakeListBrushCurrent(list);
    if (m_shown && show) m_shown(current);
}
