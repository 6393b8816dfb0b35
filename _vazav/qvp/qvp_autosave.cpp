/*
 * Runs an autosave as a series of short calls: Process opens a container, writes layer pixels band
 * by band, then writes the XML and commits the container. Each call first passes Due, which
 * compares undo counters and the two waits, so user activity pauses a run and a new undo step
 * restarts it. The packer, layer stream and layer index carry a run from one call to the next.
 */
#include "_vazav/qvp/qvp_autosave.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/layer/undo.h"
#include "_vazav/qvp/file_qvo.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvo_save_info.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/pac.h"

#include <QFileInfo>

#include <algorithm>

#include <tinyxml.h>

namespace zelk {

namespace {

int64_t Now() { return int64_t(NTick()); }

} // namespace

CVazavAutoSave::CVazavAutoSave()
    : m_armTick(Now()), m_activityTick(m_armTick), m_startTick(m_armTick)
{
}

// Defined here because the header only forward-declares the types that its unique_ptr members
// delete.
CVazavAutoSave::~CVazavAutoSave() = default;

void CVazavAutoSave::Postponement() { m_activityTick = Now(); }

void CVazavAutoSave::MergeActivity(int64_t tick) { m_activityTick = std::max(m_activityTick, tick); }

void CVazavAutoSave::SetWaits(int64_t armMs, int64_t idleMs)
{
    m_armWait = std::max<int64_t>(armMs, 0);
    m_idleWait = std::max<int64_t>(idleMs, 0);
}

void CVazavAutoSave::EndRun()
{
    // The layer stream writes into the packer, so it must go before it.
    m_layer.reset();
    m_packer.reset();
    m_finished.reset();
    m_runUndo = -1;
    m_layerIndex = -1;
}

void CVazavAutoSave::OnSaved()
{
    // The run's files go with the save; an open container would write into a folder
    // that is no longer there.
    EndRun();
    m_armed = false;
}

std::unique_ptr<CPackerEncode> CVazavAutoSave::TakeFinishedPack() { return std::move(m_finished); }

bool CVazavAutoSave::InitPacker(const std::wstring& packPath)
{
    m_layer.reset();
    m_packer = std::make_unique<CPackerEncode>();
    return m_packer->Open(packPath);
}

// Nothing in this class clears m_failed, so after one failure Due answers false for the life of
// the object.
int CVazavAutoSave::Fail()
{
    EndRun();
    m_failed = true;
    return WriteFailed;
}

bool CVazavAutoSave::Due(CVazavEngine* engine, CVazavUndo* undo)
{
    if (m_failed || !engine || !undo || engine->Working() || m_savedUndo == undo->ChangeCounter())
        return false;
    const int64_t now = Now();
    if (!m_armed) {
        m_armed = true;
        m_armTick = now;
    }
    // With the default waits, armed at 1000 and last active at 58000, a check at 61000 passes the
    // first test but is only 3000 ms idle; the autosave is due from 63000.
    if (now - m_armTick < m_armWait || now - m_activityTick < m_idleWait) return false;
    if (!engine->IsEdit()) {
        // Forgetting the counter makes the next due Process start over with a fresh container.
        m_runUndo = -1;
        return false;
    }
    return true;
}

bool CVazavAutoSave::NeedProcess(CVazavEngine* engine, CVazavUndo* undo) { return Due(engine, undo); }

int CVazavAutoSave::Process(CVazavEngine* engine, CVazavUndo* undo, const std::wstring& xmlPath,
                            const std::wstring& packPath, bool compressZlib)
{
    if (!Due(engine, undo)) return NothingToDo;
    const int64_t counter = undo->ChangeCounter();
    // InitPacker stands last in the path test, so a refused path opens no container.
    if (m_runUndo != counter || !m_packer) {
        // The autosave files are the autosave's own; the document stays the user's.
        if (xmlPath.empty() || packPath.empty() || xmlPath == packPath ||
            NSameFile(xmlPath, engine->FileName()) || NSameFile(packPath, engine->FileName()) ||
            !InitPacker(packPath))
            return Fail();
        m_runUndo = counter;
        m_savedUndo = 0;
        m_layerIndex = 0;
        m_total = 0;
        m_startTick = Now();
        return RunStarted;
    }
    if (m_layerIndex < 0) return LayerWritten;
    // Three layers of one band each give RunStarted, three times LayerWritten, then RunComplete.
    // An unfinished stream stays in m_layer, and the next call continues it.
    if (m_layerIndex < engine->LayerNum()) {
        const int64_t start = Now();
        if (!m_layer) {
            CQVOSaveInfo info;
            info.compressZlib = compressZlib;
            m_layer = std::make_unique<CQvoLayerStream>(*m_packer, engine->LayerAt(m_layerIndex),
                                                        QvoLayerChunk(m_layerIndex, "img"),
                                                        QvoLayerChunk(m_layerIndex, "mask"), info);
        }
        if (!m_layer->Step(m_stepBytes)) return Fail();
        if (m_layer->Done()) {
            m_layer.reset();
            ++m_layerIndex;
        }
        m_total += Now() - start;
        return LayerWritten;
    }
    CQVOSaveInfo info;
    info.packer = m_packer.get();
    // The layer steps have already put the pixel chunks into this container.
    info.writePixels = false;
    // The container is complete only once it has been renamed over its target.
    if (!CVazavFileQVO::Save(engine, xmlPath, &info)) return Fail();
    m_layer.reset();
    // With deferral the run counts as complete before the commit, so the result of that Save
    // reaches only the caller.
    if (m_deferCommit)
        m_finished = std::move(m_packer);
    else if (!m_packer->Save())
        return Fail();
    m_packer.reset();
    m_runUndo = m_savedUndo = counter;
    // The next check that finds a new undo step arms again and sets m_armTick itself.
    m_armed = false;
    m_layerIndex = -1;
    m_armTick = m_activityTick = Now();
    return RunComplete;
}

bool CVazavAutoSave::ProcessDone(const std::wstring& pathFile, const std::wstring& documentPath)
{
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    // The document owns the linked nodes and deletes them.
    TiXmlElement* root = doc.LinkEndChild(new TiXmlElement("Qvoapp"))->ToElement();
    SetAttributeUnicode(root, "path", documentPath);
    return QvoWriteXml(doc, pathFile);
}

bool CVazavAutoSave::Merge(const std::wstring& xmlPath, const std::wstring& packPath,
                           const std::wstring& packagePath)
{
    return CVazavFileQVP::Merge(xmlPath, packPath, packagePath);
}

std::wstring CVazavAutoSave::Fullpath(const std::wstring& pathFile)
{
    TiXmlDocument doc;
    TiXmlElement* root = QvoLoadXml(doc, pathFile) ? doc.FirstChildElement("Qvoapp") : nullptr;
    return root ? AttributeUnicode(root, "path") : std::wstring(L"Untitled");
}

}  // namespace zelk
