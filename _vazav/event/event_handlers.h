// The per-canvas input handlers an edit context owns: the pointer dispatcher, the
// brush stroke handler and the rubber-band previews. Here they hold the state the
// edit context, its key rules and its view commands read and write (pointer
// position, buttons, hand-key flags, the stroke being drawn); what each press, drag
// and preview does for each tool is added to them by their own work, and until then
// their operations do nothing and answer 0.
#pragma once

#include "_vazav/brush/stroke_point.h"
#include "_vazav/event/mouse_stabilizer.h"

#include <cstdint>

namespace zelk {

class CVazavEvent;

class CVazavEventMouse {
public:
    explicit CVazavEventMouse(CVazavEvent* owner) : m_owner(owner) {}

    // Pointer input in client pixels; each records position and buttons.
    int32_t OnMouseDown(int button, double x, double y, double pressure);
    int32_t OnMouseMove(int button, double x, double y, double pressure);
    int32_t OnMouseUp(int button, double x, double y, double pressure);
    // inside: the pointer is over the view.
    int32_t OnMouseHover(double x, double y, bool inside);
    int32_t OnMouseDouble() { return 0; }
    int32_t OnMouseLongHoldCheck() { return 0; }

    void InitStates() { m_layerMoving = m_selectMoving = false; }
    void ClearDragStates() { m_selectMoving = false; }
    void CancelDrag() { ClearDragStates(); }
    void OnLayerMoveDone() { m_layerMoving = false; }
    void OnLayerMoveCancel() { m_layerMoving = false; }
    // A zoom key took over: the next zoom click or drag starts afresh.
    void InitLastZoom() { ++m_lastZoomResets; }
    int LastZoomResets() const { return m_lastZoomResets; }

    bool ButtonDown() const { return m_buttonDown; }
    void SetButtonUp() { m_buttonDown = false; }
    // The button of the press in progress or the last one; 0 before any.
    int MouseButton() const { return m_button; }
    bool CursorInside() const { return m_inside; }
    double ClientX() const { return m_clientX; }
    double ClientY() const { return m_clientY; }
    // Image positions of the pointer and of the press.
    double ImageX() const { return m_imageX; }
    double ImageY() const { return m_imageY; }
    double PressX() const { return m_pressX; }
    double PressY() const { return m_pressY; }

    // The hand keys are held: drags scroll or turn the view.
    bool m_handMoveKey = false;
    bool m_handRotKey = false;
    bool m_layerMoving = false;
    bool m_selectMoving = false;
    // Smooths dense stylus samples.
    CMouseStabilizer m_stabilizer;

private:
    void Track(double x, double y);

    CVazavEvent* m_owner;
    bool m_buttonDown = false;
    int m_button = 0;
    bool m_inside = false;
    double m_clientX = 0, m_clientY = 0;
    double m_imageX = 0, m_imageY = 0;
    double m_pressX = 0, m_pressY = 0;
    int m_lastZoomResets = 0;
};

class CVazavEventBrush {
public:
    explicit CVazavEventBrush(CVazavEvent* owner) : m_owner(owner) {}

    // The point (image pixels) joins the current stroke.
    int32_t Draw(const CStrokePoint& point, bool first, bool update);
    // The stroke ends with the point.
    int32_t Close(const CStrokePoint& point);
    bool CanBeginBrush() const { return true; }
    void ValidKeyState() {}
    bool StrokeActive() const { return m_strokeActive; }
    void SetStrokeActive(bool on) { m_strokeActive = on; }
    void CancelDrag() { m_strokeActive = false; }

private:
    CVazavEvent* m_owner;
    bool m_strokeActive = false;
};

class CVazavEventDisplay {
public:
    explicit CVazavEventDisplay(CVazavEvent* owner) : m_owner(owner) {}

    void DisplayBrushStraight() { ++m_straightShown; }
    void DisplayLine() {}
    int StraightShown() const { return m_straightShown; }

private:
    CVazavEvent* m_owner;
    int m_straightShown = 0;
};

} // namespace zelk
