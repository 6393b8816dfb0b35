// Folders, through folders, clipping groups, the layer panel's rows and the
// soundness of the parent-id tree.
//
// Single-layer queries walk the parent chain with a linear id lookup per step:
// chains are short and the compositor asks per layer. Whole-stack queries build
// the parent links once (layer_tree.h) so that a crafted document of deep or
// cyclic chains stays O(n log n) per pass.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/layer_tree.h"

#include <algorithm>

namespace zelk {

namespace {

// For every layer, whether it lies inside the folder with id folderID: some layer
// of its chain, itself included, has that parent id.
template <int N>
std::vector<uint8_t> InsideFolder(const class_array_sel<CVazavLayer, N>& layers, int folderID)
{
    // Membership is matched by parent id and carried up the chain by index. If a layer has parent
    // id 5 and that folder has parent id 9, then for folderID 9 the folder is marked directly and
    // the layer is found because its chain reaches the folder. A null entry is not marked itself.
    const CLayerIDIndex ids(layers);
    const std::vector<int> parents = ParentIndices(layers, ids);
    std::vector<uint8_t> marked(parents.size(), 0);
    for (int i = 0; i < layers.count(); ++i)
        if (const CVazavLayer* layer = layers.item(i)) marked[i] = layer->ParentID() == folderID;
    return ReachesMarked(parents, marked);
}

} // namespace

// ================================================================ tree queries

int CVazavEngine::FolderIndex(int i) const
{
    const CVazavLayer* layer = LayerAt(i);
    // Answers with the direct parent only, whatever its type; a missing layer gives -1, as does a
    // parent id the lookup cannot find.
    return layer ? FindLayerIndexByID(layer->ParentID()) : -1;
}

bool CVazavEngine::BelongFolder(int i, int folderID) const
{
    const CVazavLayer* layer = LayerAt(i);
    if (!layer) return false;
    if (layer->ParentID() == folderID) return true;
    // The direct parent was compared above, so each step compares the parent id of the folder just
    // reached, one level further out. Returning false from the callback ends the walk at the first
    // match.
    bool found = false;
    WalkFolders(*this, i, [&](int p) {
        found = LayerAt(p)->ParentID() == folderID;
        return !found;
    });
    return found;
}

CVazavLayer* CVazavEngine::FindRootFolderByID(int id)
{
    const int k = FindLayerIndexByID(id);
    if (k < 0) return nullptr;
    // Starting at the layer itself lets a root folder answer with itself, since its walk visits
    // nothing. A chain that ends in any way other than at the root has no root folder and gives
    // null.
    int top = k;
    if (WalkFolders(*this, k, [&](int p) {
            top = p;
            return true;
        }) != TChainEnd::Root)
        return nullptr;
    CVazavLayer* root = LayerAt(top);
    return root->IsFolder() ? root : nullptr;
}

// Spans from the lowest layer inside the folder up to the folder, even if unrelated layers lie
// between. With the folder at 5, its contents at 2 and 4 and a stranger at 3, the range is 2 to 5.
// An empty folder returns false with *first at -1 and *last untouched; an index that is no folder
// writes neither.
bool CVazavEngine::FolderRange(int f, int* first, int* last) const
{
    const CVazavLayer* folder = LayerAt(f);
    if (!folder || !folder->IsFolder()) return false;
    const std::vector<uint8_t> inside = InsideFolder(m_layers, folder->ID());
    for (int j = 0; j < LayerNum(); ++j)
        if (j != f && inside[j]) {
            *first = j;
            *last = f;
            return true;
        }
    *first = -1;
    return false;
}

// Measures only the unbroken run directly below the folder: with the folder at 5, contents at 2
// and 4 and a stranger at 3, the range is 4 to 5. An empty folder succeeds with first and last
// both equal to f, where FolderRange returns false.
bool CVazavEngine::FolderRange2(int f, int* first, int* last) const
{
    const CVazavLayer* folder = LayerAt(f);
    if (!folder || !folder->IsFolder()) return false;
    const std::vector<uint8_t> inside = InsideFolder(m_layers, folder->ID());
    int j = f;
    while (j > 0 && inside[j - 1]) --j;
    *first = j;
    *last = f;
    return true;
}

bool CVazavEngine::LayerDraft(int i) const
{
    const CVazavLayer* layer = LayerAt(i);
    if (!layer) return false;
    if (layer->Draft()) return true;
    // Draft is inherited: the first draft folder on the way out settles the answer. How the chain
    // ends does not matter here, unlike in LayerVisible.
    bool draft = false;
    WalkFolders(*this, i, [&](int p) {
        draft = LayerAt(p)->Draft();
        return !draft;
    });
    return draft;
}

NRECT CVazavEngine::FolderRect(int f, bool detail)
{
    NRECT rect;
    int first = 0;
    int last = 0;
    // A folder without contents gives the rectangle as constructed, as does an index that is no
    // folder.
    if (!FolderRange(f, &first, &last)) return rect;
    for (int k = first; k <= last; ++k) {
        CVazavLayer* layer = LayerAt(k);
        if (!layer || !layer->TypeBitmap()) continue;
        NRECT r = detail ? layer->ColoredRectDetail() : layer->ColoredRectLayer();
        if (r.IsNull()) continue;
        // The rectangle is shifted by its own layer's offset before the union, because layers with
        // different offsets can only be joined in shared coordinates.
        r.Move(layer->OfsX(), layer->OfsY());
        rect.Add(&r);
    }
    return rect;
}

bool CVazavEngine::LayerVisible(int i) const
{
    const CVazavLayer* layer = LayerAt(i);
    if (!layer || !layer->Visible()) return false;
    // The callback stops at the first hidden folder, so reaching the root means every folder
    // passed was visible. A chain that does not end at the root also counts as hidden.
    return WalkFolders(*this, i, [&](int p) { return LayerAt(p)->Visible(); }) == TChainEnd::Root;
}

bool CVazavEngine::LayerLocked(int i) const
{
    const CVazavLayer* layer = LayerAt(i);
    if (!layer) return false;
    if (layer->Locked()) return true;
    bool locked = false;
    WalkFolders(*this, i, [&](int p) {
        locked = LayerAt(p)->Locked();
        return !locked;
    });
    return locked;
}

// ============================================================= through folders

int CVazavEngine::FolderIndexThrough(int i, bool* visible, int* alpha, int skip) const
{
    // Stays -1 when the walk meets no folder outside through mode; the visibility and alpha
    // gathered on the way are still handed back.
    int result = -1;
    WalkFolders(*this, i, [&](int p) {
        const CVazavLayer* folder = LayerAt(p);
        if (!folder->ModeThrough()) {
            result = p;
            return false;
        }
        // The caller must initialise both outputs: visible is only ever cleared, and alpha is
        // multiplied in place. An alpha of 200 under two through folders of alpha 128 becomes 100,
        // then 50, rounding down at each step. The skip folder adds nothing, but the walk goes on
        // through it.
        if (p != skip) {
            if (!folder->Visible() && visible) *visible = false;
            if (alpha) *alpha = *alpha * folder->Alpha() / 255;
        }
        return true;
    });
    return result;
}

std::vector<CVazavLayer*> CVazavEngine::GetThroughFolder(int i, bool directOnly)
{
    std::vector<CVazavLayer*> list;
    const CVazavLayer* layer = LayerAt(i);
    if (!layer || layer->IsFolder()) return list;
    WalkFolders(*this, i, [&](int p) {
        CVazavLayer* folder = LayerAt(p);
        // Collected from the innermost folder outward. Without directOnly the walk continues past
        // folders that are not in through mode, where FolderIndexThrough would stop. With
        // directOnly only the immediate parent is looked at, so the list holds at most one folder.
        if (folder->IsFolder() && folder->ModeThrough()) list.push_back(folder);
        return !directOnly;
    });
    return list;
}

void CVazavEngine::CacheThroughFolder(bool directOnly)
{
    // The stored lists are snapshots of layer pointers, so they need rebuilding after layers,
    // nesting or through modes change.
    for (int i = 0; i < LayerNum(); ++i)
        if (CVazavLayer* layer = LayerAt(i)) layer->ThroughFolders() = GetThroughFolder(i, directOnly);
}

// ============================================================ clipping groups

bool CVazavEngine::ClipBase(int i) const
{
    const CVazavLayer* layer = LayerAt(i);
    if (!layer || layer->ClippingOrMasking()) return false;
    for (int j = i + 1; j < LayerNum(); ++j) {
        const CVazavLayer* above = LayerAt(j);
        // The nearest sibling above decides alone; layers with another parent id in between are
        // passed over. The layer is a clip base exactly when that sibling is not a base itself.
        if (above && above->ParentID() == layer->ParentID()) return !above->Base();
    }
    return false;
}

namespace {

// The lowest-index-first search down from i for the base of i's group among its
// siblings; -1 without one.
int GroupBase(const CVazavEngine& engine, int i)
{
    const CVazavLayer* layer = engine.LayerAt(i);
    if (!layer) return -1;
    // The search begins at i, so a layer that is a base finds itself.
    for (int j = i; j >= 0; --j) {
        const CVazavLayer* below = engine.LayerAt(j);
        if (below && below->ParentID() == layer->ParentID() && below->Base()) return j;
    }
    return -1;
}

} // namespace

CImage32* CVazavEngine::ClipBuffer32(int i, NRECT** rect, int* base, int slot)
{
    *base = GroupBase(*this, i);
    // On failure *base is -1 and *rect keeps its old value, so the caller must test the result
    // before using the rectangle.
    if (*base < 0) return nullptr;
    // Buffer and dirty rectangle come from the base layer, so all members of a group share one
    // pair per slot.
    CVazavLayer* layer = LayerAt(*base);
    *rect = layer->DirtyRect(slot);
    return layer->ClipBuffer32(slot);
}

CImage64* CVazavEngine::ClipBuffer64(int i, NRECT** rect, int* base, int slot)
{
    *base = GroupBase(*this, i);
    if (*base < 0) return nullptr;
    CVazavLayer* layer = LayerAt(*base);
    *rect = layer->DirtyRect(slot);
    return layer->ClipBuffer64(slot);
}

void CVazavEngine::InitFirstFolder(int slot)
{
    for (int i = 0; i < LayerNum(); ++i)
        if (CVazavLayer* layer = LayerAt(i)) {
            layer->SetFirstFolder(true, slot);
            layer->SetFirstClip(true, slot);
        }
}

// ============================================================= the layer panel

int CVazavEngine::LayerIndent(int i, bool* clipOrMask) const
{
    const CVazavLayer* layer = LayerAt(i);
    if (!layer) return 0;
    if (clipOrMask) *clipOrMask = layer->ClippingOrMasking();
    int depth = 0;
    WalkFolders(*this, i, [&](int) {
        ++depth;
        return true;
    });
    return depth;
}

// Appends to both lists without clearing them; entry k of one belongs to entry k of the other,
// from the bottom of the stack up.
void CVazavEngine::UILayerList(std::vector<CVazavLayer*>& layers, std::vector<int>& indices)
{
    const int n = LayerNum();
    const CLayerIDIndex ids(m_layers);
    const std::vector<int> parents = ParentIndices(m_layers, ids);
    // A layer is hidden from the panel when some folder of its chain is closed.
    std::vector<uint8_t> closed(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        if (const CVazavLayer* layer = LayerAt(i)) closed[i] = !layer->OpenFolder();
    const std::vector<uint8_t> underClosed = ReachesMarked(parents, closed);
    for (int i = 0; i < n; ++i) {
        CVazavLayer* layer = LayerAt(i);
        if (!layer) continue;
        const int p = parents[i];
        // The parent's mark is tested, not the layer's own, so a closed folder keeps its row while
        // everything inside it is left out.
        if (p >= 0 && underClosed[p]) continue;
        layers.push_back(layer);
        indices.push_back(i);
    }
}

bool CVazavEngine::LayerVisibleUI(int i) const
{
    if (!LayerAt(i)) return false;
    bool open = true;
    WalkFolders(*this, i, [&](int p) {
        open = LayerAt(p)->OpenFolder();
        return open;
    });
    return open;
}

// Turns a stack index into a row, with rows being the index list UILayerList fills; a layer
// without a row gives -1.
int CVazavEngine::LayerIndexUI(const std::vector<int>& rows, int i) const
{
    if (i < 0) return -1;
    const auto it = std::find(rows.begin(), rows.end(), i);
    return it == rows.end() ? -1 : int(it - rows.begin());
}

int CVazavEngine::LayerIndexAbs(const std::vector<int>& rows, int pos) const
{
    // Out-of-range rows are mapped to the ends. With rows 0, 3, 4 in a stack of five, row 1 gives
    // 3, row -1 gives 0 and row 3 gives 5, one past the top layer, so the result is not
    // necessarily a valid layer index.
    if (pos < 0) return 0;
    if (size_t(pos) < rows.size()) return rows[size_t(pos)];
    return LayerNum();
}

// =================================================================== relations

bool CVazavEngine::CheckLayerRelation(int i) const
{
    const CVazavLayer* layer = LayerAt(i);
    if (!layer) return false;
    if (layer->NoParent()) return true;
    const int p = FindLayerIndexByID(layer->ParentID());
    if (p < 0 || !LayerAt(p)->IsFolder()) return false;
    int first = 0;
    int last = 0;
    // The result can be ignored because p is known to be a folder. The layer must lie in the
    // unbroken block below its folder, so one above the folder or cut off by a stranger is
    // unsound.
    FolderRange2(p, &first, &last);
    return first <= i && i <= last;
}

namespace {

// Every layer's soundness at once: each parent folder's block is measured once.
template <int N>
std::vector<uint8_t> RelationsSound(const class_array_sel<CVazavLayer, N>& layers)
{
    const int n = layers.count();
    const CLayerIDIndex ids(layers);
    const std::vector<int> parents = ParentIndices(layers, ids);
    // -2 marks a block not measured yet; measured values are 0 or more.
    std::vector<int> blockFirst(size_t(n), -2);
    std::vector<uint8_t> sound(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        const CVazavLayer* layer = layers.item(i);
        if (!layer) continue;
        if (layer->NoParent()) {
            sound[i] = 1;
            continue;
        }
        const int p = parents[i];
        if (p < 0 || !layers.item(p)->IsFolder()) continue;
        if (blockFirst[p] == -2) {
            const std::vector<uint8_t> inside = InsideFolder(layers, layers.item(p)->ID());
            int j = p;
            while (j > 0 && inside[j - 1]) --j;
            blockFirst[p] = j;
        }
        sound[i] = blockFirst[p] <= i && i <= p;
    }
    return sound;
}

} // namespace

bool CVazavEngine::CheckLayerRelation() const
{
    const std::vector<uint8_t> sound = RelationsSound(m_layers);
    // An empty stack passes, while a null entry fails because its flag stays 0.
    return std::all_of(sound.begin(), sound.end(), [](uint8_t s) { return s != 0; });
}

void CVazavEngine::RepairLayerRelation()
{
    // Moving one broken layer to the top can cut another folder's block (its
    // contents below stay, the moved layer no longer sits between them, or a
    // folder that moved leaves its children behind), so repeat until the whole
    // stack is sound. Every pass turns at least one layer into a root layer, and
    // root layers are always sound, so this ends after at most n passes.
    for (int pass = 0; pass <= LayerNum(); ++pass) {
        for (int i = 0; i < LayerNum(); ++i) {
            CVazavLayer* layer = LayerAt(i);
            // A folder whose parent is gone becomes a root where it stands, before soundness is
            // measured, so it is not moved away from its contents.
            if (layer && layer->IsFolder() && !layer->NoParent() && FindLayerIndexByID(layer->ParentID()) < 0)
                layer->SetParentID(LAYER_PARENT_NONE);
        }
        const std::vector<uint8_t> sound = RelationsSound(m_layers);
        // Pointers are kept instead of indices, because each move below shifts the positions of
        // other layers.
        std::vector<CVazavLayer*> broken;
        for (int i = 0; i < LayerNum(); ++i)
            if (!sound[i] && LayerAt(i)) broken.push_back(LayerAt(i));
        // Root layers are sound, so each layer collected here still had a parent. The one extra
        // pass the loop allows lets the last repair be confirmed.
        if (broken.empty()) return;
        for (CVazavLayer* layer : broken) {
            layer->SetParentID(LAYER_PARENT_NONE);
            int at = -1;
            for (int k = 0; k < LayerNum() && at < 0; ++k)
                if (LayerAt(k) == layer) at = k;
            // Broken layers go to the top in ascending order, which keeps their order among
            // themselves: with a, b, c, d and a and c broken, the stack becomes b, c, d, a and
            // then b, d, a, c.
            if (at >= 0 && at != LayerNum() - 1) m_layers.insert(LayerNum() - 1, at);
        }
    }
}

} // namespace zelk
