// Resetting a document and building it from one or more images.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_overlay.h"
#include "_vazav/document/layer_names.h"
#include "_vazav/document/engine_settings.h"
#include "zelk/blend/blt_rect.h"

namespace zelk {

namespace {

constexpr int EMPTY_DOCUMENT_WIDTH = 320;
constexpr int EMPTY_DOCUMENT_HEIGHT = 240;

// The layer image and kind that hold pixels of the image type T.
CImageTile<CImage64>& ImageOf(CVazavLayer& layer, const CImage64*) { return layer.Img64(); }
CImageTile<CImage32>& ImageOf(CVazavLayer& layer, const CImage32*) { return layer.Img32(); }
CImageTile<CImage8>& ImageOf(CVazavLayer& layer, const CImage8*) { return layer.Img8(); }
CImageTile<CImage1>& ImageOf(CVazavLayer& layer, const CImage1*) { return layer.Img1(); }
constexpr TLayerType KindOf(const CImage64*) { return Layer64Bpp; }
constexpr TLayerType KindOf(const CImage32*) { return Layer32Bpp; }
constexpr TLayerType KindOf(const CImage8*) { return Layer8Bpp; }
constexpr TLayerType KindOf(const CImage1*) { return Layer1Bpp; }

// The layer is sized to the canvas, which is the image's size unless that lay out
// of range; cells beyond the canvas are dropped.
template <class T>
void InitializeTiled(CVazavEngine& e, const CImageTile<T>* image)
{
    if (!image) return;
    const T* tag = nullptr;
    e.Initialize(image->Width(), image->Height(), KindOf(tag));
    CVazavLayer* layer = e.ActiveLayer();
    if (!layer) return;
    CImageTile<T>& dst = ImageOf(*layer, tag);
    for (int row = 0; row < dst.TileRows(); ++row)
        for (int col = 0; col < dst.TileCols(); ++col) dst.CopyTile(col, row, *image);
    e.AfterInitializeFromImage(layer);
}

template <class T>
void InitializePlain(CVazavEngine& e, T* image)
{
    if (!image) return;
    e.Initialize(image->Width(), image->Height(), KindOf(image));
    CVazavLayer* layer = e.ActiveLayer();
    if (!layer) return;
    CBltInfo<typename T::PixelType> info;
    info.type = TBltType::Copy;
    BltRect(&info, ImageOf(*layer, image), 0, 0, *image, 0, 0, image->Width(), image->Height());
    e.AfterInitializeFromImage(layer);
}

} // namespace

void CVazavEngine::Initialize(int w, int h)
{
    OnResize(w, h);
    m_layers.clear();
    ClearSelect();
    m_overlay->ClearOverlay();
    AddSelect(Width(), Height());
    ComicGuide().Init(this);
    ComicGuide().m_visible = false;
}

void CVazavEngine::Initialize(int w, int h, TLayerType kind)
{
    Initialize(w, h);
    CVazavLayer* layer = AppendLayer(nullptr);
    if (!layer) return;
    layer->Initialize(ValidLayerType(kind) ? kind : Layer32Bpp, Width(), Height(), this);
    layer->SetName(NextLayerName(LayerNameText(LayerNameLayer)));
    layer->UpdateHistogram();
    SetActive(ActiveIndex());
}

void CVazavEngine::InitializeARGB(int w, int h)
{
    Initialize(w, h, System() ? System()->LayerARGB() : Layer32Bpp);
}

void CVazavEngine::Initialize(const CImageTile<CImage64>* image) { InitializeTiled(*this, image); }
void CVazavEngine::Initialize(const CImageTile<CImage32>* image) { InitializeTiled(*this, image); }
void CVazavEngine::Initialize(const CImageTile<CImage8>* image) { InitializeTiled(*this, image); }
void CVazavEngine::Initialize(const CImageTile<CImage1>* image) { InitializeTiled(*this, image); }
void CVazavEngine::Initialize(CImage32* image) { InitializePlain(*this, image); }
void CVazavEngine::Initialize(CImage8* image) { InitializePlain(*this, image); }
void CVazavEngine::Initialize(CImage1* image) { InitializePlain(*this, image); }

void CVazavEngine::Initialize(const class_array<CImage32, LAYER_MAX>& images, bool inFolders)
{
    if (images.count() == 0 || !images.item(0)) {
        Initialize(EMPTY_DOCUMENT_WIDTH, EMPTY_DOCUMENT_HEIGHT, Layer32Bpp);
        return;
    }
    for (int i = 0; i < images.count(); ++i) {
        if (i == 0)
            Initialize(images.item(0));
        else
            AddLayerImage(LayerNum(), images.item(i), nullptr, nullptr);
        if (!inFolders) continue;
        CVazavLayer* imageLayer = ActiveLayer();
        int position = 0;
        const CVazavLayer* folder = AddLayerFolder(&position, false);
        if (folder && imageLayer) imageLayer->SetParentID(folder->ID());
    }
}

void CVazavEngine::AfterInitializeFromImage(CVazavLayer* layer)
{
    if (!layer) return;
    layer->OnUpdate(true);
    layer->UpdateHistogram();
    SetActive(ActiveIndex());
}

CVazavSelect* CVazavEngine::AddSelect8(int* index)
{
    CVazavSelect* select = AppendSelect();
    if (select && index) *index = m_selectCurrent;
    return select;
}

} // namespace zelk
