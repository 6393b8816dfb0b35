// The brush-script editor's sample scripts: each is clean UTF-8 text the stock Lua
// compiler accepts, and each, run in the stock interpreter over a stand-in for the
// engine's functions (tests/data/bs_stub), draws what its menu entry promises.
#include "app/dialogs/brush/dialog_bs.h"
#include "tests/app/dialogs/brush/stock_lua.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <string>

namespace {

// 0 to 6 the samples, DEFAULT_SCRIPT the default one.
const int kScripts[] = {DialogBS::DEFAULT_SCRIPT, 0, 1, 2, 3, 4, 5, 6};

// Reads the script straight from the resources, past any decoding, so the tests can judge the raw
// bytes. A resource that does not open gives an empty array, which the compiler test rejects for
// each script.
QByteArray SampleBytes(int n)
{
    (void)DialogBS::SampleText(n); // registers the resources
    // The file names count from 1 and the indices from 0, so index 0 reads sample1.bs and index 6
    // reads sample7.bs.
    const QString name = n == DialogBS::DEFAULT_SCRIPT ? QStringLiteral("default.bs")
                                                       : QStringLiteral("sample%1.bs").arg(n + 1);
    QFile file(QStringLiteral(":/bs_samples/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SampleScriptsTest : public ::testing::Test {
protected:
    // The sample in a file of its own, for the stock tools.
    QString Write(int n)
    {
        // The index is part of the name, so scripts written by one test do not overwrite each
        // other. The file is flushed and closed when the local QFile goes out of scope, before the
        // caller hands the path to another process.
        const QString path = m_dir.filePath(QStringLiteral("s%1.bs").arg(n));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SampleBytes(n));
        return path;
    }
    // Runs the stub, the sample and check in the stock interpreter.
    void Run(int n, const std::string& check)
    {
        QFile stub(QStringLiteral(MH_SOURCE_DIR "/tests/data/bs_stub/bs_stub.lua"));
        EXPECT_TRUE(stub.open(QIODevice::ReadOnly));
        // The program is the stub, then the sample's path, the load, the check and a final write.
        // The stub has to come first because it defines the functions the sample and the check
        // call. The path sits in a Lua long bracket, where backslashes are taken as they are.
        const NLuaRun run =
            RunStockLua(stub.readAll().toStdString() + "\nSAMPLE = [[" + Write(n).toStdString() +
                        "]]\nstub.load(SAMPLE)\n" + check + "\nio.write('done')\n");
        // A failed Lua assert ends the interpreter with a non-zero code and its message in err.
        EXPECT_EQ(run.exitCode, 0) << "sample " << n << ": " << run.err;
        // The word is written after the check, so finding it shows the program ran to its end;
        // exact equality also fails a sample that prints something of its own.
        EXPECT_EQ(run.out, "done") << "sample " << n;
    }

    // Holds the scripts written during one test and is deleted with the fixture, after the tools
    // have finished with them.
    QTemporaryDir m_dir;
};

TEST_F(SampleScriptsTest, AreCleanTextTheCompilerAccepts)
{
    // An empty path means the compiler was not found. The text checks still run then, and the
    // compile checks are skipped.
    const QString luac = StockLuaTool("luac5.1");
    for (int n : kScripts) {
        const QByteArray bytes = SampleBytes(n);
        ASSERT_FALSE(bytes.isEmpty()) << n;
        // The byte order mark is looked for in the raw bytes because QString::fromUtf8 drops a
        // leading one, so the text comparison below would not show it.
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << n;
        EXPECT_FALSE(bytes.contains('\r')) << n;
        EXPECT_FALSE(bytes.contains('\t')) << n;
        EXPECT_TRUE(bytes.endsWith('\n')) << n;
        QTextCodec::ConverterState state;
        // The decoded text is thrown away; the call is made for the count of invalid sequences.
        // fromUtf8 replaces such bytes silently, so comparing the two texts would not reveal them.
        QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
        EXPECT_EQ(state.invalidChars, 0) << n;
        EXPECT_EQ(DialogBS::SampleText(n), QString::fromUtf8(bytes)) << n;
        if (luac.isEmpty()) continue;
        QProcess p;
        // With -p the compiler parses the script and writes no output file.
        p.start(luac, {QStringLiteral("-p"), Write(n)});
        // The result is also false when the process could not start or ran longer than 20 seconds,
        // so the exit code is read only after a real finish.
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0) << n << ": " << p.readAllStandardError().toStdString();
    }
    // A broken script is told apart, so the judge really judges.
    if (!luac.isEmpty()) {
        const QString broken = m_dir.filePath("broken.bs");
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The function has no closing end, which is a syntax error.
        file.write("function main(x, y, p)\n");
        // Closing flushes the text; otherwise the compiler could read an empty file, which is
        // valid Lua, and the check would fail for the wrong reason.
        file.close();
        QProcess p;
        p.start(luac, {QStringLiteral("-p"), broken});
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_NE(p.exitCode(), 0);
    }
}

TEST_F(SampleScriptsTest, EachDrawsWhatItsEntryPromises)
{
    struct NCase {
        // Counted from 0, so 0 stands for the script called Sample 1 below.
        int sample;
        // Lua source appended after the sample is loaded. The points given to stub.stroke are x,
        // y, pressure and, where present, width; stub.of gives the recorded calls of one name,
        // with their arguments counted from 1.
        const char* check;
    };
    // Numbers for two of the checks: in sample 2 the first circle has width 2 at x 0, and the dab
    // at x 4 has width 6, so it needs 6/2 + 2/2 = 4 and is the next to draw; x 3 with width 5
    // needs 3.5 and is passed over. In sample 3 width 9 over y 0 to 30 gives triangles at 0, 9, 18
    // and 27, so 4 fills and 12 corners.
    const NCase cases[] = {
        // The default script: a black pixel at every dab.
        {DialogBS::DEFAULT_SCRIPT, R"(
            local a = stub.stroke({{1, 2, 0.5}, {3, 4, 1}})
            assert(a[1] == 1 and a[2] == 1)
            local px = stub.of("pixel_set")
            assert(#px == 2 and #stub.calls == 2)
            assert(px[2][1] == 3 and px[2][2] == 4 and px[2][3] == 0 and px[2][4] == 0 and px[2][5] == 0 and px[2][6] == 255)
        )"},
        // Sample 1: full-pressure circles in colours seeded by the stroke counter.
        {0, R"(
            stub.width_max = 17
            stub.stroke({{5, 5, 0.1}, {6, 5, 0.2}, {7, 5, 0.3}})
            local e = stub.of("ellipse")
            assert(#e == 3)
            for _, c in ipairs(e) do
              assert(c[3] == 17 and c[4] == 17 and c[5] == 0 and c[9] == 255)
              for i = 6, 8 do assert(c[i] >= 0 and c[i] <= 255) end
            end
            local function colours()
              local t = {}
              for _, c in ipairs(stub.of("ellipse")) do table.insert(t, c[6] .. "," .. c[7] .. "," .. c[8]) end
              return table.concat(t, ";")
            end
            local first = colours()
            stub.load(SAMPLE) stub.stroke({{5, 5, 0.1}, {6, 5, 0.2}, {7, 5, 0.3}})
            assert(colours() == first, "the same counter replays")
            stub.count = 4
            stub.load(SAMPLE) stub.stroke({{5, 5, 0.1}, {6, 5, 0.2}, {7, 5, 0.3}})
            assert(colours() ~= first, "another stroke, other colours")
        )"},
        // Sample 2: a red trail, and circles w/2 + lastW/2 apart at the opacity.
        {1, R"(
            stub.opacity = 0.5
            local pts = {}
            for i = 0, 40 do table.insert(pts, {i, 0, 1, 2 + (i % 7)}) end
            table.insert(pts, {40.5, 0, 1, 0.2})
            local a = stub.stroke(pts)
            assert(#stub.of("pixel_set") == #pts)
            for _, c in ipairs(stub.of("pixel_set")) do assert(c[3] == 255 and c[4] == 0 and c[5] == 0 and c[6] == 255) end
            local e = stub.of("ellipse")
            assert(#e > 3 and #e < #pts)
            assert(a[1] == 1 and e[1][1] == 0, "the first dab draws")
            -- A dab draws exactly when it lies w/2 + lastW/2 or more from the last circle.
            local k = 1
            for i = 2, #pts do
              local w = math.max(1, pts[i][4])
              local far = math.abs(pts[i][1] - e[k][1]) >= w / 2 + e[k][3] / 2
              assert((a[i] == 1) == far, "dab " .. i)
              if far then
                k = k + 1
                assert(e[k][1] == pts[i][1] and e[k][3] == w)
              end
            end
            assert(k == #e)
            for _, c in ipairs(e) do
              assert(c[3] >= 1 and c[6] == 10 and c[7] == 20 and c[8] == 30 and c[9] == 127.5)
            end
        )"},
        // Sample 3: triangles along the stroke, one width apart.
        {2, R"(
            stub.dir = {0, 1}
            local pts = {}
            for i = 0, 30 do table.insert(pts, {0, i, 1, 9}) end
            stub.stroke(pts)
            local poly, fill = stub.of("polygon"), stub.of("fill")
            assert(#fill == 4 and #poly == 12, #fill .. " " .. #poly)
            -- Along +y the normal is (-1, 0): the base across x, the tip 9 ahead.
            assert(poly[1][1] == -3 and poly[1][2] == 0)
            assert(poly[2][1] == 3 and poly[2][2] == 0)
            assert(poly[3][1] == 0 and poly[3][2] == 9)
            assert(poly[4][2] == 9)
            for _, c in ipairs(fill) do assert(c[1] == 10 and c[2] == 20 and c[3] == 30 and c[4] == 255) end
            stub.load(SAMPLE)
            stub.stroke({{0, 0, 1, 2}, {0, 4, 1, 2}, {0, 5, 1, 2}})
            assert(#stub.of("fill") == 2, "widths below 5 count as 5")
        )"},
        // Sample 4: the pen, its size, its check box and its spacing.
        {3, R"(
            assert(stub.mode == 1)
            local size, share = default_size()
            assert(size == 12 and share == 0.1)
            local name, lo, hi, def = param1()
            assert(name == "Opacity by Pressure" and lo == 0 and hi == 1 and def == 0)
            stub.lang = "ja"
            assert(param1() == "筆圧透明度")
            local function gaps(w)
              stub.load(SAMPLE)
              local pts = {}
              for i = 0, 400 do table.insert(pts, {i * 0.5, 0, 0.5, w}) end
              stub.stroke(pts)
              local e = stub.of("ellipse")
              return e[2][1] - e[1][1], e
            end
            assert(gaps(8) == 2, "w/4")
            assert(gaps(40) == 4, "w/10")
            assert(gaps(140) == 10, "w/14")
            assert(gaps(0.1) == 0.5, "widths below 0.25 count as 0.25")
            local _, e = gaps(8)
            for _, c in ipairs(e) do assert(c[6] == 0 and c[7] == 0 and c[8] == 0 and c[9] == 255) end
            stub.params[1] = 1
            stub.opacity = 0.8
            _, e = gaps(8)
            for _, c in ipairs(e) do assert(math.abs(c[9] - 0.8 * 255 * 0.5) < 1e-9) end
        )"},
        // Sample 5: three debug lines per dab after the initializer's two.
        {4, R"(
            assert(stub.mode == 1)
            assert(stub.log[1] == "initializer called" and stub.log[2] == "" and #stub.log == 2)
            stub.width_max = 6
            stub.stroke({{10.7, 20.2, 0.5}, {11, 21, 1}})
            local want = {"initializer called", "", "main called: 0", "sx: 10 sy: 20 sp: 512", "",
                          "main called: 1", "sx: 11 sy: 21 sp: 1024", ""}
            assert(#stub.log == #want)
            for i, line in ipairs(want) do assert(stub.log[i] == line, i .. ": " .. stub.log[i]) end
            for _, c in ipairs(stub.of("ellipse")) do
              assert(c[3] == 6 and c[6] == 0 and c[7] == 0 and c[8] == 0 and c[9] == 255)
            end
        )"},
        // Sample 6: nothing while drawing, one fill at last through every dab.
        {5, R"(
            local pts = {{1, 1, 1}, {5, 1, 1}, {5, 5, 1}, {1, 5, 0}}
            for i = 1, #pts - 1 do main(pts[i][1], pts[i][2], pts[i][3]) end
            main(pts[4][1], pts[4][2], pts[4][3])
            assert(#stub.calls == 0, "main draws nothing")
            last(1, 5, 0)
            local poly, fill = stub.of("polygon"), stub.of("fill")
            assert(#poly == 4 and #fill == 1 and stub.calls[#stub.calls].name == "fill")
            for i, c in ipairs(poly) do assert(c[1] == pts[i][1] and c[2] == pts[i][2]) end
            assert(fill[1][1] == 10 and fill[1][2] == 20 and fill[1][3] == 30 and fill[1][4] == 255)
        )"},
        // Sample 7: a faint trail called once a pixel, and two lines at the end.
        {6, R"(
            assert(stub.interval == 1)
            stub.length = 2.5
            stub.stroke({{1, 1, 1}, {2, 1, 1}, {3, 1, 1}})
            assert(#stub.of("pixel_set") == 3)
            for _, c in ipairs(stub.of("pixel_set")) do assert(c[3] == 0 and c[4] == 0 and c[5] == 0 and c[6] == 10) end
            assert(#stub.log == 2 and stub.log[1] == "count -> 3" and stub.log[2] == "stroke length -> 2.5")
        )"},
    };
    // The stub's source is put in front of each check again, so an opacity, language or parameter
    // set by one case does not reach the next. In sample 4 the dabs lie 0.5 apart, so 0.5 is the
    // smallest gap that can show for width 0.1, and the opacity check expects 0.8 * 255 * 0.5 =
    // 102.
    for (const NCase& c : cases) Run(c.sample, c.check);
}

} // namespace
