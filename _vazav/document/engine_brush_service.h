// The document's side of the stroke engine's document seam (NBrushDocumentService):
// liquify and erase-through strokes reach the document's layers through it.
#pragma once

namespace zelk {

// Installs the document's entries into every stroke engine; each document engine
// calls it as it is made, so a stroke bound to a document always finds them. Safe
// from any thread and idempotent.
void InstallBrushDocumentService();

} // namespace zelk
