// What the front end keeps per open document without it being part of the
// document: never stored in a file and never copied with the document.
#pragma once

namespace zelk {

struct NDocumentUIState {
    // Scroll position of this document's layer panel.
    int layerListScroll = 0;
};

} // namespace zelk
