// The system clipboard for the copy, cut and paste tests: a fixture that skips where
// the platform has no clipboard keeping images, readers of what a copy put there and
// writers of what another program might offer (encoded bytes under a MIME type).
#pragma once

#include "tests/_vazav/edit/layer_action_test_util.h"
#include "tests/zelk/core/png_claiming.h"
#include "tests/zelk/core/qt_test_app.h"

#include <QByteArray>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelk::test {

class NClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string unusable = ClipboardUnusable();
        if (!unusable.empty()) GTEST_SKIP() << unusable;
    }
    void TearDown() override
    {
        if (QtTestGuiApplication()) QGuiApplication::clipboard()->clear();
    }

    static QImage Clip() { return QGuiApplication::clipboard()->image(); }
    // Encoded bytes offered under one MIME type, as another program offers them.
    static void Offer(const QByteArray& bytes, const char* type = "image/png")
    {
        auto* data = new QMimeData;
        data->setData(type, bytes);
        QGuiApplication::clipboard()->setMimeData(data);
    }
    // The stored word of an ARGB32 pixel.
    static uint32_t Word(const QImage& q, int x, int y)
    {
        return reinterpret_cast<const uint32_t*>(q.constScanLine(y))[x];
    }
};

// ImageMagick's decoding of an image file as 8-bit channels (map "RGBA" or "I"),
// row by row; empty when the program is missing or fails. The samples are taken as
// stored: ImageMagick would otherwise convert a file marked linear (gAMA 1.0, as in
// the PNG suite) to sRGB on output, which a clipboard reader does not do.
inline std::vector<uint8_t> MagickPixels(const std::string& path, const char* map)
{
    QProcess p;
    p.start("/usr/bin/convert-im6.q16", {QString::fromStdString(path), "-set", "colorspace", "sRGB", "-depth",
                                         "8", QString(map) == "I" ? "gray:-" : "rgba:-"});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    const QByteArray out = p.readAllStandardOutput();
    return std::vector<uint8_t>(out.begin(), out.end());
}

// A 32-bit BMP header stating w x h, without pixel data.
inline QByteArray BmpClaiming(uint32_t w, uint32_t h)
{
    QByteArray b("BM");
    const auto le = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    };
    le(54 + w * h * 4, 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(w, 4);
    le(h, 4);
    le(1, 2);
    le(32, 2);
    for (int i = 0; i < 6; ++i) le(0, 4);
    return b;
}

} // namespace zelk::test
