/*
 * Lets either the held keys or the tool's touch modifier ask for a selection operation; the add,
 * subtract and intersect tests are the base for the selectable and new tests.
 */
#include "_vazav/event/key_state.h"

#include "_vazav/document/tool.h"

namespace zelk {

namespace {

// Without a tool the result 0 matches no modifier, so the keys alone decide.
int Touch(const CVazavTool* tool) { return tool ? tool->TouchModifier() : 0; }

} // namespace

bool CVazavKeyState::OnSelectAdd(const CVazavTool* tool) const
{
    return Alone(key::Shift) || Touch(tool) == 1;
}

bool CVazavKeyState::OnSelectSub(const CVazavTool* tool) const
{
    return Alone(key::Control) || Touch(tool) == 2;
}

bool CVazavKeyState::OnSelectAnd(const CVazavTool* tool) const
{
    return Only({key::Shift, key::Control}) || Touch(tool) == 3;
}

bool CVazavKeyState::OnSelectable(const CVazavTool* tool) const
{
    return m_keys->NoKeydown() || OnSelectAdd(tool) || OnSelectSub(tool) || OnSelectAnd(tool);
}

bool CVazavKeyState::OnSelectNew(const CVazavTool* tool) const
{
    // Space held alone, with touch modifier 0, still gives true here, while OnSelectable turns it
    // down.
    return !OnSelectAdd(tool) && !OnSelectSub(tool) && !OnSelectAnd(tool);
}

bool CVazavKeyState::OnMovable(const CVazavTool* tool) const
{
    const int t = Touch(tool);
    return m_keys->NoKeydown() || Alone(key::Shift) || t == 1 || Alone(key::Control) || t == 2 ||
           Only({key::Shift, key::Control});
}

} // namespace zelk
