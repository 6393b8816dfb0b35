// The web view of the dialogs that show the web service's pages, as the rest of the front
// end sees it. The view itself (app/web/view) needs the web engine, dozens of libraries the
// program would otherwise load at every start: it lives in a module of its own, loaded the
// first time a view is made. GUI thread only.
#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>

#include <functional>

class QNetworkRequest;
class QObject;
class QUrl;
class QWidget;

// What a view needs of the program. Plain functions: the module is built apart from the
// program and keeps no state of the program's.
struct NServiceViewHost {
    // The address is of the web service's scheme, host and port.
    bool (*isServiceOrigin)(const QUrl& url) = nullptr;
    // Hands a link to the desktop's browser.
    void (*openLink)(const QUrl& url) = nullptr;
    void (*log)(const QString& line) = nullptr;
    // The local page that says the service could not be reached.
    QString (*offlineHtml)() = nullptr;
};

// A view as the dialogs drive it. The view is a widget (Widget()) owned like any other,
// deleted through it.
class CServiceView {
public:
    virtual QWidget* Widget() = 0;
    // Loads a page of the service; a failure shows the offline page.
    virtual void LoadService(const QNetworkRequest& request,
                             QNetworkAccessManager::Operation operation = QNetworkAccessManager::GetOperation,
                             const QByteArray& body = QByteArray()) = 0;
    // Lets the page's scripts run: only a page that needs them (the store's downloads).
    virtual void EnableScripts() = 0;
    // Adds object to every page of the service's origin under name, the program keeping
    // its ownership; pages of other origins never see it.
    virtual void ExposeOnServicePages(const QString& name, QObject* object) = 0;
    virtual void SetZoom(double factor) = 0;
    virtual void HideScrollBars() = 0;
    // call runs, while context lives, when a service page finished loading (true) or failed
    // (the offline page is then shown).
    virtual void OnServiceLoadFinished(QObject* context, std::function<void(bool)> call) = 0;
    // call runs, while context lives, once the page passed its memory ceiling and was stopped.
    virtual void OnMemoryCeilingPassed(QObject* context, std::function<void()> call) = 0;

protected:
    virtual ~CServiceView() = default;
};

// What the module hands the program: checked before anything of it is used.
struct NServiceViewModule {
    int version = 0;
    CServiceView* (*make)(const NServiceViewHost& host, QWidget* parent) = nullptr;
};
// Raised whenever the two sides above change in any way.
constexpr int kServiceViewModuleVersion = 1;
// The module's one exported function, by this name.
#define MH_SERVICE_VIEW_ENTRY "mh_service_view_module"
using TServiceViewEntry = const NServiceViewModule* (*)();

// The module's file name, and the folders the program looks in, in order: the program's own
// folder (the build tree) and the installed layout's library folder beside it.
QString ServiceViewModuleName();
QStringList ServiceViewModuleFolders(const QString& programFolder);
// Loads the module from the first of folders that holds it; nullptr and why (error) when
// none holds it or the file found is no module of this program. A loaded module stays.
const NServiceViewModule* LoadServiceViewModule(const QStringList& folders, QString* error);

// Where views come from: the program installs the module loader (ModuleServiceViewSource),
// a program that links the view itself hands out its own. A source returns the module, or
// nullptr and why (error). Returns the previous one.
using TServiceViewSource = std::function<const NServiceViewModule*(QString* error)>;
TServiceViewSource InstallServiceViewSource(TServiceViewSource source);
// Loads the module from the program's folders on first use; later calls answer the same.
TServiceViewSource ModuleServiceViewSource();
// True when views can be made; else false and why (error). Loads the module the first time.
bool ServiceViewsReady(QString* error = nullptr);
// A new view (owned by the caller through Widget()); never nullptr: when views cannot be
// made, a widget that says why and loads nothing.
CServiceView* MakeServiceView(QWidget* parent = nullptr);
// The host the program gives every view.
const NServiceViewHost& ProgramServiceViewHost();

// The offline page's HTML: the resource with its texts filled in, escaped.
QString ServiceOfflineHtml();

// True when the web service root is set and views can be made; otherwise says which is
// missing to the user (parent's box) and returns false.
bool TellUnlessServiceSet(QWidget* parent);
