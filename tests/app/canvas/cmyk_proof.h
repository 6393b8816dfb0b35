// The colour management the CMYK export asks for, for the tests that make one.
#pragma once

#include "_vazav/document/engine_cms.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_canvas.h"
#include "zelk/core/file.h"

namespace canvas_test {

// The packaged CMYK and sRGB profiles opened and soft proofing on; false when the
// profiles are missing or give no CMYK transform.
inline bool EnableCmykProof(zelk::HeronCanvas& canvas)
{
    zelk::CFileRead cmyk, rgb;
    if (!cmyk.Open(L"/usr/share/color/icc/ghostscript/default_cmyk.icc") ||
        !rgb.Open(L"/usr/share/color/icc/ghostscript/srgb.icc"))
        return false;
    bool ok = false;
    canvas.RunEdit([&](zelk::CVazavEditContext& e) {
        zelk::CVazavEngineCMS* cms = e.Core()->CMS();
        ok = cms->OpenProfileCMYK(cmyk.Buffer(), (unsigned long)cmyk.Length()) &&
             cms->OpenProfileRGB(rgb.Buffer(), (unsigned long)rgb.Length());
        cms->InitProfileDispSRGB();
        cms->SetEnabled(true);
        cms->SetCMYKSoftProof(true);
        cms->RefreshTransform();
        ok = ok && cms->CanTransformCMYK();
    });
    return ok;
}

} // namespace canvas_test
