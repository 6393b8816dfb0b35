// The timeline part of a document: it holds its engine and one flag, and nothing
// reads either yet.
#pragma once

namespace zelk {

class CVazavEngine;

class CVazavEngineTimeline {
public:
    explicit CVazavEngineTimeline(CVazavEngine* engine) : m_engine(engine) {}
    CVazavEngineTimeline(const CVazavEngineTimeline&) = delete;
    CVazavEngineTimeline& operator=(const CVazavEngineTimeline&) = delete;

    CVazavEngine* Engine() const { return m_engine; }
    bool Flag() const { return m_flag; }
    void SetFlag(bool on) { m_flag = on; }

private:
    CVazavEngine* m_engine;
    bool m_flag = false;
};

} // namespace zelk
