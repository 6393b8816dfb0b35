// Brush textures and multi-image brush tips stored as native packages: a texture
// is the first layer of a package, drawn in 8-bit grey; a tip set is the painted
// layers of one. Each package is opened into an engine of its own, built from a
// default bundle of records, so reading touches no open document and no setting.
//
// The XML part names the layers: "Qvoapp" > "Layers" > "Layer name=...", a name
// may carry a language prefix such as "en:".
#pragma once

#include "_vazav/brush/brush_param_type.h"

#include <string>

namespace zelk {

class CBrushInfo;
class CImage8;
class CStrokeMaterialMulti;

class CVazavFileBrushTexture {
public:
    // Largest side of a texture taken from a package, as for picture textures.
    static constexpr int MAX_SIDE = 4096;

    // The package's layer 0 into image when it is an 8-bit layer of at most
    // MAX_SIDE a side; false leaves image as it was.
    static bool Open(const std::wstring& path, CImage8& image);
    // Stroke i of the brush loses its texture, then, for a type that uses texture
    // files and a texture name that is a bare file name, gets image (filled from
    // folder + name) with second as its adjusted copy. The stroke points at both
    // images; the caller keeps them alive while the brush uses them.
    static void Apply(CBrushInfo& brush, int stroke, CImage8& image, CImage8& second, const std::wstring& folder);
    // The layer name for the user's language: the part after prefix of the last
    // layer whose name contains prefix, else the same with fallback, else the
    // first layer's whole name; empty when the package does not read. Writes no
    // file.
    static std::wstring GetName(const std::wstring& path, const std::wstring& prefix, const std::wstring& fallback);

    // Whether the package reads whole, as the tip and texture readers read it (its
    // header alone says nothing of the layers after it).
    static bool Reads(const std::wstring& path);

    // Installs the readers above as the brush resource store's package readers.
    static void InstallResourceReaders();
};

// The pictures of the package's 1-, 8- and 32-bit layers, in layer order, into
// consecutive slots from 0 (each trimmed to its painted pixels, whole layers for
// the roller), remembering path and the layer index; 64 at most. The set is not
// cleared first. True when a slot was filled.
bool LoadBrushMaterialQVP(CStrokeMaterialMulti& set, const std::wstring& path, TBrushType type);

} // namespace zelk
