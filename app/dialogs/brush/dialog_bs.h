// The brush-script editor: one modeless window, kept above the main window, in which
// a script is written, loaded from a sample, the current brush or a file, test-drawn
// on a sample stroke (time or error, debug lines, declared parameters), and saved as
// a ".bs" file. It tests with a brush record of its own and never changes the user's
// brushes.
//
// Every test run reads the working copy "_bs_editor.tmp" in the brush-script folder,
// which holds the text of the last Execute, sample, import, drop or hide and stays
// for the next run of the program. It and every file Save as writes go through a
// temporary file renamed over the target; a failure is told, and Save as stays off
// until a working copy is written. Script files are read up to the host's size cap,
// and a brush's script only by a bare name.
//
// GUI thread only.
#pragma once

#include "_vazav/brush/brush_info.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <string>

class CodeEditor;
class HighlighterBS;
class QAction;
class QLabel;
class QPushButton;
class WidgetBS;
class WidgetBSParam;

// What the editor reaches of the rest of the program; the composition root fills it.
struct NBSEditorHost {
    // The brush dock's current brush; null when there is none.
    std::function<const zelk::CBrushInfo*()> activeBrush;
    // The window the editor first centres over.
    std::function<QWidget*()> mainWindow;
    // The folder of Import from file and Save as ("main/bsEditorFolder").
    std::function<QString()> folder;
    std::function<void(const QString&)> setFolder;
};
// Installs the host; returns the one it replaces.
NBSEditorHost SetBSEditorHost(const NBSEditorHost& host);

class DialogBS : public QDialog {
    Q_OBJECT
public:
    static inline bool gPosInit = false;
    static inline int gPosX = 0, gPosY = 0, gPosWidth = 0, gPosHeight = 0;
    static constexpr int SAMPLE_COUNT = 7;
    // setSample's number of the default script.
    static constexpr int DEFAULT_SCRIPT = 999;

    explicit DialogBS(QWidget* parent);

    QSize sizeHint() const override;

    void updateControl();
    void afterParamChanged();
    void updatePreview(bool reload);
    void setSample(int n);
    // Loads the file into the editor; false, told, when it cannot be read or is over
    // the host's size cap. An empty file leaves the text.
    bool setEditor(const std::wstring& path);
    // Writes the working copy; false when the text is empty or the write failed
    // (told; no working copy then).
    bool saveTmpScript();
    void removeTmpScript();
    // Writes the working copy without telling, for the end of the program.
    void saveOnQuit();
    static QString Str(int n);
    static std::wstring fn() { return L"_bs_editor.tmp"; }
    // The working copy's path; empty while no brush-script folder is set.
    static QString TmpPath();
    // The text of sample n (0 to 6), or of the default script.
    static QString SampleText(int n);

    // For the tests: the parts a user sees.
    CodeEditor* editor() const { return m_editor; }
    WidgetBS* preview() const { return m_preview; }
    WidgetBSParam* panel() const { return m_param; }
    QLabel* resultLabel() const { return m_result; }
    QPushButton* saveAsButton() const { return m_saveAs; }
    QPushButton* importButton() const { return m_import; }
    zelk::CBrushInfo& testBrush() { return m_brush; }

public slots:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void onEditChanged();
    void onSample();
    void onImport();
    void onImport2();
    void onSaveAs();
    void onExec();
    void onSample1() { setSample(0); }
    void onSample2() { setSample(1); }
    void onSample3() { setSample(2); }
    void onSample4() { setSample(3); }
    void onSample5() { setSample(4); }
    void onSample6() { setSample(5); }
    void onSample7() { setSample(6); }

private:
    // The common end of the imports and drops: the source, read whole within the
    // cap, into the editor and the working copy, then a test run.
    bool doImport(const QString& source);
    void tell(const QString& text);

    WidgetBS* m_preview;
    CodeEditor* m_editor;
    HighlighterBS* m_highlighter;
    QLabel* m_result;
    // What the last run of the declarations reported; empty when they all ran.
    std::string m_declared;
    WidgetBSParam* m_param;
    zelk::CBrushInfo m_brush;
    bool m_firstShow = false;
    QPushButton* m_sample;
    QPushButton* m_import;
    QPushButton* m_import2;
    QPushButton* m_saveAs;
    QPushButton* m_exec;
    QAction* m_sampleAction[SAMPLE_COUNT];
};

// The one editor; null before the first toggle.
DialogBS* GetDialogBS();
// Made on first use as a child of parent, kept above it; then hidden when visible and
// shown otherwise.
void ToggleDialogBS(QWidget* parent);
// The brush dock made another brush current: Import current brush follows it.
void UpdateBSEditorControl();
// Destroys the editor (tests).
void DeleteDialogBS();
