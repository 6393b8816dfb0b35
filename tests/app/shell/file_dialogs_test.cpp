// The wrappers around the system's file dialogs, answered through the replaceable
// dialog table: what the save dialog is proposed (the file name without its
// extension, folders untouched) and that answers come back unchanged; and dropped URLs.
#include "app/shell/window_state_manager.h"

#include <QUrl>

#include <string>

#include <gtest/gtest.h>

namespace {

struct NSavePathCase {
    const char* path;
    const char* proposed;
};

class SaveProposal : public ::testing::TestWithParam<NSavePathCase> {};

TEST_P(SaveProposal, CutsOnlyTheFileNamesExtension)
{
    EXPECT_EQ(CutFileExtension(GetParam().path), QString(GetParam().proposed));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SaveProposal,
    ::testing::Values(NSavePathCase{"/Users/a/picture.png", "/Users/a/picture"},
                      NSavePathCase{"/Users/a/picture", "/Users/a/picture"},
                      NSavePathCase{"/Users/a.b/picture", "/Users/a.b/picture"},
                      NSavePathCase{"/a.b/pic.qvp", "/a.b/pic"}, NSavePathCase{"/a/pic.tar.gz", "/a/pic.tar"},
                      NSavePathCase{"/a/pic.", "/a/pic"}, NSavePathCase{"/a/.config", "/a/.config"},
                      NSavePathCase{"/a/..", "/a/.."}, NSavePathCase{"/a/..x.png", "/a/..x"},
                      NSavePathCase{"/a.b/", "/a.b/"}, NSavePathCase{"pic.png", "pic"},
                      NSavePathCase{"../x.y/z.PNG", "../x.y/z"}, NSavePathCase{"", ""}));

// The extension the system save dialog adds to a name typed without one: the first
// pattern's, and none where that pattern is no plain extension.
TEST(SaveDialogSuffix, IsTheFirstPatternsPlainExtension)
{
    const struct {
        const char* filter;
        const char* suffix;
    } cases[] = {{"MistHeron (*.qvp)", "qvp"},
                 {"JPEG (*.jpg *.jpeg)", "jpg"},
                 {"APNG (*.png)", "png"},
                 {"Animation GIF (*.gif)", "gif"},
                 {"Palette (v1.2) (*.aco)", "aco"},
                 {"*.mp4", "mp4"},
                 {"All files (*)", ""},
                 {"Any (*.*)", ""},
                 {"Archive (*.tar.gz)", ""},
                 {"Odd (*.p?g)", ""},
                 {"Images (*.PNG *.bmp)", "PNG"},
                 {"No patterns ()", ""},
                 {"", ""},
                 {"Broken (*.png", ""}};
    for (const auto& c : cases) EXPECT_EQ(FilterSuffix(c.filter), QString(c.suffix)) << c.filter;
}

// The name the system save dialog hands back. A name typed without an extension takes
// the chosen type's; so does one whose extension no offered type lists, because the
// writer behind the dialog then writes the chosen type whatever the name says (JPEG
// bytes in a ".png"); an extension that an offered type lists stays, as the writer
// follows it.
TEST(SaveDialogName, EndsInAnExtensionOfAnOfferedType)
{
    const QStringList saveAs = {"MistHeron (*.qvp)", "PNG (*.png)", "JPEG (*.jpg)", "Bitmap (*.bmp)",
                                "PSD (*.psd)"};
    const QStringList jpegOnly = {"JPEG (*.jpg)"};
    const QStringList apngOnly = {"APNG (*.png)"}, gifOnly = {"GIF (*.gif)"};
    const QStringList base64 = {"Base64 PNG (*.txt)"};
    const QStringList any = {"PNG (*.png)", "All files (*)"};
    const struct {
        const char* name;
        const char* chosen;
        const QStringList& filters;
        const char* handed;
    } cases[] = {
        // One type offered: the file is of that type.
        {"/d/pic", "JPEG (*.jpg)", jpegOnly, "/d/pic.jpg"},
        {"/d/pic.png", "JPEG (*.jpg)", jpegOnly, "/d/pic.png.jpg"},
        {"/d/pic.PNG", "JPEG (*.jpg)", jpegOnly, "/d/pic.PNG.jpg"},
        {"/d/pic.jpg", "JPEG (*.jpg)", jpegOnly, "/d/pic.jpg"},
        {"/d/pic.JPG", "JPEG (*.jpg)", jpegOnly, "/d/pic.JPG"},
        // The JPEG writer takes its other two extensions as its own.
        {"/d/pic.jpeg", "JPEG (*.jpg)", jpegOnly, "/d/pic.jpeg"},
        {"/d/pic.jpe", "JPEG (*.jpg)", jpegOnly, "/d/pic.jpe"},
        {"/d/b64.png", "Base64 PNG (*.txt)", base64, "/d/b64.png.txt"},
        {"/d/anim.apng", "APNG (*.png)", apngOnly, "/d/anim.apng"},
        {"/d/anim.APNG", "APNG (*.png)", apngOnly, "/d/anim.APNG"},
        {"/d/anim.gif", "APNG (*.png)", apngOnly, "/d/anim.gif.png"},
        {"/d/anim.apng", "GIF (*.gif)", gifOnly, "/d/anim.apng.gif"},
        {"/d/picture.apng", "PNG (*.png)", saveAs, "/d/picture.apng.png"},
        {"/d/v1.2", "Base64 PNG (*.txt)", base64, "/d/v1.2.txt"},
        {"/a.b/pic", "Base64 PNG (*.txt)", base64, "/a.b/pic.txt"},
        // Several types offered, the writer following the extension: any offered one stays.
        {"/d/picture.png", "PSD (*.psd)", saveAs, "/d/picture.png"},
        {"/d/picture.psd", "PNG (*.png)", saveAs, "/d/picture.psd"},
        {"/d/picture.Bmp", "MistHeron (*.qvp)", saveAs, "/d/picture.Bmp"},
        {"/d/picture.jpeg", "MistHeron (*.qvp)", saveAs, "/d/picture.jpeg"},
        {"/d/picture", "PSD (*.psd)", saveAs, "/d/picture.psd"},
        {"/d/picture.tif", "MistHeron (*.qvp)", saveAs, "/d/picture.tif.qvp"},
        {"/d/draft.v2", "MistHeron (*.qvp)", saveAs, "/d/draft.v2.qvp"},
        // A type that takes every name, or a chosen type of no plain extension, adds nothing.
        {"/d/pic.xyz", "PNG (*.png)", any, "/d/pic.xyz"},
        {"/d/pic", "All files (*)", any, "/d/pic"},
        {"", "JPEG (*.jpg)", jpegOnly, ""},
        {"/d/", "JPEG (*.jpg)", jpegOnly, "/d/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveDialogName(c.name, c.chosen, c.filters).toStdString(), std::string(c.handed))
            << c.name << " under " << c.chosen;
}

// What the replaced dialogs were asked, and what they answer.
struct NAsked {
    QString caption, dir, filter;
    int calls = 0;
};
NAsked gAsked;

void Record(const QString& caption, const QString& dir, const QString& filter)
{
    gAsked.caption = caption;
    gAsked.dir = dir;
    gAsked.filter = filter;
    ++gAsked.calls;
}

class FileDialogSeam : public ::testing::Test {
protected:
    void SetUp() override
    {
        gAsked = NAsked();
        NFileDialogs replaced;
        replaced.getOpenFileName = [](QWidget*, const QString& c, const QString& d, const QString& f) {
            Record(c, d, f);
            return QString("/chosen/one.qvp");
        };
        replaced.getOpenFileNames = [](QWidget*, const QString& c, const QString& d, const QString& f) {
            Record(c, d, f);
            return QStringList{"/chosen/a.png", "/chosen/b.png"};
        };
        replaced.getSaveFileName = [](QWidget*, const QString& c, const QString& d, const QString& f) {
            Record(c, d, f);
            return QString("/chosen/saved.png.png");
        };
        previous = SetFileDialogs(replaced);
    }
    void TearDown() override { SetFileDialogs(previous); }
    NFileDialogs previous;
};

TEST_F(FileDialogSeam, SaveDialogIsProposedTheNameWithoutExtension)
{
    EXPECT_EQ(workaroundGetSaveFileName(nullptr, "Save", "/a.b/picture.png", "PNG (*.png)"),
              "/chosen/saved.png.png");
    EXPECT_EQ(gAsked.calls, 1);
    EXPECT_EQ(gAsked.caption, "Save");
    EXPECT_EQ(gAsked.dir, "/a.b/picture");
    EXPECT_EQ(gAsked.filter, "PNG (*.png)");
}

TEST_F(FileDialogSeam, OpenDialogsPassEverythingThrough)
{
    EXPECT_EQ(workaroundGetOpenFileName(nullptr, "Open", "/a.b/pic.png", "*.qvp"), "/chosen/one.qvp");
    EXPECT_EQ(gAsked.dir, "/a.b/pic.png");
    EXPECT_EQ(workaroundGetOpenFileNames(nullptr, "Add", "/d", "*.png"),
              (QStringList{"/chosen/a.png", "/chosen/b.png"}));
    EXPECT_EQ(gAsked.caption, "Add");
    EXPECT_EQ(gAsked.filter, "*.png");
    EXPECT_EQ(gAsked.calls, 2);
}

TEST_F(FileDialogSeam, ReplacingHandsBackTheTableInForce)
{
    const NFileDialogs mine = SetFileDialogs(DefaultFileDialogs());
    const NFileDialogs defaults = SetFileDialogs(mine);
    EXPECT_EQ(defaults.getSaveFileName, DefaultFileDialogs().getSaveFileName);
    EXPECT_NE(mine.getSaveFileName, defaults.getSaveFileName);
    // An empty entry falls back to the system dialog, never to a null call.
    NFileDialogs partial = mine;
    partial.getOpenFileNames = nullptr;
    SetFileDialogs(partial);
    EXPECT_EQ(SetFileDialogs(mine).getOpenFileNames, DefaultFileDialogs().getOpenFileNames);
}

TEST(DroppedUrl, UrlsComeBackAsTheyCame)
{
    for (const char* text : {"file:///Users/a/x.png", "file:///.file/id=6571367.2773272", "http://host/x.png",
                             "file://server/share/x.png"}) {
        const QUrl url(text);
        EXPECT_EQ(workaroundMimeDataUrl(url), url) << text;
    }
    workaroundSetResizableWidget(0);
}

} // namespace
