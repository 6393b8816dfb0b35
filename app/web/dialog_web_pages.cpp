/*
 * Shows pages of the web service in modal dialogs built around a web view by one shared helper.
 * Each constructor starts its page load itself, so whatever the request needs must be ready before
 * the dialog is created. The store page calls back through a script bridge to a download function
 * shared by the whole program. The advertisement first needs a form body made with the proof
 * file's text, and a file that fails its checks ends the attempt with a log line.
 */
#include "app/web/dialog_web_pages.h"

#include "app/i18n/trans_mh.h"
#include "app/i18n/translation_manager.h"
#include "app/shell/heron_qt.h"
#include "app/web/heron_net.h"
#include "app/web/service_view.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"
#include "zelk/core/wait_cursor.h"

#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QNetworkRequest>
#include <QUuid>
#include <QVBoxLayout>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kProofLength = 12;

// Returns a reference to the one shared function object, so that SetBrushDownload can replace it
// in place. It is created on first use and starts empty.
std::function<void(int)>& BrushDownload()
{
    static std::function<void(int)> download;
    return download;
}

// The steps every page dialog shares: no help button, no margins, its title, the view
// scaled with the interface, links to the browser, and the layout holding the view.
CServiceView* InitPageDialog(QDialog* dialog, QVBoxLayout*& layout, const QString& title)
{
    zelk::RemoveQuestion(dialog);
    dialog->setContentsMargins(0, 0, 0, 0);
    dialog->setWindowTitle(title);
    // Created without a parent; setLayout below hands the layout and the view's widget to the
    // dialog. The caller gets the layout back because DialogAd adds a row under the view.
    layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    CServiceView* view = MakeServiceView();
    view->OnMemoryCeilingPassed(dialog, [dialog] { dialog->reject(); });
    view->SetZoom(zelk::CVazav::UIMag());
    layout->addWidget(view->Widget());
    dialog->setLayout(layout);
    dialog->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    return view;
}

QSize Magnified(int w, int h) { return QSize(zelk::CVazav::MagInt(w), zelk::CVazav::MagInt(h)); }

void LogProof(const char* why) { HeronNet::Log(QStringLiteral("advertisement not asked for: ") + why); }

} // namespace

// Joined without a separator, so m_dataPath must end in "/".
QString OriginProofPath() { return zelk::HQ()->m_dataPath + QStringLiteral("web_origin_proof"); }

TOriginProof ReadOriginProof(const QString& path, QByteArray* text)
{
    // Opened without following a link and without waiting on a pipe; the checks are of the
    // file actually opened.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // Only a file that does not exist counts as Missing. A symbolic link, refused because of
    // O_NOFOLLOW, or a file this user may not open gives Unsafe.
    if (fd < 0) return errno == ENOENT ? TOriginProof::Missing : TOriginProof::Unsafe;
    struct stat st {};
    // Room for the 12 characters, a two-byte line end and one byte more. The spare byte reveals a
    // file that grew after fstat: 15 bytes read leave at least 13 after the line end is cut, which
    // is Malformed.
    char bytes[kProofLength + 3] = {};
    ssize_t n = -1;
    TOriginProof result = TOriginProof::Unsafe;
    // The mask 077 covers the group and other permissions: 0600 & 077 is 0 and passes, 0640 & 077
    // is 040 and is refused.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0) {
        result = TOriginProof::Malformed;
        if (st.st_size <= kProofLength + 2) n = ::read(fd, bytes, sizeof bytes);
    }
    ::close(fd);
    // Also taken when nothing was read, because n is still -1 for a file over 14 bytes or a failed
    // read.
    if (result != TOriginProof::Malformed || n < kProofLength) return result;
    QByteArray proof(bytes, int(n));
    if (proof.endsWith("\r\n"))
        proof.chop(2);
    else if (proof.endsWith('\n'))
        proof.chop(1);
    // One line end at most has been cut, so 12 characters followed by two "\n" still count 13 here
    // and are refused.
    if (proof.size() != kProofLength) return TOriginProof::Malformed;
    // Bytes from 0x80 up fail whether char is signed or not: they are either negative, so below
    // 0x20, or above 0x7e.
    for (const char c : proof)
        if (c < 0x20 || c > 0x7e) return TOriginProof::Malformed;
    if (text) *text = proof;
    return TOriginProof::Ok;
}

// ---- credits ----

DialogStaff::DialogStaff(QWidget* parent) : QDialog(parent)
{
    m_view = InitPageDialog(this, m_layout, QStringLiteral("MistHeron Development Staff"));
    m_view->LoadService(QNetworkRequest(QUrl(PageUrl())));
}

DialogStaff::~DialogStaff() { delete m_view->Widget(); }
QSize DialogStaff::sizeHint() const { return Magnified(500, 500); }
QString DialogStaff::PageUrl() { return HeronNet::WebViewURL() + QStringLiteral("mh_page?kind=staff_pc"); }

// ---- brush store ----

DialogStore::DialogStore(QWidget* parent) : QDialog(parent)
{
    m_view = InitPageDialog(this, m_layout, Trans_StrMH(2800));
    // The one page whose script is wanted: it starts the downloads.
    m_view->EnableScripts();
    // Scripts and bridge are set up before the load, so the page finds them when it runs. The
    // bridge is a child of the dialog and outlives the view, which the destructor deletes first.
    m_view->ExposeOnServicePages(QStringLiteral("dialogStore"),
                                 new CStoreScriptBridge([this](int id) { brush_dl(id); }, this));
    m_view->LoadService(QNetworkRequest(QUrl(PageUrl(), QUrl::TolerantMode)));
}

DialogStore::~DialogStore() { delete m_view->Widget(); }
QSize DialogStore::sizeHint() const { return Magnified(720, 500); }

QString DialogStore::PageUrl()
{
    const QStringList pairs = {QStringLiteral("mode=brush"), HeronNet::LangPair(),
                               HeronNet::CountryPair(),      HeronNet::OsPair(),
                               HeronNet::OsVerPair(),        HeronNet::RevisionPair(),
                               HeronNet::VersionPair(),      HeronNet::ProductPair(),
                               HeronNet::DarkLightPair(),    HeronNet::UuidPair()};
    return HeronNet::WebViewURL() + QStringLiteral("mh_material/?") + HeronNet::UrlParam(pairs);
}

std::function<void(int)> DialogStore::SetBrushDownload(std::function<void(int)> download)
{
    // The moved-from function is left in an unspecified state, so it must be assigned again at
    // once. The returned one lets a caller put the earlier download back.
    std::function<void(int)> previous = std::move(BrushDownload());
    BrushDownload() = std::move(download);
    return previous;
}

void DialogStore::brush_dl(int id)
{
    if (!BrushDownload()) {
        HeronNet::Log(QStringLiteral("brush store: no brush download is installed"));
        return;
    }
    BrushDownload()(id);
}

// ---- advertisement ----

DialogAd::DialogAd(QWidget* parent, const QByteArray& body) : QDialog(parent), m_adsBy(new QLabel(this))
{
    m_view = InitPageDialog(this, m_layout, QStringLiteral("MistHeron"));
    QNetworkRequest request(QUrl(HeronNet::WebViewURL() + QStringLiteral("a2/?")));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    m_view->LoadService(request, QNetworkAccessManager::PostOperation, body);
    m_view->HideScrollBars();
    auto* row = new QHBoxLayout;
    // Plain text: the root is a setting, not markup.
    m_adsBy->setTextFormat(Qt::PlainText);
    m_adsBy->setText(QStringLiteral("Ads by ") + HeronNet::WebViewURL());
    m_adsBy->setMargin(3);
    m_adsBy->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the mouse press is caught in eventFilter.
    m_adsBy->installEventFilter(this);
    row->addWidget(m_adsBy);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    row->addWidget(buttons);
    m_layout->addLayout(row);
}

DialogAd::~DialogAd() { delete m_view->Widget(); }
QSize DialogAd::sizeHint() const { return Magnified(490, 510); }

bool DialogAd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_adsBy && event->type() == QEvent::MouseButtonPress) {
        zelk::NWaitCursor busy;
        HeronNet::OpenWebLink(QUrl(HeronNet::WebViewURL()));
    }
    return QDialog::eventFilter(watched, event);
}

void DialogAd::AppendPostData(QByteArray& body, const QByteArray& proof)
{
    auto value = [](const QString& text) { return HeronNet::EncodePairValue(text).toLatin1(); };
    const QString random = QUuid::createUuid().toString();
    // The MD5 covers the random text followed by the proof. Only the random text and the digest go
    // into the body, so the proof itself is not sent. The hash takes the UUID as toString() gives
    // it, with its braces, while the body carries them percent-encoded; the two agree once the
    // form is decoded.
    const QByteArray digest =
        QCryptographicHash::hash(random.toLatin1() + proof, QCryptographicHash::Md5).toHex();
    // No "&" is put in front, so body must be empty or already end in one.
    body += "language=" + value(QLocale::languageToString(Trans()->Locale().language())) + "&" +
            HeronNet::CountryPair().toLatin1() + "&" + HeronNet::RevisionPair().toLatin1() + "&" +
            HeronNet::VersionPair().toLatin1() + "&" + HeronNet::OsPair().toLatin1() + "&" +
            HeronNet::OsVerPair().toLatin1() + "&uuid=" + value(HeronNet::InstallationId()) +
            "&random=" + value(random) + "&h=" + digest;
}

bool DialogAd::setPostData(QByteArray& body)
{
    QByteArray proof;
    switch (ReadOriginProof(OriginProofPath(), &proof)) {
    case TOriginProof::Ok: AppendPostData(body, proof); return true;
    case TOriginProof::Missing: LogProof("no origin proof file"); return false;
    case TOriginProof::Unsafe:
        LogProof("the origin proof file is not a private file of this user");
        return false;
    case TOriginProof::Malformed:
        LogProof("the origin proof file does not hold 12 printable characters");
        return false;
    }
    return false;
}

// ---- the commands ----

void RunStaffDialog(QWidget* parent)
{
    if (!TellUnlessServiceSet(parent)) return;
    DialogStaff dialog(parent);
    dialog.exec();
}

void RunBrushStoreDialog(QWidget* parent)
{
    if (!TellUnlessServiceSet(parent)) return;
    // The parent serves only for the message above; the store opens as a window without a parent.
    DialogStore dialog(nullptr);
    dialog.exec();
}

void RunStartAdvertisement()
{
    if (!HeronNet::ServiceAvailable()) return;
    QByteArray body;
    // Comes before the dialog because DialogAd sends body from its constructor. Unlike the two
    // commands above, this one shows the user no message when it gives up.
    if (!DialogAd::setPostData(body)) return;
    // Without its web views the program starts as without a service (the log says why).
    if (!ServiceViewsReady()) return;
    DialogAd dialog(nullptr, body);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.exec();
}
