// A document with its history, control and settings behind an edit context, for
// the tests of the layer actions; and the stack described as text (names, parents,
// flags), so that a test states a whole expected stack in one line.
#pragma once

#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "tests/_vazav/layer/layer_kind_test_util.h"

#include <sstream>
#include <string>

namespace zelk::test {

class NLayerActionDoc : public CVazavEditContext {
public:
    explicit NLayerActionDoc(int w = 256, int h = 192) : e(nullptr, &control, nullptr, &system) { e.OnResize(w, h); }

    CVazavView* View() const override { return nullptr; }
    CVazavEngine* Core() const override { return const_cast<CVazavEngine*>(&e); }
    CVazavUndo* Undo() const override { return const_cast<CVazavUndo*>(&h); }
    CVazavControl* Control() const override { return const_cast<CVazavControl*>(&control); }
    CVazavTool* Tool() const override { return nullptr; }
    bool MouseButtonHeld() const override { return false; }

    // A layer of the kind appended on top, with the id and the parent (-1 root).
    CVazavLayer* Add(TLayerType kind, const std::wstring& name, int id, int parent = LAYER_PARENT_NONE)
    {
        CVazavLayer* l = AddKind(e, kind, name);
        if (!l) return nullptr;
        l->SetID(id);
        l->SetParentID(parent);
        return l;
    }
    // Layers by their one-letter names, bottom to top: an upper-case letter is a
    // folder; ids are 10, 11, ... in stack order.
    void Stack(const std::string& letters)
    {
        for (size_t i = 0; i < letters.size(); ++i) {
            const char c = letters[i];
            const bool folder = c >= 'A' && c <= 'Z';
            Add(folder ? LayerFolder : Layer32Bpp, std::wstring(1, wchar_t(c)), int(10 + i));
        }
    }
    // The layer named by its one-letter name.
    CVazavLayer* N(char c) const
    {
        for (int i = 0; i < e.LayerNum(); ++i)
            if (e.LayerAt(i)->Name() == std::wstring(1, wchar_t(c))) return e.LayerAt(i);
        return nullptr;
    }
    int I(char c) const
    {
        for (int i = 0; i < e.LayerNum(); ++i)
            if (e.LayerAt(i) == N(c)) return i;
        return -1;
    }
    // Layer c goes into folder f (by name).
    void Into(char c, char f) { N(c)->SetParentID(N(f)->ID()); }
    // Exactly the named layers flagged, the last one current.
    void Select(const std::string& letters)
    {
        e.SetActive(I(letters.back()));
        for (char c : letters) e.Layers().set_selected(I(c), true);
    }

    int UndoOne(int* kind = nullptr) { return CVazavUndoAct::Undo(&e, nullptr, &h, kind); }
    int RedoOne(int* kind = nullptr) { return CVazavUndoAct::Redo(&e, nullptr, &h, kind); }
    // The name of the newest undoable step; empty when there is none.
    std::string LastStep()
    {
        CUndoData* d = h.CanUndo() ? h.NextUndo() : nullptr;
        return d ? d->m_name : std::string();
    }
    int LastKind()
    {
        CUndoData* d = h.CanUndo() ? h.NextUndo() : nullptr;
        return d ? d->m_kind : -1;
    }

    CVazavControl control;
    CVazavSystem system;
    CVazavEngine e;
    CVazavUndo h{&e};
};

// The stack bottom to top: each layer's name, its parent's name in brackets when
// it has one, and with flags "*" when flagged, "^" when current; blank separated.
inline std::string Tree(const CVazavEngine& e, bool flags = true)
{
    std::ostringstream s;
    for (int i = 0; i < e.LayerNum(); ++i) {
        const CVazavLayer* l = e.LayerAt(i);
        if (i) s << ' ';
        s << std::string(l->Name().begin(), l->Name().end());
        if (l->ParentID() != LAYER_PARENT_NONE) {
            const CVazavLayer* p = e.FindLayerByID(l->ParentID());
            s << '(' << (p ? std::string(p->Name().begin(), p->Name().end()) : std::string("?")) << ')';
        }
        if (flags && e.Layers().selected(i)) s << '*';
        if (flags && i == e.ActiveIndex()) s << '^';
    }
    return s.str();
}

} // namespace zelk::test
