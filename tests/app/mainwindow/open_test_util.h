// Files and answers the opening tests share: a recorder that stands in for the user at
// every message box, documents written by the engine's own writer, pictures written by
// Qt, and the composite of an open canvas as the flat export renders it.
#pragma once

#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_document.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_central.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/heron_qt.h"
#include "app/shell/message_box.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/tile_size.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

namespace opentest {

// Every box shown, the main window's and the canvas windows', answered with answer;
// uninstalled when it goes.
struct NMessages {
    std::vector<NMessage> shown;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    TMessageBoxRunner previous;
    NMessages()
    {
        previous = SetMessageBoxRunner([this](const NMessage& m) {
            shown.push_back(m);
            return answer;
        });
        SetCanvasPromptHook([this](const NCanvasPrompt& p) -> int {
            if (p.kind == NCanvasPrompt::Dialog) return QDialog::Rejected;
            NMessage m;
            m.icon = p.kind == NCanvasPrompt::Question ? QMessageBox::Question : QMessageBox::Warning;
            m.text = p.text;
            m.buttons = p.buttons;
            shown.push_back(m);
            return answer;
        });
    }
    ~NMessages()
    {
        SetMessageBoxRunner(previous);
        SetCanvasPromptHook(nullptr);
    }
    QString texts() const
    {
        QString all;
        for (const NMessage& m : shown) all += m.text + " | " + m.informative + "\n";
        return all;
    }
};

template <class T>
void Poke(zelk::CImageTile<T>& img, int x, int y, typename zelk::CImageTile<T>::PixelType c)
{
    T* tile = img.TileAlloc(x / zelk::IMAGE_TILE_SIZE, y / zelk::IMAGE_TILE_SIZE);
    if (tile) tile->PixelSetNC(x % zelk::IMAGE_TILE_SIZE, y % zelk::IMAGE_TILE_SIZE, c);
}

inline zelk::CVazavLayer* AddLayer(zelk::CVazavEngine& e, zelk::TLayerType kind, const std::wstring& name)
{
    const int id = e.NextLayerID();
    int index = -1;
    zelk::CVazavLayer* l = e.AppendLayer(&index);
    l->Initialize(kind, e.Width(), e.Height(), &e);
    l->SetName(name);
    l->SetID(id);
    return l;
}

// 64 x 48, bottom to top: a 32-bit layer all blue; a folder holding an 8-bit layer of
// red ink over the columns x < 16; a 32-bit layer painting green over the rows y >= 40.
constexpr int W = 64, H = 48;
constexpr uint32_t kBlue = 0xFF2040C0u, kRed = 0xFFE01010u, kGreen = 0xFF00FF00u;

inline uint32_t ExpectedComposite(int x, int y) { return y >= 40 ? kGreen : x < 16 ? kRed : kBlue; }

inline bool WriteLayeredQvp(const std::wstring& path)
{
    zelk::HeronManager m;
    zelk::HeronCanvas c(&m);
    c.Initialize(W, H, zelk::Layer32Bpp, 72);
    zelk::CVazavEngine& e = *c.Core();
    e.LayerAt(0)->Img32().Fill(zelk::MakeBpp32(kBlue));
    zelk::CVazavLayer* ink = AddLayer(e, zelk::Layer8Bpp, L"ink");
    ink->SetColor(zelk::MakeBpp32(kRed));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < 16; ++x) Poke(ink->Img8(), x, y, zelk::TBpp8{255});
    zelk::CVazavLayer* folder = AddLayer(e, zelk::LayerFolder, L"folder");
    ink->SetParentID(folder->ID());
    zelk::CVazavLayer* top = AddLayer(e, zelk::Layer32Bpp, L"top");
    for (int y = 40; y < H; ++y)
        for (int x = 0; x < W; ++x) Poke(top->Img32(), x, y, zelk::MakeBpp32(kGreen));
    return zelk::HeronDocument::Save(c, path, zelk::THeronSaveFormat::Qvp).Ok();
}

// The canvas flattened over white, as its export renders it.
inline QImage Composite(zelk::HeronCanvas& canvas, const QTemporaryDir& dir, const QString& name)
{
    zelk::NHeronExportOptions o;
    o.transparent = false;
    const QString path = dir.filePath(name);
    if (!zelk::HeronDocument::Export(canvas, path.toStdWString(), zelk::THeronSaveFormat::Png, o).Ok())
        return QImage();
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

// How many pixels differ from the expected composite.
inline int Mismatches(const QImage& image)
{
    if (image.width() != W || image.height() != H) return -1;
    int bad = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) bad += image.pixel(x, y) != ExpectedComposite(x, y);
    return bad;
}

inline bool WritePicture(const QString& path, const char* format, QRgb colour, int w = 20, int h = 10)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(path, format);
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A PNG chunk: length, type, body and CRC.
inline QByteArray Chunk(const char* type, const QByteArray& body)
{
    QByteArray c;
    quint32 n = qToBigEndian(quint32(body.size()));
    c.append(reinterpret_cast<const char*>(&n), 4);
    const QByteArray typed = QByteArray(type, 4) + body;
    c += typed;
    const quint32 crc =
        qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
    c.append(reinterpret_cast<const char*>(&crc), 4);
    return c;
}

// A PNG whose header claims sides of side pixels; its data is one empty row.
inline QByteArray HugePng(quint32 side)
{
    QByteArray ihdr;
    const quint32 s = qToBigEndian(side);
    ihdr.append(reinterpret_cast<const char*>(&s), 4).append(reinterpret_cast<const char*>(&s), 4);
    ihdr.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) +
           Chunk("IDAT", QByteArray::fromHex("789c030000000001")) + Chunk("IEND", QByteArray());
}

// Closes every window the test opened and lets them go.
inline void CloseAll(MainWindow& w)
{
    w.Central()->Area()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The recent lists and the settings they and the remembered folders are read from.
inline void ClearRecent()
{
    zelk::HQ()->m_mruFiles.clear();
    zelk::HQ()->m_mruFolders.clear();
    for (const char* name : {"Config.ini", "Initialize.ini", "_Abort.dat"})
        QFile::remove(zelk::HQ()->m_dataPath + name);
}

} // namespace opentest
