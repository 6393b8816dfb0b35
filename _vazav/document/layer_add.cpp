// Where a new layer enters the stack and how each kind of layer is set up: the
// placement beside or inside the folders around the current layer, the id, the
// name and the parent, clipping inherited from the neighbours, layer masks and
// vector objects, and the structure queries the placement relies on.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/layer_names.h"
#include "_vazav/document/layer_tree.h"

#include <string>

namespace zelk {

namespace {

// A layer inserted where the placement rule puts it, with the folder that becomes
// its parent (null at the root) and the index it ended at.
struct NPlaced {
    CVazavLayer* layer = nullptr;
    CVazavLayer* parent = nullptr;
    int index = -1;
};

NPlaced Place(CVazavEngine& e, int* position, bool followFolders, bool insertBelow, bool skipEmptyFolder)
{
    bool inFolder = false;
    int pos = 0;
    NPlaced placed;
    placed.parent = e.GetAddLayerPosition(&inFolder, &insertBelow, skipEmptyFolder, followFolders, &pos);
    if (position) *position = pos;
    placed.layer = e.InsertLayer(pos);
    // An insertion past the stack appends: the layer's index is where it landed.
    placed.index = e.ActiveIndex();
    return placed;
}

// The new layer takes its place in the folder, then becomes the current one: the
// hooks that follow the current layer (in an animation the frame shown and its
// onion skin) must see the layer inside its folder, not as a frame of its own.
void Finish(CVazavEngine& e, const NPlaced& placed)
{
    if (placed.parent) {
        placed.layer->SetParentID(placed.parent->ID());
        e.OpenBelongFolder(placed.index);
    }
    e.SetActive(placed.index);
}

// A layer of a kind without pixels of its own depth, sized and numbered.
CVazavLayer* AddNamedKind(CVazavEngine& e, int* position, bool followFolders, TLayerType kind)
{
    NPlaced placed = Place(e, position, followFolders, false, false);
    if (!placed.layer) return nullptr;
    placed.layer->Initialize(kind, e.Width(), e.Height(), &e);
    placed.layer->SetID(e.NextLayerID());
    placed.layer->SetName(e.NextLayerName(LayerNameText(LayerNameLayer)));
    if (kind == LayerPen) placed.layer->UpdateHistogram();
    Finish(e, placed);
    return placed.layer;
}

CVazavLayer* AddRaster(CVazavEngine& e, int* position, bool followFolders, bool insertBelow, int bits,
                       int density)
{
    NPlaced placed = Place(e, position, followFolders, insertBelow, false);
    if (!placed.layer) return nullptr;
    e.AddLayerInit(bits, density, placed.parent, placed.layer, placed.index);
    return placed.layer;
}

bool HoldsLayer(const CVazavEngine& e, const CVazavLayer* layer)
{
    for (int i = 0; i < e.LayerNum(); ++i)
        if (e.LayerAt(i) == layer) return true;
    return false;
}

} // namespace

// ================================================================ placement

CVazavLayer* CVazavEngine::GetAddLayerPosition(bool* inFolder, bool* insertBelow, bool skipEmptyFolder,
                                               bool followFolders, int* position)
{
    const int n = LayerNum();
    const int current = ActiveIndex();
    *position = n > 0 ? current + 1 : 0;
    if (!followFolders) return nullptr;
    CVazavLayer* layer = LayerAt(current);
    if (!layer) {
        *inFolder = true;
        *insertBelow = true;
        *position = n > 0 ? current : -1;
        return nullptr;
    }
    if (layer->IsFolder()) {
        const bool closed = !layer->OpenFolder() || (skipEmptyFolder && BelongLayerIndex(current).empty());
        if (!closed) {
            *inFolder = true;
            *insertBelow = true;
            *position = current;
            return layer;
        }
    }
    if (layer->ParentID() != LAYER_PARENT_NONE) *inFolder = true;
    if (*insertBelow) {
        // Below a closed folder is below its contents too: a sibling between them
        // and the folder would cut the folder's block in two.
        int first = current, last = current;
        if (layer->IsFolder()) FolderRange2(current, &first, &last);
        *position = first;
    }
    return FindLayerByID(layer->ParentID());
}

void CVazavEngine::AddLayerInit(int bits, int density, CVazavLayer* parent, CVazavLayer* layer, int position)
{
    if (!layer) return;
    switch (bits) {
    case 1: layer->Initialize(Layer1Bpp, Width(), Height(), this); break;
    case 8: layer->Initialize(Layer8Bpp, Width(), Height(), this); break;
    case 16: layer->Initialize(Layer16Bpp, Width(), Height(), this); break;
    case 32: layer->Initialize(Layer32Bpp, Width(), Height(), this); break;
    case 64: layer->Initialize(Layer64Bpp, Width(), Height(), this); break;
    default: break;
    }
    layer->SetID(NextLayerID());
    TLayerNameText base = LayerNameLayer;
    if (bits == 8 && (density == 1 || density == 2)) {
        base = density == 1 ? LayerNameMask : LayerNameStencil;
        layer->SetMasking(true);
        layer->SetMaskingType(density == 1 ? 0 : 1);
    }
    layer->SetName(NextLayerName(LayerNameText(base)));
    NPlaced placed;
    placed.layer = layer;
    placed.parent = parent;
    placed.index = position;
    Finish(*this, placed);
}

// ================================================================ the adds

CVazavLayer* CVazavEngine::AddLayer32(int* position, bool followFolders, bool insertBelow)
{
    return AddRaster(*this, position, followFolders, insertBelow, 32, 0);
}

CVazavLayer* CVazavEngine::AddLayer64(int* position, bool followFolders, bool insertBelow)
{
    return AddRaster(*this, position, followFolders, insertBelow, 64, 0);
}

CVazavLayer* CVazavEngine::AddLayerARGB(int* position, bool followFolders, bool insertBelow)
{
    if (LayerDepth8()) return AddLayer32(position, followFolders, insertBelow);
    if (LayerDepth16()) return AddLayer64(position, followFolders, insertBelow);
    return nullptr;
}

CVazavLayer* CVazavEngine::AddLayer8(int* position, bool followFolders, int density)
{
    return AddRaster(*this, position, followFolders, false, 8, density);
}

// A new 16-bit layer starts empty like every other new layer.
CVazavLayer* CVazavEngine::AddLayer16(int* position, bool followFolders, int density)
{
    CVazavLayer* layer = AddRaster(*this, position, followFolders, false, 16, density);
    if (layer) layer->OnUpdate(true);
    return layer;
}

CVazavLayer* CVazavEngine::AddLayerDensity(int* position, bool followFolders, int density)
{
    if (LayerDepth8()) return AddLayer8(position, followFolders, density);
    if (LayerDepth16()) return AddLayer16(position, followFolders, density);
    return nullptr;
}

CVazavLayer* CVazavEngine::AddLayer1(int* position, bool followFolders)
{
    return AddRaster(*this, position, followFolders, false, 1, 0);
}

// An empty vector layer adds nothing to the document preview.
CVazavLayer* CVazavEngine::AddLayerVector(int* position, bool followFolders)
{
    CVazavLayer* layer = AddNamedKind(*this, position, followFolders, LayerVector);
    if (layer) ResizePreview(PreviewImage().Width(), PreviewImage().Height());
    return layer;
}

CVazavLayer* CVazavEngine::AddLayerText(int* position, bool followFolders)
{
    return AddNamedKind(*this, position, followFolders, LayerText);
}

CVazavLayer* CVazavEngine::AddLayerPen(int* position, bool followFolders)
{
    return AddNamedKind(*this, position, followFolders, LayerPen);
}

CVazavLayer* CVazavEngine::AddLayerAdjust(int* position, bool followFolders)
{
    NPlaced placed = Place(*this, position, followFolders, false, false);
    if (!placed.layer) return nullptr;
    placed.layer->SetCore(this);
    placed.layer->SetType(LayerAdjust);
    placed.layer->SetID(NextLayerID());
    Finish(*this, placed);
    return placed.layer;
}

CVazavLayer* CVazavEngine::AddLayerFolder(int* position, bool followFolders)
{
    const CVazavLayer* current = ActiveLayer();
    const bool frame = current && m_animation->Enabled() && current->IsFolder() &&
                       current->ParentID() == LAYER_PARENT_NONE;
    NPlaced placed = Place(*this, position, frame ? false : followFolders, false, true);
    if (!placed.layer) return nullptr;
    CVazavLayer* folder = placed.layer;
    folder->Initialize(LayerFolder, Width(), Height(), this);
    folder->SetID(NextLayerID());
    folder->SetMode(BlendThrough);
    if (frame)
        folder->SetName(LayerNameText(LayerNameFrame) + L" " + std::to_wstring(FrameNum()));
    else
        folder->SetName(NextLayerName(LayerNameText(LayerNameFolder)));
    folder->UpdateHistogram();
    Finish(*this, placed);
    return folder;
}

// ================================================================ prepared content

CVazavLayer* CVazavEngine::AddLayer(int index, const CVazavLayer* source)
{
    if (!source) return nullptr;
    return InsertCopy(index + 1, source);
}

CVazavLayer* CVazavEngine::AddLayerImage(int index, const CImageTile<CImage32>* img32,
                                         const CImageTile<CImage8>* img8, const CImageTile<CImage1>* img1)
{
    CVazavLayer* layer = InsertLayer(index);
    if (!layer) return nullptr;
    layer->SetID(NextLayerID());
    layer->SetName(NextLayerName(LayerNameText(LayerNameLayer)));
    // Each image sizes the whole layer afresh, so the last one given decides.
    bool any = false;
    auto take = [&](auto* image, TLayerType kind, auto& dst) {
        if (!image || image->Width() <= 0 || image->Height() <= 0) return;
        layer->SetType(kind);
        if (!layer->Initialize(image->Width(), image->Height(), this)) return;
        dst.Copy(*image);
        any = true;
    };
    take(img32, Layer32Bpp, layer->Img32());
    take(img8, Layer8Bpp, layer->Img8());
    take(img1, Layer1Bpp, layer->Img1());
    // A layer with no image of its own would have no size: an empty 32-bit one.
    if (!any) layer->Initialize(Layer32Bpp, Width(), Height(), this);
    layer->UpdateHistogram();
    layer->OnUpdate(true);
    return layer;
}

CVazavLayer* CVazavEngine::AddLayerImage(int index, const CImage32* img32, const CImage8* img8,
                                         const CImage1* img1)
{
    CImageTile<CImage32> tiled32;
    CImageTile<CImage8> tiled8;
    CImageTile<CImage1> tiled1;
    const bool has32 = img32 && tiled32.Copy(img32);
    const bool has8 = img8 && tiled8.Copy(img8);
    const bool has1 = img1 && tiled1.Copy(img1);
    return AddLayerImage(index, has32 ? &tiled32 : nullptr, has8 ? &tiled8 : nullptr,
                         has1 ? &tiled1 : nullptr);
}

CVazavLayer* CVazavEngine::AddLayerForPSD(TBpp32 colour)
{
    CVazavLayer* layer = InsertLayer(0);
    if (!layer) return nullptr;
    layer->Initialize(Layer1Bpp, Width(), Height(), this);
    // Every cell flat and set: the whole background without a single tile.
    layer->Img1().Fill(TBpp1{1});
    layer->SetID(NextLayerID());
    layer->SetColor(colour);
    layer->SetName(L"BG");
    return layer;
}

CVazavVector* CVazavEngine::AddVector(CVazavLayer* layer, int index)
{
    if (!layer || !layer->IsVector() || !HoldsLayer(*this, layer)) return nullptr;
    CVazavVector* object = layer->Vector().List().add(index);
    // Copying an object onto itself only binds it to the document.
    if (object) object->Copy(object, this);
    return object;
}

// ================================================================ clipping and masks

void CVazavEngine::GetAddLayerProp(bool* clip) const
{
    *clip = false;
    const CVazavLayer* current = ActiveLayer();
    const CVazavLayer* above = current ? LayerAt(ActiveIndex() + 1) : nullptr;
    if (!above) return;
    *clip = above->Clipping() && !above->IsFolder() && !current->IsFolder();
}

void CVazavEngine::ApplyAddLayerProp(CVazavLayer* layer, bool clip)
{
    if (layer && clip) layer->SetClipping(true);
}

CVazavLayerMask* CVazavEngine::AddLayerLM()
{
    CVazavLayer* layer = ActiveLayer();
    return layer ? layer->CreateMask() : nullptr;
}

bool CVazavEngine::RemoveLayerLM()
{
    CVazavLayer* layer = ActiveLayer();
    if (!layer || !layer->RemoveMask()) return false;
    layer->OnUpdate(true);
    AfterSetActive(ActiveIndex());
    SaveLastSelectedLayerID();
    return true;
}

// ================================================================ structure queries

std::vector<int> CVazavEngine::BelongLayerIndex(int index) const
{
    std::vector<int> list;
    const CVazavLayer* folder = LayerAt(index);
    if (!folder) return list;
    const CLayerIDIndex ids(m_layers);
    const std::vector<int> parents = ParentIndices(m_layers, ids);
    std::vector<uint8_t> marked(parents.size(), 0);
    for (int i = 0; i < LayerNum(); ++i) marked[i] = LayerAt(i)->ParentID() == folder->ID();
    const std::vector<uint8_t> inside = ReachesMarked(parents, marked);
    for (int i = 0; i < LayerNum(); ++i)
        if (i != index && inside[i]) list.push_back(i);
    return list;
}

void CVazavEngine::OpenBelongFolder(int index)
{
    const CVazavLayer* layer = LayerAt(index);
    if (!layer) return;
    int parent = layer->ParentID();
    for (int steps = 0; steps < LayerNum() && parent != LAYER_PARENT_NONE; ++steps) {
        CVazavLayer* folder = FindLayerByID(parent);
        if (!folder) return;
        if (folder->IsFolder()) folder->SetOpenFolder(true);
        parent = folder->ParentID();
    }
}

bool CVazavEngine::IsFrame(int index) const
{
    const CVazavLayer* layer = LayerAt(index);
    return layer && m_animation->Enabled() && layer->IsFolder() && layer->ParentID() == LAYER_PARENT_NONE;
}

int CVazavEngine::FrameNum() const
{
    int n = 0;
    for (int i = 0; i < LayerNum(); ++i)
        if (LayerAt(i)->ParentID() == LAYER_PARENT_NONE) ++n;
    return n;
}

} // namespace zelk
