// The application-wide engine settings record. Here are the fields the document
// engine reads; the full record and its defaults belong to the settings' own code.
#pragma once

namespace zelk {

class CVazavSystem {
public:
    // A stroke drawn through several layers leaves clipping layers out.
    bool ClippingExclusion() const { return m_clippingExclusion; }
    void SetClippingExclusion(bool on) { m_clippingExclusion = on; }

private:
    bool m_clippingExclusion = false;
};

} // namespace zelk
