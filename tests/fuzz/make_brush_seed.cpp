// Writes the starting corpus of the brush-file fuzzers into the two folders named on
// the command line: brush files of each kind (multi-tip with tips and textures, a
// script brush with its script, an older tip-image brush) and brush lists of them.
#include "_vazav/brush/brush_preset.h"
#include "_vazav/brush/brush_script.h"
#include "_vazav/brush/unified_preset.h"
#include "_vazav/codec/file_brush_list.h"
#include "_vazav/codec/file_qvb.h"
#include "_vazav/heron/engine_services.h"
#include "zelk/core/nstring.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace zelk;

bool Put(const std::wstring& path, const char* text)
{
    FILE* f = std::fopen(nstring_to_utf8(path).c_str(), "wb");
    if (!f) return false;
    std::fputs(text, f);
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_brush_seed <qvb folder> <list folder>\n");
        return 2;
    }
    zelk::InstallEngineServices();
    const std::wstring qvb = utf8_to_nstring(argv[1]) + L"/", list = utf8_to_nstring(argv[2]) + L"/";
    // The embedded files come from the qvb folder itself and are removed at the end.
    CBrushScriptState::SetFolder(qvb);
    if (!Put(qvb + L"seed.bs", "function param1() return 'a', 0, 9, 3 end\n") || !Put(qvb + L"tip.png", "tip") ||
        !Put(qvb + L"paper.png", "paper"))
        return 1;

    std::vector<CBrushInfo> brushes(4);
    CUnifiedPreset::SetWaterColorNew(&brushes[0]);
    brushes[0].m_unified.Stroke(0).Tip(0)->SetType(CBrushUnifiedTip::TypeBmp_);
    brushes[0].m_unified.Stroke(0).Tip(0)->SetFile(L"tip.png");
    brushes[0].m_unified.Stroke(0).m_textureFile = L"paper.png";
    brushes[0].m_unified.Stroke(1).SetEnabled(true);
    brushes[0].m_group = 0;
    brushes[1].SetProgram();
    brushes[1].m_prop.m_fileName = L"seed.bs";
    brushes[1].m_prop.m_count = 1;
    brushes[1].m_prop.m_value[0] = 3;
    CVazavBrushPreset::SetBitmapLeaf(&brushes[2], L"leaf");
    brushes[2].Stroke0().Tip(0)->SetFile(L"tip.png");
    brushes[2].Stroke0().m_textureFile = L"paper.png";
    brushes[3].m_postProcess.m_enabled = true;
    bool ok = true;
    for (size_t i = 0; i < brushes.size(); ++i)
        ok = CVazavFileQVB::Export(qvb + L"seed" + std::to_wstring(i) + L".qvb", brushes[i], qvb, qvb) && ok;
    const std::vector<CBrushListGroup> groups = {{true, L"group"}, {false, L"other"}};
    ok = CVazavFileBrush::SaveList(list + L"list.xml", brushes, groups, 1, 0) && ok;
    ok = CVazavFileBrush::SaveList(list + L"single.xml", {brushes[2]}, {}, 0, 0) && ok;
    for (const wchar_t* name : {L"seed.bs", L"tip.png", L"paper.png"}) std::remove(nstring_to_utf8(qvb + name).c_str());
    return ok ? 0 : 1;
}
