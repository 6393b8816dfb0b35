// The vector layer's list operations and its drawing in parallel strips.
#include "_vazav/layer/layer_vector.h"

#include "_vazav/layer/layer_host.h"
#include "zelk/blend/blt_rect.h"

#include <algorithm>

namespace zelk {

// ---------------------------------------------------------------- queries

bool CVazavLayerVector::HasVisibleObject() const
{
    for (int i = 0; i < m_list.count(); ++i)
        if (m_list[i]->Visible()) return true;
    return false;
}

// Hidden text objects count too, since visibility is not asked for here.
bool CVazavLayerVector::HasTextObject() const
{
    for (int i = 0; i < m_list.count(); ++i)
        if (m_list[i]->Prop().m_type == VectorText) return true;
    return false;
}

int CVazavLayerVector::SceneIndex() const
{
    for (int i = 0; i < m_list.count(); ++i)
        if (m_list[i] && m_list[i]->Prop().m_type == Vector3D) return i;
    return -1;
}

int CVazavLayerVector::AddIndex() const
{
    // Taking back() as the topmost object relies on select_list() giving indexes in ascending
    // order: with 2 and 5 selected the new object goes to 6. A single selected object does not
    // count here; the current index decides then.
    const std::vector<int> selected = m_list.select_list();
    if (selected.size() >= 2) return selected.back() + 1;
    return m_list.count() == 0 ? 0 : m_list.current() + 1;
}

// An empty selection counts as uniform and returns true, so a caller that needs a kind must set
// its variable beforehand.
bool CVazavLayerVector::SelectedType(TVectorType* kind) const
{
    bool first = true;
    TVectorType seen = VectorNone;
    for (int i = 0; i < m_list.count(); ++i) {
        if (!m_list.selected(i)) continue;
        const TVectorType t = m_list[i]->Prop().m_type;
        if (first) {
            seen = t;
            // Written before the remaining objects are compared: after a false return kind still
            // holds the first selected object's kind.
            if (kind) *kind = t;
            first = false;
        } else if (t != seen) {
            return false;
        }
    }
    return true;
}

int CVazavLayerVector::Center(double* x, double* y) const
{
    std::vector<int> selected;
    for (int i = 0; i < m_list.count(); ++i)
        if (m_list.selected(i)) selected.push_back(i);
    return Center(selected, x, y);
}

int CVazavLayerVector::Center(const std::vector<int>& indexes, double* x, double* y) const
{
    double sx = 0.0, sy = 0.0;
    int n = 0;
    for (int i : indexes) {
        const CVazavVector* v = m_list[i];
        // Skipped objects enter neither the sums nor the divisor. Centres (10, 20) and (30, 40)
        // plus one non-rotatable object give (20, 30) and a return value of 2.
        if (!v || !v->Prop().Rotable()) continue;
        double cx, cy;
        v->RegionCenter(cx, cy);
        sx += cx;
        sy += cy;
        ++n;
    }
    *x = n > 0 ? sx / n : 0.0;
    *y = n > 0 ? sy / n : 0.0;
    return n;
}

// Compares addresses only and never reads through the pointer, so Delete can ask about an object
// that has already left the list.
int CVazavLayerVector::IndexOf(const CVazavVector* object) const
{
    for (int i = 0; i < m_list.count(); ++i)
        if (m_list[i] == object) return i;
    return -1;
}

// ---------------------------------------------------------------- edits

void CVazavLayerVector::Select(const std::vector<int>& indexes)
{
    for (int i = 0; i < m_list.count(); ++i) m_list.set_selected(i, false);
    for (int i : indexes) {
        if (i < 0 || i >= m_list.count()) continue;
        m_list.set_selected(i, true);
        m_list.select_adjust();
    }
    // Needed after the loop as well: with an empty or wholly out-of-range index list the call
    // inside it never runs, and nothing is selected at this point.
    m_list.select_adjust();
}

void CVazavLayerVector::Delete()
{
    // Pointers are gathered before anything is erased, because erasing shifts the indexes behind
    // it: once object 1 is gone, the old object 3 sits at 2.
    std::vector<CVazavVector*> selected;
    for (int i = 0; i < m_list.count(); ++i)
        if (m_list.selected(i)) selected.push_back(m_list[i]);
    Delete(selected);
}

void CVazavLayerVector::Delete(const std::vector<CVazavVector*>& objects)
{
    for (const CVazavVector* v : objects) {
        // Looked up afresh for each pointer, as earlier erasures move the rest. An object listed
        // twice is no longer found the second time and is skipped.
        const int i = IndexOf(v);
        if (i >= 0) m_list.erase(i);
    }
}

// ---------------------------------------------------------------- drawing

bool CVazavLayerVector::Settings(int i, double sx, double sy, TLayerAA aa, int moveX, int moveY,
                                 CRenderVectorInfo* out) const
{
    // On false, out is left as it was.
    const CVazavVector* v = m_list[i];
    if (!v || !v->Visible()) return false;
    *out = CRenderVectorInfo();
    out->scaleX = sx;
    out->scaleY = sy;
    // The move reaches selected objects only; the others keep the zero-argument defaults of
    // CRenderVectorInfo.
    if (m_list.selected(i)) {
        out->moveX = moveX;
        out->moveY = moveY;
    }
    out->aa = aa;
    if (const CVazavLayerHost* core = v->Core()) {
        out->showFrameMargin = core->ShowFrameMargin();
        out->marginVertex = core->FrameMargin();
    }
    return true;
}

void CVazavLayerVector::RenderObjects(int w, int h, CImageTile<CImage32>* target, TLayerAA aa,
                                      int moveX, int moveY)
{
    // No canvas size means nothing to scale from.
    if (!target || w <= 0 || h <= 0 || target->Width() <= 0 || target->Height() <= 0) return;
    // The scale is separate for each axis: a 2000 x 1000 canvas drawn into a 1000 x 500 target
    // gives 0.5 both ways.
    const double sx = double(target->Width()) / w, sy = double(target->Height()) / h;
    // The outlines are built once, here, and only read by the strips.
    std::vector<CRenderObjectsTread::Entry> entries;
    for (int i = 0; i < m_list.count(); ++i) {
        CRenderObjectsTread::Entry e;
        if (!Settings(i, sx, sy, aa, moveX, moveY, &e.settings)) continue;
        // The cache is built with the same settings that are stored in the entry, so each strip
        // draws the shape with the values it was made for.
        m_list[i]->GetVectorCache(m_list[i]->VectorCache(), &e.settings);
        e.object = m_list[i];
        entries.push_back(e);
    }
    if (entries.empty()) return;
    // Rounded up so that a partial last strip is drawn too: 300 rows give (300 + 127) / 128 = 3
    // strips, with offsets 0, -128 and -256.
    const int strips = (target->Height() + STRIP_ROWS - 1) / STRIP_ROWS;
    std::vector<CRenderObjectsTread::Param> params(static_cast<size_t>(strips));
    for (int k = 0; k < strips; ++k) {
        params[size_t(k)].target = target;
        params[size_t(k)].layer = this;
        params[size_t(k)].offset = -STRIP_ROWS * k;
        params[size_t(k)].entries = &entries;
    }
    // The strips hold the addresses of the local entries and params, so both must outlive the
    // whole run.
    NRun_Once<CRenderObjectsTread>(params, 0);
}

// Draws straight into the target without the shape cache, a scratch image or the final OR.
void CVazavLayerVector::RenderObjectsOld(int w, int h, CImageTile<CImage32>* target, TLayerAA aa,
                                         int moveX, int moveY)
{
    if (!target || w <= 0 || h <= 0) return;
    const double sx = double(target->Width()) / w, sy = double(target->Height()) / h;
    for (int i = 0; i < m_list.count(); ++i) {
        CRenderVectorInfo s;
        if (!Settings(i, sx, sy, aa, moveX, moveY, &s)) continue;
        // Overrides what Settings took from the layer host.
        s.showFrameMargin = false;
        m_list[i]->RenderObject(target, &s, 0);
    }
}

int CVazavLayerVector::ObjectAt(int w, int h, int x, int y)
{
    if (x < 0 || x >= w || y < 0 || y >= h) return -1;
    // One canvas row is enough to see what each object puts at the point.
    CImageTile<CImage32> row;
    if (!row.Resize(w, 1)) return -1;
    // Goes from the top of the drawing order down, so the first hit is the object seen uppermost.
    // The zero move tests selected objects at their unmoved position.
    for (int i = m_list.count() - 1; i >= 0; --i) {
        CRenderVectorInfo s;
        if (!Settings(i, 1.0, 1.0, LayerAAEach, 0, 0, &s)) continue;
        // Without clearing, a pixel left by the object tested before would count as a hit for this
        // one.
        row.Clear();
        m_list[i]->GetVectorCache(m_list[i]->VectorCache(), &s);
        // The offset -y brings canvas row y onto the only row of the image: for y = 300, row 300
        // lands on row 0.
        m_list[i]->RenderObject(&row, &s, m_list[i]->VectorCache(), -y, -1);
        if (row.PixelGetAverage(x, 0, 0).a != 0) return i;
    }
    return -1;
}

// Objects are blended in list order inside the scratch image, and only the finished strip goes to
// the target. Strips cover separate tile rows, so parallel calls do not write the same target
// tile.
void CRenderObjectsTread::Execute(Param* p, int thread)
{
    if (!p || !p->target || !p->entries) return;
    const int rows = CVazavLayerVector::STRIP_ROWS;
    CImageTile<CImage32> scratch;
    if (!scratch.Resize(p->target->Width(), rows)) return;
    for (const Entry& e : *p->entries)
        e.object->RenderObject(&scratch, &e.settings, e.object->VectorCache(), p->offset, thread);
    // A strip nothing was drawn into leaves its target rows alone.
    if (!scratch.IsLineColored(0, 0, scratch.Width())) return;
    CBltInfo<TBpp32> info;
    info.type = TBltType::Or;
    info.opacity = 255;
    info.cacheIndex = thread;
    // Undoes the offset used for drawing: at offset -256, scratch row 0 returns to target row 256.
    // The last strip may reach past the target; of its 128 rows only 44 lie inside a 300-row one.
    BltRect(&info, *p->target, 0, -p->offset, scratch, 0, 0, scratch.Width(), rows);
}

void CRenderObjectsTread::Func(void* param)
{
    int thread, threads, id;
    auto* p = static_cast<Param*>(GetParallelFuncParam(param, thread, threads, id));
    Execute(p, thread);
}

// One call works through a list of strip indexes, where Func draws the single strip it is handed.
void CRenderObjectsTread::FuncOnce(void* param)
{
    int thread, threads, id;
    auto* once = static_cast<ParamOnce*>(GetParallelFuncParam(param, thread, threads, id));
    for (size_t i : once->indexes)
        if (i < once->params->size()) Execute(&(*once->params)[i], thread);
}

} // namespace zelk
