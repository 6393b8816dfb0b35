// The application core the front end talks to: the five records every document
// shares (tool, guides, brush control, settings, tablet), up to 32 open documents
// with reference counts, a private layer clipboard that is itself a document, the
// touch and preview switches and the built-in default settings.
//
// HM() is the process-wide manager, made on first use and never destroyed. The
// reference-image view, the brush capture and the stroke benchmark build private
// managers so that their documents and settings stay apart from the user's.
// Everything here runs on the GUI thread.
#pragma once

#include "_vazav/layer/layer_type.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/qt_clipboard.h"
#include "zelk/core/rect.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace zelk {

class CBrushInfo;
class CTablet;
class CVazavAlign;
class CVazavControl;
class CVazavEngine;
class CVazavSystem;
class CVazavTool;
class CVazavUndo;
class HeronCanvas;
class HeronManager;

// One open document: its engine and the undo history bound to it.
class HeronData {
public:
    explicit HeronData(HeronManager* manager);
    ~HeronData();
    HeronData(const HeronData&) = delete;
    HeronData& operator=(const HeronData&) = delete;

    CVazavEngine* Core() const { return m_core.get(); }
    CVazavUndo* Undo() const { return m_undo.get(); }
    // Takes core (ownership passes) in place of the engine; the history stays and
    // is bound to it.
    void SetCore(CVazavEngine* core);

    // Seconds since the epoch, set by the front end for a new document.
    int64_t m_creationTime = 0;

private:
    std::unique_ptr<CVazavEngine> m_core;
    std::unique_ptr<CVazavUndo> m_undo;
};

// The private layer clipboard: copies of the copied layers, trimmed to the copied
// area, and where that area lay in its source.
class HeronClipboard {
public:
    HeronClipboard() = default;
    ~HeronClipboard();
    HeronClipboard(const HeronClipboard&) = delete;
    HeronClipboard& operator=(const HeronClipboard&) = delete;

    void Copy(HeronManager* manager, HeronData* source);
    void Clear();
    // Empty, or one plain layer without mask, materials, vectors or children.
    bool IsSimpleLayer() const;
    HeronData* Data() const { return m_data.get(); }
    const NRECT& Origin() const { return m_origin; }

private:
    std::unique_ptr<HeronData> m_data;
    NRECT m_origin;
};

class HeronManager {
public:
    static constexpr int DATA_MAX = 32;
    // NAVI_R | OBJECT_R | CHILD_R | LAYER_R: what a paste asks the front end to refresh.
    static constexpr int32_t PASTE_UPDATE = 0xAA0;

    HeronManager();
    ~HeronManager();
    HeronManager(const HeronManager&) = delete;
    HeronManager& operator=(const HeronManager&) = delete;

    CVazavTool* Tool() const { return m_tool.get(); }
    CVazavAlign* Align() const { return m_align.get(); }
    CVazavControl* Control() const { return m_control.get(); }
    CVazavSystem* System() const { return m_system.get(); }
    CTablet* Tablet() const { return m_tablet.get(); }
    HeronClipboard& Clipboard() { return m_clipboard; }

    // ---- engines and documents ----
    // A new engine on this manager's records; the caller owns it.
    CVazavEngine* CreateCore();
    CVazavEngine* CreateCore(int width, int height, TLayerType type, int dpi);
    // Each image given resets the document to it, in the order 64, 32, 8, 1 bits:
    // the last one decides.
    CVazavEngine* CreateCore(CImageTile<CImage64>* i64, CImageTile<CImage32>* i32, CImageTile<CImage8>* i8,
                             CImageTile<CImage1>* i1, int dpi);
    CVazavEngine* CreateCore(CImage32* i32, CImage8* i8, CImage1* i1, int dpi);

    bool CanCreateData() const;
    // In the lowest free slot with one reference; null when all 32 are taken.
    HeronData* CreateData();
    // Null when data is in no slot.
    HeronData* ReferenceData(HeronData* data);
    int ReferenceCount(const HeronData* data) const;
    // The last reference deletes the document and frees its slot.
    void FreeData(HeronData* data);
    HeronData* Slot(int i) const { return i >= 0 && i < DATA_MAX ? m_data[i] : nullptr; }
    // A new document's autosave number, which names its autosave folder: now (seconds
    // since 1970) or, when that is issued already, held by an open document or taken
    // (a folder left on disk), the next free number after it. Two documents made in
    // one second so never share a folder.
    int64_t IssueAutosaveNumber(int64_t now);
    // What counts as taken besides the open documents; none when empty.
    void SetAutosaveNumberTaken(std::function<bool(int64_t)> taken) { m_autosaveTaken = std::move(taken); }

    // ---- clipboard ----
    void EventCopy(HeronCanvas* canvas);
    // own 0: the system clipboard's image, read (may be null) telling what its read
    // found; own 1: the private clipboard. A document without room for every layer
    // the paste brings is left as it was, read then NoRoom.
    int32_t EventPaste(HeronCanvas* canvas, int own, TClipRead* read = nullptr);
    bool HasClipboardSystem() const;
    bool HasClipboardOwn() const { return m_clipboard.Data() != nullptr; }
    bool HasClipboard() const { return HasClipboardSystem() || HasClipboardOwn(); }
    bool HasClipboardBoth() const { return HasClipboardSystem() && HasClipboardOwn(); }

    // The memory reserve a save of e logs: its largest layer image, at least 64 MiB.
    bool HeapTestForSave(const CVazavEngine* e, unsigned long* bytes) const;
    // Stamp, liquify and dot pen keep their own records whatever brush is chosen.
    void SetBrushInfo(CBrushInfo* brush);

    void SetSingleTouchPaint(bool on) { m_singleTouchPaint = on; }
    bool GetSingleTouchPaint() const { return m_singleTouchPaint; }
    void SetMultiTouchRotate(bool on) { m_multiTouchRotate = on; }
    bool GetMultiTouchRotate() const { return m_multiTouchRotate; }
    void SetMipmapTest(bool on) { m_mipmapTest = on; }
    bool GetMipmapTest() const { return m_mipmapTest; }
    void SetMipmapTestMode(int mode) { m_mipmapTestMode = mode; }
    int GetMipmapTestMode() const { return m_mipmapTestMode; }

    // ---- default settings ----
    void SetMistHeronDefault();
    void SetQvoappDefault();
    void SetIPadProDefault();
    void SetIPhoneDefault() { SetIPadProDefault(); }
    void SetAndroidDefault() { SetIPadProDefault(); }
    void SetSketchOption();

private:
    int SlotOf(const HeronData* data) const;

    std::unique_ptr<CVazavTool> m_tool;
    std::unique_ptr<CVazavAlign> m_align;
    std::unique_ptr<CVazavControl> m_control;
    std::unique_ptr<CVazavSystem> m_system;
    std::unique_ptr<CTablet> m_tablet;
    HeronClipboard m_clipboard;
    bool m_singleTouchPaint = false;
    bool m_multiTouchRotate = false;
    int64_t m_lastAutosaveNumber = INT64_MIN;
    std::function<bool(int64_t)> m_autosaveTaken;
    bool m_mipmapTest = false;
    int m_mipmapTestMode = 0;
    std::array<HeronData*, DATA_MAX> m_data{};
    std::array<int, DATA_MAX> m_refs{};
};

// The process-wide manager; the first call makes it and readies the brush drawing
// and the temporary-file folder for the run.
HeronManager* HM();
HeronManager* GetHeronManager();

} // namespace zelk
