/*
 * Runs the share command as two dialogs in a row: the first collects the options, and the second
 * posts as soon as it is shown. The show event calls doPost, which turns the canvas into PNG
 * bytes, packs them into a form and gives that to the web view. The view's load-finished callback
 * then ends the waiting state. Canvas, period and background choice must therefore be set before
 * the second dialog is shown.
 */
#include "app/web/dialog_post_heron.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_canvas.h"
#include "app/canvas/widget_canvas.h"
#include "app/i18n/trans_mh.h"
#include "app/i18n/trans_web_views.h"
#include "app/i18n/translation_manager.h"
#include "app/shell/message_box.h"
#include "app/web/heron_net.h"
#include "app/web/service_view.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"
#include "zelk/core/wait_cursor.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QNetworkRequest>
#include <QVBoxLayout>

namespace {

// Indexed by combo row, so the order must match the texts 12 to 15 that the constructor adds. The
// values are 3 minutes, 3 hours, 3 days and 33 days.
constexpr int kPeriodSeconds[] = {180, 10800, 259200, 2851200};

} // namespace

DialogPostHeronParam::DialogPostHeronParam(QWidget* parent) : QDialog(parent)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Trans_StrMH(10));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Trans_StrMH(11), this), 1);
    m_period = new QComboBox(this);
    for (int id = 12; id <= 15; ++id) m_period->addItem(Trans_StrMH(id));
    m_period->setCurrentIndex(0);
    row->addWidget(m_period, 2);
    layout->addLayout(row);
    m_transparent = new QCheckBox(Trans_StrMH(17), this);
    layout->addWidget(m_transparent);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
}

int DialogPostHeronParam::SecondsOfRow(int row)
{
    // Row 2 gives 259200; row 4, and the -1 that QComboBox reports for no selection, give 180, so
    // no index reads outside the table.
    return row >= 0 && row < int(std::size(kPeriodSeconds)) ? kPeriodSeconds[row] : kPeriodSeconds[0];
}

int DialogPostHeronParam::getSec() const { return SecondsOfRow(m_period->currentIndex()); }
bool DialogPostHeronParam::transBG() const { return m_transparent->isChecked(); }

DialogPostHeron::DialogPostHeron(QWidget* parent) : QDialog(parent), m_view(MakeServiceView())
{
    zelk::RemoveQuestion(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view->Widget());
    setWindowTitle(Trans_StrMH(20));
    setCursor(Qt::WaitCursor);
    m_view->OnServiceLoadFinished(this, [this](bool ok) { onPostDone(ok); });
    m_view->OnMemoryCeilingPassed(this, [this] { reject(); });
}

// The layout made this widget a child of the dialog. Deleting it here also takes it off the child
// list, so QWidget's destructor does not delete it again.
DialogPostHeron::~DialogPostHeron() { delete m_view->Widget(); }

QSize DialogPostHeron::sizeHint() const
{
    return QSize(zelk::CVazav::MagInt(490), zelk::CVazav::MagInt(510));
}

void DialogPostHeron::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Posted once, when first shown; showing the window again sends nothing more.
    if (m_posted) return;
    // Set before doPost, so that a show event arriving while the post is still being prepared
    // cannot start a second one.
    m_posted = true;
    doPost(sec);
}

QByteArray DialogPostHeron::RenderPng(QWidget* parent, WidgetCanvas* canvas, bool transparent)
{
    zelk::HeronCanvas* c = canvas ? canvas->Canvas() : nullptr;
    if (!c) return QByteArray();
    const zelk::CVazavEngine& engine = c->Engine();
    zelk::CRasterizeOption opt = canvas->GetRasterizeOption();
    opt.SetBGColor(&engine, zelk::MakeBpp32(0xFFFFFFFFu));
    if (transparent) opt.bgColor = zelk::MakeBpp32(0);
    zelk::CImage32 image;
    if (!image.Resize(engine.Width(), engine.Height())) {
        ShowMessage(QMessageBox::Warning, parent, Trans_StrMH(16));
        return QByteArray();
    }
    zelk::NWaitCursor busy;
    bool rendered = false;
    c->RunEdit([&](zelk::CVazavEditContext& e) {
        rendered = e.Core() && e.Core()->Raster() && e.Core()->Raster()->Rasterize(&image, &opt, nullptr);
    });
    // Only ARGB32 carries alpha, and the copy function below is chosen to match the format. A
    // QImage whose allocation fails is null and 0 x 0, which the size comparison catches before
    // anything is copied.
    QImage picture(image.Width(), image.Height(),
                   transparent ? QImage::Format_ARGB32 : QImage::Format_RGB888);
    bool made = rendered && picture.width() == image.Width() && picture.height() == image.Height();
    made = made && (transparent ? zelk::SetQtImage(&image, &picture, engine.Dpi())
                                : zelk::SetQtImage24(&image, &picture, engine.Dpi()));
    QByteArray png;
    QBuffer buffer(&png);
    if (!made || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        ShowMessage(QMessageBox::Warning, parent, Trans_StrMH(16));
        return QByteArray();
    }
    return png;
}

QByteArray DialogPostHeron::FormBody(const QByteArray& png, int sec)
{
    const QLocale locale = Trans()->Locale();
    // Base64 text can contain "+", "/" and "=", which have their own meaning in a form: a bare "+"
    // would be read as a space, so it goes out as "%2B". The encoded text is plain ASCII, so
    // toLatin1 loses nothing.
    auto value = [](const QString& text) { return HeronNet::EncodePairValue(text).toLatin1(); };
    return "base64=" + value(QString::fromLatin1(png.toBase64())) + "&s=" + QByteArray::number(sec) +
           "&language=" + value(QLocale::languageToString(locale.language())) +
           "&country=" + value(QLocale::countryToString(locale.country())) +
           "&uuid=" + value(HeronNet::InstallationId()) + "&service=HeronGET&app=MistHeron&" +
           HeronNet::ProductPair().toUtf8() + "&" + HeronNet::DarkLightPair().toUtf8();
}

bool DialogPostHeron::doPost(int seconds)
{
    if (!checkMem() || !HeronNet::ServiceAvailable()) return false;
    const QByteArray png = RenderPng(this, m_canvas, transparent);
    // RenderPng has already told the user why. No load was started, so no callback will come, and
    // onPostDone is called directly to end the wait cursor.
    if (png.isEmpty()) {
        onPostDone(false);
        return false;
    }
    QNetworkRequest request(QUrl(HeronNet::WebViewURL() + QStringLiteral("p/?")));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    m_view->LoadService(request, QNetworkAccessManager::PostOperation, FormBody(png, seconds));
    return true;
}

void DialogPostHeron::onPostDone(bool ok)
{
    setWindowTitle(ok ? Trans_StrMH(21) : Trans_StrWebViews(102));
    setCursor(Qt::ArrowCursor);
}

void RunGalleryShare(WidgetCanvas* canvas)
{
    if (!TellUnlessServiceSet(canvas)) return;
    DialogPostHeronParam options;
    if (options.exec() != QDialog::Accepted) return;
    DialogPostHeron post;
    // exec() shows the dialog, and showing it posts with whatever these fields hold, so they are
    // filled first. Without a canvas the dialog does not open at all.
    post.sec = options.getSec();
    post.transparent = options.transBG();
    post.setCanvas(canvas);
    if (post.checkMem()) post.exec();
}
