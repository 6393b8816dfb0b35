// The ten layer kinds and the predicates that decide which buffers and operations
// apply to a layer. Kinds are stored in documents and undo records as plain ints, so
// a value read from outside goes through ValidLayerType before it is used.
#pragma once

namespace zelk {

enum TLayerType : int {
    Layer1Bpp = 1,   // 1-bit image, drawn in the layer colour
    Layer8Bpp = 2,   // 8-bit density, drawn in the layer colour; may carry a screen
    Layer16Bpp = 3,  // 16-bit density
    Layer32Bpp = 4,  // 32-bit ARGB
    Layer64Bpp = 5,  // 64-bit ARGB, four 16-bit channels
    LayerFolder = 6, // no pixels; groups the layers whose parent id is its id
    LayerVector = 7, // vector objects rendered into the 32-bit image
    LayerText = 8,   // one text balloon rendered into the 32-bit image
    LayerPen = 9,    // stroke objects rendered into the 32-bit image
    LayerAdjust = 10 // no pixels and no data
};

constexpr int LAYER_TYPE_MIN = Layer1Bpp;
constexpr int LAYER_TYPE_MAX = LayerAdjust;

constexpr bool ValidLayerType(int t) { return t >= LAYER_TYPE_MIN && t <= LAYER_TYPE_MAX; }

// Anti-aliasing of a vector layer.
enum TLayerAA : int {
    LayerAAEach = 0, // each object's own setting
    LayerAAOn = 1,
    LayerAAOff = 2
};

constexpr bool Is1Bpp(TLayerType t) { return t == Layer1Bpp; }
constexpr bool Is8Bpp(TLayerType t) { return t == Layer8Bpp; }
constexpr bool Is16Bpp(TLayerType t) { return t == Layer16Bpp; }
constexpr bool Is32Bpp(TLayerType t) { return t == Layer32Bpp; }
constexpr bool Is64Bpp(TLayerType t) { return t == Layer64Bpp; }
constexpr bool IsFolder(TLayerType t) { return t == LayerFolder; }
constexpr bool IsVector(TLayerType t) { return t == LayerVector; }
constexpr bool IsText(TLayerType t) { return t == LayerText; }
constexpr bool IsPen(TLayerType t) { return t == LayerPen; }
constexpr bool IsAdjust(TLayerType t) { return t == LayerAdjust; }

constexpr bool TypeBitmap(TLayerType t) { return t >= Layer1Bpp && t <= Layer64Bpp; }
constexpr bool TypeBitmapOrFolder(TLayerType t) { return t >= Layer1Bpp && t <= LayerFolder; }
constexpr bool TypeBrush(TLayerType t) { return TypeBitmap(t) || t == LayerPen; }
constexpr bool TypeBrush32(TLayerType t) { return t == Layer32Bpp || t == LayerPen; }
// The 64-bit kind has no other member: its brush and depth tests are the one predicate.
constexpr bool TypeBrush64(TLayerType t) { return Is64Bpp(t); }
constexpr bool Type64(TLayerType t) { return Is64Bpp(t); }
constexpr bool Type32(TLayerType t) { return t == Layer32Bpp || t == LayerText || t == LayerPen; }
constexpr bool TypeTransform(TLayerType t) { return TypeBitmapOrFolder(t) || t == LayerPen; }
constexpr bool TypeARGB(TLayerType t) { return t == Layer32Bpp || t == Layer64Bpp; }
constexpr bool TypeDensity(TLayerType t) { return t == Layer8Bpp || t == Layer16Bpp; }
constexpr bool TypeLayerColor(TLayerType t) { return t == Layer1Bpp || t == Layer8Bpp; }
constexpr bool TypeHalftone(TLayerType t) { return t == Layer8Bpp; }
constexpr bool TypeEffect(TLayerType t) { return t == Layer32Bpp; }
constexpr bool IsPen32(TLayerType t) { return t == LayerPen; }
constexpr bool IsPen64(TLayerType) { return false; }

} // namespace zelk
