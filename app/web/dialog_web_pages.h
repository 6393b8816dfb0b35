// The dialogs that show pages of the web service: the credits, the brush store (whose page
// starts brush downloads through a script object) and the start-up advertisement, whose
// request carries an origin proof.
//
// The origin proof's fixed text is not part of the program: it lives in the file
// "web_origin_proof" of the per-user data folder, which must be a regular file of the user
// that nobody else can read or write (mode 0600 or 0400) and hold exactly 12 printable
// ASCII characters (one line end after them is allowed). Otherwise no advertisement is
// asked for and one log line, without the text, says why. The text is never logged.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>

class CServiceView;
class QEvent;
class QLabel;
class QUrl;
class QVBoxLayout;

// ---- the origin proof ----
enum class TOriginProof { Ok, Missing, Unsafe, Malformed };
// The file's path: the data folder and "web_origin_proof".
QString OriginProofPath();
// Reads the proof at path; text is set only for Ok.
TOriginProof ReadOriginProof(const QString& path, QByteArray* text);

class DialogStaff : public QDialog {
    Q_OBJECT

public:
    explicit DialogStaff(QWidget* parent = nullptr);
    ~DialogStaff() override;
    QSize sizeHint() const override;
    CServiceView* View() const { return m_view; }
    // The credits page's address.
    static QString PageUrl();

private:
    QVBoxLayout* m_layout;
    CServiceView* m_view;
};

// What the store page's script sees as "dialogStore": the one call it needs and nothing of
// the dialog, so a page can neither close nor delete the window it is shown in.
class CStoreScriptBridge : public QObject {
    Q_OBJECT

public:
    explicit CStoreScriptBridge(std::function<void(int)> download, QObject* parent)
        : QObject(parent), m_download(std::move(download))
    {
    }

public slots:
    void brush_dl(int id) { m_download(id); }

private:
    std::function<void(int)> m_download;
};

class DialogStore : public QDialog {
    Q_OBJECT

public:
    explicit DialogStore(QWidget* parent = nullptr);
    ~DialogStore() override;
    QSize sizeHint() const override;
    CServiceView* View() const { return m_view; }
    // The store page's address: root, "mh_material/?" and the store's query pairs.
    static QString PageUrl();
    // Where the store's downloads go (the main window's brush download); unset, a call is
    // logged and does nothing. Returns the previous one.
    static std::function<void(int id)> SetBrushDownload(std::function<void(int id)> download);

public slots:
    // The store page's request to download the brush id; the dialog stays open.
    void brush_dl(int id);

private:
    QVBoxLayout* m_layout;
    CServiceView* m_view;
};

class DialogAd : public QDialog {
    Q_OBJECT

public:
    // Shows the advertisement page asked for with body (see setPostData).
    DialogAd(QWidget* parent, const QByteArray& body);
    ~DialogAd() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;
    CServiceView* View() const { return m_view; }
    QLabel* AdsBy() const { return m_adsBy; }
    // Appends the advertisement form body with a new random value and its digest with the
    // origin proof; false, nothing appended and one log line, when the proof is refused.
    static bool setPostData(QByteArray& body);
    // The body for the given proof text.
    static void AppendPostData(QByteArray& body, const QByteArray& proof);

private:
    QLabel* m_adsBy;
    QVBoxLayout* m_layout;
    CServiceView* m_view;
};

// The help menu's credits command and the brush list's store command: say so when no
// service is set, else run the dialog.
void RunStaffDialog(QWidget* parent);
void RunBrushStoreDialog(QWidget* parent);
// The start-up advertisement: nothing at all while no service is set, the origin proof
// is refused or no web view can be made; else the application-modal dialog.
void RunStartAdvertisement();
