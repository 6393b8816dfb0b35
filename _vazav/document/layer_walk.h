// The one reading of the layer stack that every compositor shares: walked bottom to
// top, a folder's contents come before the folder and draw into the buffer of their
// nearest enclosing folder that is not in through mode; the folder, when reached,
// blends that buffer into its own target. A clipping group forms in its base's clip
// buffer: the base opens it (NormalDA), clipping members blend into it with their
// plain blend type, masking members take alpha away, and the group's last member
// blends the buffer into the group's target with the base's merge type.
//
// CLayerWalk decides, layer by layer, the target, which folder and group buffers open
// and close, the route, the canvas position, the masks and what kind of pixels the
// layer draws; a sink (the document's bands, a view tile, a whole-canvas picture at a
// mip level) owns the buffers of its depth and level and does the drawing. Where the
// renderings differ, that is a parameter of the walk or a hook of the sink.
#pragma once

#include "_vazav/document/engine_raster.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/core/image_tile.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace zelk {

class CVazavEngine;
class CVazavEngineAnimation;
class CVazavLayer;

// Where everything a layer draws goes, with which of its four blit settings.
enum class TLayerRoute : int {
    Target = 0, // its target, merge type
    Clip = 1,   // its group's clip buffer, plain type
    Mask = 2,   // its group's clip buffer, alpha taken away
    Base = 3    // its own clip buffer, opened by it: NormalDA
};
constexpr int LAYER_ROUTES = 4;

// The pixels a layer draws of its own. A 16-bit layer is an 8-bit ink layer of finer
// steps and is drawn alike, in its colour with each value as coverage.
enum class TLayerDraw : int {
    None,  // nothing of its own (a folder, an adjustment layer, a hidden layer)
    Bit1,  // 1-bit image, or an 8-bit one shown through its screen
    Bit8,
    Bit16,
    Bit32, // the 32-bit image, or the effect's result while one is on
    Bit64,
    Vector // vector objects (a picture from the layer's cache draws them as Bit32)
};

// Which through folders' masks act on a layer.
enum class TThroughList : int {
    All,    // every through folder around it, looked up now
    Direct, // only its direct parent, when that is one
    Cached  // the list cached in the layer before a parallel rendering
};

// Which in-progress move the positions carry.
enum class TWalkMoving : int {
    None,
    Linked, // the image when the layer's pixels take part, the mask when its mask does
    All     // image and mask, of every layer kind
};

struct NLayerWalkParams {
    int slot = -1;
    // Seen as neither clipping nor masking nor draft (see CRasterGroups).
    int asBase = -1;
    // The through folder whose visibility and opacity do not act on its contents.
    int throughSkip = -1;
    // The last layer index walked.
    int last = INT_MAX;
    // Only the active layer draws, straight into its target.
    bool solo = false;
    bool selectedOnly = false;
    // The document's animation hides the layers that are not in the frame.
    bool animation = true;
    // Drafts are drawn.
    bool drafts = true;
    // An 8-bit layer with a screen is drawn as 1-bit ink.
    bool screens = true;
    // An effect's result stands in even on a kind with no pixels of its own.
    bool effectOnBare = false;
    bool masks = true;
    bool throughMasks = true;
    TThroughList through = TThroughList::All;
    TWalkMoving moving = TWalkMoving::None;
};

// What the walk decided for one layer.
struct NLayerStep {
    CVazavLayer* layer = nullptr;
    int index = -1;
    // The folder whose buffer the layer draws into; null for the sink's output.
    CVazavLayer* folder = nullptr;
    // The layer that owns the clip buffer the layer draws into; null for none.
    CVazavLayer* groupBase = nullptr;
    bool base = false;
    bool openFolder = false;
    bool clipStart = false;
    // The group's clip buffer was opened in this rendering.
    bool groupOpen = false;
    // The route leads somewhere that holds this rendering's pixels.
    bool routeOpen = false;
    bool visible = false;
    bool layerOp = false, maskOp = false;
    int alpha = 255;
    TLayerRoute route = TLayerRoute::Target;
    TLayerDraw draw = TLayerDraw::None;
    // Canvas position of the layer's pixel (0, 0), text offset and move included.
    int x = 0, y = 0;
    // Canvas position of its mask's pixel (0, 0).
    int maskX = 0, maskY = 0;
    // Its own mask acts on it.
    bool ownMask = false;

    CVazavLayer& L() const { return *layer; }
};

// A folder or clip buffer opened for a rendering: sized like its output, transparent.
template <class Img>
void OpenLike(Img* buffer, const Img& out)
{
    if (!buffer) return;
    buffer->Resize(out.Width(), out.Height());
    buffer->Fill(typename Img::PixelType{});
}

class CLayerWalk;

// What a rendering supplies. Every hook but the drawing ones has the plain answer
// as default; a step's hooks are called in the order they are declared.
class CLayerWalkSink {
public:
    virtual ~CLayerWalkSink() = default;

    // The visibility and opacity the layer starts from, before its folders act.
    virtual void Seed(NLayerStep&) {}
    // The clip buffer of s.groupBase (null: none); false when the layer draws nothing.
    virtual bool Group(const NLayerStep& s) = 0;
    // Whether a layer draws into the folder at index f rather than the output.
    virtual bool IntoFolder(int /*i*/, int /*f*/) const { return true; }
    // The buffer of s.folder (or the output), opened first when s.openFolder; false
    // when there is none.
    virtual bool Target(const NLayerStep& s) = 0;
    // s.layer opens its group: its clip buffer sized like the output and transparent.
    virtual void OpenGroup(const NLayerStep& s) = 0;
    // The visibility after the folders' and the animation's, narrowed by the
    // rendering's scope.
    virtual bool Shown(const NLayerStep&, bool visible) const { return visible; }
    // The layer merges straight into its target whatever its group.
    virtual bool Straight(int /*i*/) const { return false; }
    // Route, position and kind are decided: the blit settings can be made.
    virtual void Prepare(const NLayerStep&) {}
    // Its own mask is left out.
    virtual bool OwnMaskLeftOut(const NLayerStep&) const { return false; }
    // The step draws (the walk's solo and selection filters pass it, its route is open).
    virtual void DrawImage(const NLayerStep& s) = 0; // only for s.draw != None
    virtual void AfterImage(const NLayerStep&) {}
    virtual void DrawMaterial(const NLayerStep& s) = 0; // only when visible and there
    // A folder whose buffer was opened in this rendering.
    virtual void CloseFolder(const NLayerStep& s) = 0;
    // The step is the last member of base's group.
    virtual void CloseGroup(const NLayerStep& s, CVazavLayer& base) = 0;

    // Output position of canvas column x / row y.
    virtual int PlaceX(int x) const = 0;
    virtual int PlaceY(int y) const = 0;
    // The image of a through folder's mask; (qx, qy) its canvas position, which the
    // sink may move.
    virtual const CImageTile<CImage16>* ThroughMask(CVazavLayer& folder, int& qx, int& qy) = 0;
    // The image of the step's own mask.
    virtual const CImageTile<CImage16>* OwnMask(const NLayerStep& s) = 0;

protected:
    // The walk that calls this sink (set while it runs).
    CLayerWalk& Walk() const { return *m_walk; }
    // The step's own mask image over a source whose pixel (0, 0) lies at output (sx, sy).
    void AddOwnMask(CBltRectMask& list, const CImageTile<CImage16>* mask, const NLayerStep& s, int sx,
                    int sy) const
    {
        list.Add(mask, sx - PlaceX(s.maskX), sy - PlaceY(s.maskY));
    }

private:
    friend class CLayerWalk;
    CLayerWalk* m_walk = nullptr;
};

class CLayerWalk {
public:
    CLayerWalk(CVazavEngine& engine, const NLayerWalkParams& params, CLayerWalkSink& sink);
    // With the groups of the stack worked out by the caller for params.asBase (see
    // CRasterGroups::Refresh).
    CLayerWalk(CVazavEngine& engine, const NLayerWalkParams& params, CLayerWalkSink& sink,
               const CRasterGroups& groups);
    CLayerWalk(const CLayerWalk&) = delete;
    CLayerWalk& operator=(const CLayerWalk&) = delete;
    ~CLayerWalk() { m_sink.m_walk = nullptr; }

    // Raises the slot's first-use flags and walks the stack.
    void Run();

    CVazavEngine& Engine() const { return m_e; }
    const NLayerWalkParams& Params() const { return m_p; }
    const CRasterGroups& Groups() const { return m_groups; }
    // The active layer, null in an empty document, and its index (-1).
    const CVazavLayer* Current() const { return m_cur; }
    int CurrentIndex() const { return m_curIndex; }

    // The masks over a source of step s whose pixel (0, 0) lies at output (sx, sy):
    // those of the through folders around it, then, with own, its own when it acts.
    void Masks(const NLayerStep& s, CBltRectMask& list, int sx, int sy, bool own = true);

private:
    void Begin();
    void Layer(int i);
    TLayerDraw Draw(const CVazavLayer& layer) const;
    void Position(NLayerStep& s) const;

    CVazavEngine& m_e;
    const NLayerWalkParams m_p;
    CLayerWalkSink& m_sink;
    // Empty when the caller gives the groups.
    const CRasterGroups m_ownGroups;
    const CRasterGroups& m_groups;
    const CVazavLayer* m_cur = nullptr;
    int m_curIndex = -1;
    CVazavEngineAnimation* m_anim = nullptr;
    std::vector<CVazavLayer*> m_through;
};

// The four blit settings of a layer, one per route. The mask route takes alpha away
// (or, plain, draws NormalDA); gamma, where on, applies to the target and clip routes.
struct NRouteBlit {
    int slot = -1;
    int alpha = 255;
    int maskAlpha = 255;
    bool maskColour = true;
    bool maskPlain = false;
    bool gamma = false;
};

TBltType RouteType(const CVazavLayer& layer, TLayerRoute route, bool maskPlain);

template <class P, class O>
void RouteBlits(CBltInfo<P> (&info)[LAYER_ROUTES], const CVazavLayer& layer, P colour,
                const NRouteBlit& r, O opacity)
{
    for (int k = 0; k < LAYER_ROUTES; ++k) {
        const TLayerRoute route = TLayerRoute(k);
        CBltInfo<P>& b = info[k];
        b = CBltInfo<P>();
        b.cacheIndex = r.slot;
        b.type = RouteType(layer, route, r.maskPlain);
        b.opacity = opacity(route == TLayerRoute::Mask ? r.maskAlpha : r.alpha);
        b.gamma = uint8_t(r.gamma && (route == TLayerRoute::Target || route == TLayerRoute::Clip) ? 1 : 0);
        if (route != TLayerRoute::Mask || r.maskColour) b.color = colour;
    }
}

} // namespace zelk
