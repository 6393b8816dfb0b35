// Stand-in until the tile pack lands: packs and unpacks nothing.
#include "_vazav/qvp/tile_pack.h"

#include "zelk/core/image_tile.h"

namespace zelk {

template <class T>
bool GetPackedTile2_MT(T&, CFileSeek*, bool)
{
    return false;
}
template <class T>
bool GetPackedTile2_Old(T&, CFileSeek*, bool)
{
    return false;
}
template <class T>
bool ExtractPackedTile2_Old(T&, const unsigned char*, int)
{
    return false;
}
template <class T>
bool GetPackedTile_Old(T&, CBitBuffer*)
{
    return false;
}
template <class T>
bool ExtractPackedTile_Old(T&, const unsigned char*, int)
{
    return false;
}

// The template bodies are in this .cpp, so other translation units can link only against the
// instantiations listed here. Each signature must match its definition above, and a further pixel
// type needs its own line below. For I = CImage8 the macro expands to five instantiations on
// CImageTile<CImage8>.
#define MH_TILE_PACK_INSTANCES(I)                                                      \
    template bool GetPackedTile2_MT(CImageTile<I>&, CFileSeek*, bool);                 \
    template bool GetPackedTile2_Old(CImageTile<I>&, CFileSeek*, bool);                \
    template bool ExtractPackedTile2_Old(CImageTile<I>&, const unsigned char*, int);   \
    template bool GetPackedTile_Old(CImageTile<I>&, CBitBuffer*);                      \
    template bool ExtractPackedTile_Old(CImageTile<I>&, const unsigned char*, int);
// No semicolon follows these calls, because the macro's last line already ends with one.
MH_TILE_PACK_INSTANCES(CImage1)
MH_TILE_PACK_INSTANCES(CImage8)
MH_TILE_PACK_INSTANCES(CImage16)
MH_TILE_PACK_INSTANCES(CImage32)
MH_TILE_PACK_INSTANCES(CImage64)

}  // namespace zelk
