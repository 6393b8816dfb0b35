// Stand-in until the vector-layer XML lands: writes and reads no objects.
#include "_vazav/qvp/file_qvo_vector.h"

namespace zelk {

bool CVazavFileQVOVector::Save(CVazavLayer*, TiXmlElement&, bool, CPackerEncode*,
                               const std::string&)
{
    return true;
}
bool CVazavFileQVOVector::Save(int, int, CVazavLayer*, TiXmlDocument&, bool) { return false; }
bool CVazavFileQVOVector::Save(int, int, CVazavLayer*, const std::wstring&, bool) { return false; }
bool CVazavFileQVOVector::Open(CVazavLayer*, TiXmlElement*, CPackerDecode*, const std::string&,
                               CFontList*, Callback)
{
    return true;
}
bool CVazavFileQVOVector::Open(CVazavLayer*, TiXmlDocument&, CFontList*, Callback) { return false; }
bool CVazavFileQVOVector::Open(CVazavLayer*, const std::wstring&, CFontList*, Callback)
{
    return false;
}
void CVazavFileQVOVector::GetComicTemplateInfo(TiXmlElement*, TComicTemplate&) {}
std::string CVazavFileQVOVector::ToString(double) { return "0"; }
void CVazavFileQVOVector::PrecLimit1(double&) {}
void CVazavFileQVOVector::PrecLimit2(double&) {}
void CVazavFileQVOVector::PrecLimit3(double&) {}

}  // namespace zelk
