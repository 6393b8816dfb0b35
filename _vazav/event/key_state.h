// The modifier-key rules of the canvas tools: which held keys turn a tool into the
// hand, the eyedropper, a zoom, a straight line, and which selection operation they
// ask for. Each rule reads the key history of one canvas, whose held set after the
// latest key event must be exactly the keys named ("Shift alone", "Space+Control").
// The tool's touch modifier stands in for Shift (1), Control (2) or both (3) where a
// rule takes the tool.
#pragma once

#include "zelk/core/libzelk_sys.h"

namespace zelk {

class CVazavTool;

namespace key {
// Qt key codes as the front end passes them.
constexpr int Shift = 0x01000020;
constexpr int Control = 0x01000021;
constexpr int Alt = 0x01000023;
constexpr int Escape = 0x01000000;
constexpr int Space = 0x20;
constexpr int A = 0x41;
constexpr int Z = 0x5A;
// The no-conversion key of Japanese keyboards, a hand-rotate key on its own.
constexpr int NoConvert = 29;
} // namespace key

class CVazavKeyState {
public:
    explicit CVazavKeyState(const CKeySequence* keys) : m_keys(keys) {}

    bool OnSelectable(const CVazavTool* tool) const;
    bool OnSelectAdd(const CVazavTool* tool) const;
    bool OnSelectSub(const CVazavTool* tool) const;
    bool OnSelectAnd(const CVazavTool* tool) const;
    bool OnSelectNew(const CVazavTool* tool) const;
    bool OnMovable(const CVazavTool* tool) const;

    bool OnHandMove() const { return Alone(key::Space); }
    bool OnHandRot() const
    {
        return Alone(key::NoConvert) || Only({key::Space, key::Shift}) || Only({key::Space, key::Alt});
    }
    bool OnSpoit() const { return Alone(key::Alt); }
    bool OnSpoitShift() const { return Only({key::Alt, key::Shift}); }
    bool OnStampGet() const { return Alone(key::Alt); }
    bool OnZoomIn() const { return Only({key::Space, key::Control}); }
    bool OnZoomOut() const { return Only({key::Space, key::Control, key::Alt}); }
    bool OnBrushStraight() const { return Alone(key::Shift); }
    bool OnBrushEraser() const { return Alone(key::Z); }
    bool OnBrushSize() const { return Only({key::Alt, key::Control}); }
    bool OnBrushEdge() const { return Alone(key::Control); }
    bool OnActive() const { return Alone(key::A); }
    bool OnPath() const { return Alone(key::Control); }
    // Asks the live key state, not the history.
    bool AtClearPoints() const { return IsKeydown(key::Escape); }
    bool CanToolSpoit() const { return m_keys->NoKeydown() || Alone(key::Shift); }

private:
    bool Alone(int code) const { return m_keys->JustKeydown(code); }
    bool Only(const std::vector<int>& codes) const { return m_keys->JustKeydown(codes); }

    const CKeySequence* m_keys;
};

} // namespace zelk
