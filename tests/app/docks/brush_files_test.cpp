// Brush files in and out of the brush dock: files dropped on the dock (pictures, brush
// files, brush scripts, odd names and damaged files), the brush-file export and import
// commands and their round trip, and the conversion of the current brush. What a
// refused file stored is gone again, and the user is told why.
#include "app/docks/brush_list.h"

#include "_vazav/brush/brush_script.h"
#include "_vazav/brush/brush_texture.h"
#include "_vazav/brush/vazav_folder.h"
#include "_vazav/codec/file_qvb.h"
#include "_vazav/dab/brush_preview.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/docks/widget_brush.h"
#include "app/i18n/trans_brush_bottom.h"
#include "app/i18n/trans_brush_list.h"
#include "app/shell/brush_edit_dock.h"
#include "app/shell/message_box.h"
#include "app/shell/window_state_manager.h"
#include "tests/_vazav/brush/brush_record_compare.h"
#include "tests/_vazav/brush/brush_script_hostile_cases.h"
#include "tests/_vazav/qvp/qvp_test_util.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/pac.h"
#include "zelk/core/qt_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

using zelk::CBrushInfo;

// Opening with WriteOnly creates the file or empties an existing one, so a test can overwrite its
// own input. A short write counts as failure, and the file is closed when f goes out of scope,
// before the caller reads or drops it.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as an empty array, the same as an empty file. A comparison of
// two reads therefore proves something only when one side is known to exist or to hold bytes.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A black disc on transparency, as a tip picture.
bool WriteDisc(const QString& path)
{
    // The ellipse covers 12 of the 16 pixels each way, from 2 up to 14, so the corners stay
    // transparent and the picture has both a shape and an empty border.
    QImage disc(16, 16, QImage::Format_ARGB32);
    disc.fill(Qt::transparent);
    QPainter p(&disc);
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 12, 12);
    // The painter must let go of the image before it is saved; until then the drawing is still in
    // progress on it.
    p.end();
    return disc.save(path, "PNG");
}

// Lays out a number as four bytes, lowest first, whatever the machine's own order: 12345 is 0x3039
// and becomes 39 30 00 00. The value goes through uint32_t so that a negative number shifts as
// plain bits.
QByteArray Int32(int32_t v)
{
    QByteArray s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = char(uint32_t(v) >> (8 * i));
    return s;
}

// A brush file written record by record, for files our writer would not make.
bool WritePack(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& records)
{
    zelk::CPackerEncode pack;
    if (!pack.Open(path.toStdWString())) return false;
    // Records go in the order given, with the bytes taken as they are, so a test can pair a
    // property with contents that do not match it. The first record refused ends the writing
    // before Save.
    for (const auto& [name, bytes] : records)
        if (!pack.AddData(bytes.data(), int(bytes.size()), name, zelk::kPackerStored)) return false;
    return pack.Save();
}

// Draws an opaque black 2 by 2 rectangle at each call of main. It declares no name and no size, so
// a brush made from it is named after its file and gets the default size of 10. The closing
// newline lets a test append more text on a line of its own.
const char* const kDrawingScript = "function main(x, y, p) bs_rect(x, y, 2, 2, 0, 0, 0, 255) end\n";

// The answers a test gives in place of the user's file dialogs.
struct NDialogAnswers {
    // The answers are static because the dialog functions are static and have no object to ask.
    // They outlive a test, so SetUp empties save and open; an empty answer stands for a cancelled
    // dialog.
    static inline QString save;
    static inline QStringList open;
    static inline QString proposed;
    static QString Save(QWidget*, const QString&, const QString& dir, const QString&)
    {
        // Keeps the path the command suggested to the user, so that a test can check it apart from
        // the path the user is made to choose.
        proposed = dir;
        return save;
    }
    static QStringList Open(QWidget*, const QString&, const QString&, const QString&) { return open; }
};

// A brush dock on folders of its own holding two pens, "A" (active) and "B"; the
// messages it shows and the list saves it makes are counted; the engine's folders,
// the stroke control's brush and the seams are put back afterwards.
class BrushFiles : public ::testing::Test {
protected:
    // Remembers the engine's folders and current brush before replacing them, then installs the
    // recorders, and only then builds the dock, so that whatever the dock does from its first
    // moment meets the test's folders and not the user's.
    void SetUp() override
    {
        // The order bitmap, script, texture is relied on by TearDown, which puts the folders back
        // by index 0, 1 and 2.
        m_folders = {zelk::CVazavFolder::GetBrushBitmap(), zelk::CVazavFolder::GetBrushScript(),
                     zelk::CVazavFolder::GetBrushTexture()};
        m_brush = zelk::HM()->Control()->BrushInfo();
        // The files to be dropped are made under "in", apart from the three brush folders, so they
        // never count as stored. The folder "in/sub" must exist for the case whose path goes down
        // into it and back up.
        for (const char* sub : {"brush_bitmap", "brush_script", "brush_texture", "in", "in/sub"})
            ASSERT_TRUE(QDir(dir.path()).mkpath(sub));
        zelk::CVazavFolder::SetBrushBitmap(Path("brush_bitmap/").toStdWString());
        zelk::CVazavFolder::SetBrushScript(Path("brush_script/").toStdWString());
        zelk::CVazavFolder::SetBrushTexture(Path("brush_texture/").toStdWString());

        // Answers every message at once, so no box waits for a user, and keeps the texts in the
        // order they were shown. The lambda holds this, so TearDown has to put the earlier runner
        // back before the fixture goes.
        m_previousRunner = SetMessageBoxRunner([this](const NMessage& m) {
            told << m.text;
            return QMessageBox::Ok;
        });
        NFileDialogs dialogs;
        dialogs.getSaveFileName = &NDialogAnswers::Save;
        dialogs.getOpenFileNames = &NDialogAnswers::Open;
        m_previousDialogs = SetFileDialogs(dialogs);
        NDialogAnswers::save.clear();
        NDialogAnswers::open.clear();
        NBrushEditDock editDock;
        // Reports success without writing a list anywhere; the tests need only the number of
        // saves.
        editDock.saveBrushList = [this]() {
            ++saves;
            return true;
        };
        InstallBrushEditDock(editDock);

        dock = std::make_unique<WidgetBrush>();
        dock->resize(240, 400);
        list = dock->List();
        // The dock works on the fixture's own lists rather than copies: the tests read the result
        // of a drop straight from brushes.
        list->Bind(&brushes, &erasers);
        NBrushListHooks hooks;
        // The flag is read at each call, so a test can turn busy on and off around a single
        // command. False tells the dock that the stroke did not come to an end.
        hooks.waitBrushIdle = [this]() { return !busy; };
        list->SetHooks(hooks);
        // Comes last because it makes brush "A" current through list, which must be bound to the
        // brushes by then.
        Reset();
    }
    // The dock goes first, while the lists and folders it was given still stand. From then on list
    // points at nothing usable. The seams, the brush and the folders follow.
    void TearDown() override
    {
        dock.reset();
        InstallBrushEditDock(NBrushEditDock());
        SetFileDialogs(m_previousDialogs);
        SetMessageBoxRunner(m_previousRunner);
        // The stroke control must not be left with a brush of this fixture, since the brushes are
        // destroyed together with it.
        zelk::HM()->Control()->SetBrushInfo(m_brush);
        zelk::CVazavFolder::SetBrushBitmap(m_folders[0]);
        zelk::CVazavFolder::SetBrushScript(m_folders[1]);
        zelk::CVazavFolder::SetBrushTexture(m_folders[2]);
    }

public:
    // The two pens again, "A" current, the brush folders empty, nothing told.
    void Reset()
    {
        // Stored returns a finished list of names, so removing files while walking through it is
        // sound. The files under "in" stay; a later case simply writes over them.
        for (const char* sub : {"brush_bitmap", "brush_script", "brush_texture"})
            for (const QString& f : Stored(sub)) QFile::remove(Path(QString(sub) + "/" + f));
        CBrushInfo a, b;
        a.m_name = L"A";
        b.m_name = L"B";
        // Replacing the whole vector ends the life of the old records, and every pointer or
        // reference into it with them. The two calls below bring the list back in step with the
        // new ones.
        brushes.brushes = {a, b};
        list->OnResize();
        list->SetBrush(0);
        // The message texts and the save count are cleared at the end, so that nothing caused by
        // the steps above is counted against the case that follows.
        told.clear();
        saves = 0;
    }
    QString Path(const QString& name) const { return dir.path() + "/" + name; }
    // Hidden files are listed too, so a leftover whose name begins with a dot is still found.
    // Subfolders are not listed.
    QStringList Stored(const char* folder) const
    {
        return QDir(Path(folder)).entryList(QDir::Files | QDir::Hidden);
    }
    // Gives each file with its folder in front, as in "brush_script/x.bs", so a failed expectation
    // shows where the leftover lies.
    QStringList AllStored() const
    {
        QStringList all;
        for (const char* sub : {"brush_bitmap", "brush_script", "brush_texture"})
            for (const QString& f : Stored(sub)) all << QString(sub) + "/" + f;
        return all;
    }
    std::vector<QString> Names() const
    {
        std::vector<QString> out;
        for (const CBrushInfo& b : brushes.brushes) out.push_back(QString::fromStdWString(b.m_name));
        return out;
    }
    // Hands the files to the dock directly, without a drop event, and returns how many brushes
    // were added. An entry containing "://" is taken as a finished URL, any other as a local path.
    int Drop(const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& p : paths) urls << (p.contains("://") ? QUrl(p) : QUrl::fromLocalFile(p));
        return dock->AddBrushFiles(urls);
    }
    // A native package of that size with its one layer.
    QString WritePackage(const QString& name, int width, int height)
    {
        // The size is the caller's choice because the tip limit is tested with it. A failed save
        // is reported here, but the path is returned all the same and the case goes on.
        zelk::test::NEngine e;
        e->Initialize(width, height);
        zelk::CQVOSaveInfo info;
        const QString path = Path("in/" + name);
        EXPECT_TRUE(zelk::CVazavFileQVP::Save(&*e, path.toStdWString(), &info));
        return path;
    }
    // A brush file of record, its tip (when it names one) taken from a folder of its own.
    QString ExportBrush(const CBrushInfo& record, const QString& name)
    {
        // The folder disappears on return, so an importer can get the tip and textures only from
        // the brush file itself. They are never placed in the dock's own folders, where they would
        // be counted as stored.
        QTemporaryDir from;
        for (const char* sub : {"bitmap", "texture"}) QDir(from.path()).mkpath(sub);
        // Each file named by the record needs a real picture behind it, as the export takes its
        // bytes from there. Only the first tip of the first stroke is provided for; a record
        // naming further tips would need more here.
        if (record.UseBitmapFile() && !record.Stroke0().Tip(0)->File().empty())
            WriteDisc(from.path() + "/bitmap/" + QString::fromStdWString(record.Stroke0().Tip(0)->File()));
        // Looks at the texture name of all three unified strokes, whether or not the stroke is
        // enabled; an empty name needs no file.
        for (int s = 0; s < 3; ++s)
            if (!record.m_unified.Stroke(s).m_textureFile.empty())
                WriteDisc(from.path() + "/texture/" +
                          QString::fromStdWString(record.m_unified.Stroke(s).m_textureFile));
        const QString path = Path("in/" + name);
        EXPECT_TRUE(zelk::CVazavFileQVB::Export(path.toStdWString(), record,
                                                (from.path() + "/bitmap/").toStdWString(),
                                                (from.path() + "/texture/").toStdWString()));
        return path;
    }

    // Declared first and so destroyed last: the folder outlives the brushes and the dock that use
    // its files.
    QTemporaryDir dir;
    NBrushList brushes, erasers;
    std::unique_ptr<WidgetBrush> dock;
    // Owned by dock and valid only as long as dock is.
    WidgetBrushList* list = nullptr;
    QStringList told;
    int saves = 0;
    // Stands for a stroke still being drawn, as seen through the waitBrushIdle hook.
    bool busy = false;

private:
    std::vector<std::wstring> m_folders;
    CBrushInfo* m_brush = nullptr;
    TMessageBoxRunner m_previousRunner;
    NFileDialogs m_previousDialogs;
};

// ---- drops ----

struct NDropCase {
    // Names the case in the trace of a failed expectation.
    const char* what;
    // Writes the file to drop and answers its path (or URL).
    std::function<QString(BrushFiles&)> make;
    // Empty: nothing added. Else the new brush's name, after "A".
    const char* added;
    // Compared only when a brush is expected; the rows for refused files carry BrushPen merely to
    // fill the place.
    zelk::TBrushType type;
    // Part of what the user is told; empty for no message.
    QString told;
    // Files the brush folders hold afterwards.
    int stored;
};

// A brush file of the property and one embedded file, record holding bytes.
std::function<QString(BrushFiles&)> OneFileBrush(const char* name, const char* property, const char* record,
                                                 const char* bytes)
{
    // The lambda keeps the pointers, not the texts, so the arguments must be string literals or
    // live as long as the table. The bytes end at the first zero, and "" gives a record of length
    // 0.
    return [=](BrushFiles& t) {
        WritePack(t.Path(QString("in/") + name), {{"_Version_", Int32(1)},
                                                  {"_Property_", property},
                                                  {record, QByteArray(bytes)},
                                                  {"_BrushFormat_", Int32(12345)}});
        return t.Path(QString("in/") + name);
    };
}

// Runs each row from a fresh pair of pens: make writes the file, Drop offers it, and the names,
// active brush, save count, message and stored files are compared. A refused file must leave the
// lists as they were and the folders empty.
TEST_F(BrushFiles, DroppedFilesBecomeBrushesOrAreRefusedLeavingNothing)
{
    // A fragment of the message, since the full text also tells which file is meant.
    const QString notABrush = "does not read as a brush";
    const NDropCase cases[] = {
        {"an upper-case picture suffix",
         [](BrushFiles& t) {
             WriteDisc(t.Path("in/Pen.PNG"));
             return t.Path("in/Pen.PNG");
         },
         "Pen", zelk::BrushBitmap, "", 1},
        {"the base name ends at the first dot",
         [](BrushFiles& t) {
             WriteDisc(t.Path("in/a.b.png"));
             return t.Path("in/a.b.png");
         },
         "a", zelk::BrushBitmap, "", 1},
        {"a path through a parent folder",
         [](BrushFiles& t) {
             // The picture lies in "in", and the path reaches it by way of "in/sub". Name and copy
             // must come from the resolved file, giving "x".
             WriteDisc(t.Path("in/x.png"));
             return t.Path("in/sub/../x.png");
         },
         "x", zelk::BrushBitmap, "", 1},
        {"a picture that is none",
         [](BrushFiles& t) {
             WriteAll(t.Path("in/fake.png"), "not a picture");
             return t.Path("in/fake.png");
         },
         "", zelk::BrushPen, notABrush, 0},
        {"a picture larger than a tip may be",
         [](BrushFiles& t) {
             // One pixel over the limit on one side is enough. The file is a proper PNG, so only
             // its width can be the reason for the refusal, and a height of 1 keeps it small.
             QImage wide(zelk::CVazavBrushResource::MAX_SIDE + 1, 1, QImage::Format_ARGB32);
             wide.fill(Qt::black);
             wide.save(t.Path("in/wide.png"), "PNG");
             return t.Path("in/wide.png");
         },
         "", zelk::BrushPen, notABrush, 0},
        {"a package", [](BrushFiles& t) { return t.WritePackage("pkg.qvp", 64, 48); }, "pkg",
         zelk::BrushBitmap, "", 1},
        {"a package wider than a tip may be",
         [](BrushFiles& t) { return t.WritePackage("wide.QVP", 2049, 8); }, "", zelk::BrushPen,
         Trans_StrBrushBottom(31), 0},
        {"a package cut short after its header",
         [](BrushFiles& t) {
             // Only the last 16 bytes are missing, so a look at the start of the file finds
             // nothing wrong; the damage shows when the rest is read.
             const QString path = t.WritePackage("cut.qvp", 64, 48);
             const QByteArray bytes = ReadAll(path);
             WriteAll(path, bytes.left(bytes.size() - 16));
             return path;
         },
         "", zelk::BrushPen, notABrush, 0},
        {"a package that is none",
         [](BrushFiles& t) {
             WriteAll(t.Path("in/fake.qvp"), "not a package");
             return t.Path("in/fake.qvp");
         },
         "", zelk::BrushPen, notABrush, 0},
        {"a script named only by its suffix",
         [](BrushFiles& t) {
             // Nothing stands before the first dot, so the base name would be empty; the brush
             // takes the whole file name instead.
             WriteAll(t.Path("in/.BS"), kDrawingScript);
             return t.Path("in/.BS");
         },
         ".BS", zelk::BrushProgram, "", 1},
        {"a script that names itself",
         [](BrushFiles& t) {
             // The name returned by default_name wins over the file's base name, "paint".
             WriteAll(t.Path("in/paint.bs"),
                      QByteArray(kDrawingScript) + "function default_name() return 'Painter' end\n");
             return t.Path("in/paint.bs");
         },
         "Painter", zelk::BrushProgram, "", 1},
        {"a script whose main raises",
         [](BrushFiles& t) {
             // This script compiles, and the error arises only when main runs. The refusal
             // therefore shows that the check calls main and does not stop at loading.
             WriteAll(t.Path("in/raise.bs"), "function main(x, y, p) error('boom') end\n");
             return t.Path("in/raise.bs");
         },
         "", zelk::BrushPen, Trans_StrBrushList(7) + "\n\n", 0},
        {"a script that does not compile",
         [](BrushFiles& t) {
             WriteAll(t.Path("in/broken.bs"), "function main(");
             return t.Path("in/broken.bs");
         },
         "", zelk::BrushPen, Trans_StrBrushList(7) + "\n\n", 0},
        {"a script over the size a script may have",
         [](BrushFiles& t) {
             // The dashes follow a newline and read as one long Lua comment, so the script is
             // still valid. With the drawing line in front, the text exceeds the limit by the
             // length of that line, and only its size can refuse it.
             WriteAll(t.Path("in/big.bs"),
                      QByteArray(kDrawingScript) +
                          QByteArray(int(zelk::CBrushScriptState::MAX_SCRIPT_BYTES), '-'));
             return t.Path("in/big.bs");
         },
         "", zelk::BrushPen, Trans_StrBrushList(7) + "\n\n", 0},
        {"a brush file",
         [](BrushFiles& t) {
             // A pen names no tip, texture or script, so the brush is added while the folders stay
             // empty.
             CBrushInfo pen;
             pen.m_name = L"From file";
             pen.SetSize(33, true);
             return t.ExportBrush(pen, "pen.qvb");
         },
         "From file", zelk::BrushPen, "", 0},
        {"a bitmap brush file with its tip",
         [](BrushFiles& t) {
             CBrushInfo leaf;
             leaf.SetBitmap();
             leaf.m_name = L"Leaf";
             leaf.Stroke0().Tip(0)->SetFile(L"leaf.png");
             return t.ExportBrush(leaf, "leaf.QVB");
         },
         "Leaf", zelk::BrushBitmap, "", 1},
        {"a truncated brush file",
         [](BrushFiles& t) {
             CBrushInfo leaf;
             leaf.SetBitmap();
             leaf.Stroke0().Tip(0)->SetFile(L"leaf.png");
             const QString path = t.ExportBrush(leaf, "cut.qvb");
             const QByteArray bytes = ReadAll(path);
             WriteAll(path, bytes.left(bytes.size() / 2));
             return path;
         },
         "", zelk::BrushPen, notABrush, 0},
        {"a unified brush file with a tip and a texture",
         [](BrushFiles& t) {
             // The file is well formed, yet a unified brush is refused with a message of its own,
             // and neither the tip nor the texture it carries may stay in the folders.
             CBrushInfo u;
             u.SetUnified();
             u.m_unified.Stroke(0).SetEnabled(true);
             u.m_unified.Stroke(0).Tip(0)->SetType(zelk::CBrushUnifiedTip::TypeBmp_);
             u.m_unified.Stroke(0).Tip(0)->SetFile(L"tip.png");
             u.m_unified.Stroke(0).m_textureFile = L"paper.png";
             return t.ExportBrush(u, "unified.qvb");
         },
         "", zelk::BrushPen, Trans_StrBrushBottom(30), 0},
        {"a brush file whose script name leaves its folder",
         [](BrushFiles& t) {
             // Taken literally, the name would lead from brush_script up to the fixture's own
             // folder, as x.bs. The end of the loop checks that no such file appears there.
             WritePack(t.Path("in/out.qvb"),
                       {{"_Version_", Int32(1)},
                        {"_Property_", "<Brush type=\"program\" R=\"5\" file=\"../x.bs\"/>"},
                        {"_BrushScript_", kDrawingScript},
                        {"_BrushFormat_", Int32(12345)}});
             return t.Path("in/out.qvb");
         },
         "", zelk::BrushPen, Trans_StrBrushList(7) + "\n\n", 0},
        {"a brush file whose tip name leaves its folder",
         [](BrushFiles& t) {
             QFile disc(t.Path("in/disc.png"));
             WriteDisc(disc.fileName());
             // Unlike the script above, this brush is accepted: its one picture must be stored
             // inside a brush folder, while x.png beside the folders must not exist.
             WritePack(t.Path("in/tip.qvb"),
                       {{"_Version_", Int32(1)},
                        {"_Property_", "<Brush type=\"bitmap\" R=\"5\" name=\"Out\" file=\"../x.png\"/>"},
                        {"_ImageFile_", ReadAll(disc.fileName())},
                        {"_BrushFormat_", Int32(12345)}});
             return t.Path("in/tip.qvb");
         },
         "Out", zelk::BrushBitmap, "", 1},
        // The container holds its tips and textures as bytes: they must read as the
        // brush reads them, or the brush would draw nothing.
        {"a brush file whose tip is no picture",
         OneFileBrush("badtip.qvb", "<Brush type=\"bitmap\" R=\"5\" name=\"Bad\" file=\"bad.png\"/>",
                      "_ImageFile_", "not a picture"),
         "", zelk::BrushPen, notABrush, 0},
        {"a brush file whose tip is empty",
         OneFileBrush("emptytip.qvb", "<Brush type=\"bitmap\" R=\"5\" name=\"Empty\" file=\"empty.png\"/>",
                      "_ImageFile_", ""),
         "", zelk::BrushPen, notABrush, 0},
        {"a brush file whose texture is no picture",
         OneFileBrush("badtex.qvb",
                      "<Brush type=\"pen\" R=\"30\" name=\"Tex\" texFile=\"tex_bad.png\" texOp=\"mul\" "
                      "texEffect=\"1\"/>",
                      "_TextureFile_", "not a picture"),
         "", zelk::BrushPen, notABrush, 0},
        {"a text file",
         [](BrushFiles& t) {
             // The message names the file as well as the kinds the panel accepts. The web link in
             // the next row is passed over without a message.
             WriteAll(t.Path("in/notes.txt"), "text");
             return t.Path("in/notes.txt");
         },
         "", zelk::BrushPen, "notes.txt is not a kind of file this panel takes (png, qvp, qvb, bs)", 0},
        {"a web link", [](BrushFiles&) { return QString("https://example.com/Pen.png"); }, "", zelk::BrushPen,
         "", 0},
    };
    for (const NDropCase& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        const QString path = c.make(*this);
        const int added = Drop({path});
        if (*c.added) {
            EXPECT_EQ(added, 1);
            // The new brush goes directly after the active one, "A", and so before "B".
            EXPECT_EQ(Names(), (std::vector<QString>{"A", c.added, "B"}));
            EXPECT_EQ(brushes.active, 1);
            // Adding a brush can move the vector's elements, so the list must point at the record
            // where it lies now.
            EXPECT_EQ(list->activeBrush(), &brushes.brushes[1]);
            EXPECT_EQ(brushes.brushes[1].Type(), c.type);
            EXPECT_EQ(saves, 1);
        } else {
            EXPECT_EQ(added, 0);
            EXPECT_EQ(Names(), (std::vector<QString>{"A", "B"}));
            EXPECT_EQ(saves, 0);
        }
        if (c.told.isEmpty()) {
            EXPECT_TRUE(told.isEmpty()) << told.join("|").toStdString();
        } else {
            // Asserted because told[0] is read next. A failure here leaves the test, and the
            // remaining rows do not run.
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].contains(c.told)) << told[0].toStdString();
        }
        EXPECT_EQ(AllStored().size(), c.stored) << AllStored().join(" ").toStdString();
        // Nothing lands beside the brush folders.
        EXPECT_FALSE(QFileInfo::exists(Path("x.bs")));
        EXPECT_FALSE(QFileInfo::exists(Path("x.png")));
    }
}

// Follows one picture and one script into the folders: the brush must name the stored copy, not
// the dropped file, and the copy must be ready for use at once.
TEST_F(BrushFiles, AStoredCopyNamesTheBrushFile)
{
    WriteDisc(Path("in/Pen.PNG"));
    ASSERT_EQ(Drop({Path("in/Pen.PNG")}), 1);
    const QStringList stored = Stored("brush_bitmap");
    ASSERT_EQ(stored.size(), 1);
    // The stored name puts something before the dropped one and keeps the rest, including the
    // upper-case suffix.
    EXPECT_TRUE(stored[0].endsWith("_Pen.PNG")) << stored[0].toStdString();
    EXPECT_EQ(brushes.brushes[1].Stroke0().Tip(0)->File(), stored[0].toStdWString());
    EXPECT_EQ(ReadAll(Path("brush_bitmap/" + stored[0])), ReadAll(Path("in/Pen.PNG")));
    EXPECT_DOUBLE_EQ(brushes.brushes[1].Size(), 70);
    // The new brush is current with the picture as its tip.
    const zelk::CStrokeMaterial* tip = list->Resources().Tips(0).SM(0);
    ASSERT_NE(tip, nullptr);
    // 16 is the width of the picture WriteDisc makes, so the tip loaded is the dropped one.
    EXPECT_EQ(tip->Image().Width(), 16);

    WriteAll(Path("in/paint.bs"), kDrawingScript);
    ASSERT_EQ(Drop({Path("in/paint.bs")}), 1);
    const QStringList scripts = Stored("brush_script");
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_TRUE(scripts[0].endsWith("_paint.bs"));
    // The picture brush at index 1 was active when the script came, so the script brush follows it
    // at index 2, ahead of "B".
    EXPECT_EQ(brushes.brushes[2].m_prop.m_fileName, scripts[0].toStdWString());
    // The script's own default size replaces the stored record's 70 (10 without one).
    EXPECT_DOUBLE_EQ(brushes.brushes[2].Size(), 10);
}

// Goes through real drag and drop events, where the other tests call AddBrushFiles. Each added
// brush becomes the active one and the next goes after it, which keeps the order of the drop.
TEST_F(BrushFiles, ThreeDroppedFilesFollowTheActiveBrushInDropOrder)
{
    WriteDisc(Path("in/one.png"));
    WriteDisc(Path("in/two.png"));
    WriteAll(Path("in/three.bs"), kDrawingScript);
    auto* data = new QMimeData;
    // The file notes.txt is never written. It sits between two good entries to show that a refusal
    // in the middle does not end the drop.
    data->setUrls({QUrl::fromLocalFile(Path("in/one.png")), QUrl::fromLocalFile(Path("in/notes.txt")),
                   QUrl::fromLocalFile(Path("in/two.png")), QUrl::fromLocalFile(Path("in/three.bs"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dock.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dock.get(), &drop);
    EXPECT_EQ(Names(), (std::vector<QString>{"A", "one", "two", "three", "B"}));
    EXPECT_EQ(brushes.active, 3);
    EXPECT_EQ(list->activeBrush(), &brushes.brushes[3]);
    // The entry that names no file is told, and holds up none of the others.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(Path("in/notes.txt"))) << told[0].toStdString();
    // The events only borrow the data, so the test frees it, after both have been handled.
    delete data;
}

// Several files refused in one drop share one message: each reason must say which
// file it is about, a script's error too, whose runner names no file.
TEST_F(BrushFiles, EachFileRefusedInOneDropIsNamedInTheMessage)
{
    // The two scripts fail at different points, one while compiling and one while running, so both
    // ways to a script error have to add the file name.
    WriteAll(Path("in/unclosed.bs"), "function main(");
    WriteAll(Path("in/raising.bs"), "function main(x, y, p) error('boom') end\n");
    WriteAll(Path("in/fake.png"), "not a picture");
    EXPECT_EQ(Drop({Path("in/unclosed.bs"), Path("in/raising.bs"), Path("in/fake.png")}), 0);
    ASSERT_EQ(told.size(), 1);
    for (const char* name : {"unclosed.bs", "raising.bs", "fake.png"})
        EXPECT_TRUE(told[0].contains(name)) << name << " in: " << told[0].toStdString();
    EXPECT_TRUE(AllStored().isEmpty());
}

TEST_F(BrushFiles, AFileDroppedWhileAStrokeDrawsIsToldAndLeavesNothing)
{
    WriteDisc(Path("in/Pen.PNG"));
    WriteAll(Path("in/paint.bs"), kDrawingScript);
    // The brush file is made before busy is set, leaving the drop as the only thing that meets the
    // running stroke.
    const QString leaf = [this] {
        CBrushInfo b;
        b.SetBitmap();
        b.Stroke0().Tip(0)->SetFile(L"leaf.png");
        return ExportBrush(b, "leaf.qvb");
    }();
    busy = true;
    // One file of each kind, picture, script and brush file, because each kind has to respect the
    // running stroke.
    EXPECT_EQ(Drop({Path("in/Pen.PNG"), Path("in/paint.bs"), leaf}), 0);
    busy = false;
    EXPECT_EQ(Names(), (std::vector<QString>{"A", "B"}));
    EXPECT_TRUE(AllStored().isEmpty()) << AllStored().join(" ").toStdString();
    ASSERT_EQ(told.size(), 1);
    // All three refusals share one message, and each gives the reason for itself.
    EXPECT_EQ(told[0].count("a stroke is still drawing"), 3) << told[0].toStdString();
}

// ---- the script check's time limit ----

// A clock that moves on by step at every reading.
class NSteppingClock {
public:
    explicit NSteppingClock(uint64_t step)
    {
        // The step is set before the clock is installed, so the very first reading already moves
        // by the full amount.
        s_step = step;
        zelk::NSetTickSource(&Read);
    }
    // Passing null puts the usual tick source back; a clock left installed would run on into later
    // tests.
    ~NSteppingClock() { zelk::NSetTickSource(nullptr); }
    // A copy would take the clock away when it was destroyed, while the first object still relied
    // on it.
    NSteppingClock(const NSteppingClock&) = delete;
    NSteppingClock& operator=(const NSteppingClock&) = delete;

private:
    // Returns the value after the addition, so two readings are always at least one step apart.
    // The counter is atomic, so readings from several threads stay distinct, and it is not reset
    // between clocks, so it does not run backwards.
    static uint64_t Read() { return s_now += s_step; }
    static inline std::atomic<uint64_t> s_now{0};
    static inline std::atomic<uint64_t> s_step{0};
};

TEST_F(BrushFiles, AScriptSlowerThanTheLimitIsRefusedAndTheNextOneAdds)
{
    WriteAll(Path("in/slow.bs"), kDrawingScript);
    {
        // With a step of the limit plus one, any two readings already lie further apart than the
        // limit allows, so a quick script counts as too slow without the test having to wait.
        const NSteppingClock clock(WidgetBrush::SCRIPT_LOAD_LIMIT_MS + 1);
        EXPECT_FALSE(dock->AddBrushScriptFile(Path("in/slow.bs")));
    }
    EXPECT_EQ(told, QStringList{Trans_StrBrushBottom(6)});
    EXPECT_TRUE(AllStored().isEmpty());
    EXPECT_EQ(Names(), (std::vector<QString>{"A", "B"}));
    told.clear();
    // The same file is taken under the usual clock, so it was the time that refused it and not the
    // text. It also shows that the refusal leaves nothing behind that stops the next script.
    EXPECT_TRUE(dock->AddBrushScriptFile(Path("in/slow.bs")));
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(Names(), (std::vector<QString>{"A", "slow", "B"}));
}

TEST_F(BrushFiles, AScriptErrorShowsTheRunnersTextOnItsOwnLines)
{
    WriteAll(Path("in/raise.bs"), "function main(x, y, p) error('boom') end\n");
    EXPECT_FALSE(dock->AddBrushScriptFile(Path("in/raise.bs")));
    ASSERT_EQ(told.size(), 1);
    // The heading stands alone, followed by an empty line and then the text the script raised.
    EXPECT_TRUE(told[0].startsWith("Script Error\n\n")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("boom")) << told[0].toStdString();
    EXPECT_TRUE(AllStored().isEmpty());
}

// Scripts written to stop the program, dropped as scripts and in brush files and
// imported in brush files: each is refused within the check's and the test stroke's
// limits on the driven clock, leaves no file behind, and a well-behaved script added
// afterwards draws.
TEST_F(BrushFiles, HostileScriptsDroppedOrImportedEndWithinTheBoundAndStoreNothing)
{
    std::vector<std::string> scripts = zelk::hostile::HostileMainScripts();
    // An empty collection would let the loop pass without testing any of the shared scripts.
    ASSERT_FALSE(scripts.empty());
    // Quick in the check's one call, then a few hundred milliseconds of the driven
    // clock every dab, each under its own limit: only a bound on the test stroke as
    // a whole ends it.
    scripts.push_back("calls = 0 function main(x, y, p) calls = calls + 1 bs_rect(0, 0, 2, 2, 0, 0, 0, 255) "
                      "if calls > 1 then local n = 0 for i = 1, 20000 do n = n + i end end end");
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        Reset();
        const QByteArray text = QByteArray::fromStdString(script);
        ASSERT_TRUE(WriteAll(Path("in/hostile.bs"), text));
        // The same script is packed into a brush file, so both ways into the dock face it.
        ASSERT_TRUE(WritePack(Path("in/hostile.qvb"),
                              {{"_Version_", Int32(1)},
                               {"_Property_", "<Brush type=\"program\" R=\"5\" file=\"hostile.bs\"/>"},
                               {"_BrushScript_", text},
                               {"_BrushFormat_", Int32(12345)}}));
        uint64_t spent = 0;
        int added = 0;
        {
            const zelk::hostile::NDrivenLimits limits(1000000, 1000, 10);
            // Both readings must be taken while limits is alive, since they measure time on the
            // clock it drives.
            const uint64_t start = zelk::NTick();
            added = Drop({Path("in/hostile.bs"), Path("in/hostile.qvb")});
            // The bound below allows four timed runs, two for each of the two files, and 200 more
            // for the readings around them.
            spent = zelk::NTick() - start;
        }
        EXPECT_EQ(added, 0);
        // Two files, each a check and a test stroke at most.
        EXPECT_LE(spent, uint64_t(4 * (WidgetBrush::SCRIPT_LOAD_LIMIT_MS + 1) + 200));
        EXPECT_EQ(Names(), (std::vector<QString>{"A", "B"}));
        EXPECT_TRUE(AllStored().isEmpty()) << AllStored().join(" ").toStdString();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains("hostile.qvb")) << told[0].toStdString();

        // The brush file chosen in the import command's dialog meets the same check.
        told.clear();
        // Prepared before the command, which asks for its files as soon as it runs.
        NDialogAnswers::open = QStringList{Path("in/hostile.qvb")};
        {
            const zelk::hostile::NDrivenLimits limits(1000000, 1000, 10);
            const uint64_t start = zelk::NTick();
            list->onMenuImport();
            spent = zelk::NTick() - start;
        }
        // A single file this time, so half as many runs are allowed: one check and one test
        // stroke.
        EXPECT_LE(spent, uint64_t(2 * (WidgetBrush::SCRIPT_LOAD_LIMIT_MS + 1) + 200));
        EXPECT_EQ(Names(), (std::vector<QString>{"A", "B"}));
        EXPECT_TRUE(AllStored().isEmpty()) << AllStored().join(" ").toStdString();
        EXPECT_EQ(told.size(), 1);
    }
    // Begins again with empty folders and then adds a plain script, to show that the refused ones
    // did not spoil the script runner for those after them.
    Reset();
    ASSERT_TRUE(WriteAll(Path("in/next.bs"), kDrawingScript));
    ASSERT_EQ(Drop({Path("in/next.bs")}), 1);
    EXPECT_TRUE(told.isEmpty()) << told.join("|").toStdString();
    zelk::CImage32 image(64, 32);
    EXPECT_EQ(zelk::CBrushPreview::Draw(&brushes.brushes[1], &image, 0), "");
    bool drawn = false;
    // Stops at the first opaque black pixel, the colour the script paints with (0, 0, 0, 255). An
    // empty error text alone would not prove that anything was drawn.
    for (int y = 0; y < image.Height() && !drawn; ++y)
        for (int x = 0; x < image.Width() && !drawn; ++x) drawn = image.PixelGet(x, y).argb == 0xFF000000u;
    EXPECT_TRUE(drawn);
}

// A script brush whose file names its script outside the script folder, or names
// none, is read without a script: the refusal says why instead of a bare "Script Error".
TEST_F(BrushFiles, AScriptBrushFileNamingNoUsableScriptIsRefusedWithItsReason)
{
    // The first name climbs out of the script folder, the second goes down into a subfolder, and
    // the third is absent. None of them is a plain file name.
    const char* const properties[] = {
        "<Brush type=\"program\" R=\"5\" file=\"../../outside.bs\"/>",
        "<Brush type=\"program\" R=\"5\" file=\"sub/inside.bs\"/>",
        "<Brush type=\"program\" R=\"5\"/>",
    };
    for (const char* property : properties) {
        SCOPED_TRACE(property);
        Reset();
        // The script itself is present and sound in each file, so the refusal can come only from
        // the name in the property.
        ASSERT_TRUE(WritePack(Path("in/named.qvb"), {{"_Version_", Int32(1)},
                                                     {"_Property_", property},
                                                     {"_BrushScript_", kDrawingScript},
                                                     {"_BrushFormat_", Int32(12345)}}));
        NDialogAnswers::open = QStringList{Path("in/named.qvb")};
        list->onMenuImport();
        EXPECT_EQ(Names(), (std::vector<QString>{"A", "B"}));
        EXPECT_TRUE(AllStored().isEmpty()) << AllStored().join(" ").toStdString();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains("named.qvb")) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains("names no script")) << told[0].toStdString();
    }
}

// ---- export, import, conversion ----

TEST_F(BrushFiles, ExportedBrushImportsBackAfterTheActiveBrush)
{
    // This reference holds only until the import makes the vector grow; after that the test uses
    // the copy in exported and goes through brushes again.
    CBrushInfo& a = brushes.brushes[0];
    a.SetBitmap();
    a.m_name = L"Round trip";
    a.SetSize(33, true);
    // The picture has to be in the brush folder before SetBrush makes the brush current again, and
    // before the export, which packs it.
    WriteDisc(Path("brush_bitmap/tip.png"));
    a.Stroke0().Tip(0)->SetFile(L"tip.png");
    list->SetBrush(0);
    const CBrushInfo exported = a;

    NDialogAnswers::save = Path("in/round.qvb");
    EXPECT_TRUE(list->RunFileCommand(TBrushListCommand::Export));
    // The dialog starts on the desktop with the brush's name as the file name.
    EXPECT_EQ(NDialogAnswers::proposed, zelk::GetQtDesktopPath() + "/Round trip");
    ASSERT_TRUE(QFileInfo::exists(Path("in/round.qvb")));
    EXPECT_TRUE(told.isEmpty());

    // Two copies and a damaged file in the chosen order: the copies follow "A" and the
    // last of them is current; the damaged one is told.
    QFile::copy(Path("in/round.qvb"), Path("in/round2.qvb"));
    WriteAll(Path("in/bad.qvb"), "PAC nothing");
    NDialogAnswers::open = QStringList{Path("in/round.qvb"), Path("in/bad.qvb"), Path("in/round2.qvb")};
    EXPECT_TRUE(list->RunFileCommand(TBrushListCommand::Import));
    EXPECT_EQ(Names(), (std::vector<QString>{"Round trip", "Round trip", "Round trip", "B"}));
    EXPECT_EQ(brushes.active, 2);
    // One save for each brush added; the damaged file between them causes none.
    EXPECT_EQ(saves, 2);
    for (int i : {1, 2}) zelk::test::ExpectSameBrush(exported, brushes.brushes[size_t(i)], false, true);
    // The tip holds the same bytes: the imports share it.
    EXPECT_EQ(Stored("brush_bitmap"), QStringList{"tip.png"});
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("bad.qvb")) << told[0].toStdString();
    // The two good files must not be mentioned in the message about the damaged one.
    EXPECT_FALSE(told[0].contains("round")) << told[0].toStdString();
}

// A script brush travels with its script: the import stores it under a name of its own
// beside the one it came from, checks it there and the brush names it.
TEST_F(BrushFiles, AnExportedScriptBrushImportsWithACopyOfItsScript)
{
    ASSERT_TRUE(WriteAll(Path("in/paint.bs"), kDrawingScript));
    ASSERT_EQ(Drop({Path("in/paint.bs")}), 1);
    // Taken by value, because the import inserts into the same vector and a reference could be
    // left pointing at moved records.
    const CBrushInfo exported = brushes.brushes[1];
    const QString script = QString::fromStdWString(exported.m_prop.m_fileName);
    NDialogAnswers::save = Path("in/paint.qvb");
    list->onMenuExport();
    NDialogAnswers::open = QStringList{Path("in/paint.qvb")};
    list->onMenuImport();
    EXPECT_TRUE(told.isEmpty()) << told.join("|").toStdString();
    ASSERT_EQ(brushes.brushes.size(), 4u);
    // The dropped script brush at index 1 was active, so the import lands behind it: "A", "paint",
    // the imported brush, "B".
    const CBrushInfo& imported = brushes.brushes[2];
    EXPECT_TRUE(imported.IsProgram());
    const QString copy = QString::fromStdWString(imported.m_prop.m_fileName);
    // Here the copy gets a file of its own even though the bytes are the same, whereas an imported
    // tip with the same bytes is shared.
    EXPECT_NE(copy, script);
    EXPECT_EQ(Stored("brush_script").size(), 2);
    EXPECT_EQ(ReadAll(Path("brush_script/" + copy)), QByteArray(kDrawingScript));
    CBrushInfo same = imported;
    // The script's file name is the one difference expected, so it is evened out before the
    // records are compared.
    same.m_prop.m_fileName = exported.m_prop.m_fileName;
    zelk::test::ExpectSameBrush(exported, same, false, true);
}

TEST_F(BrushFiles, CancelledOrFailedFileCommandsChangeNothingAndFailuresAreTold)
{
    // Cancelled dialogs.
    EXPECT_TRUE(list->RunFileCommand(TBrushListCommand::Export));
    // No answers are prepared, so both dialogs count as cancelled. The commands still return true:
    // they were dealt with here, even though nothing changed.
    EXPECT_TRUE(list->RunFileCommand(TBrushListCommand::Import));
    EXPECT_EQ(Names(), (std::vector<QString>{"A", "B"}));
    EXPECT_TRUE(told.isEmpty());
    // A folder that is not there takes no brush file.
    NDialogAnswers::save = Path("missing/a.qvb");
    list->onMenuExport();
    ASSERT_EQ(told.size(), 1);
    // The export must report the failure and not create the missing folder to make room for the
    // file.
    EXPECT_FALSE(QFileInfo::exists(Path("missing/a.qvb")));
    // The commands that are not files' business are left to others.
    for (TBrushListCommand other :
         {TBrushListCommand::Remove, TBrushListCommand::GroupName, TBrushListCommand::GroupDelete,
          TBrushListCommand::GroupUpper, TBrushListCommand::GroupLower})
        EXPECT_FALSE(list->RunFileCommand(other));
    EXPECT_EQ(saves, 0);
}

TEST_F(BrushFiles, ConversionRewritesTheCurrentBrushInPlaceUnlessAStrokeDraws)
{
    // With a stroke still drawing, the conversion must leave the record alone, because the stroke
    // may be using it.
    busy = true;
    list->onMenuConvert();
    EXPECT_FALSE(brushes.brushes[0].IsUnified());
    busy = false;
    EXPECT_TRUE(list->RunFileCommand(TBrushListCommand::Convert));
    EXPECT_TRUE(brushes.brushes[0].IsUnified());
    // The brush keeps its place and its address, so the list still points at it without a new
    // selection.
    EXPECT_EQ(list->activeBrush(), &brushes.brushes[0]);
    EXPECT_EQ(Names(), (std::vector<QString>{"A", "B"}));
    // The lists wait for the next save.
    EXPECT_EQ(saves, 0);
}

} // namespace
