// Stand-in until the layer part writers land: no pixels, masks, pens or materials.
#include "_vazav/qvp/file_qvo.h"

namespace zelk {

bool CVazavFileQVO::SaveLayerBinary(CPackerEncode&, int, const std::string&, CVazavLayer*,
                                    CQVOSaveInfo*)
{
    return false;
}
bool CVazavFileQVO::SaveMaskBinary(CPackerEncode&, int, const std::string&, CVazavLayer*,
                                   CQVOSaveInfo*)
{
    return false;
}
bool CVazavFileQVO::OpenLayerBinary(CVazavLayer*, CPackerDecode*, int, const std::string&)
{
    return false;
}
bool CVazavFileQVO::SaveLayerMask(CVazavLayer*, TiXmlElement&, CPackerEncode*,
                                  const std::string&, CQVOSaveInfo*)
{
    return false;
}
void CVazavFileQVO::OpenLayerMask(CVazavLayer*, TiXmlElement*, CPackerDecode*, const std::string&)
{
}
void CVazavFileQVO::SaveLayerPen(CVazavLayer*, TiXmlElement&) {}
void CVazavFileQVO::OpenLayerPen(CVazavLayer*, TiXmlElement*) {}
void CVazavFileQVO::SaveLayerOverlay(CVazavLayer*, TiXmlElement&, CPackerEncode*,
                                     const std::string&)
{
}
void CVazavFileQVO::OpenLayerOverlay(CVazavLayer*, TiXmlElement*, CPackerDecode*,
                                     const std::string&)
{
}

}  // namespace zelk
