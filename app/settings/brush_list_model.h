// The brush and eraser lists as the tools use them while no brush panel shows them:
// the erasers a new installation starts with, and making the shown list's active
// brush the one strokes draw with. The brush panel builds on the same two functions
// and adds what it shows.
//
// GUI thread only; a brush is made current only between strokes (the tool and brush
// commands refuse while a canvas draws).
#pragma once

#include "app/settings/settings_panels.h"

#include <functional>
#include <vector>

// Appends the seven default erasers.
void AppendDefaultErasers(std::vector<zelk::CBrushInfo>& brushes);

// Makes the active brush of list the stroke control's brush and returns it; an empty
// list, or an active index outside it, gives the control its own pen record back and
// returns null.
zelk::CBrushInfo* MakeListBrushCurrent(NBrushList& list);

class CBrushListModel : public IBrushListPanel {
public:
    // shown receives every brush made current (null for the control's own record), so
    // that the active canvas can show it.
    using TShown = std::function<void(const zelk::CBrushInfo*)>;
    CBrushListModel(NBrushList& brushes, NBrushList& erasers, TShown shown);
    // The control must not keep pointing into lists that go with their owner.
    ~CBrushListModel() override;

    // The built-in brushes come with the brush panel; until then the pen record draws.
    void InitListBrushNew(std::vector<zelk::CBrushInfo>&, std::vector<zelk::CBrushListGroup>&) override {}
    void InitListEraser(std::vector<zelk::CBrushInfo>& brushes, std::vector<zelk::CBrushListGroup>&) override
    {
        AppendDefaultErasers(brushes);
    }
    void SetBrush(int index) override;
    void OnResize() override {}
    // 0 shows the brushes, 1 the erasers; any other type keeps the list shown.
    void SetViewType(int type) override;
    void SetCurrentBrush() override;
    int ViewType() const { return m_viewType; }

private:
    NBrushList& Shown() { return m_viewType == 1 ? m_erasers : m_brushes; }

    NBrushList& m_brushes;
    NBrushList& m_erasers;
    TShown m_shown;
    int m_viewType = 0;
};
