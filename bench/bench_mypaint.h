// The peer of the dab benchmarks: libmypaint's fixed tiled surface (16-bit
// premultiplied RGBA in 64-pixel tiles) drawing the same dabs as ours through its
// C API, each dab completed (begin, draw, end) before the next unless the caller
// groups several into one atomic section, as a stroke step does.
#pragma once

#if MH_PEER_MYPAINT

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

extern "C" {
#include <libmypaint/mypaint-fixed-tiled-surface.h>
}

namespace zelk::bench {

// One dab as both sides draw it: centre, radius, opacity 0..1 and a hard edge.
struct NPeerDab {
    double x = 0.0, y = 0.0, radius = 1.0;
    double opacity = 1.0;
};

class NMyPaintSurface {
public:
    NMyPaintSurface(int width, int height) : m_surface(mypaint_fixed_tiled_surface_new(width, height)) {}
    ~NMyPaintSurface()
    {
        if (m_surface) mypaint_surface_unref(Surface());
    }
    NMyPaintSurface(const NMyPaintSurface&) = delete;
    NMyPaintSurface& operator=(const NMyPaintSurface&) = delete;

    bool Valid() const { return m_surface != nullptr; }
    MyPaintSurface* Surface() { return mypaint_fixed_tiled_surface_interface(m_surface); }

    void Begin() { mypaint_surface_begin_atomic(Surface()); }
    void End()
    {
        MyPaintRectangle roi;
        mypaint_surface_end_atomic(Surface(), &roi);
    }
    // Queued inside the current atomic section; the pixels are written at End.
    void Queue(const NPeerDab& d)
    {
        mypaint_surface_draw_dab(Surface(), float(d.x), float(d.y), float(d.radius), m_r, m_g, m_b,
                                 float(d.opacity), 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    }
    void Draw(const NPeerDab& d)
    {
        Begin();
        Queue(d);
        End();
    }
    // The dabs in runs, one atomic section each: run i ends before dabs[ends[i]].
    void DrawRuns(const std::vector<NPeerDab>& dabs, const std::vector<size_t>& ends)
    {
        size_t next = 0;
        for (const size_t end : ends) {
            Begin();
            for (; next < end && next < dabs.size(); ++next) Queue(dabs[next]);
            End();
        }
    }
    void SetColour(float r, float g, float b)
    {
        m_r = r;
        m_g = g;
        m_b = b;
    }

private:
    MyPaintFixedTiledSurface* m_surface;
    float m_r = 0.75f, m_g = 0.375f, m_b = 0.1875f;
};

// The label of the peer's benchmarks.
constexpr const char* MYPAINT_LABEL = "libmypaint fixed tiled surface";

// False, and the benchmark failed, when the surface could not be made; else labels
// the benchmark as the peer's.
inline bool PeerReady(const NMyPaintSurface& surface, benchmark::State& state)
{
    if (!surface.Valid()) {
        state.SkipWithError("libmypaint surface not created");
        return false;
    }
    state.SetLabel(MYPAINT_LABEL);
    return true;
}

// surface replaced by a new width x height one, outside the timed part; false, and
// the benchmark failed, when it could not be made.
inline bool FreshSurface(std::unique_ptr<NMyPaintSurface>& surface, int width, int height,
                         benchmark::State& state)
{
    state.PauseTiming();
    surface.reset();
    surface = std::make_unique<NMyPaintSurface>(width, height);
    const bool ready = PeerReady(*surface, state);
    state.ResumeTiming();
    return ready;
}

} // namespace zelk::bench

#endif
