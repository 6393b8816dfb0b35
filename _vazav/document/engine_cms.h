// Colour management of a document: its profiles and the transforms built from them.
// Here is the object the engine owns; profiles and transforms are the colour
// management's own code. It is made without its engine.
#pragma once

namespace zelk {

class CVazavEngineCMS {
public:
    CVazavEngineCMS() = default;
    CVazavEngineCMS(const CVazavEngineCMS&) = delete;
    CVazavEngineCMS& operator=(const CVazavEngineCMS&) = delete;
};

} // namespace zelk
