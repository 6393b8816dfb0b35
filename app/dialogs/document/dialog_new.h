// The File > New dialog: a standard, a comic and an animation page over one colour-
// profile panel. One static call runs it: it restores every page from the settings,
// runs the dialog, and on OK makes the new canvas window with its document set up for
// the current page, stores the choices back and hands the window, not yet shown, to
// the caller.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QHideEvent;
class QSettings;
class QShowEvent;
class QTabWidget;
class WidgetCanvas;
class WidgetNewAnime;
class WidgetNewComic;
class WidgetNewStandard;
class WidgetSelectColorProfile;

class DialogNew : public QDialog {
    Q_OBJECT
public:
    enum TTab : int { TabStandard = 0, TabComic = 1, TabAnime = 2 };

    // Runs the dialog modally; the new window (parented to parent) or null after
    // Cancel or when no document could be made. historyPath empty: no size history
    // is read or written. comicMode adds the initial-layer choice to the standard page.
    static WidgetCanvas* Execute(QWidget* parent, QSettings* settings, const QString& historyPath,
                                 bool comicMode = false);

    // Stands in for the modal run in tests: called with the restored dialog, it returns
    // the dialog's result. Returns the previous runner; an empty one restores exec.
    using TRunner = std::function<int(DialogNew& dialog)>;
    static TRunner SetRunner(TRunner runner);

    explicit DialogNew(QWidget* parent, bool comicMode = false);

    QString getProfilePathRGB() const;
    QString getProfilePathCMYK() const;
    WidgetNewStandard* Standard() const { return m_standard; }
    WidgetNewComic* Comic() const { return m_comic; }
    WidgetNewAnime* Anime() const { return m_anime; }
    WidgetSelectColorProfile* Profiles() const { return m_profiles; }
    QTabWidget* Tabs() const { return m_tabs; }
    QSize sizeHint() const override;

    static QString Str(int id);

    static bool gPosInit;
    static int gPosX;
    static int gPosY;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void Restore(QSettings& s);
    void RestoreStandard(QSettings& s);
    void RestoreComic(QSettings& s);
    void RestoreAnime(QSettings& s);
    // The document of window set up for the current tab, and the tab's keys written.
    bool MakeStandard(WidgetCanvas& window, QSettings& s, const QString& historyPath);
    bool MakeComic(WidgetCanvas& window, QSettings& s);
    bool MakeAnime(WidgetCanvas& window, QSettings& s);

    int m_tabIndex = 0;
    QTabWidget* m_tabs = nullptr;
    WidgetNewStandard* m_standard = nullptr;
    WidgetNewComic* m_comic = nullptr;
    WidgetNewAnime* m_anime = nullptr;
    WidgetSelectColorProfile* m_profiles = nullptr;
};
