// Lens blur of a 32-bit layer: every pixel becomes the power mean (exponent p,
// 2 to 4) of the colour channels over the filled disc of radius r around it,
// weighted by alpha, with alpha the disc's plain mean. Bright pixels dominate the
// mean, so highlights spread into discs. Pixels beyond the layer's edges repeat the
// edge pixel. Under a selection value v < 255 the result mixes with the source by
// Div255(new v + s (255 - v)).
//
// A job: Init copies the layer (the layer itself is never touched) and Process /
// ProcessMT compute scan lines of the copy's destination under a time budget,
// keeping their place between calls; each call computes at least one line (16 on
// the pool). A false answer from the callback sets cancelled and keeps the line.
// The caller copies Destination() into the layer only once done, and leaves the
// layer alone when cancelled. A job never prepared, or whose Init could not
// allocate its two copies, is done and does nothing.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/npos.h"
#include "zelk/filter/filter_info.h"

#include <vector>

namespace zelk {

// The running sums of one disc row sliding along a line.
class CLensBlurRingBuffer {
public:
    void Init(CImageTile<CImage32>& img, int x, int y, int n, double p);
    void Push(TBpp32 c, double p);
    void AddSum(double& a, double& r, double& g, double& b) const;

private:
    std::vector<double> m_a, m_r, m_g, m_b;
    int m_n = 0;
    int m_next = 0;
    double m_sa = 0, m_sr = 0, m_sg = 0, m_sb = 0;
};

// The disc: one ring buffer per row of the edge list.
class CLensBlurSampler {
public:
    void InitEdge(int r);
    // The disc's pixel count; 0 for an empty edge list.
    int InitCue(CImageTile<CImage32>& img, int x, int y, double p);
    // The disc one pixel on, centred on x.
    void Next(CImageTile<CImage32>& img, int x, int y, double p);
    void Sum(double* a, double* r, double* g, double* b) const;
    void FreeLines() { m_lines.clear(); }

private:
    std::vector<NPOS> m_edge;
    std::vector<CLensBlurRingBuffer> m_lines;
};

class CLensBlur {
public:
    CLensBlur() = default;
    CLensBlur(const CLensBlur&) = delete;
    CLensBlur& operator=(const CLensBlur&) = delete;
    ~CLensBlur() { Clear(); }

    // False, and the job done, when the copies cannot be allocated.
    bool Init(CFilterInfo* info, CImageTile<CImage32>& layer, int radius, double brightness);
    void Process(unsigned long budgetMs);
    void ProcessMT(unsigned long budgetMs);
    // Frees both images' tiles; the flags stay.
    void Clear();

    bool IsDone() const { return m_done; }
    bool IsCancelled() const { return m_cancelled; }
    int CurrentRow() const { return m_row; }
    const CImageTile<CImage32>& Destination() const { return m_dst; }

private:
    bool Report(int row);

    CFilterInfo m_info;
    CImageTile<CImage32> m_src;
    CImageTile<CImage32> m_dst;
    int m_radius = 1;
    double m_p = 2.0;
    int m_row = 0;
    int m_x0 = 0, m_y0 = 0, m_width = 0, m_height = 0;
    bool m_done = true;
    bool m_cancelled = false;
};

} // namespace zelk
