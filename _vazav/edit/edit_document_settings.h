// Document settings that change no pixel, each one small undo step: the resolution
// alone and the comic guide. Both refuse (false, nothing recorded) while the lock flag
// is set, without a document, and when the document already holds the value asked
// for, so that accepting a dialog without a change leaves no step behind.
#pragma once

#include "_vazav/document/comic_guide.h"
#include "_vazav/edit/edit_context.h"

namespace zelk {

// The resolution becomes dpi (0 or less: the default resolution); the step holds the
// old and the new value only.
bool EventCanvasDpi(CVazavEditContext& event, int dpi);

// Values the guide drawing can take: not-a-number becomes 0, and each size, the bleed
// and the spine is held where its pixels at dpi stay within the canvas side limit (the
// sign kept, so a negative proposal stays negative and draws nothing).
CVazavComicGuide BoundedComicGuide(const CVazavComicGuide& guide, int dpi);
// The guide becomes BoundedComicGuide(guide) ("Change ComicGuide"), the whole document
// recorded before.
bool EventComicGuide(CVazavEditContext& event, const CVazavComicGuide& guide);
// Every field of a and b alike.
bool SameComicGuide(const CVazavComicGuide& a, const CVazavComicGuide& b);

} // namespace zelk
