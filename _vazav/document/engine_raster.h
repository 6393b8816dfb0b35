// The compositor of a document: renders its layer stack into one image. Here is the
// object the engine owns; the renderings are the compositor's own code.
#pragma once

namespace zelk {

class CVazavEngine;

class CVazavEngineRaster {
public:
    explicit CVazavEngineRaster(CVazavEngine* engine) : m_engine(engine) {}
    CVazavEngineRaster(const CVazavEngineRaster&) = delete;
    CVazavEngineRaster& operator=(const CVazavEngineRaster&) = delete;

    CVazavEngine* Engine() const { return m_engine; }

private:
    CVazavEngine* m_engine;
};

} // namespace zelk
