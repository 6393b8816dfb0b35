// The record of the current tool, shared by every open document. Here are the
// kind and the predicates the document engine asks; the catalogue of kinds and
// sub-kinds with their setters belongs to the tools' own code.
#pragma once

namespace zelk {

class CVazavTool {
public:
    enum TKind : int { KindBrush = 0, KindFill = 1, KindPath = 3, KindSelect = 5, KindMove = 6, KindView = 7 };

    int Kind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    bool IsPath() const { return m_kind == KindPath; }

private:
    int m_kind = KindBrush;
};

} // namespace zelk
