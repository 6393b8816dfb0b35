// The gallery post: the options dialog (how long the picture stays published, whether its
// background is transparent) and the posting dialog, which renders the canvas's document
// to a PNG in memory, sends it to the service's gallery page from its web view and shows
// the page the service answers with.
#pragma once

#include "app/canvas/widget_canvas.h"

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QSize>

class CServiceView;
class QCheckBox;
class QComboBox;
class QShowEvent;
class QUrl;

class DialogPostHeronParam : public QDialog {
    Q_OBJECT

public:
    explicit DialogPostHeronParam(QWidget* parent = nullptr);
    // The publication period of the chosen row in seconds (180 when none is chosen).
    int getSec() const;
    bool transBG() const;
    QSize sizeHint() const override { return QSize(1, 1); }
    // The period of a combo row; 180 for any other row.
    static int SecondsOfRow(int row);

    QComboBox* m_period = nullptr;
    QCheckBox* m_transparent = nullptr;
};

class DialogPostHeron : public QDialog {
    Q_OBJECT

public:
    explicit DialogPostHeron(QWidget* parent = nullptr);
    ~DialogPostHeron() override;

    // The canvas whose document is posted.
    void setCanvas(WidgetCanvas* canvas) { m_canvas = canvas; }
    // Whether there is a canvas to post.
    bool checkMem() const { return !m_canvas.isNull(); }
    // Renders and sends the canvas; false when there is no canvas, its picture cannot be
    // made or no service is set (nothing sent then).
    bool doPost(int sec);
    // The form body of a post of png with the period sec.
    static QByteArray FormBody(const QByteArray& png, int sec);
    // The PNG of the canvas's document (empty, after saying why, when it cannot be made).
    static QByteArray RenderPng(QWidget* parent, WidgetCanvas* canvas, bool transparent);
    CServiceView* View() const { return m_view; }
    QSize sizeHint() const override;

    int sec = 180;
    bool transparent = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onPostDone(bool ok);

    CServiceView* m_view;
    QPointer<WidgetCanvas> m_canvas;
    bool m_posted = false;
};

// The canvas window's share command: says so when no service is set, else asks the
// options and posts.
void RunGalleryShare(WidgetCanvas* canvas);
