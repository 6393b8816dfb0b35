// The brush download: a brush chosen on the store page is fetched as a brush file, read
// into a brush record and handed to the brush list.
//
// The body is outside input. It is written to a download file of its own, unique per
// download and removed right after the import, whatever happened; a body that is not a
// brush file adds nothing and is told; a brush that carries a script is added only after
// the user agreed to a question naming it, and nothing runs the script before.
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/vazav_folder.h"
#include "_vazav/codec/file_qvb.h"
#include "app/i18n/trans_web.h"
#include "app/shell/heron_qt.h"
#include "app/shell/message_box.h"
#include "app/web/heron_net.h"
#include "app/web/heron_net_client.h"
#include "zelk/core/file.h"
#include "zelk/core/http_manager.h"
#include "zelk/core/qt_text.h"
#include "zelk/core/wait_cursor.h"

#include <QNetworkReply>
#include <QTemporaryFile>

namespace HeronNet {
namespace {

void RemoveCreated(const std::vector<std::wstring>& created)
{
    for (const std::wstring& path : created) zelk::NRemoveFile(path);
}

// A header text fit for one log line.
QString LogText(const QString& text)
{
    constexpr int kMaxLogChars = 200;
    QString line = zelk::LeftWhole(text, kMaxLogChars);
    for (QChar& c : line)
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    return text.size() > kMaxLogChars ? line + QStringLiteral("...") : line;
}

bool AskScriptBrush(const QString& name)
{
    QWidget* parent = Hooks().window ? Hooks().window() : nullptr;
    return ShowMessage(QMessageBox::Question, parent, Trans_StrWeb(6).arg(name),
                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

QNetworkReply* brushDownload(int id)
{
    if (!ServiceAvailable()) return nullptr;
    const QStringList pairs = {LangPair(),
                               QStringLiteral("kind=brush"),
                               QStringLiteral("id=") + QString::number(id),
                               CountryPair(),
                               OsPair(),
                               OsVerPair(),
                               RevisionPair(),
                               VersionPair(),
                               UuidPair()};
    const QString url = WebViewURL() + QStringLiteral("mh_request?") + UrlParam(pairs);
    QNetworkReply* reply = zelk::ProgramHttp()->Get(url);
    Log(url);
    Log(QStringLiteral("HeronNet::brushDownload"));
    Log(url);
    return Track(ReplyBrushDownload, reply);
}

QString BrushNameFromDisposition(const QByteArray& header)
{
    QByteArray bytes = header.left(kMaxDispositionBytes);
    const int zero = bytes.indexOf('\0');
    if (zero >= 0) bytes.truncate(zero);
    const QString text = QString::fromUtf8(bytes);
    QString name = QStringLiteral("NONAME");
    const int first = text.indexOf(QLatin1Char('"'));
    const int last = text.lastIndexOf(QLatin1Char('"'));
    if (first >= 0 && last > first)
        name = text.mid(first + 1, last - first - 1);
    else if (first >= 0)
        name = text.mid(first + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    // A name, not a path: it is shown in the list and written to the list file only.
    QString clean;
    for (const QChar c : name)
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format) clean += c;
    return zelk::LeftWhole(clean, kMaxBrushNameChars);
}

void CompleteBrushDownload(QNetworkReply* reply, QByteArray& data)
{
    const QByteArray header = reply->rawHeader("Content-Disposition");
    const QString text = LogText(QString::fromUtf8(header.left(kMaxDispositionBytes)));
    Log(QStringLiteral("Content-Disposition: ") + text);
    const QString name = BrushNameFromDisposition(header);
    Log(text);
    zelk::NWaitCursor wait;
    onBrushStoreReply(data, name);
}

bool onBrushStoreReply(QByteArray& data, QString name)
{
    // The data folder ends in "/"; the pattern's X's make the name unique per download.
    QTemporaryFile file(zelk::HQ()->m_dataPath + QStringLiteral("download_XXXXXX.qvb"));
    file.setAutoRemove(true);
    if (!file.open() || file.write(data) != data.size() || !file.flush()) {
        Log(QStringLiteral("HeronNet::onBrushStoreReply: the download file was not written"));
        Tell(Trans_StrWeb(2));
        return false;
    }
    const QString path = file.fileName();
    file.close();
    zelk::CBrushInfo record;
    std::vector<std::wstring> created;
    const bool read =
        zelk::CVazavFileQVB::Import(path.toStdWString(), record, zelk::CVazavFolder::GetBrushBitmap(),
                                    zelk::CVazavFolder::GetBrushTexture(), &created);
    file.remove();
    Log(QStringLiteral("HeronNet::onBrushStoreReply ") + path);
    Log(QStringLiteral("fileName: ") + LogText(name));
    if (!read) {
        RemoveCreated(created);
        Tell(Trans_StrWeb(3));
        return false;
    }
    record.m_name = name.toStdWString();
    // Nothing has run the script yet; only the user's yes lets the list's check run it.
    if (record.IsProgram() && !AskScriptBrush(name)) {
        RemoveCreated(created);
        Log(QStringLiteral("HeronNet::onBrushStoreReply: the script brush was not added"));
        return false;
    }
    QString why;
    if (!Hooks().addBrush || !Hooks().addBrush(record, &why)) {
        RemoveCreated(created);
        Tell(why.isEmpty() ? Trans_StrWeb(4) : why);
        return false;
    }
    return true;
}

} // namespace HeronNet
