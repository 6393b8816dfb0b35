/*
 * Answers the engine's requests for texts and blend-mode names from translated tables.
 * InstallEngineTexts hands two functions to the engine: Trans_Str takes a text id, searches the
 * active language's table through FindTopicText and turns to the engine's own English when that
 * finds nothing. A blend mode takes another path: it is first mapped to an id of the Layer topic,
 * whose name then comes from Trans_StrLayer. The tables are constant and checked while compiling,
 * so a lookup changes no state here and depends on the language settings read through Trans().
 */
#include "app/i18n/engine_texts.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/trans_layer.h"

namespace {

// The place in the NineTopicLanguages call below, not the name, makes this language 1. Ids 6 to 12
// are in none of the nine tables, so a request for 7 goes to the engine's English in any language.
// Texts 24 and 25 end in a space, and 34 and 35 start with a plus sign; the tables that hold them
// agree on this, so keep both when editing.
constexpr NTopicText kJapanese[] = {
    {0, "レイヤー"},
    {1, "貼り付け"},
    {2, "フォルダ"},
    {3, "フレーム"},
    {4, "マスク"},
    {5, "ステンシル"},
    {13, "Shiftキーを押しながらで直線、Ctrl+Altキーを押しながらドラッグでブラシサイズ変更、A+"
         "クリックでレイヤーを選択"},
    {14, "描画レイヤーが非表示です"},
    {15, "描画レイヤーがロックされています"},
    {16, "描画レイヤーは処理中です"},
    {17, "描画先レイヤーに対応していないブラシの種類です"},
    {18, "[エッジペン] Ctrlキーを押しながらで重ならないように描画"},
    {19, "[エッジペン] 縁付きで描ける不透明なブラシです"},
    {20, "Shiftキーを押しながらで追加、Ctrlキーを押しながらで削除"},
    {21, "レイヤーがロックされているため編集できません"},
    {22, "Ctrlキーを押しながらで15度単位の回転"},
    {23, "Shiftキーを押しながらで水平・垂直に移動"},
    {24, "クリックでズームイン。 "},
    {25, "クリックでズームアウト。 "},
    {26, "上下にドラッグでズームイン・アウト。"},
    {27, "左右にドラッグでズームイン・アウト。"},
    {28, "4回のクリックで消失点を決定します。"},
    {29, "Ctrl + ドラッグでスナップの頂点を移動"},
    {30, "Ctrl + ドラッグで楕円スナップを作成"},
    {31, "ドラッグで縦横に分割、Shiftキーを押しながらで斜めに分割"},
    {32, "Ctrl+クリック（キャンバス）で基準点を指定"},
    {33, "Ctrlキーを押しながらドラッグで長さを保持"},
    {34, "+Shiftでキャンバスの色を取得"},
    {35, "+Shiftで編集レイヤーの色を取得"},
};

// Language 2, with the same 29 ids as the Japanese table: 0 to 5 and 13 to 35.
constexpr NTopicText kChineseSimp[] = {
    {0, "图层"},
    {1, "粘贴"},
    {2, "文件夹"},
    {3, "帧"},
    {4, "蒙版"},
    {5, "模板"},
    {13, "按住 Shift 绘制直线，按住 Ctrl+Alt 拖动更改画笔大小，A+单击选择图层"},
    {14, "绘制图层已隐藏"},
    {15, "绘制图层已锁定"},
    {16, "绘制图层正在处理中"},
    {17, "画笔类型与目标图层不兼容"},
    {18, "[边缘笔] 按住 Ctrl 键绘制时不重叠"},
    {19, "[边缘笔] 可以绘制带边缘的不透明画笔"},
    {20, "按住 Shift 添加，按住 Ctrl 删除。"},
    {21, "图层已锁定，无法编辑"},
    {22, "按住 Ctrl 以 15 度为单位旋转"},
    {23, "按住 Shift 水平/垂直移动"},
    {24, "单击放大。 "},
    {25, "单击缩小。 "},
    {26, "上下拖动以放大和缩小。"},
    {27, "左右拖动以放大和缩小。"},
    {28, "单击 4 次确定消失点。"},
    {29, "Ctrl + 拖动移动对齐顶点"},
    {30, "Ctrl + 拖动创建椭圆对齐"},
    {31, "拖动以水平和垂直分割，按住 Shift 按角度分割"},
    {32, "Ctrl+单击（画布）指定基准点"},
    {33, "按住 Ctrl 拖动可保持长度"},
    {34, "+Shift 获取画布颜色"},
    {35, "+Shift 获取当前图层颜色"},
};

// Language 3. FindTopicText tries a single language before English, so an id dropped here would
// show in English and not in simplified Chinese.
constexpr NTopicText kChineseTrad[] = {
    {0, "圖層"},
    {1, "粘貼"},
    {2, "資料夾"},
    {3, "幀"},
    {4, "蒙版"},
    {5, "模板"},
    {13, "按住 Shift 繪製直線，按住 Ctrl+Alt 拖動更改畫筆大小，A+單擊選擇圖層"},
    {14, "繪製圖層已隱藏"},
    {15, "繪製圖層已鎖定"},
    {16, "繪製圖層正在處理中"},
    {17, "畫筆類型與目標圖層不兼容"},
    {18, "[邊緣筆] 按住 Ctrl 鍵繪製時不重疊"},
    {19, "[邊緣筆] 可以繪製帶邊緣的不透明畫筆"},
    {20, "按住 Shift 新增，按住 Ctrl 刪除。"},
    {21, "圖層已鎖定，無法編輯"},
    {22, "按住 Ctrl 以 15 度為單位旋轉"},
    {23, "按住 Shift 水平/垂直移動"},
    {24, "單擊放大。 "},
    {25, "單擊縮小。 "},
    {26, "上下拖動以放大和縮小。"},
    {27, "左右拖動以放大和縮小。"},
    {28, "單擊 4 次確定消失點。"},
    {29, "Ctrl + 拖動移動對齊頂點"},
    {30, "Ctrl + 拖動建立橢圓對齊"},
    {31, "拖動以水平和垂直分割，按住 Shift 按角度分割"},
    {32, "Ctrl+單擊（畫布）指定基準點"},
    {33, "按住 Ctrl 拖動可保持長度"},
    {34, "+Shift 獲取畫布顏色"},
    {35, "+Shift 獲取當前圖層顏色"},
};

// Language 4. This table and the three above hold the full 29 ids; the five below have gaps.
constexpr NTopicText kKorean[] = {
    {0, "레이어"},
    {1, "붙여넣기"},
    {2, "폴더"},
    {3, "프레임"},
    {4, "마스크"},
    {5, "스텐실"},
    {13,
     "Shift 키를 누른 채 직선, Ctrl+Alt 키를 누른 채 드래그하여 브러시 크기 변경, A+클릭으로 레이어 선택"},
    {14, "그리기 레이어가 숨겨져 있습니다"},
    {15, "그리기 레이어가 잠겨 있습니다"},
    {16, "그리기 레이어를 처리하는 중입니다"},
    {17, "대상 레이어와 호환되지 않는 브러시 종류입니다"},
    {18, "[에지 펜] Ctrl 키를 누른 채 겹치지 않게 그리기"},
    {19, "[에지 펜] 테두리를 두르며 그릴 수 있는 불투명 브러시입니다"},
    {20, "Shift 키를 누른 채 추가, Ctrl 키를 누른 채 삭제"},
    {21, "레이어가 잠겨 있어 편집할 수 없습니다"},
    {22, "Ctrl 키를 누른 채 15도 단위로 회전"},
    {23, "Shift 키를 누른 채 수평/수직으로 이동"},
    {24, "클릭하여 확대. "},
    {25, "클릭하여 축소. "},
    {26, "위아래로 드래그하여 확대/축소."},
    {27, "좌우로 드래그하여 확대/축소."},
    {28, "4번 클릭하여 소실점을 정합니다."},
    {29, "Ctrl + 드래그로 스냅 꼭짓점 이동"},
    {30, "Ctrl + 드래그로 타원 스냅 만들기"},
    {31, "드래그하여 가로세로로 분할, Shift 키를 누른 채 비스듬히 분할"},
    {32, "Ctrl+클릭(캔버스)으로 기준점 지정"},
    {33, "Ctrl 키를 누른 채 드래그하면 길이가 유지됩니다"},
    {34, "+Shift로 캔버스 색 가져오기"},
    {35, "+Shift로 편집 레이어 색 가져오기"},
};

// Language 5, without 2 to 5, 14 to 19, 28 to 30 and 33 to 35. For 28 the search stops at entry
// 31, sees that the ids differ and returns null, so the engine's English is shown; a gap needs no
// placeholder entry.
constexpr NTopicText kPortuguese[] = {
    {0, "Camada"},
    {1, "Colar"},
    {13, "Mantenha Shift pressionado para traçar uma reta, Ctrl+Alt e arraste para mudar o tamanho do "
         "pincel, A+clique para ativar a camada"},
    {20, "Adicione mantendo Shift pressionado. Exclua mantendo Ctrl pressionado."},
    {21, "Não pode ser editada porque a camada está bloqueada"},
    {22, "Gire de 15 em 15 graus mantendo Ctrl pressionado"},
    {23, "Mova na horizontal/vertical mantendo Shift pressionado"},
    {24, "Clique para aproximar. "},
    {25, "Clique para afastar. "},
    {26, "Arraste para cima e para baixo para aproximar e afastar."},
    {27, "Arraste para a esquerda e a direita para aproximar e afastar."},
    {31, "Arraste para dividir na horizontal e na vertical, mantenha Shift para dividir em ângulo"},
    {32, "Indique o ponto base com Ctrl+clique (tela)"},
};

// Language 6. For 33, beyond the last entry, the search stops at the table's end, which Find tests
// before it reads an entry.
constexpr NTopicText kSpanish[] = {
    {0, "Capa"},
    {1, "Pegar"},
    {2, "Carpeta"},
    {13, "Trace una línea recta manteniendo pulsado Mayús, cambie el tamaño del pincel arrastrando con "
         "Ctrl+Alt, A+clic para activar la capa"},
    {20, "Añada manteniendo pulsado Mayús. Elimine manteniendo pulsado Ctrl."},
    {21, "No se puede editar porque la capa está bloqueada"},
    {22, "Gire de 15 en 15 grados manteniendo pulsado Ctrl"},
    {23, "Mueva en horizontal/vertical manteniendo pulsado Mayús"},
    {24, "Acerque con un clic. "},
    {25, "Aleje con un clic. "},
    {26, "Acerque y aleje arrastrando arriba y abajo."},
    {27, "Acerque y aleje arrastrando a izquierda y derecha."},
    {28, "Determine un punto de fuga con 4 clics."},
    {29, "Mueva el vértice del ajuste con Ctrl + arrastrar"},
    {30, "Cree un ajuste elíptico con Ctrl + arrastrar"},
    {31, "Divida en horizontal y vertical arrastrando, en diagonal manteniendo pulsado Mayús"},
    {32, "Indique el punto base con Ctrl+clic (lienzo)"},
};

// Language 7, with the same ids as the Portuguese table.
constexpr NTopicText kGerman[] = {
    {0, "Ebene"},
    {1, "Einfügen"},
    {13, "Mit gedrückter Umschalttaste gerade Linie zeichnen, mit STRG+Alt und Ziehen die Pinselgröße "
         "ändern, A+Klick aktiviert die Ebene"},
    {20, "Mit gedrückter Umschalttaste hinzufügen. Mit gedrückter STRG-Taste löschen."},
    {21, "Die Ebene ist gesperrt und kann nicht bearbeitet werden"},
    {22, "Mit gedrückter STRG-Taste in 15-Grad-Schritten drehen"},
    {23, "Mit gedrückter Umschalttaste waagerecht/senkrecht verschieben"},
    {24, "Klicken zum Vergrößern. "},
    {25, "Klicken zum Verkleinern. "},
    {26, "Zum Zoomen nach oben und unten ziehen."},
    {27, "Zum Zoomen nach links und rechts ziehen."},
    {31, "Durch Ziehen waagerecht und senkrecht teilen, mit gedrückter Umschalttaste schräg teilen"},
    {32, "Bezugspunkt mit STRG+Klick (Leinwand) festlegen"},
};

// Language 8. To leave a text untranslated, omit its entry: an empty literal would count as found
// and keep the English from being tried.
constexpr NTopicText kFrench[] = {
    {0, "Calque"},
    {1, "Collage"},
    {13, "Maintenez Maj. pour tracer une ligne droite, Ctrl+Alt et faites glisser pour changer la taille du "
         "pinceau, A+clic active le calque"},
    {20, "Ajoutez en maintenant Maj. Supprimez en maintenant Ctrl."},
    {21, "Modification impossible : le calque est verrouillé"},
    {22, "Rotation par pas de 15 degrés en maintenant Ctrl"},
    {23, "Déplacement horizontal/vertical en maintenant Maj."},
    {24, "Cliquez pour agrandir. "},
    {25, "Cliquez pour réduire. "},
    {26, "Faites glisser vers le haut ou le bas pour zoomer."},
    {27, "Faites glisser vers la gauche ou la droite pour zoomer."},
    {31,
     "Faites glisser pour diviser horizontalement et verticalement, maintenez Maj. pour diviser en biais"},
    {32, "Indiquez le point de base par Ctrl+clic (toile)"},
};

// Language 9. It has 2 beyond the ids of the French table, so the folder text is translated while
// 3, the frame, appears in English.
constexpr NTopicText kRussian[] = {
    {0, "Слой"},
    {1, "Вставка"},
    {2, "Папка"},
    {13, "Удерживайте Shift, чтобы провести прямую, Ctrl+Alt и перетаскивание меняют размер кисти, A+щелчок "
         "делает слой активным"},
    {20, "С Shift — добавить. С Ctrl — удалить."},
    {21, "Слой закреплён, редактирование невозможно"},
    {22, "Поворот с шагом 15 градусов при нажатой Ctrl"},
    {23, "Перемещение по горизонтали/вертикали при нажатой Shift"},
    {24, "Щелчок — приблизить. "},
    {25, "Щелчок — отдалить. "},
    {26, "Перетаскивание вверх и вниз меняет масштаб."},
    {27, "Перетаскивание влево и вправо меняет масштаб."},
    {31, "Перетаскивание делит по горизонтали и вертикали, с Shift — под углом"},
    {32, "Ctrl+щелчок (холст) задаёт опорную точку"},
};

// The order of the arguments gives the language numbers 1 to 9. Each table has its own size
// parameter, so two swapped tables would still compile, and the check below would not notice.
// kTopic keeps a pointer into this object, which therefore has to live as long as the topic does.
constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

// The English texts are the engine's own (VazavStringEnglish): the topic holds only the
// translated tables and falls back to them.
constexpr NTopic kTopic = MakeTopic(NTopicTable{nullptr, 0}, kLanguages);
// Find relies on the order of the ids: a duplicate or misplaced entry stops the build here instead
// of making a text unreachable at run time. The empty English table passes, as it has no entry to
// check.
static_assert(TopicIsWellFormed(kTopic), "the engine texts must be sorted by id, one table per language");

// By blend mode; -1 for pass-through, inverse and linear dodge.
constexpr int kBlendModeLayerIds[zelk::kBlendModeCount] = {
    -1,  310, 311, 312, 330, -1,  328, 313, 314, 316, 317, 318,
    329, 319, 320, -1,  333, 321, 322, 323, 324, 325, 326,
};

} // namespace

std::wstring Trans_Str(zelk::TVazavString id)
{
    // With no English table in the topic, the hit comes back empty when translation is off, when
    // the active language has no table and when its table lacks the id. With translation off, even
    // id 0, which all nine tables hold, arrives here without a text.
    NTopicHit hit = FindTopicText(kTopic, int(id));
    // The English text is put into a hit of language 0, so it passes through the same tr call in
    // Text() as a translated one. A null from the engine would become an empty string there.
    if (!hit.text) hit = NTopicHit{zelk::VazavStringEnglish(id), zelk::NLanguage(0)};
    return hit.Text().toStdWString();
}

int BlendModeLayerTextId(zelk::TBlendMode mode)
{
    // Both bounds are tested before the array is read. The ids do not follow the order of the
    // modes: 4 gives 330, 5 gives -1 and 6 gives 328. If the mode count grows without a new entry,
    // the array is filled up with 0, which the caller takes for a Layer id and not for a missing
    // name.
    return mode >= 0 && mode < zelk::kBlendModeCount ? kBlendModeLayerIds[mode] : -1;
}

std::wstring Trans_StrBlendMode(zelk::TBlendMode mode)
{
    const int id = BlendModeLayerTextId(mode);
    // The test keeps -1 away from the Layer topic: mode 15 returns an empty string at once, while
    // mode 1 asks for text 310.
    return id < 0 ? std::wstring() : Trans_StrLayer(id).toStdWString();
}

void InstallEngineTexts()
{
    zelk::NVazavTextSource source;
    source.text = Trans_Str;
    source.blendModeName = Trans_StrBlendMode;
    // The source carries functions and not finished texts, so Trans_Str reads the language anew at
    // each call.
    zelk::SetVazavTextSource(source);
}
