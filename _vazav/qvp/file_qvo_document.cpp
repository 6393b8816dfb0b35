// Stand-in until the document writer and reader land.
#include "_vazav/qvp/file_qvo.h"

namespace zelk {

bool CVazavFileQVO::Save(CVazavEngine*, const std::wstring&, const std::wstring&, CQVOSaveInfo*)
{
    return false;
}
bool CVazavFileQVO::Save(CVazavEngine*, const std::wstring&, CQVOSaveInfo*) { return false; }
bool CVazavFileQVO::Open(CVazavEngine*, const std::wstring&, const std::wstring&, int, int,
                         CFontList*, CQVOOpenInfo*, Callback)
{
    return false;
}
bool CVazavFileQVO::OpenThumb(CImage32*, const std::wstring&, const std::wstring&, int, int, int*,
                              int*)
{
    return false;
}
bool CVazavFileQVO::OpenThumbFast(CImage32*, std::vector<char>&, const std::wstring&, int, int,
                                  int*, int*)
{
    return false;
}

}  // namespace zelk
