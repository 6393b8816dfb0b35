/*
 * Edits, runs and saves brush scripts in one modeless dialog that is kept in a global pointer. The
 * editor's text reaches the preview through a working copy in the script folder: running, choosing
 * a sample or importing writes that file, and updatePreview then points the dialog's own brush at
 * it and draws. Editing the text disables saving and the parameter panel until the text has been
 * written and run again. The surrounding application is reached through the optional callbacks of
 * one shared host, and the window's place and the working copy let a later show carry on.
 */
#include "app/dialogs/brush/dialog_bs.h"

#include "_vazav/brush/brush_lua.h"
#include "_vazav/brush/brush_script.h"
#include "_vazav/dab/brush_preview.h"
#include "app/dialogs/brush/code_editor.h"
#include "app/dialogs/brush/highlighter_bs.h"
#include "app/dialogs/brush/widget_bs_param.h"
#include "app/i18n/trans_mh.h"
#include "app/shell/man.h"
#include "app/shell/message_box.h"
#include "app/shell/window_state_manager.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_text.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"
#include "zelk/core/wait_cursor.h"

#include <QBoxLayout>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QtGlobal>

#include <vector>

// Q_INIT_RESOURCE must not be used inside a namespace, so this wrapper stands outside the unnamed
// one below.
static void InitSampleResources() { Q_INIT_RESOURCE(bs_samples); }

namespace {

// One host for the whole program, built on first use. Its callbacks may be unset, so callers test
// each before calling it.
NBSEditorHost& Host()
{
    static NBSEditorHost host;
    return host;
}

DialogBS* gDialogBS = nullptr;

// Index n here goes with m_sampleAction[n], the nth handler in the constructor and the resource
// sample(n+1).bs; a reordering has to touch them all. The ids have a gap after 2013, hence a table
// and not a base plus n.
constexpr int SAMPLE_NAME_IDS[DialogBS::SAMPLE_COUNT] = {2010, 2011, 2012, 2013, 2025, 2026, 2027};

// The whole file, refused above the script host's cap so that no load holds more
// than a script may be.
bool ReadBounded(const QString& path, QByteArray* bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The file cannot be read: %1").arg(path);
        return false;
    }
    // One byte more than the cap is asked for, which tells a file at the limit from a larger one
    // without reading the rest. Were the cap 100, a file of 100 bytes would pass, while one of
    // 5000 would give 101 bytes and be refused.
    const qint64 cap = qint64(zelk::CBrushScriptState::MAX_SCRIPT_BYTES);
    *bytes = file.read(cap + 1);
    if (bytes->size() > cap) {
        *error =
            QStringLiteral("The file is larger than a brush script may be (%1 bytes): %2").arg(cap).arg(path);
        return false;
    }
    // A read that fails midway returns what it got, so the size alone would let a truncated script
    // through.
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("The file cannot be read: %1").arg(path);
        return false;
    }
    return true;
}

// Up to the first NUL, as UTF-8.
// The part of a file the editor can show: a text ends at its first NUL byte.
QByteArray ScriptBytes(const QByteArray& bytes)
{
    const int nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

QString ScriptText(const QByteArray& bytes) { return QString::fromUtf8(ScriptBytes(bytes)); }

// An empty path, which TmpPath gives when no script folder is set, counts as a failed write.
bool WriteReplacing(const QString& path, const QByteArray& bytes)
{
    return !path.isEmpty() && zelk::NSaveFile(path.toStdWString(), bytes.constData(), size_t(bytes.size()));
}

} // namespace

// Hands back the replaced host, so that a caller can put it back later.
NBSEditorHost SetBSEditorHost(const NBSEditorHost& host)
{
    NBSEditorHost previous = Host();
    Host() = host;
    return previous;
}

// Null until the first toggle and again after the dialog is destroyed.
DialogBS* GetDialogBS() { return gDialogBS; }

void ToggleDialogBS(QWidget* parent)
{
    if (!gDialogBS) {
        gDialogBS = new DialogBS(parent);
        SetModelessDialogStayOnTop(gDialogBS);
        // The dialog may also be deleted by its parent; clearing the pointer here covers that way
        // too, so the next toggle builds a new dialog.
        QObject::connect(gDialogBS, &QObject::destroyed, [] { gDialogBS = nullptr; });
    }
    // Closing by toggle only hides the dialog, so the editor's text and undo history stay in
    // memory.
    if (gDialogBS->isVisible())
        gDialogBS->hide();
    else
        ShowModelessDialog(gDialogBS);
}

void UpdateBSEditorControl()
{
    if (gDialogBS) gDialogBS->updateControl();
}

void DeleteDialogBS() { delete gDialogBS; }

QString DialogBS::Str(int n) { return Trans_StrMH(2000 + n); }

// Empty when no script folder is set. The folder and the file name are joined as they are, with no
// separator added here.
QString DialogBS::TmpPath()
{
    const std::wstring folder = zelk::CBrushScriptState::Folder();
    return folder.empty() ? QString() : QString::fromStdWString(folder + fn());
}

QString DialogBS::SampleText(int n)
{
    // The static's initializer registers the resources once, before the first open below.
    static const bool registered = (InitSampleResources(), true);
    (void)registered;
    // File names count from 1: n = 0 opens sample1.bs. Any n outside the range, DEFAULT_SCRIPT
    // included, opens default.bs.
    const QString name =
        n >= 0 && n < SAMPLE_COUNT ? QStringLiteral("sample%1.bs").arg(n + 1) : QStringLiteral("default.bs");
    QFile file(QStringLiteral(":/bs_samples/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

DialogBS::DialogBS(QWidget* parent) : QDialog(parent)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Str(0));
    setAcceptDrops(true);
    setContentsMargins(0, 0, 0, 0);

    m_preview = new WidgetBS(this);
    m_editor = new CodeEditor(nullptr);
    m_editor->setParent(this);
    m_editor->setTabStopDistance(20);
    // With the editor's own drops off, a file dragged over it goes to the dialog's dropEvent and
    // is imported, not inserted as text.
    m_editor->setAcceptDrops(false);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_highlighter = new HighlighterBS(m_editor->document());
    m_result = new QLabel(QStringLiteral("---"), this);
    m_param = new WidgetBSParam(this);
    m_sample = new QPushButton(Str(1), this);
    m_import = new QPushButton(Str(2), this);
    m_import2 = new QPushButton(Str(5), this);
    m_saveAs = new QPushButton(Str(3), this);
    m_exec = new QPushButton(Str(4), this);
    for (QPushButton* b : {m_sample, m_import, m_import2, m_saveAs, m_exec})
        b->setStyleSheet("padding: 5px;");
    m_saveAs->setEnabled(false);
    // The actions belong to the dialog, so they outlive the menu that onSample builds on its
    // stack.
    for (int i = 0; i < SAMPLE_COUNT; ++i)
        m_sampleAction[i] = new QAction(Trans_StrMH(SAMPLE_NAME_IDS[i]), this);

    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    box->addLayout(left, 3);
    box->addLayout(right, 2);
    right->addWidget(m_param);
    left->addWidget(m_preview, 1);
    left->addWidget(m_editor, 99);
    left->addWidget(m_result, 0);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(m_saveAs);
    row1->addStretch();
    row1->addWidget(m_exec);
    left->addLayout(row1, 1);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(m_sample);
    row2->addWidget(m_import);
    row2->addWidget(m_import2);
    row2->addStretch();
    left->addLayout(row2, 1);

    connect(m_editor, &QPlainTextEdit::textChanged, this, &DialogBS::onEditChanged);
    connect(m_saveAs, &QPushButton::clicked, this, &DialogBS::onSaveAs);
    connect(m_exec, &QPushButton::clicked, this, &DialogBS::onExec);
    connect(m_sample, &QPushButton::clicked, this, &DialogBS::onSample);
    connect(m_import, &QPushButton::clicked, this, &DialogBS::onImport);
    connect(m_import2, &QPushButton::clicked, this, &DialogBS::onImport2);
    // One handler per sample, in index order. If SAMPLE_COUNT grew without a new entry here, this
    // would still compile and leave a null handler at the end.
    void (DialogBS::*const handlers[SAMPLE_COUNT])() = {
        &DialogBS::onSample1, &DialogBS::onSample2, &DialogBS::onSample3, &DialogBS::onSample4,
        &DialogBS::onSample5, &DialogBS::onSample6, &DialogBS::onSample7};
    for (int i = 0; i < SAMPLE_COUNT; ++i) connect(m_sampleAction[i], &QAction::triggered, this, handlers[i]);

    updateControl();
    // The script is not loaded here; the first showEvent does that and clears the flag.
    m_firstShow = true;
}

QSize DialogBS::sizeHint() const { return QSize(zelk::CVazav::MagInt(600), zelk::CVazav::MagInt(600)); }

void DialogBS::tell(const QString& text) { ShowMessage(QMessageBox::Warning, this, text); }

// Importing from the active brush needs a brush that is a script. The host calls this through
// UpdateBSEditorControl when that may have changed, and onImport tests the brush again.
void DialogBS::updateControl()
{
    m_sample->setEnabled(true);
    const zelk::CBrushInfo* brush = Host().activeBrush ? Host().activeBrush() : nullptr;
    m_import->setEnabled(brush && brush->IsProgram());
}

// Passing false redraws the stroke with the changed values and does not read the script's
// declarations again.
void DialogBS::afterParamChanged()
{
    m_param->setParam(&m_brush);
    updatePreview(false);
}

// Runs the script and shows the outcome. With reload the brush is first set to the working copy
// and its declarations are read, so the copy must have been written before; setSample, onExec and
// doImport do so. Without reload only the stroke is drawn again.
void DialogBS::updatePreview(bool reload)
{
    const zelk::NWaitCursor wait;
    // The declarations and the stroke together: one bound for the whole run.
    const zelk::CScriptTimeBound bound;
    if (reload) {
        m_brush.SetProgram();
        m_brush.m_prop.m_fileName = fn();
    }
    QPalette palette = m_result->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    if (reload) {
        // A declaration that failed or ran too long is the script's fault too: the
        // result line tells it instead of "OK" until the script is run again.
        std::string failedDeclaration;
        // Kept in a member because a later redraw without reload does not read the declarations,
        // yet must still show their error.
        m_declared = zelk::CVazavBrushProgram::SetParam(&m_brush, true, false, &failedDeclaration);
        if (m_declared.empty()) m_declared = failedDeclaration;
        m_param->updateControl(&m_brush);
    }
    std::vector<std::string> lines;
    const uint64_t t0 = zelk::NTick();
    std::string result = zelk::CBrushPreview::Draw(&m_brush, &m_preview->m_img, 0, &lines);
    const uint64_t t1 = zelk::NTick();
    // An error from the drawing comes first, then one from the declarations; only with neither is
    // the run a success.
    if (result.empty()) result = m_declared;
    if (result.empty()) {
        // Only the drawing is timed: ticks 1000 and 1012 give "OK [12 ms]". The time spent on the
        // declarations is not in it.
        result = "OK [" + std::to_string(t1 - t0) + " ms]";
        palette.setColor(QPalette::WindowText, Qt::black);
        // The log is replaced after a success only; a failed run leaves the earlier lines
        // standing.
        m_param->m_log->clear();
        for (const std::string& line : lines)
            m_param->m_log->insertPlainText(QString::fromStdString(line) + '\n');
        // Undoes the disabling by onEditChanged, now that the panel and the text belong together
        // again.
        m_param->enableControl(true);
    }
    m_result->setText(QString::fromUtf8(result.c_str()));
    m_result->setPalette(palette);
    m_preview->UpdateView();
}

void DialogBS::onExec()
{
    // A failed write has been told; the run would only read an older copy.
    if (!saveTmpScript() && !zelk::EditText(*m_editor->document()).isEmpty()) return;
    // An empty editor gets here as well: saveTmpScript returned false for it without a message,
    // after removing the copy.
    updatePreview(true);
}

// Runs for setPlainText too, not just for typing. Code that loads a text must therefore enable the
// save button after setting the text, not before.
void DialogBS::onEditChanged()
{
    m_saveAs->setEnabled(false);
    m_param->enableControl(false);
}

void DialogBS::removeTmpScript()
{
    const QString path = TmpPath();
    if (!path.isEmpty()) QFile::remove(path);
}

// True only when a new working copy was written. An empty text returns false silently, a failed
// write returns false after a message.
bool DialogBS::saveTmpScript()
{
    // Removed before the test for an empty text, so that emptying the editor leaves no old script
    // behind for the next start.
    removeTmpScript();
    const QByteArray bytes = zelk::EditText(*m_editor->document()).toUtf8();
    if (bytes.isEmpty()) return false;
    const QString path = TmpPath();
    if (!WriteReplacing(path, bytes)) {
        tell(QStringLiteral("The script cannot be written to the working copy %1.")
                 .arg(path.isEmpty() ? QString::fromStdWString(fn()) : path));
        return false;
    }
    m_saveAs->setEnabled(true);
    return true;
}

// Does the work of saveTmpScript without a message box or a change to the buttons; a failure goes
// to the log only.
void DialogBS::saveOnQuit()
{
    const QByteArray bytes = zelk::EditText(*m_editor->document()).toUtf8();
    removeTmpScript();
    if (!bytes.isEmpty() && !WriteReplacing(TmpPath(), bytes))
        qWarning("The brush-script editor's working copy could not be written.");
}

// Fills the editor and neither writes nor runs anything. An empty file leaves the text as it was
// and still returns true.
bool DialogBS::setEditor(const std::wstring& path)
{
    QByteArray bytes;
    QString error;
    if (!ReadBounded(QString::fromStdWString(path), &bytes, &error)) {
        tell(error);
        return false;
    }
    if (!bytes.isEmpty()) m_editor->setPlainText(ScriptText(bytes));
    return true;
}

void DialogBS::setSample(int n)
{
    // A numbered sample replaces the user's text and so asks first; the default script is loaded
    // without a question. It is tested before the range check because it need not be a valid
    // index.
    if (n != DEFAULT_SCRIPT) {
        if (n < 0 || n >= SAMPLE_COUNT) return;
        const QString text = Str(20) + "\n\n" + Trans_StrMH(SAMPLE_NAME_IDS[n]);
        if (ShowMessage(QMessageBox::Question, this, text, QMessageBox::Ok | QMessageBox::Cancel) !=
            QMessageBox::Ok)
            return;
    }
    m_editor->setPlainText(SampleText(n));
    // Run only if the copy was written, since the run reads the file and not the editor.
    if (saveTmpScript()) updatePreview(true);
    updateControl();
}

void DialogBS::onSample()
{
    QMenu menu(this);
    for (QAction* action : m_sampleAction) menu.addAction(action);
    menu.exec(QCursor::pos());
}

// Replaces the editor's text and the working copy with the source, then runs it. False means that
// reading or writing failed; after a failed write the editor already holds the new text, but
// nothing has been run.
bool DialogBS::doImport(const QString& source)
{
    QByteArray bytes;
    QString error;
    if (!ReadBounded(source, &bytes, &error)) {
        tell(error);
        return false;
    }
    // What runs is what the editor shows: an empty file empties the editor, and a file
    // is taken up to a NUL byte, where the editor's text ends.
    bytes = ScriptBytes(bytes);
    m_editor->setPlainText(ScriptText(bytes));
    removeTmpScript();
    // A copy of the bytes, written as our own file: the source's mode does not follow.
    if (!WriteReplacing(TmpPath(), bytes)) {
        tell(QStringLiteral("The script cannot be written to the working copy %1.").arg(TmpPath()));
        return false;
    }
    updatePreview(true);
    return true;
}

void DialogBS::onImport()
{
    const zelk::CBrushInfo* brush = Host().activeBrush ? Host().activeBrush() : nullptr;
    if (!brush || !brush->IsProgram()) return;
    const std::wstring& name = brush->m_prop.m_fileName;
    const QString text = Str(20) + "\n\n" + QString::fromStdWString(name);
    if (ShowMessage(QMessageBox::Question, this, text, QMessageBox::Ok | QMessageBox::Cancel) !=
        QMessageBox::Ok)
        return;
    // Only a bare name inside the script folder, or a built-in script.
    if (!zelk::CBrushScriptState::ValidName(name)) {
        tell(QStringLiteral("The brush's script name is refused: %1").arg(QString::fromStdWString(name)));
        return;
    }
    // A built-in name already is a full resource path and is opened as it stands; any other name
    // is taken relative to the script folder. Built-in scripts can thus be imported even when no
    // folder is set.
    const QString prefix = QString::fromLatin1(zelk::CBrushScriptState::RESOURCE_PREFIX);
    const QString qname = QString::fromStdWString(name);
    const QString source =
        qname.startsWith(prefix) ? qname : QString::fromStdWString(zelk::CBrushScriptState::Folder()) + qname;
    if (!zelk::CBrushScriptState::Folder().empty() || qname.startsWith(prefix))
        doImport(source);
    else
        tell(QStringLiteral("No brush-script folder is set."));
    updateControl();
}

void DialogBS::onImport2()
{
    const QString folder = Host().folder ? Host().folder() : QString();
    const QString file = workaroundGetOpenFileName(this, Str(6), folder, Str(23));
    if (file.isEmpty()) return;
    doImport(file);
    if (Host().setFolder) Host().setFolder(QFileInfo(file).absolutePath());
    updateControl();
}

void DialogBS::onSaveAs()
{
    const QString folder = Host().folder ? Host().folder() : QString();
    const QString file = workaroundGetSaveFileName(this, Str(24), folder, Str(23));
    if (file.isEmpty()) return;
    QByteArray bytes;
    QString error;
    // What gets saved is the working copy, not the editor's text. The two agree because any edit
    // disables the button until the copy is written again.
    if (!ReadBounded(TmpPath(), &bytes, &error) || bytes.isEmpty()) {
        tell(error.isEmpty() ? QStringLiteral("There is no tested script to save.") : error);
    } else if (!WriteReplacing(file, bytes)) {
        tell(QStringLiteral("The script cannot be saved as %1.").arg(file));
    }
    if (Host().setFolder) Host().setFolder(QFileInfo(file).absolutePath());
}

// Every drag is accepted here; dropEvent picks out the files it can use.
void DialogBS::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void DialogBS::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()) return;
    for (const QUrl& url : event->mimeData()->urls()) {
        const QString file = workaroundMimeDataUrl(url).toLocalFile();
        // The suffix is compared in lower case, so "PEN.BS" counts. Several scripts dropped
        // together are imported in turn, and the last one read stays in the editor.
        if (QFileInfo(file).suffix().toLower() != QLatin1String("bs")) continue;
        // Setting the text inside doImport has disabled the button, so it is enabled afterwards,
        // and only if the import succeeded.
        if (doImport(file)) m_saveAs->setEnabled(true);
    }
}

void DialogBS::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The place is kept in statics, so a dialog built anew also opens where the last one was
    // hidden.
    if (gPosInit) {
        zelk::PlaceDialog(this, gPosX, gPosY);
        resize(gPosWidth, gPosHeight);
    } else {
        zelk::InitDialogPos(this, Host().mainWindow ? Host().mainWindow() : nullptr);
    }
    // Later shows stop here and leave the text, the brush and the preview as they were.
    if (!m_firstShow) return;
    m_firstShow = false;
    m_preview->OnResize();
    m_preview->m_img.FillChecker(zelk::MakeBpp32(0xFFFFFFFFu), zelk::MakeBpp32(0xFFE8E8E8u), 8);
    m_preview->UpdateView();
    const QString tmp = TmpPath();
    // A working copy left from before is put into the editor but not run. The parameter count is
    // set to 0 so that the panel offers none until the user runs the script.
    if (!tmp.isEmpty() && QFileInfo::exists(tmp)) {
        setEditor(tmp.toStdWString());
        m_brush.m_prop.m_count = 0;
        m_param->updateControl(&m_brush);
    } else {
        setSample(DEFAULT_SCRIPT);
    }
}

void DialogBS::hideEvent(QHideEvent* event)
{
    zelk::KeepDialogPlace(this, gPosX, gPosY);
    gPosWidth = width();
    gPosHeight = height();
    gPosInit = true;
    // Hiding also writes the text, run or not, so the next start can pick it up.
    saveTmpScript();
    QDialog::hideEvent(event);
}
