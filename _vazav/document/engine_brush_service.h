// The document's side of the stroke engine's document seam (NBrushDocumentService):
// liquify and erase-through strokes reach the document's layers through it.
#pragma once

namespace zelk {

// Installs the document's entries into every stroke engine; the engine's composition
// root (zelk::InstallEngineServices) calls it at start. Safe from any thread and
// idempotent.
void InstallBrushDocumentService();

} // namespace zelk
