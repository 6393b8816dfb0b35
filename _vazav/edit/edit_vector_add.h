// Ready-made objects added to the current vector layer: an image object from a
// flat colour image, a text object from a text balloon and a comic page template
// object. The new object goes above the topmost selected object when several are
// selected, else above the current one; each add records one step.
//
// Every action refuses (false, nothing recorded) while the context's lock flag is
// set, without a current vector layer, on a locked layer and with 1024 objects.
#pragma once

#include "_vazav/edit/edit_context.h"
#include "_vazav/layer/comic_template.h"
#include "zelk/core/image.h"

#include <string>

namespace zelk {

class CTextBalloon;

// At the canvas origin, the image's own size, the document's resolution
// ("Vector (Add)").
bool EventVectorAddImage(CVazavEditContext& event, CImage32& image, const std::wstring& text);
// Its rectangle's top-left corner at (x, y) ("Vector (Add Text)").
bool EventVectorAddText(CVazavEditContext& event, const CTextBalloon& balloon, int x, int y, const std::wstring& text);
// A copy of page ("Vector (Add Template)").
bool EventVectorAddComicGuide(CVazavEditContext& event, const TComicTemplate& page, const std::wstring& text);

} // namespace zelk
