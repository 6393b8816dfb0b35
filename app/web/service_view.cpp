/*
 * Finds, checks and loads the shared library that makes web views, and hands out views from it.
 * Every request for a view goes through one installed source, a callable that returns the module's
 * table or a reason for its absence. MakeServiceView turns that table into a view, or the reason
 * into a label that takes the view's place. A source has to be installed first; until then each
 * request takes the failure path. The host table passed to a new view is how the module calls back
 * into the program.
 */
#include "app/web/service_view.h"

#include "app/i18n/trans_web_views.h"
#include "app/shell/message_box.h"
#include "app/web/heron_net.h"
#include "app/web/heron_net_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QTimer>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <elf.h>

// Kept at file scope because Q_INIT_RESOURCE cannot be used inside a namespace.
static void InitWebViewsResource() { Q_INIT_RESOURCE(web_views); }

namespace {

TServiceViewSource& Source()
{
    // Built on the first call, so it is ready however early a source is installed. It starts
    // empty, which CurrentModule tests for.
    static TServiceViewSource source;
    return source;
}

// What stands in a dialog for a view that could not be made: says why and loads nothing;
// a load reports its failure, as an unreachable service's would.
class CUnavailableServiceView : public QLabel, public CServiceView {
public:
    CUnavailableServiceView(const QString& why, QWidget* parent) : QLabel(why, parent)
    {
        // The reason can hold paths and loader messages; plain text keeps QLabel from reading them
        // as markup.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setAlignment(Qt::AlignCenter);
        setMargin(12);
    }
    QWidget* Widget() override { return this; }
    void LoadService(const QNetworkRequest&, QNetworkAccessManager::Operation, const QByteArray&) override
    {
        // Handlers run from the event loop, after LoadService has returned. Each lambda holds its
        // own copy, so it does not need this label to survive. A handler added after the load
        // hears only of the next one.
        for (const auto& call : m_finished) QTimer::singleShot(0, call.first, [call] { call.second(false); });
    }
    void EnableScripts() override {}
    void ExposeOnServicePages(const QString&, QObject*) override {}
    void SetZoom(double) override {}
    void HideScrollBars() override {}
    void OnServiceLoadFinished(QObject* context, std::function<void(bool)> call) override
    {
        m_finished.push_back({context, std::move(call)});
    }
    void OnMemoryCeilingPassed(QObject*, std::function<void()>) override {}

private:
    std::vector<std::pair<QObject*, std::function<void(bool)>>> m_finished;
};

bool IsServiceUrl(const QUrl& url) { return HeronNet::IsServiceOrigin(url.toString(QUrl::FullyEncoded)); }
void OpenLink(const QUrl& url) { HeronNet::OpenWebLink(url); }

QString UnavailableText(const QString& why) { return Trans_StrWebViews(103).arg(why); }

constexpr qint64 kMaxModuleBytes = qint64(256) << 20;

// The loader maps each segment as its headers describe it and faults on a page past the
// end of the file: a truncated or damaged module would end the program inside dlopen.
// Only a whole 64-bit object of this machine, every segment inside the file, is loaded.
bool WholeObject(const QString& path, QString* why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return false;
    }
    const qint64 size = file.size();
    Elf64_Ehdr header{};
    // The size is tested first, so an oversized file is refused unread. The entry size must match
    // because the loop below reads the table in steps of sizeof(Elf64_Phdr).
    if (size > kMaxModuleBytes ||
        file.read(reinterpret_cast<char*>(&header), sizeof header) != sizeof header ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_machine != EM_X86_64 || header.e_type != ET_DYN ||
        header.e_phentsize != sizeof(Elf64_Phdr)) {
        *why = QStringLiteral("%1 is not a shared object of this machine").arg(path);
        return false;
    }
    // With e_phoff 64 and 9 entries of 56 bytes the table ends at 568. A huge e_phoff could wrap
    // this sum to a small number, so e_phoff is also compared with the size by itself.
    const quint64 tableEnd = quint64(header.e_phoff) + quint64(header.e_phnum) * sizeof(Elf64_Phdr);
    if (header.e_phnum == 0 || header.e_phoff > quint64(size) || tableEnd > quint64(size) ||
        !file.seek(qint64(header.e_phoff))) {
        *why = QStringLiteral("%1 is damaged (its segment table)").arg(path);
        return false;
    }
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        // Subtracts instead of adding offset and length, which could wrap. In a file of 1000
        // bytes, a segment at 900 with 200 bytes fails, as 200 > 100; the offset test before it
        // keeps the difference from going below zero.
        if (file.read(reinterpret_cast<char*>(&segment), sizeof segment) != sizeof segment ||
            segment.p_offset > quint64(size) || segment.p_filesz > quint64(size) - segment.p_offset) {
            *why = QStringLiteral("%1 is damaged (cut short or a segment past its end)").arg(path);
            return false;
        }
    }
    return true;
}

} // namespace

QString ServiceViewModuleName() { return QStringLiteral("mistheron_web.so"); }

QStringList ServiceViewModuleFolders(const QString& programFolder)
{
    return {programFolder, QDir::cleanPath(programFolder + QStringLiteral("/" MH_WEB_MODULE_FROM_PROGRAM))};
}

const NServiceViewModule* LoadServiceViewModule(const QStringList& folders, QString* error)
{
    auto fail = [error](const QString& why) -> const NServiceViewModule* {
        if (error) *error = why;
        return nullptr;
    };
    QString path;
    // The first folder holding the file decides: if that file is then refused, later folders are
    // not tried.
    for (const QString& folder : folders) {
        const QFileInfo candidate(QDir(folder).filePath(ServiceViewModuleName()));
        if (candidate.isFile()) {
            path = candidate.absoluteFilePath();
            break;
        }
    }
    if (path.isEmpty())
        return fail(QStringLiteral("%1 is in none of %2").arg(ServiceViewModuleName(), folders.join(", ")));
    QString damaged;
    if (!WholeObject(path, &damaged)) return fail(damaged);
    // Never unloaded: views and their classes may outlive any one caller.
    QLibrary library(path);
    // Set before load(), which is when the hint is applied. The returned table lives inside the
    // library, so unloading would leave it dangling.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) return fail(library.errorString());
    auto entry = reinterpret_cast<TServiceViewEntry>(library.resolve(MH_SERVICE_VIEW_ENTRY));
    if (!entry) return fail(QStringLiteral("%1 is not a web view module of this program").arg(path));
    const NServiceViewModule* module = entry();
    // The version is compared before make is read, since another version may lay out the rest
    // differently.
    if (!module || module->version != kServiceViewModuleVersion || !module->make)
        return fail(QStringLiteral("%1 is of another version of the program").arg(path));
    return module;
}

TServiceViewSource InstallServiceViewSource(TServiceViewSource source)
{
    TServiceViewSource previous = std::move(Source());
    Source() = std::move(source);
    return previous;
}

TServiceViewSource ModuleServiceViewSource()
{
    // Looked for once: a module that failed to load fails the same way until a restart.
    struct NLoaded {
        bool tried = false;
        const NServiceViewModule* module = nullptr;
        QString error;
    };
    // Shared, so copies of the returned callable use one result; std::function may be copied
    // freely.
    auto loaded = std::make_shared<NLoaded>();
    return [loaded](QString* error) {
        if (!loaded->tried) {
            loaded->tried = true;
            loaded->module = LoadServiceViewModule(
                ServiceViewModuleFolders(QCoreApplication::applicationDirPath()), &loaded->error);
            if (!loaded->module) HeronNet::Log(QStringLiteral("web views: ") + loaded->error);
        }
        // A repeated failure hands back the saved reason without logging again.
        if (!loaded->module && error) *error = loaded->error;
        return loaded->module;
    };
}

namespace {

const NServiceViewModule* CurrentModule(QString* error)
{
    // Calling an empty std::function would throw.
    if (!Source()) {
        if (error) *error = QStringLiteral("no source of web views is installed");
        return nullptr;
    }
    return Source()(error);
}

} // namespace

bool ServiceViewsReady(QString* error) { return CurrentModule(error) != nullptr; }

CServiceView* MakeServiceView(QWidget* parent)
{
    QString error;
    const NServiceViewModule* module = CurrentModule(&error);
    if (module) return module->make(ProgramServiceViewHost(), parent);
    HeronNet::Log(QStringLiteral("web views: ") + error);
    return new CUnavailableServiceView(UnavailableText(error), parent);
}

const NServiceViewHost& ProgramServiceViewHost()
{
    // Static, so the reference stays valid for views made at any time.
    static const NServiceViewHost host{&IsServiceUrl, &OpenLink, &HeronNet::Log, &ServiceOfflineHtml};
    return host;
}

QString ServiceOfflineHtml()
{
    InitWebViewsResource();
    QFile file(QStringLiteral(":/web/offline.html"));
    QString html;
    if (file.open(QIODevice::ReadOnly)) html = QString::fromUtf8(file.read(64 * 1024));
    // Both texts go in through one arg call, so a "%2" inside the first is not replaced by the
    // second.
    return html.arg(Trans_StrWebViews(100).toHtmlEscaped(), Trans_StrWebViews(101).toHtmlEscaped());
}

bool TellUnlessServiceSet(QWidget* parent)
{
    // Asked first, so an unset service does not cause the module to be loaded.
    if (!HeronNet::ServiceAvailable()) {
        HeronNet::TellServiceUnset(parent);
        return false;
    }
    QString error;
    if (ServiceViewsReady(&error)) return true;
    ShowMessage(QMessageBox::Warning, parent, UnavailableText(error));
    return false;
}
