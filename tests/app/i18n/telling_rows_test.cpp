// The texts that the catalogue's description quotes, compared code point by code point:
// a failure names the code points where the text and the quotation part.
#include "tests/app/i18n/catalogue_fixtures.h"
#include "tests/app/i18n/catalogue_topics.h"
#include "tests/app/i18n/translation_test_util.h"

#include <QDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares catalogue texts with written-down quotations from two sources: the rows below and the
// texts_*.txt files in the source tree. Both tests take the same path: a topic name is turned into
// a lookup function, a state guard sets the language, the function is called with an id, and the
// comparison returns a string that is empty on a match. The language is not an argument of the
// lookup but shared state, so the guard has to be built first and stay in scope until the text is
// fetched.
struct NTellingRow {
    const char* topic;
    // Also decides the switch: the test derives it as language != 0, so a row cannot ask for
    // Japanese with translation off.
    int language; // 0 with translation off
    int id;
    // A "%1" in a row is compared literally, as in the text of main 92, because this test fills in
    // no parameter.
    const char* text; // UTF-8
};

// Holds no state of its own; its name ties the test body to the list of rows, and both must spell
// it alike.
class TellingRows : public ::testing::TestWithParam<NTellingRow> {};

// Runs once per row, so one wrong text fails under its own test number and leaves the other rows
// running.
TEST_P(TellingRows, TextIsExactCodePointByCodePoint)
{
    const NTellingRow& row = GetParam();
    auto text = TopicByName(row.topic);
    // ASSERT ends this row here; with EXPECT the next lines would call a null function.
    ASSERT_NE(text, nullptr) << row.topic;
    // A row with language 1 gives (1, true), one with language 0 gives (0, false).
    NTransStateGuard state(row.language, row.language != 0);
    // The literal is decoded as UTF-8 before comparing, so a character such as U+3000 counts as
    // one code point and not as three bytes.
    const std::string mismatch = TextMismatch(text(row.id), QString::fromUtf8(row.text));
    EXPECT_TRUE(mismatch.empty()) << row.topic << " language " << row.language << " id " << row.id << ": "
                                  << mismatch;
}

// The order of the rows has no effect, since each sets its own language. Some texts appear under
// two ids, such as layer 409 and 420 or 325 and 403, because each id is a separate entry that
// could change alone. The last row expects an empty text: engine has nothing to show for id 11 in
// English.
INSTANTIATE_TEST_SUITE_P(
    Quoted, TellingRows,
    ::testing::Values(
        // Main, Japanese; the file name is not part of the Japanese question.
        NTellingRow{"main", 1, 52, "既に開いていますが、続行しますか？"},
        NTellingRow{"main", 1, 33, "前景色～透明"}, NTellingRow{"main", 1, 24, "参照"},
        NTellingRow{"main", 1, 47, "資料"}, NTellingRow{"main", 1, 212, "透明部と白"},
        NTellingRow{"main", 1, 160, "隙間を塞ぐ"}, NTellingRow{"main", 1, 84, "コマ素材の追加"},
        NTellingRow{"main", 1, 249, "歪みブラシ"}, NTellingRow{"main", 1, 200, "左右対称"},
        NTellingRow{"main", 1, 121, "フィルター処理中に別のファイルを開くことはできません。"},
        // Main, English: blanks at the ends and the ideographic space are part of the texts.
        NTellingRow{"main", 0, 183, "Import ACO\u3000Format"}, NTellingRow{"main", 0, 200, "Bilateral "},
        NTellingRow{"main", 0, 203, " (Mirror)"}, NTellingRow{"main", 0, 206, " (Half Drop)"},
        NTellingRow{"main", 0, 92, "%1 could not be opened because it isn’t a valid QVP file."},
        NTellingRow{"main", 0, 94, "Open \"HeronDouga\", the animated GIF convert service, in a browser?"},
        // Main, where a language holds the English wording as its own entry.
        NTellingRow{"main", 7, 35, "Ellipse"}, NTellingRow{"main", 7, 46, "Palette"},
        NTellingRow{"main", 8, 29, "Type"}, NTellingRow{"main", 5, 39, "Lasso Tool"},
        NTellingRow{"main", 2, 39, "Lasso Tool"},
        // Layer.
        NTellingRow{"layer", 1, 312, "加算・発光"}, NTellingRow{"layer", 1, 316, "比較 (明)"},
        NTellingRow{"layer", 1, 318, "差の絶対値"}, NTellingRow{"layer", 1, 104, "フォルダにまとめる"},
        NTellingRow{"layer", 1, 406, "アミ点"},
        NTellingRow{
            "layer", 1, 327,
            "ブレンドが 「通過」 の場合、クリッピングが正しく動作しません。ブレンドを確認して下さい。"},
        NTellingRow{"layer", 1, 409, "線"}, NTellingRow{"layer", 1, 420, "線"},
        NTellingRow{"layer", 1, 325, "カラー"}, NTellingRow{"layer", 1, 403, "カラー"},
        NTellingRow{"layer", 2, 7, "Add Layer (Halftone)"}, NTellingRow{"layer", 5, 305, "Visible"},
        NTellingRow{"layer", 7, 321, "Soft Light"}, NTellingRow{"layer", 9, 200, "Merge All Layers"},
        NTellingRow{"layer", 6, 403, "Color"}, NTellingRow{"layer", 7, 400, "Name"},
        NTellingRow{
            "layer", 0, 327,
            "If the Blending Filter is set to Pass Through, then Clipping will not operate correctly. "
            "Please check your Blending Filter."},
        // Canvas window: the misspelling and the blank at the end of 6 are the text's.
        NTellingRow{"child", 1, 0, "閉じる前に保存しますか？"},
        NTellingRow{"child", 1, 10, "キャンバス範囲外を削除しますか？"}, NTellingRow{"child", 1, 24, "秒"},
        NTellingRow{"child", 7, 5,
                    "Memory Error (lack of memory).\nThere is a possibility the image is too large."},
        NTellingRow{
            "child", 0, 6,
            "Saving as this file type will flatter the layers in this image. Draft layer contents will not "
            "be displayed. Would you like to continue? "},
        NTellingRow{"child", 0, 9,
                    "Please activate \"CMYK Soft Proof\" from the \"View\" menu and perform CMYK preview"},
        NTellingRow{"child", 0, 20,
                    "An item named \"%1\" already exists at this location. Do you want to overwrite it?"},
        NTellingRow{
            "child", 4, 26,
            "Main memory is under pressure. Memory was released in emergency processing. Please save again."},
        // Environment.
        NTellingRow{"env", 1, 7, "固定ズーム"},
        NTellingRow{"env", 1, 19, "起動時にアンチエイリアスを有効にする"},
        NTellingRow{"env", 1, 53, "ヘロンボタンを表示する"},
        NTellingRow{"env", 1, 91, "レイヤーの表示操作も取り消し対象にする"},
        NTellingRow{"env", 1, 71, "Touch PC + Pen Tablet (Wintab)"}, NTellingRow{"env", 5, 11, "Disabled"},
        NTellingRow{"env", 4, 83, "At the end of rotation, snap if close to 0 degrees"},
        NTellingRow{"env", 0, 7, "Zoom by Preset %"},
        // Engine: key names stay the desktop's; 24 and 25 end with a blank.
        NTellingRow{"engine", 1, 0, "レイヤー"}, NTellingRow{"engine", 1, 14, "描画レイヤーが非表示です"},
        NTellingRow{"engine", 1, 22, "Ctrlキーを押しながらで15度単位の回転"},
        NTellingRow{"engine", 1, 6, "Rect"},
        NTellingRow{
            "engine", 0, 13,
            "Draw a straight line by holding down Shift, Change a brush size by holding down Ctrl+Alt and "
            "dragging, A+click to activate layer"},
        NTellingRow{"engine", 0, 24, "Zoom In by Clicking. "},
        NTellingRow{"engine", 0, 25, "Zoom Out by Clicking. "}, NTellingRow{"engine", 5, 3, "Frame"},
        NTellingRow{"engine", 0, 11, ""}));

// Every text quoted in tests/data/i18n/texts_<topic>.txt, exactly, in its language.
TEST(QuotedTexts, EveryWrittenDownTextIsExact)
{
    // The pattern fixes both ends of the file name, which the cutting of the topic name below
    // relies on. QDir::Files leaves out directories.
    const QStringList files =
        QDir(QStringLiteral(MH_SOURCE_DIR "/tests/data/i18n")).entryList({"texts_*.txt"}, QDir::Files);
    // entryList also returns an empty list for a directory that does not exist. Without this check
    // the loop would run zero times and the test would pass.
    ASSERT_FALSE(files.isEmpty());
    int checked = 0;
    for (const QString& file : files) {
        // Cuts off "texts_" (6 characters) and ".txt" (4), hence size - 10. For "texts_main.txt",
        // 14 characters long, this is mid(6, 4), giving "main".
        const std::string name = file.mid(6, file.size() - 10).toStdString();
        auto text = TopicByName(name);
        EXPECT_NE(text, nullptr) << file.toStdString() << " names no topic";
        // The failure is already recorded above; skipping the file keeps the null function from
        // being called and lets the remaining files be checked.
        if (!text) continue;
        std::vector<NQuotedText> quoted;
        QString error;
        // A load error fails the test but does not leave the loop, so whatever the loader has put
        // into the list is still compared.
        EXPECT_TRUE(LoadQuotedTexts(QString::fromStdString(name), &quoted, &error)) << error.toStdString();
        for (const NQuotedText& q : quoted) {
            // Built anew for each quotation, because the language belongs to the quotation and not
            // to the file.
            NTransStateGuard state(q.language, q.language != 0);
            const std::string mismatch = TextMismatch(text(q.id), q.text);
            // The file name and line come first, so a failure leads straight to the quotation
            // concerned.
            EXPECT_TRUE(mismatch.empty()) << file.toStdString() << ":" << q.line << " language " << q.language
                                          << " id " << q.id << ": " << mismatch;
            // Counts comparisons made, including failed ones; quotations of a file without a topic
            // are not in it.
            ++checked;
        }
    }
    // Shows in the log how much was covered. The second number is the count of matching files,
    // including one skipped for naming no topic.
    std::printf("%d quoted texts in %d files\n", checked, int(files.size()));
}

} // namespace
