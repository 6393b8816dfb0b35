// The closing check of the random undo runs: every recorded step undone brings the
// start back, all of them redone the end.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace zelk::test {

// Undoes every step of doc's history, expects undoneState() to equal initial, redoes
// as many and expects redoneState() to equal final; undone receives their number.
// The caller stops on a fatal failure (HasFatalFailure()).
template <class TDoc, class TUndone, class TRedone>
void ExpectUndoAllRedoAll(TDoc& doc, const std::string& initial, const std::string& final,
                          const TUndone& undoneState, const TRedone& redoneState, const std::string& where,
                          int& undone)
{
    undone = 0;
    while (doc.h.CanUndo()) {
        ASSERT_NE(doc.UndoOne(), 0) << where;
        ++undone;
    }
    ASSERT_EQ(undoneState(), initial) << where;
    for (int i = 0; i < undone; ++i) ASSERT_NE(doc.RedoOne(), 0) << where;
    ASSERT_EQ(redoneState(), final) << where;
}

} // namespace zelk::test
