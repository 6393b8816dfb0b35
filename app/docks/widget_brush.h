// The brush dock: the brush list above its bottom bar, the files dropped on it turned
// into brushes, and the storing of users' files as brush material.
//
// Stored copies: a picture, package or brush script becomes a copy in the brush bitmap
// or brush script folder named by the seconds since 1970, "_" and the source's file
// name; when that name is taken (a second file of the same name within the same
// second) the copy gets the first free numbered form of it instead, so no stored file
// is ever overwritten or shared by two brushes.
#pragma once

#include "app/docks/dock_panel.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>

class WidgetBrushBottom;
class WidgetBrushList;

namespace zelk {
class CBrushInfo;
}

class WidgetBrush : public DockPanel {
public:
    explicit WidgetBrush(QWidget* parent = nullptr);

    WidgetBrushList* List() const { return m_list; }
    WidgetBrushBottom* Bottom() const { return m_bottom; }
    QSize sizeHint() const override;

    // A check or preview of a script taking longer than this refuses it.
    static constexpr int SCRIPT_LOAD_LIMIT_MS = 1000;
    // Packages wider or taller than this are no bitmap tips.
    static constexpr int MAX_TIP_SIDE = 2048;
    // Stores a copy of the brush script at path in the script folder, checks and
    // test-draws it there and adds a script brush of it to this dock's list; a script
    // that fails, or takes too long, is told, removed again and adds nothing. True
    // when a brush was added.
    bool AddBrushScriptFile(const QString& path);
    // Runs the script of a script brush record (its file in the script folder): the
    // script's check, then a test stroke, each within the limit above and the script
    // engine's bounds. False with the text to tell in error when either failed or
    // took too long; a record of another type passes.
    static bool TestScriptBrush(zelk::CBrushInfo& record, QString* error);
    // What the dock tells of a file it refused: one that gives no brush, or one whose
    // brush could not join the list while a stroke was drawing.
    static QString NotABrushText(const QString& path);
    static QString StrokeDrawingText(const QString& path);
    // Whether the picture or package at path can be a bitmap brush's tip, read as the
    // brush reads it: first the checks of a dropped file (a regular file this user may
    // read, of a bitmap brush's kinds, not too large), then the picture itself, or a
    // package's size. False with the text to tell in error.
    static bool TakesAsTip(const QString& path, QString* error);
    // Whether the file at path reads as the brush reads its tips and textures: a
    // picture, or a package at most maxPackageSide wide and high (no bound for 0).
    // False with the text to tell in error.
    static bool ReadsAsPicture(const QString& path, int maxPackageSide, QString* error);
    // The local files the URLs name, in order: pictures and packages become bitmap
    // brushes, brush files are imported, brush scripts added as above; a file of
    // another kind, or one refused unread (DropRefusal), is told with why, as is every
    // other refusal, in one message. URLs of no local file are skipped. The number of
    // brushes added.
    int AddBrushFiles(const QList<QUrl>& urls);

    // Copies path into the brush bitmap (script) folder and answers the stored file name;
    // name becomes the source's base name (up to its first dot). Empty, nothing stored,
    // when the copy failed.
    static QString CopyBrush(const QString& path, QString& name);
    static QString CopyBrushBS(const QString& path, QString& name);
    // The same into any folder (ending in "/"), at the given second.
    static QString CopyInto(const QString& folder, const QString& path, QString& name, int64_t seconds);

    // The record becomes a bitmap (script) brush of the tip (script) file, named name,
    // with a minimum size ratio of 0.8 and a size of 70.
    static void InitBitmapBrush(zelk::CBrushInfo& record, const QString& file, const QString& name);
    static void InitProgramBrush(zelk::CBrushInfo& record, const QString& file, const QString& name);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // One file each into the list; false with the reason in error.
    bool AddScriptFile(const QString& path, QString* error);
    bool AddBitmapFile(const QString& path, QString* error);

    WidgetBrushList* m_list;
    WidgetBrushBottom* m_bottom = nullptr;
};

// A zero-terminated wide text as a Qt text.
QString QS(const wchar_t* text);
