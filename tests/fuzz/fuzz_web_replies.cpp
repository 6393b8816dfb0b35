// Arbitrary bytes as the answers of the web services: the first byte picks the handler
// (the token answer, the sketch post's answer, a Content-Disposition header, a brush
// download's body), the rest is the answer. Each must end without a crash, a hang or a
// sanitizer report; beyond that it is a bug when an address that is not http or https
// reaches the desktop's opener, when a taken brush name is longer than its bound or holds
// a control character, or when a download refused by the list leaves any file behind.
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/vazav_folder.h"
#include "app/shell/desktop_opener.h"
#include "app/shell/heron_qt.h"
#include "app/shell/message_box.h"
#include "app/web/heron_net.h"
#include "app/web/heron_net_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

bool OpenerCheck(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) std::abort();
    return true;
}

// The data folder with its three brush folders, made once; the application object the
// client's messages and files need.
QTemporaryDir& Folders()
{
    static int argc = 1;
    static char name[] = "fuzz_web_replies";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    static QTemporaryDir dir;
    static const bool made = [] {
        for (const char* sub : {"brush_bitmap", "brush_script", "brush_texture"})
            QDir(dir.path()).mkpath(sub);
        const QString root = dir.path() + QLatin1Char('/');
        zelk::HQ()->m_dataPath = root;
        zelk::CVazavFolder::SetBrushBitmap((root + "brush_bitmap/").toStdWString());
        zelk::CVazavFolder::SetBrushScript((root + "brush_script/").toStdWString());
        zelk::CVazavFolder::SetBrushTexture((root + "brush_texture/").toStdWString());
        SetMessageBoxRunner([](const NMessage& m) {
            return m.icon == QMessageBox::Question ? QMessageBox::Yes : QMessageBox::Ok;
        });
        zelk::SetUrlOpener(&OpenerCheck);
        HeronNet::NHeronNetHooks hooks;
        // The list refuses every brush: what the import stored must go again.
        hooks.addBrush = [](zelk::CBrushInfo&, QString* why) {
            *why = QStringLiteral("refused");
            return false;
        };
        HeronNet::InstallHooks(hooks);
        return true;
    }();
    (void)made;
    return dir;
}

bool AnyFileLeft(const QString& root)
{
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    return it.hasNext();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    QTemporaryDir& dir = Folders();
    QByteArray answer(reinterpret_cast<const char*>(data + 1), int(size - 1));
    switch (data[0] % 4) {
    case 0: HeronNet::onPixivSketchTokenReply(answer); break;
    case 1: HeronNet::onPixivSketchReply(answer); break;
    case 2: {
        const QString name = HeronNet::BrushNameFromDisposition(answer);
        if (name.size() > HeronNet::kMaxBrushNameChars) std::abort();
        for (const QChar c : name)
            if (c.category() == QChar::Other_Control) std::abort();
        break;
    }
    default:
        if (HeronNet::onBrushStoreReply(answer, QStringLiteral("Fuzz"))) std::abort();
        if (AnyFileLeft(dir.path())) std::abort();
        break;
    }
    HeronNet::ResetClient();
    return 0;
}
