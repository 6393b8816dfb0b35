// The checks of the random undo runs: the newest step undone and redone on its own,
// and at the close every recorded step undone brings the start back, all of them
// redone the end.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace zelk::test {

// Undoes the newest step of doc's history and expects state() to equal before, redoes
// it and expects the state it had left. The caller stops on a fatal failure.
template <class TDoc, class TState>
void ExpectNewestStepUndoesAlone(TDoc& doc, const std::string& before, const TState& state, const std::string& where)
{
    const std::string after = state();
    ASSERT_NE(doc.UndoOne(), 0) << where;
    ASSERT_EQ(state(), before) << where;
    ASSERT_NE(doc.RedoOne(), 0) << where;
    ASSERT_EQ(state(), after) << where;
}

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
