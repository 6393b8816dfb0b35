/*
 * Works out how the layers of a stack clip, mask and group, and answers queries from the stored
 * results. Build copies each layer's traits into flags, walks the stack upwards for the bases and
 * downwards for the starts of groups, then finds where groups close and which layers are drafts.
 * The later steps read what the earlier ones wrote, so their order matters. Refresh compares keys
 * and calls Build when one differs. The free functions and the engine's methods build a temporary
 * set of groups for each call, so a loop over many layers should keep one CRasterGroups instead.
 */
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/document/layer_tree.h"

#include <algorithm>
#include <unordered_map>

namespace zelk {

namespace {

// The last index recorded for each parent id while walking the stack.
class CSiblingCursor {
public:
    int Get(int parent) const
    {
        const auto it = m_last.find(parent);
        return it == m_last.end() ? -1 : it->second;
    }
    void Set(int parent, int i) { m_last[parent] = i; }

private:
    std::unordered_map<int, int> m_last;
};

} // namespace

// Each relation is a walk over siblings, so one pass per direction with the last
// sibling of every parent id at hand answers it for the whole stack: O(n) instead of
// a search per layer and band.
CRasterGroups::CRasterGroups(const CVazavEngine& engine, int asBase) { Build(engine, asBase); }

// Whatever Build reads of a layer must be reflected here, or Refresh would keep results that no
// longer hold. The pointer alone would not do, as a layer can change its traits in place. A null
// layer gives the default key, so two null entries compare equal.
CRasterGroups::NKey CRasterGroups::KeyOf(const CVazavLayer* layer)
{
    NKey k;
    if (!layer) return k;
    k.layer = layer;
    k.id = layer->ID();
    k.parent = layer->ParentID();
    k.traits = uint8_t((layer->Clipping() ? 1 : 0) | (layer->Masking() ? 2 : 0) | (layer->Draft() ? 4 : 0) |
                       (layer->IsFolder() ? 8 : 0) | (layer->ModeThrough() ? 16 : 0));
    return k;
}

void CRasterGroups::Refresh(const CVazavEngine& engine, int asBase)
{
    const int n = engine.LayerNum();
    // m_asBase starts at -2, which no caller passes, so the first call builds even for an empty
    // stack.
    bool same = asBase == m_asBase && size_t(std::max(n, 0)) == m_keys.size();
    for (int i = 0; same && i < n; ++i) same = KeyOf(engine.LayerAt(i)) == m_keys[size_t(i)];
    if (!same) Build(engine, asBase);
}

void CRasterGroups::Build(const CVazavEngine& engine, int asBase)
{
    const int n = engine.LayerNum();
    m_asBase = asBase;
    m_keys.resize(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) m_keys[size_t(i)] = KeyOf(engine.LayerAt(i));
    m_flags.assign(size_t(n), 0);
    m_groupBase.assign(size_t(n), -1);
    m_clipBase.assign(size_t(n), -1);
    m_mergeClip.assign(size_t(n), -1);

    std::vector<uint8_t> ownDraft(size_t(n), 0);
    std::vector<uint8_t> through(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        const CVazavLayer* layer = engine.LayerAt(i);
        if (!layer) continue;
        const bool plain = i == asBase;
        uint8_t f = 0;
        if (!plain && layer->Clipping()) f |= CLIPPING;
        if (!plain && layer->Masking()) f |= MASKING;
        if (plain || layer->Base()) f |= BASE;
        m_flags[i] = f;
        ownDraft[i] = !plain && layer->Draft();
        through[i] = layer->IsFolder() && layer->ModeThrough();
    }

    CSiblingCursor lastBase, lastPlain;
    for (int i = 0; i < n; ++i) {
        const CVazavLayer* layer = engine.LayerAt(i);
        if (!layer) continue;
        const int parent = layer->ParentID();
        // Set before the lookup, so that a base is its own group base.
        if (Base(i)) lastBase.Set(parent, i);
        m_groupBase[i] = lastBase.Get(parent);
        // Plain is narrower than base: a through folder that clips is a base, yet has a plain
        // sibling below it as clip base. For siblings plain, clipping, clipping, plain at 0 to 3,
        // m_groupBase becomes 0, 0, 0, 3 and m_clipBase -1, 0, 0, -1.
        if (!Clipping(i) && !Masking(i)) {
            lastPlain.Set(parent, i);
        } else {
            m_clipBase[i] = lastPlain.Get(parent);
            if (m_clipBase[i] < 0) m_flags[i] |= NO_CLIP_BASE;
        }
    }

    CSiblingCursor nextAbove;
    for (int i = n - 1; i >= 0; --i) {
        const CVazavLayer* layer = engine.LayerAt(i);
        if (!layer) continue;
        const int parent = layer->ParentID();
        // Read before i is recorded, so next is the nearest sibling above i, or -1 for the
        // topmost.
        const int next = nextAbove.Get(parent);
        if (!Clipping(i) && !Masking(i) && next >= 0 && !Base(next)) m_flags[i] |= CLIP_START;
        nextAbove.Set(parent, i);
    }

    // A group closes at its last member that is not a through folder; with none
    // such, every member closes it.
    std::vector<int> lastMember(size_t(n), -1);
    // j ascends, so the last write wins. With base 0, a clipping layer 1 and a clipping through
    // folder 2, lastMember[0] is 1, and both 1 and 2 close the group; if 1 were a through folder
    // as well, it would stay -1, which is below every index.
    for (int j = 0; j < n; ++j)
        if (m_clipBase[j] >= 0 && !through[j]) lastMember[m_clipBase[j]] = j;
    for (int i = 0; i < n; ++i) {
        const int a = m_clipBase[i];
        if (a >= 0 && lastMember[a] <= i) m_mergeClip[i] = a;
    }

    const CLayerIDIndex ids(engine.Layers());
    // The mark of asBase was left out of ownDraft, so neither that folder nor its contents count
    // as draft on its account.
    const std::vector<uint8_t> draft = ReachesMarked(ParentIndices(engine.Layers(), ids), ownDraft);
    for (int i = 0; i < n; ++i)
        if (draft[i]) m_flags[i] |= DRAFT;
}

int CRasterGroups::ClipBaseIndex(int i, bool& found) const
{
    // An index outside the stack has no flags, so found is true and the answer -1.
    found = !Has(i, NO_CLIP_BASE);
    return Valid(i) ? m_clipBase[i] : -1;
}

int ClipBaseIndex(const CVazavEngine& engine, int i, bool& found)
{
    return CRasterGroups(engine, -1).ClipBaseIndex(i, found);
}

int MergeClippingIndex(const CVazavEngine& engine, int i)
{
    return CRasterGroups(engine, -1).MergeClippingIndex(i);
}

int CVazavEngine::ClipBaseIndex(int i, bool& found) const { return zelk::ClipBaseIndex(*this, i, found); }

int CVazavEngine::MergeClippingIndex(int i) const { return zelk::MergeClippingIndex(*this, i); }

TBpp32 CVazavEngine::IgnoredColor(TBpp32 c) { return zelk::IgnoredColor(c); }

TBpp64 CVazavEngine::IgnoredColor(TBpp64 c) { return zelk::IgnoredColor(c); }

// The result is opaque whatever the alpha of c. The 64-bit version uses 0x8000, half the 16-bit
// range, as 128 is half the 8-bit one.
TBpp32 IgnoredColor(TBpp32 c) { return MakeBpp32(ARGB2Y(c) < 128 ? 0xFF000000u : 0xFFFFFFFFu); }

TBpp64 IgnoredColor(TBpp64 c)
{
    return MakeBpp64(ARGB2Y(c) < 0x8000 ? 0xFFFF000000000000ull : 0xFFFFFFFFFFFFFFFFull);
}

} // namespace zelk
