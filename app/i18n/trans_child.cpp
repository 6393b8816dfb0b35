/*
 * Keeps the messages, captions and short labels of a canvas window in ten languages and hands out
 * one text per id. Each language has its own table of id and text pairs; the nine translated
 * tables are bundled first, then joined with the English one into a single constant topic, which
 * is checked while compiling. At run time the one function passes that topic and the id to the
 * shared lookup. Coverage differs: Japanese carries the same ids as English, while the other
 * translations leave some out.
 */
#include "app/i18n/trans_child.h"

#include "app/i18n/topic_languages.h"

namespace {

// Id 1 is unused, and the ids jump from 27 to 102. Adjacent literals are joined with nothing
// between them, so a text split over two lines needs its blank before the closing quote, as in
// "will not be ". The %1 in 20 and 104 is a QString::arg marker and must survive any rewording, in
// the translations too. Text 9 quotes the names of a menu and its entry, so renaming those labels
// means changing it here and in the tables that translate it.
constexpr NTopicText kEnglish[] = {
    {0, "Save data before closing?"},
    {2, "Save Image"},
    {3, "Failed to save\n\n(There is a possibility to be saved under a different name)"},
    {4, "Layers cannot be saved with this format. Do you want to proceed?"},
    {5, "Memory Error (lack of memory).\nThere is a possibility the image is too large."},
    {6, "Saving as this file type will flatter the layers in this image. Draft layer contents will not be "
        "displayed. Would you like to continue? "},
    {7, "Apply transformation?"},
    {8, "Export Image (CMYK format PSD)"},
    {9, "Please activate \"CMYK Soft Proof\" from the \"View\" menu and perform CMYK preview"},
    {10, "Delete Cropped Area?"},
    {11, "Layer data is missing"},
    {12, "Import an image as a new layer"},
    {13, "The text layer will be rasterized, is that correct?\n\n(To save the text layer in a re-editable "
         "state, please save it in QVP format)"},
    {14, "Does it apply to hidden layers?"},
    {15, "Export Image (APNG)"},
    {16, "Export Image (Animated GIF)"},
    {17, "The width and height must be within 256 px"},
    {18, "Export Image (ICO)"},
    {19, "Overwrite?"},
    {20, "An item named \"%1\" already exists at this location. Do you want to overwrite it?"},
    {21, "Saving Time-lapse File"},
    {22, "Finished Time-lapse Recording.\n\nConvert Timelapse File (APNG) to Animated GIF?"},
    {23, "frames"},
    {24, "sec"},
    {25, "Source File"},
    {26, "Main memory is under pressure. Memory was released in emergency processing. Please save again."},
    {27, "An abnormality in the parent-child relationship of the layer was detected. Do you want to repair "
         "the layer state? \n\n(Layer position may shift)"},
    {102, "The image is too large to open."},
    {103, "Failed to open the file."},
    {104, "Dropped files not opened: %1"},
};

// Text 6 is split in the middle of a word, which is harmless as the two literals are joined
// without a blank. In text 104 the counter after %1 shows that a number of files is meant there,
// not a list of their names, which the English wording leaves open.
constexpr NTopicText kJapanese[] = {
    {0, "閉じる前に保存しますか？"},
    {2, "画像を保存"},
    {3, "保存に失敗しました\n\n（別の名前で保存できる可能性があります）"},
    {4, "この形式ではレイヤーを保存できません。続行しますか？"},
    {5, "メモリエラー（メモリ不足）。\n画像が大きすぎる可能性があります。"},
    {6, "このファイル形式で保存すると、画像のレイヤーは統合されます。下書きレイヤーの内容は表示されません。続"
        "行しますか？ "},
    {7, "変形を適用しますか？"},
    {8, "画像の書き出し（CMYK形式 PSD）"},
    {9, "「表示」メニューの「CMYKソフトプルーフ」を有効にして、CMYKプレビューを行ってください"},
    {10, "キャンバス範囲外を削除しますか？"},
    {11, "レイヤーデータが不足しています"},
    {12, "画像を新規レイヤーとして読み込む"},
    {13, "テキストレイヤーはラスタライズされます。よろしいですか？\n\n（テキストレイヤーを再編集できる状態で"
         "保存するには、QVP形式で保存してください）"},
    {14, "非表示レイヤーにも適用しますか？"},
    {15, "画像の書き出し（APNG）"},
    {16, "画像の書き出し（アニメーションGIF）"},
    {17, "幅と高さは 256 px 以内にしてください"},
    {18, "画像の書き出し（ICO）"},
    {19, "上書きしますか？"},
    {20, "「%1」という名前の項目がこの場所に既にあります。上書きしますか？"},
    {21, "タイムラプスファイルの保存"},
    {22,
     "タイムラプスの記録を終了しました。\n\nタイムラプスファイル（APNG）をアニメーションGIFに変換しますか？"},
    {23, "フレーム"},
    {24, "秒"},
    {25, "元ファイル"},
    {26, "メインメモリが逼迫しています。緊急処理でメモリを解放しました。もう一度保存してください。"},
    {27, "レイヤーの親子関係に異常が見つかりました。レイヤーの状態を修復しますか？ "
         "\n\n（レイヤーの位置がずれる場合があります）"},
    {102, "画像が大きすぎるため開けません。"},
    {103, "ファイルを開けませんでした。"},
    {104, "開けなかったドロップファイル：%1 個"},
};

// Ids 26 and 27, the memory pressure and layer repair messages, have no entry here, nor in the
// Traditional Chinese and Korean tables. The quotation marks inside 9 and 20 are plain ASCII ones
// and need their backslashes.
constexpr NTopicText kChineseSimp[] = {
    {0, "关闭前要保存吗？"},
    {2, "保存图像"},
    {3, "保存失败\n\n（可能可以用其他名称保存）"},
    {4, "此格式无法保存图层。是否继续？"},
    {5, "内存错误（内存不足）。\n图像可能过大。"},
    {6, "以此文件类型保存将合并图像中的图层。草稿图层的内容将不会显示。是否继续？ "},
    {7, "要应用变形吗？"},
    {8, "导出图像（CMYK 格式 PSD）"},
    {9, "请在\"视图\"菜单中启用\"CMYK 软打样\"，然后进行 CMYK 预览"},
    {10, "要删除画布范围外的区域吗？"},
    {11, "缺少图层数据"},
    {12, "将图像导入为新图层"},
    {13, "文字图层将被栅格化，确定吗？\n\n（要以可重新编辑的状态保存文字图层，请以 QVP 格式保存）"},
    {14, "也应用于隐藏的图层吗？"},
    {15, "导出图像（APNG）"},
    {16, "导出图像（动画 GIF）"},
    {17, "宽度和高度必须在 256 px 以内"},
    {18, "导出图像（ICO）"},
    {19, "要覆盖吗？"},
    {20, "此位置已存在名为\"%1\"的项目。要覆盖吗？"},
    {21, "保存延时摄影文件"},
    {22, "延时摄影录制已结束。\n\n要将延时摄影文件（APNG）转换为动画 GIF 吗？"},
    {23, "帧"},
    {24, "秒"},
    {25, "源文件"},
    {102, "图像过大，无法打开。"},
    {103, "无法打开文件。"},
    {104, "未打开的拖放文件：%1 个"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, "關閉前要儲存嗎？"},
    {2, "儲存圖像"},
    {3, "儲存失敗\n\n（可能可以用其他名稱儲存）"},
    {4, "此格式無法儲存圖層。是否繼續？"},
    {5, "記憶體錯誤（記憶體不足）。\n圖像可能過大。"},
    {6, "以此檔案類型儲存將合併圖像中的圖層。草稿圖層的內容將不會顯示。是否繼續？ "},
    {7, "要應用變形嗎？"},
    {8, "匯出圖像（CMYK 格式 PSD）"},
    {9, "請在\"視圖\"菜單中啟用\"CMYK 軟打樣\"，然後進行 CMYK 預覽"},
    {10, "要刪除畫布範圍外的區域嗎？"},
    {11, "缺少圖層數據"},
    {12, "將圖像匯入為新圖層"},
    {13, "文字圖層將被柵格化，確定嗎？\n\n（要以可重新編輯的狀態儲存文字圖層，請以 QVP 格式儲存）"},
    {14, "也應用於隱藏的圖層嗎？"},
    {15, "匯出圖像（APNG）"},
    {16, "匯出圖像（動畫 GIF）"},
    {17, "寬度和高度必須在 256 px 以內"},
    {18, "匯出圖像（ICO）"},
    {19, "要覆蓋嗎？"},
    {20, "此位置已存在名為\"%1\"的項目。要覆蓋嗎？"},
    {21, "儲存延時攝影檔案"},
    {22, "延時攝影錄製已結束。\n\n要將延時攝影檔案（APNG）轉換為動畫 GIF 嗎？"},
    {23, "幀"},
    {24, "秒"},
    {25, "源檔案"},
    {102, "圖像過大，無法開啟。"},
    {103, "無法開啟檔案。"},
    {104, "未開啟的拖放檔案：%1 個"},
};

// Text 104 joins the counter to %1 without a blank, so "%1개" becomes "3개" for three files.
constexpr NTopicText kKorean[] = {
    {0, "닫기 전에 저장하시겠습니까?"},
    {2, "이미지 저장"},
    {3, "저장하지 못했습니다\n\n(다른 이름으로 저장할 수 있을 수도 있습니다)"},
    {4, "이 형식으로는 레이어를 저장할 수 없습니다. 계속하시겠습니까?"},
    {5, "메모리 오류(메모리 부족).\n이미지가 너무 클 수 있습니다."},
    {6, "이 파일 형식으로 저장하면 이미지의 레이어가 병합됩니다. 밑그림 레이어의 내용은 표시되지 않습니다. "
        "계속하시겠습니까? "},
    {7, "변형을 적용하시겠습니까?"},
    {8, "이미지 내보내기(CMYK 형식 PSD)"},
    {9, "\"보기\" 메뉴에서 \"CMYK 소프트 교정\"을 켜고 CMYK 미리보기를 하십시오"},
    {10, "캔버스 밖의 영역을 삭제하시겠습니까?"},
    {11, "레이어 데이터가 없습니다"},
    {12, "이미지를 새 레이어로 가져오기"},
    {13, "텍스트 레이어가 래스터화됩니다. 괜찮습니까?\n\n(텍스트 레이어를 다시 편집할 수 있는 상태로 "
         "저장하려면 QVP 형식으로 저장하십시오)"},
    {14, "숨겨진 레이어에도 적용하시겠습니까?"},
    {15, "이미지 내보내기(APNG)"},
    {16, "이미지 내보내기(애니메이션 GIF)"},
    {17, "폭과 높이는 256 px 이내여야 합니다"},
    {18, "이미지 내보내기(ICO)"},
    {19, "덮어쓰시겠습니까?"},
    {20, "\"%1\" 이름의 항목이 이 위치에 이미 있습니다. 덮어쓰시겠습니까?"},
    {21, "타임랩스 파일 저장"},
    {22, "타임랩스 기록을 마쳤습니다.\n\n타임랩스 파일(APNG)을 애니메이션 GIF로 변환하시겠습니까?"},
    {23, "프레임"},
    {24, "초"},
    {25, "원본 파일"},
    {102, "이미지가 너무 커서 열 수 없습니다."},
    {103, "파일을 열지 못했습니다."},
    {104, "열지 못한 드롭 파일: %1개"},
};

// This table and the four after it hold the same few ids: the closing question, the save texts 2
// to 4 and the opening texts 102 to 104. A text added to one of them is best added to all five, to
// keep their coverage equal.
constexpr NTopicText kPortuguese[] = {
    {0, "Salvar os dados antes de fechar?"},
    {2, "Salvar Imagem"},
    {3, "Falha ao salvar\n\n(Talvez seja possível salvar com outro nome)"},
    {4, "Este formato não guarda camadas. Deseja continuar?"},
    {102, "A imagem é grande demais para ser aberta."},
    {103, "Falha ao abrir o arquivo."},
    {104, "Arquivos soltos não abertos: %1"},
};

constexpr NTopicText kSpanish[] = {
    {0, "¿Guardar los datos antes de cerrar?"},
    {2, "Guardar imagen"},
    {3, "Error al guardar\n\n(Es posible que se pueda guardar con otro nombre)"},
    {4, "Este formato no admite capas. ¿Desea continuar?"},
    {102, "La imagen es demasiado grande para abrirla."},
    {103, "Error al abrir el archivo."},
    {104, "Archivos soltados no abiertos: %1"},
};

constexpr NTopicText kGerman[] = {
    {0, "Daten vor dem Schließen speichern?"},
    {2, "Bild speichern"},
    {3, "Speichern fehlgeschlagen\n\n(Unter einem anderen Namen lässt es sich eventuell speichern)"},
    {4, "Dieses Format kann keine Ebenen speichern. Möchten Sie fortfahren?"},
    {102, "Das Bild ist zu groß, um es zu öffnen."},
    {103, "Die Datei konnte nicht geöffnet werden."},
    {104, "Nicht geöffnete abgelegte Dateien: %1"},
};

// The blank before a question mark or colon is French punctuation and belongs to the text.
constexpr NTopicText kFrench[] = {
    {0, "Enregistrer les données avant de fermer ?"},
    {2, "Enregistrer l’image"},
    {3, "Échec de l’enregistrement\n\n(L’enregistrement sous un autre nom est peut-être possible)"},
    {4, "Ce format ne conserve pas les calques. Voulez-vous continuer ?"},
    {102, "L’image est trop grande pour être ouverte."},
    {103, "Échec de l’ouverture du fichier."},
    {104, "Fichiers déposés non ouverts : %1"},
};

// Text 104 puts the number after the noun, so the noun keeps one form whatever the count; with %1
// in front it would have to change between 1, 2 and 5.
constexpr NTopicText kRussian[] = {
    {0, "Сохранить данные перед закрытием?"},
    {2, "Сохранить изображение"},
    {3, "Не удалось сохранить\n\n(Возможно, получится сохранить под другим именем)"},
    {4, "В этом формате слои не сохраняются. Продолжить?"},
    {102, "Изображение слишком большое, чтобы его открыть."},
    {103, "Не удалось открыть файл."},
    {104, "Не открыто перетащенных файлов: %1"},
};

// The order of the arguments assigns each table to its language. The two Chinese tables and the
// Korean one have equal length and so the same type, as do the last five, so a swap within either
// group would compile unnoticed.
constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
// Guards the id order of the tables while compiling: a new text 28 belongs between 27 and 102, not
// at the end.
static_assert(TopicIsWellFormed(kTopic),
              "the canvas-window texts must be sorted by id, one table per language");

} // namespace

// Only the id is passed in, so texts 20 and 104 come back with %1 still in them for the caller to
// fill. Id 1 is in none of the tables and gives an empty string, not an error.
QString Trans_StrChild(int id) { return TopicText(kTopic, id); }
