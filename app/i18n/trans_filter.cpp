#include "app/i18n/trans_filter.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// Sorted by id: each dialog's block in its place.
constexpr NTopicText kEnglish[] = {
    // levels and line extraction
    {0, "Input"},
    {1, "Output"},
    {2, "Levels"},
    {3, "Extracting Lines"},
    // hue, saturation and brightness
    {100, "Hue"},
    {101, "Saturation"},
    {102, "Brightness"},
    {103, "Hue Saturation Brightness"},
    // tone curve
    {200, "Tone Curve"},
    {201, "Reset"},
    // channel operation
    {300, "Channel Operation"},
    {301, "RGB Average"},
    {302, "255 - (RGB Average)"},
    {303, "Reset"},
    {304, "Preset"},
    {310, "R Component"},
    {311, "G Component"},
    {312, "B Component"},
    {313, "Line Extraction"},
    {314, "Monochromatization"},
    // chromatic aberration
    {400, "Chromatic Aberration"},
    // unsharp mask
    {500, "Unsharp Mask"},
    {501, "Radius"},
    {502, "Amount"},
    {503, "Preview"},
    // Gaussian blur
    {600, "Gaussian Blur"},
    {601, "Value"},
    {602, "Preview"},
    // motion blur
    {700, "Motion Blur"},
    {701, "Intensity"},
    {702, "Preview"},
    // lens blur
    {800, "Lens Blur"},
    {801, "Radius"},
    {802, "Preview"},
    {803, "Brightness"},
    // mosaic
    {900, "Mosaic"},
    {901, "Size"},
    // Japanese patterns: the pattern names, then the dialog
    {1000, "Sea (Seigaiha)"},
    {1001, "Sea (Hishi Seigaiha)"},
    {1002, "Sippou"},
    {1003, "Sippou 2"},
    {1004, "Sanki Kuzushi"},
    {1005, "Arrow (Yagasuri)"},
    {1006, "Arrow 2 (Yagasuri)"},
    {1007, "Scale (Uroko)"},
    {1008, "Hound's Tooth"},
    {1009, "Polka Dot"},
    {1010, "Suri Bitta"},
    {1011, "Turtle (Kikkou)"},
    {1012, "Checker Board"},
    {1013, "Asanoha"},
    {1014, "Tatewaku"},
    {1015, "Hundou Tsunagi"},
    {1016, "Sayagata"},
    {1017, "Vertical Stripes"},
    {1018, "Horizontal Stripes"},
    {1050, "Japanese Pattern"},
    {1051, "Name"},
    {1052, "Size"},
    {1053, "Transparent Background"},
    {1054, "Color Exchange"},
    {1055, "Random Color"},
    {1056, "Density"},
    {1057, "Angle"},
    // the unit of the angle; no screen asks for it
    {1058, "deg"},
    // concentrated lines
    {1100, "Concentrated Line"},
    {1101, "Length"},
    {1102, "Length (Random)"},
    {1103, "Line Width"},
    {1104, "Density"},
    {1105, "Density (Random)"},
    {1106, "Aspect Ratio"},
    {1107, "Square"},
    {1108, "Landscape"},
    {1109, "Portrait"},
    {1110, "Reset"},
    {1111, "Update Randomness"},
    {1112, "Specify Center"},
    // parallel lines
    {1200, "Parallel Lines"},
    {1201, "Length"},
    {1202, "Length (Random)"},
    {1203, "Line Width"},
    {1204, "Density"},
    {1205, "Density (Random)"},
    {1206, "Reset"},
    {1207, "Update Randomness"},
    {1208, "Specify Direction"},
    // sea-urchin flash
    {1300, "Sea Urchin Flash"},
    {1301, "Length"},
    {1302, "Length (Random)"},
    {1303, "Line Width"},
    {1304, "Density"},
    {1305, "Density (Random)"},
    {1306, "Offset (Random)"},
    {1307, "Fade In/Out Pos"},
    {1308, "Reset"},
    {1309, "Update Randomness"},
    // swirl, wave
    {1400, "Swirl"},
    {1500, "Wave"},
    // noise
    {1600, "Noise"},
    {1601, "Strength"},
    {1602, "Type"},
    {1603, "Color"},
    {1604, "Monochrome"},
    // brightness and contrast
    {1700, "Brightness/Contrast"},
    {1701, "Brightness"},
    {1702, "Contrast"},
    {1703, "Preview"},
    // posterization
    {1800, "Posterization"},
    {1801, "Steps"},
};

constexpr NTopicText kJapanese[] = {
    // levels and line extraction
    {0, "入力"},
    {1, "出力"},
    {2, "レベル補正"},
    {3, "線画抽出"},
    // hue, saturation and brightness
    {100, "色相"},
    {101, "彩度"},
    {102, "明度"},
    {103, "色相・彩度・明度"},
    // tone curve
    {200, "トーンカーブ"},
    {201, "リセット"},
    // channel operation
    {300, "チャンネル操作"},
    {301, "RGB平均"},
    {302, "255 - (RGB平均)"},
    {303, "リセット"},
    {304, "プリセット"},
    {310, "R成分"},
    {311, "G成分"},
    {312, "B成分"},
    {313, "線画抽出"},
    {314, "モノクロ化"},
    // chromatic aberration
    {400, "色収差/RGBずらし"},
    // unsharp mask
    {500, "アンシャープマスク"},
    {501, "半径"},
    {502, "量"},
    {503, "プレビュー"},
    // Gaussian blur
    {600, "ガウスぼかし"},
    {601, "値"},
    {602, "プレビュー"},
    // motion blur
    {700, "移動ぼかし"},
    {701, "強さ"},
    {702, "プレビュー"},
    // lens blur
    {800, "レンズぼかし"},
    {801, "半径"},
    {802, "プレビュー"},
    {803, "明るさ"},
    // mosaic
    {900, "モザイク"},
    {901, "サイズ"},
    // Japanese patterns: the pattern names, then the dialog
    {1000, "青海波"},
    {1001, "菱青海波"},
    {1002, "七宝"},
    {1003, "七宝 2"},
    {1004, "三崩し"},
    {1005, "矢絣"},
    {1006, "矢絣 2"},
    {1007, "鱗"},
    {1008, "千鳥格子"},
    {1009, "水玉"},
    {1010, "摺疋田"},
    {1011, "亀甲"},
    {1012, "市松"},
    {1013, "麻の葉"},
    {1014, "立涌"},
    {1015, "分銅繋ぎ"},
    {1016, "紗綾形"},
    {1017, "縦縞"},
    {1018, "横縞"},
    {1050, "和柄"},
    {1051, "名前"},
    {1052, "サイズ"},
    {1053, "背景を透明にする"},
    {1054, "色の入れ替え"},
    {1055, "ランダムな色"},
    {1056, "密度"},
    {1057, "角度"},
    // the unit of the angle; no screen asks for it
    {1058, "度"},
    // concentrated lines
    {1100, "集中線"},
    {1101, "長さ"},
    {1102, "長さ (ランダム)"},
    {1103, "線の幅"},
    {1104, "密度"},
    {1105, "密度 (ランダム)"},
    {1106, "縦横比"},
    {1107, "正方形"},
    {1108, "横長"},
    {1109, "縦長"},
    {1110, "リセット"},
    {1111, "乱数を更新"},
    {1112, "中心を指定"},
    // parallel lines
    {1200, "流線"},
    {1201, "長さ"},
    {1202, "長さ (ランダム)"},
    {1203, "線の幅"},
    {1204, "密度"},
    {1205, "密度 (ランダム)"},
    {1206, "リセット"},
    {1207, "乱数を更新"},
    {1208, "方向を指定"},
    // sea-urchin flash
    {1300, "ウニフラッシュ"},
    {1301, "長さ"},
    {1302, "長さ (ランダム)"},
    {1303, "線の幅"},
    {1304, "密度"},
    {1305, "密度 (ランダム)"},
    {1306, "オフセット (ランダム)"},
    {1307, "入り抜き位置"},
    {1308, "リセット"},
    {1309, "乱数を更新"},
    // swirl, wave
    {1400, "渦巻き"},
    {1500, "波形"},
    // noise
    {1600, "ノイズ"},
    {1601, "強さ"},
    {1602, "種類"},
    {1603, "カラー"},
    {1604, "モノクロ"},
    // brightness and contrast
    {1700, "明るさ・コントラスト"},
    {1701, "明るさ"},
    {1702, "コントラスト"},
    {1703, "プレビュー"},
    // posterization
    {1800, "ポスタリゼーション"},
    {1801, "階調数"},
};

constexpr NTopicText kChineseSimp[] = {
    // levels and line extraction
    {0, "输入"},
    {1, "输出"},
    {2, "色阶"},
    {3, "提取线条"},
    // hue, saturation and brightness
    {100, "色相"},
    {101, "饱和度"},
    {102, "明度"},
    {103, "色相/饱和度/明度"},
    // tone curve
    {200, "色调曲线"},
    {201, "重置"},
    // channel operation
    {300, "通道操作"},
    {301, "RGB平均值"},
    {302, "255 - (RGB平均值)"},
    {303, "重置"},
    {304, "预设"},
    {310, "R分量"},
    {311, "G分量"},
    {312, "B分量"},
    {313, "线条提取"},
    {314, "单色化"},
    // chromatic aberration
    {400, "色差"},
    // unsharp mask
    {500, "钝化蒙版"},
    {501, "半径"},
    {502, "数量"},
    {503, "预览"},
    // Gaussian blur
    {600, "高斯模糊"},
    {601, "数值"},
    {602, "预览"},
    // motion blur
    {700, "动感模糊"},
    {701, "强度"},
    {702, "预览"},
    // lens blur
    {800, "镜头模糊"},
    {801, "半径"},
    {802, "预览"},
    {803, "亮度"},
    // mosaic
    {900, "马赛克"},
    {901, "大小"},
    // Japanese patterns: the pattern names, then the dialog
    {1000, "青海波"},
    {1001, "菱形青海波"},
    {1002, "七宝"},
    {1003, "七宝 2"},
    {1004, "三崩"},
    {1005, "箭羽纹"},
    {1006, "箭羽纹 2"},
    {1007, "鳞纹"},
    {1008, "千鸟格"},
    {1009, "波点"},
    {1010, "摺疋田"},
    {1011, "龟甲"},
    {1012, "棋盘格"},
    {1013, "麻叶纹"},
    {1014, "立涌"},
    {1015, "分铜连纹"},
    {1016, "纱绫形"},
    {1017, "竖条纹"},
    {1018, "横条纹"},
    {1050, "和风图案"},
    {1051, "名称"},
    {1052, "大小"},
    {1053, "透明背景"},
    {1054, "交换颜色"},
    {1055, "随机颜色"},
    {1056, "密度"},
    {1057, "角度"},
    // the unit of the angle; no screen asks for it
    {1058, "度"},
    // concentrated lines
    {1100, "集中线"},
    {1101, "长度"},
    {1102, "长度 (随机)"},
    {1103, "线宽"},
    {1104, "密度"},
    {1105, "密度 (随机)"},
    {1106, "纵横比"},
    {1107, "正方形"},
    {1108, "横向"},
    {1109, "纵向"},
    {1110, "重置"},
    {1111, "更新随机"},
    {1112, "指定中心"},
    // parallel lines
    {1200, "平行线"},
    {1201, "长度"},
    {1202, "长度 (随机)"},
    {1203, "线宽"},
    {1204, "密度"},
    {1205, "密度 (随机)"},
    {1206, "重置"},
    {1207, "更新随机"},
    {1208, "指定方向"},
    // sea-urchin flash
    {1300, "海胆闪光"},
    {1301, "长度"},
    {1302, "长度 (随机)"},
    {1303, "线宽"},
    {1304, "密度"},
    {1305, "密度 (随机)"},
    {1306, "偏移 (随机)"},
    {1307, "渐入渐出位置"},
    {1308, "重置"},
    {1309, "更新随机"},
    // swirl, wave
    {1400, "旋涡"},
    {1500, "波浪"},
    // noise
    {1600, "杂色"},
    {1601, "强度"},
    {1602, "类型"},
    {1603, "彩色"},
    {1604, "单色"},
    // brightness and contrast
    {1700, "亮度/对比度"},
    {1701, "亮度"},
    {1702, "对比度"},
    {1703, "预览"},
    // posterization
    {1800, "色调分离"},
    {1801, "色阶数"},
};

constexpr NTopicText kChineseTrad[] = {
    // levels and line extraction
    {0, "輸入"},
    {1, "輸出"},
    {2, "色階"},
    {3, "提取線條"},
    // hue, saturation and brightness
    {100, "色相"},
    {101, "飽和度"},
    {102, "明度"},
    {103, "色相/飽和度/明度"},
    // tone curve
    {200, "色調曲線"},
    {201, "重設"},
    // channel operation
    {300, "通道操作"},
    {301, "RGB平均值"},
    {302, "255 - (RGB平均值)"},
    {303, "重設"},
    {304, "預設"},
    {310, "R分量"},
    {311, "G分量"},
    {312, "B分量"},
    {313, "線條提取"},
    {314, "單色化"},
    // chromatic aberration
    {400, "色差"},
    // unsharp mask
    {500, "鈍化遮罩"},
    {501, "半徑"},
    {502, "數量"},
    {503, "預覽"},
    // Gaussian blur
    {600, "高斯模糊"},
    {601, "數值"},
    {602, "預覽"},
    // motion blur
    {700, "動態模糊"},
    {701, "強度"},
    {702, "預覽"},
    // lens blur
    {800, "鏡頭模糊"},
    {801, "半徑"},
    {802, "預覽"},
    {803, "亮度"},
    // mosaic
    {900, "馬賽克"},
    {901, "大小"},
    // Japanese patterns: the pattern names, then the dialog
    {1000, "青海波"},
    {1001, "菱形青海波"},
    {1002, "七寶"},
    {1003, "七寶 2"},
    {1004, "三崩"},
    {1005, "箭羽紋"},
    {1006, "箭羽紋 2"},
    {1007, "鱗紋"},
    {1008, "千鳥格"},
    {1009, "圓點"},
    {1010, "摺疋田"},
    {1011, "龜甲"},
    {1012, "棋盤格"},
    {1013, "麻葉紋"},
    {1014, "立涌"},
    {1015, "分銅連紋"},
    {1016, "紗綾形"},
    {1017, "直條紋"},
    {1018, "橫條紋"},
    {1050, "和風圖案"},
    {1051, "名稱"},
    {1052, "大小"},
    {1053, "透明背景"},
    {1054, "交換顏色"},
    {1055, "隨機顏色"},
    {1056, "密度"},
    {1057, "角度"},
    // the unit of the angle; no screen asks for it
    {1058, "度"},
    // concentrated lines
    {1100, "集中線"},
    {1101, "長度"},
    {1102, "長度 (隨機)"},
    {1103, "線寬"},
    {1104, "密度"},
    {1105, "密度 (隨機)"},
    {1106, "長寬比"},
    {1107, "正方形"},
    {1108, "橫向"},
    {1109, "縱向"},
    {1110, "重設"},
    {1111, "更新隨機"},
    {1112, "指定中心"},
    // parallel lines
    {1200, "平行線"},
    {1201, "長度"},
    {1202, "長度 (隨機)"},
    {1203, "線寬"},
    {1204, "密度"},
    {1205, "密度 (隨機)"},
    {1206, "重設"},
    {1207, "更新隨機"},
    {1208, "指定方向"},
    // sea-urchin flash
    {1300, "海膽閃光"},
    {1301, "長度"},
    {1302, "長度 (隨機)"},
    {1303, "線寬"},
    {1304, "密度"},
    {1305, "密度 (隨機)"},
    {1306, "偏移 (隨機)"},
    {1307, "漸入漸出位置"},
    {1308, "重設"},
    {1309, "更新隨機"},
    // swirl, wave
    {1400, "漩渦"},
    {1500, "波浪"},
    // noise
    {1600, "雜訊"},
    {1601, "強度"},
    {1602, "類型"},
    {1603, "彩色"},
    {1604, "單色"},
    // brightness and contrast
    {1700, "亮度/對比度"},
    {1701, "亮度"},
    {1702, "對比度"},
    {1703, "預覽"},
    // posterization
    {1800, "色調分離"},
    {1801, "色階數"},
};

constexpr NTopicText kKorean[] = {
    // levels and line extraction
    {0, "입력"},
    {1, "출력"},
    {2, "레벨"},
    {3, "선화 추출"},
    // hue, saturation and brightness
    {100, "색조"},
    {101, "채도"},
    {102, "명도"},
    {103, "색조/채도/명도"},
    // tone curve
    {200, "톤 커브"},
    {201, "초기화"},
    // channel operation
    {300, "채널 연산"},
    {301, "RGB 평균"},
    {302, "255 - (RGB 평균)"},
    {303, "초기화"},
    {304, "프리셋"},
    {310, "R 성분"},
    {311, "G 성분"},
    {312, "B 성분"},
    {313, "선화 추출"},
    {314, "흑백화"},
    // chromatic aberration
    {400, "색수차"},
    // unsharp mask
    {500, "언샤프 마스크"},
    {501, "반경"},
    {502, "양"},
    {503, "미리보기"},
    // Gaussian blur
    {600, "가우시안 흐림"},
    {601, "값"},
    {602, "미리보기"},
    // motion blur
    {700, "모션 흐림"},
    {701, "강도"},
    {702, "미리보기"},
    // lens blur
    {800, "렌즈 흐림"},
    {801, "반경"},
    {802, "미리보기"},
    {803, "밝기"},
    // mosaic
    {900, "모자이크"},
    {901, "크기"},
    // Japanese patterns: the pattern names, then the dialog
    {1000, "세이가이하"},
    {1001, "마름모 세이가이하"},
    {1002, "칠보"},
    {1003, "칠보 2"},
    {1004, "산기쿠즈시"},
    {1005, "화살깃 무늬"},
    {1006, "화살깃 무늬 2"},
    {1007, "비늘 무늬"},
    {1008, "하운드투스"},
    {1009, "물방울 무늬"},
    {1010, "스리비타"},
    {1011, "거북 등 무늬"},
    {1012, "체크 무늬"},
    {1013, "삼베잎 무늬"},
    {1014, "다테와쿠"},
    {1015, "분동 연결 무늬"},
    {1016, "사야가타"},
    {1017, "세로 줄무늬"},
    {1018, "가로 줄무늬"},
    {1050, "일본 전통 무늬"},
    {1051, "이름"},
    {1052, "크기"},
    {1053, "투명 배경"},
    {1054, "색 교환"},
    {1055, "랜덤 색"},
    {1056, "밀도"},
    {1057, "각도"},
    // the unit of the angle; no screen asks for it
    {1058, "도"},
    // concentrated lines
    {1100, "집중선"},
    {1101, "길이"},
    {1102, "길이 (랜덤)"},
    {1103, "선 굵기"},
    {1104, "밀도"},
    {1105, "밀도 (랜덤)"},
    {1106, "종횡비"},
    {1107, "정사각형"},
    {1108, "가로"},
    {1109, "세로"},
    {1110, "초기화"},
    {1111, "랜덤 갱신"},
    {1112, "중심 지정"},
    // parallel lines
    {1200, "평행선"},
    {1201, "길이"},
    {1202, "길이 (랜덤)"},
    {1203, "선 굵기"},
    {1204, "밀도"},
    {1205, "밀도 (랜덤)"},
    {1206, "초기화"},
    {1207, "랜덤 갱신"},
    {1208, "방향 지정"},
    // sea-urchin flash
    {1300, "성게 플래시"},
    {1301, "길이"},
    {1302, "길이 (랜덤)"},
    {1303, "선 굵기"},
    {1304, "밀도"},
    {1305, "밀도 (랜덤)"},
    {1306, "오프셋 (랜덤)"},
    {1307, "페이드 인/아웃 위치"},
    {1308, "초기화"},
    {1309, "랜덤 갱신"},
    // swirl, wave
    {1400, "소용돌이"},
    {1500, "물결"},
    // noise
    {1600, "노이즈"},
    {1601, "강도"},
    {1602, "종류"},
    {1603, "컬러"},
    {1604, "흑백"},
    // brightness and contrast
    {1700, "밝기/대비"},
    {1701, "밝기"},
    {1702, "대비"},
    {1703, "미리보기"},
    // posterization
    {1800, "포스터화"},
    {1801, "단계 수"},
};

// The levels, hue, Gaussian blur and mosaic dialogs only. The French word for saturation
// is spelt as the English one, and is still the French table's own entry.

constexpr NTopicText kPortuguese[] = {
    // levels and line extraction
    {0, "Entrada"},
    {1, "Saída"},
    {2, "Níveis"},
    {3, "Extraindo linhas"},
    // hue, saturation and brightness
    {100, "Matiz"},
    {101, "Saturação"},
    {102, "Brilho"},
    {103, "Matiz/Saturação/Brilho"},
    // Gaussian blur
    {600, "Desfoque Gaussiano"},
    {601, "Valor"},
    // mosaic
    {900, "Mosaico"},
    {901, "Tamanho"},
};

constexpr NTopicText kSpanish[] = {
    // levels and line extraction
    {0, "Entrada"},
    {1, "Salida"},
    {2, "Niveles"},
    {3, "Extraer líneas"},
    // hue, saturation and brightness
    {100, "Matiz"},
    {101, "Saturación"},
    {102, "Brillo"},
    {103, "Matiz/Saturación/Brillo"},
    // Gaussian blur
    {600, "Desenfoque gausiano"},
    {601, "Valor"},
    // mosaic
    {900, "Mosaico"},
    {901, "Tamaño"},
};

constexpr NTopicText kGerman[] = {
    // levels and line extraction
    {0, "Eingabe"},
    {1, "Ausgabe"},
    {2, "Ebenen"},
    {3, "Umrisse extrahieren"},
    // hue, saturation and brightness
    {100, "Farbton"},
    {101, "Sättigung"},
    {102, "Helligkeit"},
    {103, "Farbton/Sättigung/Helligkeit"},
    // Gaussian blur
    {600, "Gaußscher Weichzeichner"},
    {601, "Wert"},
    // mosaic
    {900, "Mosaik"},
    {901, "Größe"},
};

constexpr NTopicText kFrench[] = {
    // levels and line extraction
    {0, "Entrée"},
    {1, "Sortie"},
    {2, "Niveaux"},
    {3, "Extraction de lignes"},
    // hue, saturation and brightness
    {100, "Teinte"},
    {101, "Saturation"},
    {102, "Luminosité"},
    {103, "Teinte/Saturation/Luminosité"},
    // Gaussian blur
    {600, "Flou gaussien"},
    {601, "Valeur"},
    // mosaic
    {900, "Mosaïque"},
    {901, "Taille"},
};

constexpr NTopicText kRussian[] = {
    // levels and line extraction
    {0, "Вводные"},
    {1, "Выводные"},
    {2, "Уровни"},
    {3, "Извлекаемые линии"},
    // hue, saturation and brightness
    {100, "Тон"},
    {101, "Насыщенность"},
    {102, "Яркость"},
    {103, "Тон Насыщенность Яркость"},
    // Gaussian blur
    {600, "Гауссово размытие"},
    {601, "Значение"},
    // mosaic
    {900, "Мозаика"},
    {901, "Размер"},
};

constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
static_assert(TopicIsWellFormed(kTopic), "the filter dialog texts must be sorted by id");

} // namespace

QString Trans_StrFilter(int id) { return TopicText(kTopic, id); }
