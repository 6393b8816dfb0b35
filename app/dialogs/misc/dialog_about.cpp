/*
 * Shows the version, a picture and the libraries in use, and runs one of two callbacks after
 * repeated clicks. The constructor takes the callbacks and builds the layout. mousePressEvent()
 * counts plain and Shift clicks apart, and the count that reaches OPEN_CLICKS decides which
 * callback runs before the dialog closes.
 */
#include "app/dialogs/misc/dialog_about.h"

#include "app/shell/image_widgets.h"
#include "zelk/core/vazav.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <utility>

const char* const DialogAbout::VERSION = "2.11.23";

namespace {

// The picture's size hint follows the interface magnification.
class AboutPicture : public WidgetResource {
public:
    using WidgetResource::WidgetResource;
    QSize sizeHint() const override
    {
        return QSize(zelk::CVazav::MagInt(Image().width()), zelk::CVazav::MagInt(Image().height()));
    }
};

} // namespace

QStringList DialogAbout::Libraries()
{
    return {
        "Qt - https://www.qt.io/",
        "Boost - https://www.boost.org/",
        "Snappy - https://github.com/google/snappy",
        "TinyXml - https://sourceforge.net/projects/tinyxml/",
        "Little CMS - https://www.littlecms.com/",
        "Lua - https://www.lua.org/",
        "PicoJSON - https://github.com/kazuho/picojson",
        "gif-h - https://github.com/charlietangora/gif-h",
    };
}

DialogAbout::DialogAbout(QWidget* parent, std::function<void()> openDebug, std::function<void()> openBench)
    : QDialog(parent), m_openDebug(std::move(openDebug)), m_openBench(std::move(openBench))
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    setWindowTitle(QString("ver ") + VERSION);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    box->addWidget(new AboutPicture(":/images/about_free.png", this), 0, Qt::AlignHCenter);
    auto* label = new QLabel("We use the following library", this);
    label->setContentsMargins(2, 2, 2, 2);
    box->addWidget(label);
    m_list = new QListWidget(this);
    // Without focus the list stays out of the tab order and takes no key presses.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->addItems(Libraries());
    box->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    box->addStretch();
}

// The width of 1 asks for as little as possible, so the layout's minimum size decides the real
// width; only the height is chosen here.
QSize DialogAbout::sizeHint() const { return QSize(1, zelk::CVazav::MagInt(460)); }

void DialogAbout::mousePressEvent(QMouseEvent* e)
{
    // Qt passes a press up to the dialog only when the child under the pointer ignores it, so
    // clicks on the OK button are not counted.
    QDialog::mousePressEvent(e);
    if (e->modifiers() & Qt::ShiftModifier)
        ++m_shiftClicks;
    else
        ++m_clicks;
    // The counts are not reset between clicks, so the clicks need not be quick or unbroken: a
    // Shift click between two plain ones leaves the plain count as it was.
    if (m_clicks == OPEN_CLICKS) {
        if (m_openDebug) m_openDebug();
        // accept() follows the callback, so the dialog stays open until the callback returns. It
        // also closes when no callback was given.
        accept();
    } else if (m_shiftClicks == OPEN_CLICKS) {
        if (m_openBench) m_openBench();
        accept();
    }
}
