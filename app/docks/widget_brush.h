// The brush dock: the brush list, and the storing of users' files as brush material.
//
// Stored copies: a picture, package or brush script becomes a copy in the brush bitmap
// or brush script folder named by the seconds since 1970, "_" and the source's file
// name; when that name is taken (a second file of the same name within the same
// second) the copy gets the first free numbered form of it instead, so no stored file
// is ever overwritten or shared by two brushes.
#pragma once

#include "app/docks/dock_panel.h"

#include <QString>

#include <cstdint>
#include <functional>

class WidgetBrushList;

namespace zelk {
class CBrushInfo;
}

class WidgetBrush : public DockPanel {
public:
    explicit WidgetBrush(QWidget* parent = nullptr);

    WidgetBrushList* List() const { return m_list; }
    QSize sizeHint() const override;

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

private:
    WidgetBrushList* m_list;
};

// A zero-terminated wide text as a Qt text.
QString QS(const wchar_t* text);
