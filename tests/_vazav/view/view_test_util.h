// A canvas view over a document of its own, with the settings record the view
// reads its zoom list and switches from.
#pragma once

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"

namespace zelk::test {

constexpr double PI = 3.141592653589793;
constexpr double TWO_PI = 6.283185307179586;

struct NViewDoc {
    CVazavSystem settings;
    CVazavEngine doc{nullptr, nullptr, nullptr, &settings};
    CVazavView view{&doc};

    NViewDoc(int cw, int ch, int w, int h)
    {
        settings.SetRuler(false);
        // The grid as a new user finds it: hidden until a test shows it.
        settings.Grid().SetEnabled(false);
        // An opaque white background: the checkerboard only where a test asks for it.
        doc.SetTransparentBG(false);
        doc.SetBGColor(MakeBpp32(0xffffffffu));
        doc.OnResize(cw, ch);
        view.Event()->OnResize(w, h);
    }
    CVazavViewInfo& geo() { return *view.Info(); }
    CVazavViewEvent& ev() { return *view.Event(); }

    // Zoom, turn, mirror and offset in one call.
    void Set(double zoom, double rot, bool mirror, double vx = 0.0, double vy = 0.0)
    {
        geo().SetZoom(zoom);
        geo().SetRot(rot);
        geo().SetUseMirror(mirror);
        geo().SetView(vx, vy);
    }
};

} // namespace zelk::test
