// The object list of the 3D layer editor: one row per object of the scene, the last
// object at the top, each with a visibility cell, a line naming the kind with its
// sizes, and the name. A click selects (a selected camera object becomes the scene's
// camera), a drag reorders, a click on the visibility cell shows or hides the object
// (with Control: every other one), and a double click names the object whose
// property dialog the editor opens.
//
// The editor's list widget owns the panel, binds the scene's objects and camera and
// forwards paint, resize, pointer and double-click events. Hit tests use the pointer
// position of the last move, not the position a press hands in. GUI thread only.
#pragma once

#include "zelk/core/button_type.h"
#include "zelk/core/class_array.h"
#include "zelk/core/image_view.h"
#include "zelk/scene3d/object3d.h"
#include "zelk/scene3d/objects3d_list.h"

#include <string>

class QPainter;
class QScrollBar;

namespace zelk {

class CVazavViewList3D {
public:
    using TList = class_array_sel<CObject3D, CObjects3DList::CAPACITY>;

    // Bound by the owner; not owned.
    TList* list = nullptr;
    CCamera3D* camera = nullptr;

    CVazavViewList3D();
    CVazavViewList3D(const CVazavViewList3D&) = delete;
    CVazavViewList3D& operator=(const CVazavViewList3D&) = delete;

    void Initialize(QScrollBar* bar, int topOffset);
    void Initialize(int topOffset);
    int BarPos() const;
    void OnResize(int w, int h);
    void UpdateView(QPainter* painter);
    // The object under the last pointer position, -1 for none.
    int CurrentPos() const;
    // Where the current drag would drop, -1 for nowhere.
    int DragPos() const;
    int OnMouseMove(int x, int y);
    int OnMouseDown(int x, int y, TButtonType button);
    int OnMouseUp(int x, int y, TButtonType button);
    // The object whose properties to open, -1 for none.
    int OnDoubleClick();

    // The kind line of a row ("Box [40 x 40 x 40 cm]"); the default camera's starts
    // with "*".
    static std::wstring KindText(const CObject3D& object);
    const CImageView& ListImage() const { return m_image; }

    // Lengths in interface pixels.
    static int RowHeight();
    static int VisibleWidth();

private:
    int ObjectAt(int y) const;
    bool DropActive() const;
    void DrawRow(CImageView* row, int index, int hover, int keyState) const;

    QScrollBar* m_bar = nullptr;
    int m_top = 0;
    int m_left = 0;
    CImageView m_image;
    bool m_pressed = false;
    int m_hoverX = -1, m_hoverY = -1;
    int m_pressX = 0, m_pressY = 0;
    int m_dragging = 0;
    int m_dragIndex = -1;
    bool m_swallow = false;
    int m_hoverIndex = -1;
};

} // namespace zelk
