// The general application texts: the export dialog (100), the brush-size editor (900),
// the Brush menu's title and commands (2100), the global-option mark (2200), the colour
// dock's code menu (2300), the playback window and onion colours (2600), the animation
// export dialogs (2700, 3300, 3400); the other screens add their blocks as they are built.
#include "app/i18n/trans_mh.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kEnglish[] = {
    // The canvas's posting buttons, their menus and the sketch-service post settings.
    {17, "Transparent Background"},
    {30, "Clear Layer"},
    {31, "Share Image on HeronGET ..."},
    {32, "Open HeronGET's Website ..."},
    {34, "Post to pixiv Sketch..."},
    {35, "Open pixiv Sketch's Website ..."},
    {36, "pixiv Sketch Post Settings"},
    {37, "Fits in the following size"},
    {39, "Post a Canvas Image"},
    {40, "Post a Workspace Image"},
    {41, "Save a Workspace Image..."},
    {42, "Start Timelapse Recording..."},
    {43, "End Timelapse Recording"},
    // The still-image export: its dialog and the captions of its file dialogs.
    {100, "Export Settings"},
    {101, "Fits in the following size"},
    {102, "File Format"},
    {103, "Export Image"},
    {106, "Export Image (Base64 PNG)"},
    {900, "Edit Brush Size"},
    // The grid settings dialog.
    {1800, "Grid Settings"},
    {1801, "Width"},
    {1802, "Height"},
    {1803, "Subdivisions"},
    {1804, "Division"},
    {2100, "Brush"},
    {2101, "Previous Brush"},
    {2102, "Next Brush"},
    {2103, "Previous Size"},
    {2104, "Next Size"},
    {2105, "Brush Script Editor..."},
    {2106, "Initialize Base Point"},
    {2107, "Add a Brush from the Brush Store..."},
    {2108, "Export as File..."},
    {2109, "Import from File..."},
    {2110, "Brush Edit Dialog..."},
    {2111, "Simple Brush List Display"},
    // Marks a tool option that holds for every brush.
    {2200, "(Global)"},
    // The brush control dock's stabiliser and anti-aliasing choices.
    {2201, "Use Global Settings"},
    {2205, "Anti-aliasing"},
    {2206, "Enable"},
    {2207, "Disable"},
    // The colour dock's code menu; the code follows in parentheses.
    {2300, "Copy"},
    {2301, "Paste"},
    // The reference dock's add menu.
    {2400, "Import from File..."},
    {2401, "Import from Clipboard"},
    // The animation playback window and the onion-skin colours.
    {2600, "High Quality Output"},
    {2601, "Cached"},
    {2602, "Play"},
    {2680, "Onion Skin Settings"},
    {2681, "Previous Frame Color"},
    {2682, "Next Frame Color"},
    // The animation exports' settings (2700), the animated GIF conversion (3300) and the
    // question asked when an animated PNG is opened (3400).
    {2700, "APNG Settings"},
    {2701, "Make the background transparent"},
    {2702, "Animated GIF Settings"},
    {2703, "Infinite Loop"},
    {2704, "Loop Count"},
    {2705, "MP4 Settings"},
    {2706, "Export Animation (MP4)"},
    // The layer panel's opacity menu and its custom opacity dialog.
    {2900, "Specify Opacity"},
    {2901, "Opacity"},
    {2902, "Custom..."},
    {3300, "Animated GIF Conversion"},
    {3301, "Fit within the Specified Number of Seconds"},
    {3302, "sec"},
    {3400, "Loading APNG Files"},
    {3401, "Convert to Animated GIF File"},
    {3402, "Load as Canvas"},
    // Which clipboard a paste or a new canvas from the clipboard takes.
    {3500, "Clipboard Selection"},
    {3501, "Clipboard with Multiple Layers"},
    {3502, "OS Standard Clipboard"},
};

constexpr NTopicText kJapanese[] = {
    {900, "ブラシサイズの編集"},
    {2100, "ブラシ(&B)"},
    {2101, "前のブラシ"},
    {2102, "次のブラシ"},
    {2103, "前のサイズ"},
    {2104, "次のサイズ"},
    {2105, "ブラシスクリプトエディタ..."},
    {2106, "基点を初期化"},
    {2107, "ブラシストアからブラシを追加..."},
    {2108, "ファイルとして書き出し..."},
    {2109, "ファイルから読み込み..."},
    {2110, "ブラシ編集ダイアログ..."},
    {2111, "ブラシリストのシンプル表示"},
};

constexpr NTopicText kChineseSimp[] = {
    {900, "编辑笔刷尺寸"},       {2100, "笔刷(&B)"},      {2101, "上一个笔刷"},
    {2102, "下一个笔刷"},        {2103, "上一个尺寸"},    {2104, "下一个尺寸"},
    {2105, "笔刷脚本编辑器..."}, {2106, "初始化基点"},    {2107, "从笔刷商店追加笔刷..."},
    {2108, "导出为文件..."},     {2109, "从文件导入..."},
};

constexpr NTopicText kChineseTrad[] = {
    {900, "編輯筆刷尺寸"},       {2100, "筆刷(&B)"},      {2101, "上一個筆刷"},
    {2102, "下一個筆刷"},        {2103, "上一個尺寸"},    {2104, "下一個尺寸"},
    {2105, "筆刷腳本編輯器..."}, {2106, "初始化基點"},    {2107, "從筆刷商店追加筆刷..."},
    {2108, "匯出為檔案..."},     {2109, "從檔案匯入..."},
};

constexpr NTopicText kKorean[] = {
    {900, "브러시 사이즈 편집"},
    {2100, "브러시(&B)"},
    {2101, "이전 브러시"},
    {2102, "다음 브러시"},
    {2103, "이전 사이즈"},
    {2104, "다음 사이즈"},
    {2105, "브러시 스크립트 편집기..."},
    {2106, "기준점 초기화"},
    {2107, "브러시 스토어에서 브러시 추가..."},
    {2108, "파일로 내보내기..."},
    {2109, "파일에서 가져오기..."},
};

constexpr NFourTopicLanguages kLanguages = FourTopicLanguages(kJapanese, kChineseSimp, kChineseTrad, kKorean);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
static_assert(TopicIsWellFormed(kTopic), "the application texts must be sorted by id");

} // namespace

QString Trans_StrMH(int id) { return TopicText(kTopic, id); }
