// The brush list's bottom bar: the commands that the Brush menu shares with it.
#include "app/i18n/trans_brush_bottom.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// The full set of ids, and the fallback for each gap in the tables below. Ids 30 to 35 have no
// translation, so they appear in English in every language. A number missing here too, such as 12,
// stops the search at entry 20 and gives an empty string. The 2048 in text 31 is part of the
// literal and not filled in, so it has to be edited by hand if the limit changes.
constexpr NTopicText kEnglish[] = {
    {0, "Add Brush"},
    {1, "Duplicate Brush"},
    {2, "Delete Brush"},
    {3, "Delete this brush?"},
    {4, "Add Bitmap Brush (File)"},
    {5, "Add Script Brush (File)"},
    {6, "Adding a file will be canceled due to high-load script file."},
    {7, "Add Brush Group"},
    // No screen asks for these two; their numbers stay taken.
    {8, "From Canvas"},
    {9, "From File"},
    {10, "Add Bitmap Brush (Canvas)"},
    {11, "Add Bitmap Brush (Layer, Multiple Materials)"},
    {20, "Add Preset Brush"},
    {21, "Show Brush Store (Get a brush)"},
    // What the adding and deleting tell when they cannot do their work.
    {30, "A unified brush cannot be added to the brush list."},
    {31, "Please keep the width and height within 2048 px"},
    {32, "The file could not be stored in the brush folder."},
    {33, "The canvas could not be saved as a brush picture."},
    {34, "The brush's file could not be removed."},
    {35, "The canvas is busy; try again once the stroke has ended."},
};

// Language 1. This table and the next three hold 0 to 11, 20 and 21. For 30 the search runs to the
// table's end, Find returns null and the lookup takes the English text.
constexpr NTopicText kJapanese[] = {
    {0, "ブラシを追加"},
    {1, "ブラシを複製"},
    {2, "ブラシを削除"},
    {3, "このブラシを削除しますか？"},
    {4, "ビットマップブラシを追加 (ファイル)"},
    {5, "スクリプトブラシを追加 (ファイル)"},
    {6, "高負荷なスクリプトのため、追加を中止します"},
    {7, "ブラシグループを追加"},
    {8, "キャンバスから"},
    {9, "ファイルから"},
    {10, "ビットマップブラシを追加 (キャンバス)"},
    {11, "ビットマップブラシを追加 (レイヤー・複数素材)"},
    {20, "プリセットブラシを追加"},
    {21, "ブラシストアを表示 (ブラシを入手)"},
};

constexpr NTopicText kChineseSimp[] = {
    {0, "追加笔刷"},
    {1, "复制笔刷"},
    {2, "删除笔刷"},
    {3, "要删除此笔刷吗？"},
    {4, "追加位图笔刷 (文件)"},
    {5, "追加脚本笔刷 (文件)"},
    {6, "由于脚本文件负载过高，已取消追加。"},
    {7, "追加笔刷组"},
    {8, "从画布"},
    {9, "从文件"},
    {10, "追加位图笔刷 (画布)"},
    {11, "追加位图笔刷 (图层、多个素材)"},
    {20, "追加预设笔刷"},
    {21, "显示笔刷商店 (获取笔刷)"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, "追加筆刷"},
    {1, "複製筆刷"},
    {2, "刪除筆刷"},
    {3, "要刪除此筆刷嗎？"},
    {4, "追加點陣圖筆刷 (檔案)"},
    {5, "追加腳本筆刷 (檔案)"},
    {6, "由於腳本檔案負載過高，已取消追加。"},
    {7, "追加筆刷群組"},
    {8, "從畫布"},
    {9, "從檔案"},
    {10, "追加點陣圖筆刷 (畫布)"},
    {11, "追加點陣圖筆刷 (圖層、多個素材)"},
    {20, "追加預設筆刷"},
    {21, "顯示筆刷商店 (取得筆刷)"},
};

// Language 4, the last table with 10, 11, 20 and 21; from Portuguese on, those commands appear in
// English beside translated ones.
constexpr NTopicText kKorean[] = {
    {0, "브러시 추가"},
    {1, "브러시 복제"},
    {2, "브러시 삭제"},
    {3, "이 브러시를 삭제하시겠습니까?"},
    {4, "비트맵 브러시 추가 (파일)"},
    {5, "스크립트 브러시 추가 (파일)"},
    {6, "부하가 높은 스크립트 파일이므로 추가를 취소합니다."},
    {7, "브러시 그룹 추가"},
    {8, "캔버스에서"},
    {9, "파일에서"},
    {10, "비트맵 브러시 추가 (캔버스)"},
    {11, "비트맵 브러시 추가 (레이어, 여러 소재)"},
    {20, "프리셋 브러시 추가"},
    {21, "브러시 스토어 표시 (브러시 받기)"},
};

// Language 5. This table and the next three stop at 7. A translation of 20 can be added alone: the
// ids between may stay out, as long as the order ascends.
constexpr NTopicText kPortuguese[] = {
    {0, "Adicionar Pincel"},
    {1, "Duplicar Pincel"},
    {2, "Excluir Pincel"},
    {3, "Excluir este pincel?"},
    {4, "Adicionar Pincel Bitmap (Arquivo)"},
    {5, "Adicionar Pincel de Script (Arquivo)"},
    {6, "A adição do arquivo será cancelada porque o script é pesado demais."},
    {7, "Adicionar Grupo de Pincéis"},
};

constexpr NTopicText kSpanish[] = {
    {0, "Añadir pincel"},
    {1, "Duplicar pincel"},
    {2, "Eliminar pincel"},
    {3, "¿Eliminar este pincel?"},
    {4, "Añadir pincel de mapa de bits (archivo)"},
    {5, "Añadir pincel de script (archivo)"},
    {6, "Se cancelará la adición del archivo porque el script es demasiado pesado."},
    {7, "Añadir grupo de pinceles"},
};

constexpr NTopicText kGerman[] = {
    {0, "Pinsel hinzufügen"},
    {1, "Pinsel duplizieren"},
    {2, "Pinsel löschen"},
    {3, "Diesen Pinsel löschen?"},
    {4, "Bitmap-Pinsel hinzufügen (Datei)"},
    {5, "Skript-Pinsel hinzufügen (Datei)"},
    {6, "Das Hinzufügen wird abgebrochen, da die Skriptdatei zu viel Last erzeugt."},
    {7, "Pinselgruppe hinzufügen"},
};

constexpr NTopicText kFrench[] = {
    {0, "Ajouter un pinceau"},
    {1, "Dupliquer le pinceau"},
    {2, "Supprimer le pinceau"},
    {3, "Supprimer ce pinceau ?"},
    {4, "Ajouter un pinceau bitmap (fichier)"},
    {5, "Ajouter un pinceau script (fichier)"},
    {6, "L'ajout du fichier est annulé, car le script est trop lourd."},
    {7, "Ajouter un groupe de pinceaux"},
};

// Language 9. It goes on to 8 and 9, so a request for 9 is answered in Russian and one for 10 in
// English.
constexpr NTopicText kRussian[] = {
    {0, "Добавить кисть"},
    {1, "Дублировать кисть"},
    {2, "Удалить кисть"},
    {3, "Удалить эту кисть?"},
    {4, "Добавить растровую кисть (файл)"},
    {5, "Добавить скриптовую кисть (файл)"},
    {6, "Добавление файла отменено: скрипт слишком ресурсоёмкий."},
    {7, "Добавить группу кистей"},
    {8, "С холста"},
    {9, "Из файла"},
};

// The tables differ in length, and each brings its own count along. Their order here sets the
// language numbers 1 to 9, so a table moved to another place would answer for the wrong language
// without a build error.
constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
// The check covers order, duplicates and null texts. It does not compare the tables with each
// other, so an id translated but absent from the English table would pass and give an empty string
// in the languages that lack it.
static_assert(TopicIsWellFormed(kTopic), "the bottom bar texts must be sorted by id");

} // namespace

// The language is read at each call, so a string fetched earlier keeps its old language until it
// is asked for again.
QString Trans_StrBrushBottom(int id) { return TopicText(kTopic, id); }
