// Every dialog, dock panel and bar of the program, made offscreen the way its opening
// command makes it, over one fixture document, so that tests can read what it shows in
// each interface language. A maker never runs a modal loop: it constructs the widget and
// hands it back; the caller walks it and destroys it.
//
// Widgets read their texts from the catalogue when they are built, so a test sets the
// language first (NTransStateGuard) and makes the widget afterwards.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class MainWindow;
class WidgetCanvas;

namespace zelk {
class HeronCanvas;
}

// The real main window offscreen with one canvas window holding the command tests'
// document (pixel, 8-bit, 1-bit, masked and text layers in two folders, a rectangular
// selection, two animation frames) and a 3D layer on top, the 3D layer current.
class NDialogFixture {
public:
    NDialogFixture();
    ~NDialogFixture();
    NDialogFixture(const NDialogFixture&) = delete;
    NDialogFixture& operator=(const NDialogFixture&) = delete;

    MainWindow& Window() const;
    WidgetCanvas& Canvas() const;
    zelk::HeronCanvas& Document() const;
    // Stack positions of the document's text layer and 3D layer.
    int TextLayer() const;
    int Layer3D() const;

private:
    struct NImpl;
    std::unique_ptr<NImpl> m;
};

// Made on first use, in English without translation (Language.ini index 1); kept until
// ReleaseDialogFixture or the end of the test program.
NDialogFixture& DialogFixture();
// Closes the fixture's main window, so that a later test can make its own.
void ReleaseDialogFixture();

// The interface language of one Language.ini index (1 English without translation, 2 to
// 14 the languages 1 to 13) for the lifetime of the value: the catalogue's language and
// switch, and Qt's own translation of its standard texts (dialog buttons) installed as
// the main window installs it at start-up. Widgets made and walked inside it show that
// language; removing the translator retranslates Qt's texts, so walk before it ends.
class NLanguageScope {
public:
    explicit NLanguageScope(int languageIndex);
    ~NLanguageScope();
    NLanguageScope(const NLanguageScope&) = delete;
    NLanguageScope& operator=(const NLanguageScope&) = delete;

private:
    struct NImpl;
    std::unique_ptr<NImpl> m;
};

struct NDialogMaker {
    const char* name;
    std::function<std::unique_ptr<QWidget>(NDialogFixture&)> make;
};

// Every name of tests/data/i18n/dialogs.txt that can be made.
const std::vector<NDialogMaker>& DialogMakers();
const NDialogMaker* FindDialogMaker(const std::string& name);

// The texts a user sees on w and its children (window title, labels, buttons, check and
// radio boxes, group boxes, combo items, tabs, menus and their actions, tool and status
// tips), each with a path made of object names, or class names and sibling indexes where
// a widget has no name, so that the same text of two languages pairs up.
struct NShownWidgetText {
    std::string path;
    QString text;
};
std::vector<NShownWidgetText> ShownTexts(const QWidget& w);
