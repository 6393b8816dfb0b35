// The Help menu: no title of its own (0 is a command), and 200 in a block of its own.
#include "app/i18n/trans_menus.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// The ids in use are 0 to 7, 10 and 200, so 8, 9 and 11 to 199 have no text in any table. With
// these gaps an id is not an index: 10 is the ninth entry and 200 the tenth.
constexpr NTopicText kEnglish[] = {
    {0, "Open Config Folder(&C)..."},
    {1, "Restore Preset Brushes..."},
    {2, "Optimize with Multi-Thread Processing"},
    {3, "Brush Processing is Done in a Separate Thread."},
    {4, "Optimizing Brush Display Updates"},
    {5, "Fast Saving of QVP Files"},
    {6, "Initialize Data"},
    {7, "Initializing Gradients..."},
    {10, "Use MistHeron (free version) Settings..."},
    {200, "Official Website..."},
};

// Only 0 has a key letter, C, and it is the same in all the languages.
constexpr NTopicText kJapanese[] = {
    {0, "設定フォルダを開く(&C)..."},
    {1, "プリセットブラシを復元..."},
    {2, "マルチスレッド処理による高速化"},
    {3, "ブラシ処理を独立したスレッドで行う"},
    {4, "ブラシ描画時の表示更新の最適化"},
    {5, "QVPファイルの高速保存"},
    {6, "データの初期化"},
    {7, "グラデーションの初期化..."},
    {10, "MistHeron (無料版) の設定を使用する..."},
    {200, "公式サイト..."},
};

constexpr NTopicText kChineseSimp[] = {
    {0, "打开设定档案(&C)..."},
    {1, "恢复笔刷默认值..."},
    {2, "透过多执行处理进行最佳化"},
    {3, "笔刷座标"},
    {4, "优化笔刷的更新"},
    {5, "高速储存QVP档案"},
    {6, "档案初始化"},
    {7, "渐层初始化"},
    {10, "使用mistHeron (免费版)的设定..."},
    {200, "官方网站"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, "打開設定檔案(&C)..."},
    {1, "復原為筆刷預設值..."},
    {2, "透過多執行處理進行最佳化"},
    {3, "筆刷座標"},
    {4, "優化筆刷的更新"},
    {5, "高速儲存QVP檔案"},
    {6, "檔案初始化"},
    {7, "漸層初始化"},
    {10, "使用mistHeron (免費版)的設定..."},
    {200, "官方網站"},
};

constexpr NTopicText kKorean[] = {
    {0, "설정 폴더 열기(&C)..."},
    {1, "프리셋 브러시 복원..."},
    {2, "멀티 스레드 처리로 속도 향상"},
    {3, "별도 스레드에서 브러시 처리하기"},
    {4, "브러시 디스플레이 업데이트 최적화"},
    {5, "QVP 파일 빠르게 저장"},
    {6, "데이터 초기화"},
    {7, "그라데이션 초기화..."},
    {10, "MistHeron(무료판) 설정 사용..."},
    {200, "공식 사이트..."},
};

// The five European tables hold this one command. For the rest, from 1 to 200, a lookup finds no
// entry in them, and English is the table that has the texts.
constexpr NTopicText kPortuguese[] = {
    {0, "Abrir Pasta de Config(&C)..."},
};

constexpr NTopicText kSpanish[] = {
    {0, "Abrir carpeta de configuración(&C)..."},
};

constexpr NTopicText kGerman[] = {
    {0, "Einstellungsdatei öffnen(&C)..."},
};

constexpr NTopicText kFrench[] = {
    {0, "Ouvrir le dossier de configuration(&C)..."},
};

constexpr NTopicText kRussian[] = {
    {0, "Открыть папку с настройками(&C)..."},
};

// Arguments go by position. The one-entry tables are needed too, since each fills the place of its
// language.
constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
// The check covers order, not completeness: tables of one entry and of ten pass alike.
static_assert(TopicIsWellFormed(kTopic), "the help menu texts must be sorted by id");

} // namespace

QString Trans_StrMenuHelp(int id) { return TopicText(kTopic, id); }
