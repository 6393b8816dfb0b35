// The rows of the environment dialogs against their transcribed table: what each shows at a
// first start, that a change reaches its setting at once, which survive a restart through
// Config.ini, and stored values that no row offers or that are not numbers.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/heron/heron_manager.h"
#include "app/dialogs/misc/dialog_env.h"
#include "app/mainwindow/env_settings.h"
#include "app/mainwindow/mainwindow.h"
#include "tests/app/dialogs/hostile_numbers.h"
#include "tests/app/settings/settings_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

using settingstest::Data;
using settingstest::NStart;
using settingstest::WriteIni;

namespace {

struct NRowText {
    QString dialog, name;
    bool stored = false;
    QString control, caption;
    QStringList items;
    QString first, changed;
};

std::vector<NRowText> Transcribed()
{
    std::vector<NRowText> rows;
    QFile f(QStringLiteral(MH_SOURCE_DIR) + "/tests/data/environment/rows.tsv");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&f);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList c = line.split('\t');
        EXPECT_EQ(c.size(), 8) << line.toStdString();
        if (c.size() != 8) continue;
        NRowText r;
        r.dialog = c[0];
        r.name = c[1];
        r.stored = c[2] == "key";
        r.control = c[3];
        r.caption = c[4];
        r.items = c[5].isEmpty() ? QStringList() : c[5].split('|');
        r.first = c[6];
        r.changed = c[7];
        rows.push_back(r);
    }
    return rows;
}

std::vector<NRowText> RowsOf(const QString& dialog)
{
    std::vector<NRowText> out;
    for (const NRowText& r : Transcribed())
        if (r.dialog == dialog) out.push_back(r);
    return out;
}

QVariant Parsed(const NRowText& r, const QString& text)
{
    if (r.control == "check") return text == "true";
    if (r.control == "combo") return text.toInt();
    return text.toDouble();
}

bool Same(const QVariant& a, const QVariant& b)
{
    if (a.type() == QVariant::Double || b.type() == QVariant::Double)
        return qFuzzyCompare(a.toDouble(), b.toDouble());
    return a == b;
}

QStringList ItemsOf(QWidget* control)
{
    QStringList items;
    if (auto* box = qobject_cast<QCheckBox*>(control)) items << box->text();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// The runner of the settings dialogs for the length of a test.
struct NRunner {
    explicit NRunner(TEnvDialogRunner r) { before = SetEnvDialogRunner(std::move(r)); }
    ~NRunner() { SetEnvDialogRunner(before); }
    TEnvDialogRunner before;
};

// What the dialog of command shows, by row name; the dialog is cancelled.
std::map<QString, QVariant> Shown(MainWindow& w, void (MainWindow::*command)())
{
    std::map<QString, QVariant> shown;
    NRunner run([&](QDialog& d) {
        auto& env = static_cast<DialogEnvSettings&>(d);
        for (const NEnvRow& row : env.Rows()) shown[row.name] = env.Value(row.name);
        return int(QDialog::Rejected);
    });
    (w.*command)();
    return shown;
}

// Runs command's dialog, lets edit change it, and presses OK.
void Accept(MainWindow& w, void (MainWindow::*command)(), const std::function<void(DialogEnvSettings&)>& edit)
{
    NRunner run([&](QDialog& d) {
        edit(static_cast<DialogEnvSettings&>(d));
        return int(QDialog::Accepted);
    });
    (w.*command)();
}

struct NDialogCase {
    const char* dialog;
    void (MainWindow::*command)();
};
const NDialogCase kDialogs[] = {{"env", &MainWindow::onFileEnv}, {"brush", &MainWindow::onFileEnvBrush}};

QByteArray ConfigBytes()
{
    QFile f(Data("Config.ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ConfigHolds(const QString& key)
{
    std::unique_ptr<QSettings> s(zelk::NewSettings(Data("Config.ini")));
    return s->contains(key);
}

} // namespace

TEST(EnvironmentRows, TheDialogsShowTheTranscribedRowsInOrder)
{
    DialogEnv env;
    DialogEnvBrush brush;
    EXPECT_EQ(env.windowTitle(), "Environment Setting");
    EXPECT_EQ(brush.windowTitle(), "Brush Environment Settings");
    for (DialogEnvSettings* d :
         {static_cast<DialogEnvSettings*>(&env), static_cast<DialogEnvSettings*>(&brush)}) {
        const std::vector<NRowText> rows = RowsOf(d == &env ? "env" : "brush");
        ASSERT_EQ(d->Rows().size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const NRowText& r = rows[i];
            SCOPED_TRACE(r.name.toStdString());
            EXPECT_EQ(QString(d->Rows()[i].name), r.name);
            EXPECT_EQ(d->Rows()[i].stored, r.stored);
            EXPECT_EQ(d->CaptionText(r.name), r.caption);
            EXPECT_EQ(ItemsOf(d->Control(r.name)), r.items);
            // A kept setting is a key of the settings table or of the engine's record.
            EXPECT_EQ(FindOptionKey(r.name) != nullptr, r.stored);
        }
    }
    // The unused font row is not offered.
    EXPECT_EQ(env.Control("env/layerListFont"), nullptr);
}

TEST(EnvironmentRows, AFirstStartShowsTheDefaultsAndEachChangeActsAtOnceAndTheKeptOnesAfterARestart)
{
    QByteArray config;
    {
        NStart a;
        for (const NDialogCase& c : kDialogs) {
            const std::map<QString, QVariant> shown = Shown(*a.w, c.command);
            for (const NRowText& r : RowsOf(c.dialog))
                EXPECT_TRUE(Same(shown.at(r.name), Parsed(r, r.first))) << r.name.toStdString();
            Accept(*a.w, c.command, [&](DialogEnvSettings& d) {
                for (const NRowText& r : RowsOf(c.dialog)) d.SetValue(r.name, Parsed(r, r.changed));
            });
            // The live settings changed before any restart.
            const std::vector<NEnvBinding> live = a.w->envBindings();
            for (const NRowText& r : RowsOf(c.dialog))
                for (const NEnvBinding& b : live) {
                    if (r.name != b.name) continue;
                    // A combo's value may be held as a bool.
                    EXPECT_TRUE(Same(b.get(), Parsed(r, r.changed)) ||
                                Same(QVariant(b.get().toInt()), Parsed(r, r.changed)))
                        << r.name.toStdString();
                }
        }
        a.Close();
        for (const NRowText& r : Transcribed())
            EXPECT_EQ(ConfigHolds(r.name), r.stored) << r.name.toStdString();
        config = ConfigBytes();
    }
    ASSERT_FALSE(config.isEmpty());
    NStart b([&] {
        QFile f(Data("Config.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(config);
    });
    for (const NDialogCase& c : kDialogs) {
        const std::map<QString, QVariant> shown = Shown(*b.w, c.command);
        for (const NRowText& r : RowsOf(c.dialog))
            EXPECT_TRUE(Same(shown.at(r.name), Parsed(r, r.stored ? r.changed : r.first)))
                << r.name.toStdString();
    }
}

TEST(EnvironmentRows, CancelChangesNoSetting)
{
    NStart s;
    for (const NDialogCase& c : kDialogs) {
        const std::map<QString, QVariant> before = Shown(*s.w, c.command);
        NRunner run([&](QDialog& d) {
            auto& env = static_cast<DialogEnvSettings&>(d);
            for (const NRowText& r : RowsOf(c.dialog)) env.SetValue(r.name, Parsed(r, r.changed));
            return int(QDialog::Rejected);
        });
        (s.w.get()->*c.command)();
        EXPECT_EQ(zelk::HM()->System()->TabletAPI(), 0);
        const std::map<QString, QVariant> after = Shown(*s.w, c.command);
        for (const auto& v : before) EXPECT_TRUE(Same(after.at(v.first), v.second)) << v.first.toStdString();
    }
    EXPECT_EQ(s.w->tabletChoice(), -1);
}

// A stored step that is none of the four entries keeps an entry of its own: OK without
// touching the box leaves it, choosing an entry replaces it.
TEST(EnvironmentRows, AStoredRotationStepOfNoEntryIsShownAndKeptUntilAnotherIsChosen)
{
    struct NCase {
        int stored;
        int chosenIndex; // -1: untouched
        int kept;
        const char* shownText;
    };
    const NCase cases[] = {
        {60, -1, 60, "60"}, {60, 3, 15, "60"}, {45, -1, 45, "45"}, {1, -1, 1, "1"}, {90, 2, 30, "90"},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.stored);
        QByteArray config;
        {
            NStart s([&] { WriteIni("Config.ini", {{"env/rotate", c.stored}}); });
            Accept(*s.w, &MainWindow::onFileEnv, [&](DialogEnvSettings& d) {
                auto* combo = qobject_cast<QComboBox*>(d.Control("env/rotate"));
                ASSERT_NE(combo, nullptr);
                EXPECT_EQ(combo->currentText(), c.shownText);
                if (c.chosenIndex >= 0) combo->setCurrentIndex(c.chosenIndex);
            });
            EXPECT_EQ(zelk::HM()->System()->RotateStep(), c.kept);
            s.Close();
            EXPECT_EQ(settingstest::RawIniValue("Config.ini", "env/rotate"), QString::number(c.kept));
        }
    }
}

// Config.ini is outside input: whatever stands in a numeric key, the dialog opens on a
// value it offers and OK leaves every setting inside its range.
TEST(EnvironmentRows, HostileStoredNumbersOpenInsideTheRowsLimits)
{
    const char* keys[] = {"env/rotate",          "env/zoomType",   "env/zoomDir",
                          "env/layerFolderType", "env/brushCoord", "env/brushPressureGamma"};
    for (const char* text : hostile_numbers::Texts()) {
        SCOPED_TRACE(text);
        std::vector<std::pair<QString, QVariant>> values;
        for (const char* key : keys) values.emplace_back(key, QString(text));
        NStart s([&] { WriteIni("Config.ini", values); });
        for (const NDialogCase& c : kDialogs)
            Accept(*s.w, c.command, [](DialogEnvSettings& d) {
                for (const NEnvRow& row : d.Rows()) {
                    if (auto* combo = qobject_cast<QComboBox*>(d.Control(row.name))) {
                        EXPECT_GE(combo->currentIndex(), 0);
                    }
                }
            });
        const zelk::CVazavSystem& sys = *zelk::HM()->System();
        EXPECT_GE(sys.RotateStep(), 1);
        EXPECT_LE(sys.RotateStep(), 90);
        EXPECT_GE(sys.ZoomType(), 0);
        EXPECT_LE(sys.ZoomType(), 2);
        EXPECT_GE(sys.ZoomDir(), 0);
        EXPECT_LE(sys.ZoomDir(), 1);
        EXPECT_GE(sys.LayerFolderType(), 0);
        EXPECT_LE(sys.LayerFolderType(), 1);
        const double gamma = zelk::HM()->Control()->pressureGamma;
        EXPECT_GE(gamma, 0.2);
        EXPECT_LE(gamma, 4.0);
        const int coord = s.w->brushCoord();
        EXPECT_TRUE(coord == 0 || coord == 1) << coord;
    }
}

// Each kind of dialog opens where the last one of its kind was closed in this run.
TEST(EnvironmentRows, EachDialogKindReopensWhereItWasClosed)
{
    {
        DialogEnv env;
        env.show();
        env.move(123, 77);
        env.hide();
    }
    DialogEnvBrush brush;
    brush.show();
    // The place kept is that of the dialog's contents.
    const QPoint brushAt = brush.geometry().topLeft();
    brush.hide();
    DialogEnv again;
    again.show();
    EXPECT_EQ(again.pos(), QPoint(123, 77));
    again.hide();
    EXPECT_TRUE(DialogEnvBrush::gPos.init);
    EXPECT_EQ(QPoint(DialogEnvBrush::gPos.x, DialogEnvBrush::gPos.y), brushAt);
}

// The curve's exponent is written back as the control holds it: a double click resets it
// to 1 before OK, and a value outside the loader's range is not clamped on the way back.
TEST(EnvironmentRows, TheCurveIsWrittenBackAsTheControlHoldsIt)
{
    NStart s;
    Accept(*s.w, &MainWindow::onFileEnvBrush, [](DialogEnvSettings& d) {
        d.SetValue("env/brushPressureGamma", 3.0);
        QTest::mouseDClick(d.Control("env/brushPressureGamma"), Qt::LeftButton);
    });
    EXPECT_DOUBLE_EQ(zelk::HM()->Control()->pressureGamma, 1.0);
    zelk::HM()->Control()->pressureGamma = 5.0;
    Accept(*s.w, &MainWindow::onFileEnvBrush, [](DialogEnvSettings&) {});
    EXPECT_DOUBLE_EQ(zelk::HM()->Control()->pressureGamma, 5.0);
}
