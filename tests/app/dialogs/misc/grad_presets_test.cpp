// The built-in gradients: the 109 names in order, the four presets whose stops were
// given, every resource file checked against the rules of the format on its own, the
// defaults and import file names they start with, and the temporary folder left empty.
#include "app/dialogs/misc/dialog_grad_edit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Transcribed: the display names of the built-in list, in order.
std::vector<std::string> ExpectedNames()
{
    // The first sixteen names are written out because they have no numbered variants from a common
    // rule: an unsuffixed entry may be followed by one ending in 2. They fill indices 0 to 15, and
    // index 4, "Blue Neon", is the first with a resource file.
    std::vector<std::string> v = {"Fore Color -> BG Color", "Fore Color -> BG Color 2",
                                  "BG Color -> Fore Color", "BG Color -> Fore Color 2"};
    for (const char* n : {"Blue Neon", "Chamomile", "Citron", "Fireplace", "Hibiscus", "Lollipop", "Red Hot",
                          "Relax", "Retro", "Twilight", "Vivid", "Warm"})
        v.push_back(n);
    // Each pair is a base name and its number of variants. The counts add up to 81, so the
    // families fill indices 16 to 96. Other tests use 97 as the end of the resource presets, so
    // changing a count here shifts that bound too.
    const std::pair<const char*, int> families[] = {
        {"Hydrangea", 1},
        {"Antique", 1},
        {"Aurora", 3},
        {"Cassis", 1},
        {"Colorful", 1},
        {"Chic", 2},
        {"Sepia", 5},
        {"Denim", 1},
        {"Noir", 1},
        {"Pastel", 2},
        {"Peach", 1},
        {"Macaroon", 1},
        {"Agate", 1},
        {"Rose", 1},
        {"Dark Forest", 1},
        {"Summer", 3},
        {"Summer Forest", 1},
        {"Dawn", 1},
        {"Gold - Gloss", 3},
        {"Gold", 5},
        {"Silver - Gloss", 2},
        {"Silver", 4},
        {"Autumn Foliage", 1},
        {"Autumn", 3},
        {"Spring", 3},
        {"Blue Sky", 2},
        {"Light Color Gradient", 6},
        {"Morning Glow", 2},
        {"Winter", 3},
        {"Copper - Gloss", 4},
        {"Copper", 4},
        {"Dark Color Gradient", 2},
        {"Gemstone - Amethyst", 1},
        {"Gemstone - Fluorite", 1},
        {"Gemstone - Malachite", 1},
        {"Night Sky", 1},
        {"Cherry Blossoms at Night", 1},
        {"Dawing Sky", 1},
        {"Dusk", 3},
    };
    // A number is added only when a family has more than one member: {"Aurora", 3} gives "Aurora
    // 1" to "Aurora 3", while {"Hydrangea", 1} stays "Hydrangea".
    for (const auto& [name, count] : families)
        for (int k = 1; k <= count; ++k)
            v.push_back(count > 1 ? std::string(name) + " " + std::to_string(k) : name);
    v.push_back("Barber Pole");
    v.push_back("Barber Pole 2");
    // The four stripe names occur twice, at indices 99 to 102 and again at 103 to 106. A display
    // name is therefore not a unique key for the list, and entries like these have to be compared
    // by index.
    for (int twice = 0; twice < 2; ++twice)
        for (const char* r : {" (50:50)", " (34:66)", " (25:75)", " (10:90)"})
            v.push_back(std::string("Stripe") + r);
    v.push_back("Spectrum");
    v.push_back("Spectrum 2");
    return v;
}

// The resource name behind the display name of list entry i, a resource preset: "Z0_"
// and the name without blanks for the first twelve, else the name and its variant number.
std::string ResourceName(size_t i, const std::string& display)
{
    // The caller must pass i of at least 4, since the first four entries have no resource. Every
    // blank goes here, so "Red Hot" becomes "Z0_RedHot".
    if (i < 16) {
        std::string s = "Z0_";
        for (char c : display)
            if (c != ' ') s += c;
        return s;
    }
    // Only the blank before a trailing variant number is dropped, and inner blanks stay: "Gold -
    // Gloss 2" becomes "Gold - Gloss2". "Dark Forest" is returned unchanged because no digit
    // follows its last blank, and "Hydrangea" because it has no blank.
    const size_t blank = display.rfind(' ');
    if (blank != std::string::npos && std::isdigit((unsigned char)display[blank + 1]) &&
        display.find('(') == std::string::npos)
        return display.substr(0, blank) + display.substr(blank + 1);
    return display;
}

// Names are wide strings in the gradient class. Turning them into UTF-8 lets them be compared with
// the literals here and printed readably when a check fails.
std::string Utf8(const std::wstring& w) { return QString::fromStdWString(w).toStdString(); }

// The built-in list is loaded once for the whole suite and shared through static pointers. The
// tests only read it, so they can run in any order; a test that wants to change a list has to make
// its own.
class BuiltInGradients : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A temporary folder of the test's own, so what the presets leave there shows.
        s_tmp = new QTemporaryDir;
        // The folder is created before TMPDIR is redirected, and the old value is kept because the
        // environment belongs to the whole process and later suites would otherwise inherit a
        // deleted folder.
        const QByteArray before = qgetenv("TMPDIR");
        qputenv("TMPDIR", s_tmp->path().toLocal8Bit());
        s_list = new std::vector<zelk::CGradMapMaker>;
        DialogGradEdit::initGrads(*s_list);
        // A null array means the variable was not set at all, which differs from being set to an
        // empty value. Unsetting it in the first case brings back the exact earlier state.
        if (before.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", before);
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder from disk, so its contents must be
        // examined in a test, before this runs.
        delete s_list;
        delete s_tmp;
    }
    // Returns the first entry with this display name, or null when there is none. The pointer
    // leads into the shared list and is valid until the suite is torn down.
    const zelk::CGradMapMaker* Named(const char* name) const
    {
        for (const auto& g : *s_list)
            if (Utf8(g.GetName()) == name) return &g;
        return nullptr;
    }

    static QTemporaryDir* s_tmp;
    static std::vector<zelk::CGradMapMaker>* s_list;
};

QTemporaryDir* BuiltInGradients::s_tmp = nullptr;
std::vector<zelk::CGradMapMaker>* BuiltInGradients::s_list = nullptr;

TEST_F(BuiltInGradients, TheNamesInOrderAndTheTemporaryFolderLeftEmpty)
{
    const std::vector<std::string> want = ExpectedNames();
    // This checks the transcribed table itself: 4 + 12 + 81 + 12 names. The size check after it
    // must stop the test on failure, as the loop indexes both lists with one counter.
    ASSERT_EQ(want.size(), 109u);
    ASSERT_EQ(s_list->size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(Utf8((*s_list)[i].GetName()), want[i]) << i;
    // These three fix the borders between the groups, so a miscounted family shows up here as a
    // shifted index.
    EXPECT_EQ(Utf8((*s_list)[4].GetName()), "Blue Neon");
    EXPECT_EQ(Utf8((*s_list)[16].GetName()), "Hydrangea");
    EXPECT_EQ(Utf8((*s_list)[96].GetName()), "Dusk 3");
    // Hidden entries are included, so a leftover dot file fails the check as well. It has to look
    // at the folder filled by the suite's setup, because TMPDIR has been restored by now and the
    // call below no longer uses it.
    EXPECT_TRUE(
        QDir(s_tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    // Appending does not empty the list first.
    std::vector<zelk::CGradMapMaker> list(2);
    DialogGradEdit::initGrads(list);
    // The two default gradients stay in front, giving 2 + 109 entries, and the first built-in one
    // lands at index 2.
    EXPECT_EQ(list.size(), 111u);
    EXPECT_EQ(Utf8(list[2].GetName()), want[0]);
}

TEST_F(BuiltInGradients, EachStartsAsItsDefaultAndRemembersItsResourceFile)
{
    const std::vector<std::string> want = ExpectedNames();
    for (size_t i = 0; i < s_list->size(); ++i) {
        const zelk::CGradMapMaker& g = (*s_list)[i];
        EXPECT_FALSE(g.RevertButtonEnabled()) << want[i];
        EXPECT_FALSE(g.DefaultButtonEnabled()) << want[i];
        EXPECT_EQ(Utf8(g.GetPropertySrc().name), want[i]);
        // Indices 4 to 96 come from resource files. The first four and the last twelve, from
        // "Barber Pole" on, must report an empty import name.
        const bool resource = i >= 4 && i < 97;
        EXPECT_EQ(Utf8(g.ImportFileName()), resource ? ResourceName(i, want[i]) + ".qvg" : "") << want[i];
        EXPECT_GE(g.AnchorNum(), 2) << want[i];
    }
    EXPECT_EQ(Utf8((*s_list)[4].ImportFileName()), "Z0_BlueNeon.qvg");
    EXPECT_EQ(Utf8(Named("Gold - Gloss 2")->ImportFileName()), "Gold - Gloss2.qvg");
}

// One expected stop: its position from 0 to 1, the easing kept on that anchor, and its colour as
// 8-bit channels.
struct NStop {
    double pos;
    zelk::CGradMapMaker::Interp interp;
    int r, g, b;
};

TEST_F(BuiltInGradients, TheFourGivenPresetsAnchorForAnchor)
{
    using I = zelk::CGradMapMaker;
    // In the spread column 0 means pad and 1 means repeat, as the script's expected values for the
    // same files show; "Gold 4" is the repeating case and "Autumn Foliage" the one with a hue
    // shift.
    const struct {
        const char* name;
        int spread, hue;
        std::vector<NStop> stops;
    } cases[] = {
        {"Agate",
         0,
         0,
         {{0, I::INTERP_LINEAR, 47, 62, 70},
          {0.25, I::INTERP_LINEAR, 53, 79, 82},
          {0.5, I::INTERP_LINEAR, 82, 121, 111},
          {0.75, I::INTERP_SMOOTH50, 132, 169, 140},
          {1, I::INTERP_LINEAR, 202, 210, 197}}},
        {"Sepia 1", 0, 0, {{0, I::INTERP_SMOOTH50, 117, 83, 37}, {1, I::INTERP_LINEAR, 230, 208, 177}}},
        {"Autumn Foliage",
         0,
         70,
         {{0, I::INTERP_LINEAR, 31, 0, 99},
          {0.246106, I::INTERP_LINEAR, 137, 14, 168},
          {0.510903, I::INTERP_LINEAR, 214, 109, 217},
          {0.797508, I::INTERP_LINEAR, 220, 140, 172},
          {1, I::INTERP_LINEAR, 245, 217, 218}}},
        {"Gold 4",
         1,
         0,
         {{0, I::INTERP_SMOOTH, 208, 177, 85},
          {0.523256, I::INTERP_FLAT, 249, 239, 164},
          {0.767442, I::INTERP_SMOOTH, 197, 160, 61},
          {0.879845, I::INTERP_SMOOTH, 255, 233, 193},
          {0.937984, I::INTERP_SMOOTH, 230, 200, 46},
          {1, I::INTERP_FLAT, 162, 139, 21}}},
    };
    for (const auto& c : cases) {
        const zelk::CGradMapMaker* g = Named(c.name);
        // Stops the test before the pointer is used, should the name be absent.
        ASSERT_NE(g, nullptr) << c.name;
        EXPECT_EQ(g->GetType(), 0);
        EXPECT_EQ(g->GetSpread(), c.spread) << c.name;
        EXPECT_EQ(g->GetHue(), c.hue) << c.name;
        EXPECT_TRUE(g->GetAA());
        EXPECT_EQ(g->GetRepeat(), 1);
        // The count has to match before the loop, which would otherwise ask for anchors past the
        // end.
        ASSERT_EQ(size_t(g->AnchorNum()), c.stops.size()) << c.name;
        for (size_t k = 0; k < c.stops.size(); ++k) {
            const zelk::CGradMapMaker::Anchor& a = *g->GetAnchor(int(k));
            EXPECT_DOUBLE_EQ(a.position, c.stops[k].pos) << c.name << " " << k;
            EXPECT_EQ(a.interp, c.stops[k].interp) << c.name << " " << k;
            EXPECT_EQ(a.colorType, zelk::CGradMapMaker::COLOR_SPEC);
            EXPECT_EQ(a.opacity, 1.0);
            // The colour is packed as opaque ARGB, so the first "Agate" stop, 47, 62, 70, must
            // read 0xFF2F3E46.
            EXPECT_EQ(a.color.argb,
                      0xFF000000u | uint32_t(c.stops[k].r << 16 | c.stops[k].g << 8 | c.stops[k].b))
                << c.name << " " << k;
        }
    }
}

// Each file read on its own, by the format's rules, outside the program's reader.
const char kCheck[] = R"(
import sys, os, xml.etree.ElementTree as E
folder, names = sys.argv[1], sys.argv[2:]
repeating = {'Gold1', 'Gold2', 'Gold3', 'Gold4', 'Silver1', 'Silver2', 'Silver4'}
bad = []
files = sorted(f[:-4] for f in os.listdir(folder) if f.endswith('.qvg'))
if sorted(names) != files: bad.append('files differ from the list')
for n in names:
    root = E.parse(os.path.join(folder, n + '.qvg')).getroot()
    gs = root.findall('Gradient')
    if root.tag != 'Root' or len(gs) != 1: bad.append(n + ': one gradient'); continue
    g = gs[0]
    for p in (g.find('Prop'), g.find('PropSrc')):
        want = {'type': 'linear', 'aa': 'true', 'repeat': '1',
                'spread': 'repeat' if n in repeating else 'pad',
                'hue': '70' if n == 'Autumn Foliage' else '0'}
        if p is None or any(p.get(k) != v for k, v in want.items()): bad.append(n + ': properties')
    lists = [g.find('Controls'), g.find('ControlsSrc')]
    if any(l is None for l in lists): bad.append(n + ': stop lists'); continue
    stops = [[(c.get('pos'), c.get('interp'), c.get('colorR'), c.get('colorG'), c.get('colorB'))
              for c in l.findall('Control')] for l in lists]
    if stops[0] != stops[1]: bad.append(n + ': default differs')
    cs = lists[0].findall('Control')
    if not 2 <= len(cs) <= 15: bad.append(n + ': stop count')
    pos = [float(c.get('pos')) for c in cs]
    if pos[0] != 0 or pos[-1] != 1 or any(b <= a for a, b in zip(pos, pos[1:])): bad.append(n + ': positions')
    for c in cs:
        if c.get('colorType') != 'spec' or c.get('alpha') != '1': bad.append(n + ': stop kind')
        if c.get('interp') not in ('linear', 'smooth50', 'smooth', 'flat'): bad.append(n + ': easing')
        if any(not 0 <= int(c.get(k)) <= 255 for k in ('colorR', 'colorG', 'colorB')): bad.append(n + ': colour')
print('\n'.join(bad) if bad else 'ok')
)";

// The script gets the folder and the 93 names as arguments and compares the sorted names with the
// files present, so a missing, surplus or duplicate entry is reported. It also requires the
// current and default stop lists to be equal.
TEST_F(BuiltInGradients, EveryResourceFileFollowsTheFormat)
{
    QStringList names;
    for (size_t i = 4; i < 97; ++i) names << QString::fromStdString(ResourceName(i, ExpectedNames()[i]));
    ASSERT_EQ(names.size(), 93);
    // Counts pad at index 0 and repeat at index 1; 86 + 7 must give all 93 files, and the 7 match
    // the script's set of repeating names.
    int spreads[2] = {0, 0};
    for (const QString& n : names) {
        EXPECT_TRUE(QFile::exists(":/grads/" + n + ".qvg")) << n.toStdString();
        // Looks the gradient up by import file name instead of by index, which ties each resource
        // to a loaded entry.
        const zelk::CGradMapMaker* g = nullptr;
        for (const auto& each : *s_list)
            if (each.ImportFileName() == (n + ".qvg").toStdWString()) g = &each;
        ASSERT_NE(g, nullptr) << n.toStdString();
        ++spreads[g->GetSpread() == 1 ? 1 : 0];
    }
    EXPECT_EQ(spreads[0], 86);
    EXPECT_EQ(spreads[1], 7);
    QProcess py;
    // The script reads the files in the source tree, whereas the loop above asks for the copies
    // compiled into the program under ":/grads/".
    py.start("python3", QStringList{"-c", kCheck, QStringLiteral(MH_SOURCE_DIR "/resources/grads")} + names);
    // This fails if python3 cannot be started or needs more than 60 seconds.
    ASSERT_TRUE(py.waitForFinished(60000));
    // If the script raises an exception it prints no "ok", and the traceback from standard error
    // becomes the failure message.
    EXPECT_EQ(py.readAllStandardOutput().trimmed().toStdString(), "ok")
        << py.readAllStandardError().toStdString();
}

} // namespace
