// The main window's form: every menu command of the program as one QAction, the 24 menus
// that hold them, the menu bar, the status bar and the central widget. The main window owns
// one and builds it first in its constructor; the objects themselves belong to the window
// through Qt's parent ownership.
//
// One constant table (Entries) holds every row of every menu once, in menu order: building,
// naming, the built-in English texts and the later translation and accelerator passes all
// read it, so a command is declared in exactly one place.
#pragma once

#include <QString>

#include <vector>

// Holds the pointers to the menu commands, menus and bars of one main window, together with the
// types that describe a menu row as constant data. Each row refers to its targets through pointers
// to members, so the static table belongs to no single instance and is combined with a particular
// object to reach that object's slots. The slots start out null and are filled by setupUi, which
// has to run before a command or menu is used through them. After that, callers reach a command by
// its member, through the list from Actions(), or by object name.
class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QWidget;

// The class declares no destructor and holds plain pointers, so destroying it deletes no widget or
// action. A copy would point at the same Qt objects as the original, not at a second set. Pointers
// need only the forward declarations above, so code that calls a method on an action or menu has
// to include the matching Qt header itself.
class Ui_MainWindow {
public:
    // menu_File
    QAction* action_FileNew = nullptr;
    // Thirteen group headings cover the 24 menus. The other eleven, menu_FileRecent for example,
    // have no heading of their own, so a member's group does not tell which menu holds the
    // command. The row's "in" field does.
    QAction* action_FileNewClip = nullptr;
    QAction* action_FileOpen = nullptr;
    QAction* action_FileOpenAsLayer = nullptr;
    QAction* action_FileAutoBackup = nullptr;
    QAction* action_FileSave = nullptr;
    QAction* action_FileSaveAs = nullptr;
    QAction* action_FileSaveAsDate = nullptr;
    QAction* action_FileExport = nullptr;
    QAction* action_FileExportCMYK = nullptr;
    QAction* action_FileExportICO = nullptr;
    QAction* action_FileExportBase64 = nullptr;
    QAction* action_FileExportAGIF = nullptr;
    QAction* action_FileExportAPNG = nullptr;
    QAction* action_FileExportMP4 = nullptr;
    QAction* action_FileRasterize = nullptr;
    QAction* action_FileSerial = nullptr;
    QAction* action_FilePrint = nullptr;
    QAction* action_FileEnv = nullptr;
    QAction* action_FileEnvBrush = nullptr;
    QAction* action_FileStylusAPI = nullptr;
    QAction* action_FileShortcut = nullptr;
    QAction* action_FileClose = nullptr;
    // The numbered members from here to action_File7 are eight separate pointers, not an array.
    // Stepping from the address of one to the next by pointer arithmetic is undefined in C++. Code
    // that needs to go by number has to list the members, or build an object name such as
    // "action_File3" and look that up, provided the table's row uses the same spelling.
    QAction* action_File0 = nullptr;
    QAction* action_File1 = nullptr;
    QAction* action_File2 = nullptr;
    QAction* action_File3 = nullptr;
    QAction* action_File4 = nullptr;
    QAction* action_File5 = nullptr;
    QAction* action_File6 = nullptr;
    QAction* action_File7 = nullptr;
    QAction* action_FileFolder0 = nullptr;
    QAction* action_FileFolder1 = nullptr;
    QAction* action_FileFolder2 = nullptr;
    QAction* action_FileFolder3 = nullptr;
    QAction* action_FileFolder4 = nullptr;
    QAction* action_FileFolder5 = nullptr;
    QAction* action_FileFolder6 = nullptr;
    QAction* action_FileFolder7 = nullptr;
    QAction* action_FileLapseBegin = nullptr;
    QAction* action_FileLapseEnd = nullptr;
    // menu_Edit
    QAction* action_EditUndo = nullptr;
    // Because Actions() follows declaration order, a member's place here is also its index there.
    // The 41 members under menu_File take 0 to 40, action_EditUndo is 41 and this one 42.
    // Inserting or moving a member shifts the index of those after it, so a stored index does not
    // survive such an edit, while an object name does.
    QAction* action_EditRedo = nullptr;
    QAction* action_EditCut = nullptr;
    QAction* action_EditCopy = nullptr;
    QAction* action_EditCopyMerged = nullptr;
    QAction* action_EditPaste = nullptr;
    QAction* action_EditTrimming = nullptr;
    QAction* action_EditRotateLeft = nullptr;
    QAction* action_EditRotateRight = nullptr;
    QAction* action_EditMirror = nullptr;
    QAction* action_EditResolution = nullptr;
    QAction* action_EditResize = nullptr;
    // menu_Layer
    QAction* action_LayerAddPen = nullptr;
    QAction* action_LayerAddAdjust = nullptr;
    QAction* action_LayerAdd64 = nullptr;
    QAction* action_LayerAdd32 = nullptr;
    QAction* action_LayerAdd8 = nullptr;
    QAction* action_LayerAdd1 = nullptr;
    QAction* action_LayerAddFolder = nullptr;
    QAction* action_LayerAddMask = nullptr;
    QAction* action_LayerAddStencil = nullptr;
    QAction* action_LayerAddLM = nullptr;
    QAction* action_LayerRemoveLM = nullptr;
    QAction* action_LayerApplyLM = nullptr;
    QAction* action_LayerEnableLM = nullptr;
    QAction* action_LayerDuplicate = nullptr;
    QAction* action_LayerMerge = nullptr;
    QAction* action_LayerMergeFolder = nullptr;
    QAction* action_LayerCombineInFolder = nullptr;
    QAction* action_LayerRemove = nullptr;
    QAction* action_LayerMergeAll = nullptr;
    QAction* action_LayerAddKoma = nullptr;
    QAction* action_LayerRasterizeMaterial = nullptr;
    QAction* action_LayerFill = nullptr;
    QAction* action_LayerClear = nullptr;
    QAction* action_LayerClearThrough = nullptr;
    QAction* action_LayerVisible = nullptr;
    QAction* action_LayerProtectAlpha = nullptr;
    QAction* action_LayerClipping = nullptr;
    QAction* action_LayerLock = nullptr;
    QAction* action_LayerDraft = nullptr;
    // TCheck::NotCheckable exists for the layer conversions: their rows ask for the checkable
    // property to be off, where a Plain row just keeps what a new QAction has.
    QAction* action_LayerConvert64 = nullptr;
    QAction* action_LayerConvert32 = nullptr;
    QAction* action_LayerConvert8 = nullptr;
    QAction* action_LayerConvert1 = nullptr;
    QAction* action_LayerConvertMask = nullptr;
    QAction* action_LayerConvertStencil = nullptr;
    QAction* action_LayerMaterialProperty = nullptr;
    QAction* action_LayerMaterialDivide = nullptr;
    QAction* action_LayerVertically = nullptr;
    QAction* action_LayerHorizontally = nullptr;
    QAction* action_LayerRotateDeg = nullptr;
    // Nine separate members, numbered 0 to 8. The number is part of the identifier only, and the
    // compiler gives no bounds check or iteration over them.
    QAction* action_LayerAlign0 = nullptr;
    QAction* action_LayerAlign1 = nullptr;
    QAction* action_LayerAlign2 = nullptr;
    QAction* action_LayerAlign3 = nullptr;
    QAction* action_LayerAlign4 = nullptr;
    QAction* action_LayerAlign5 = nullptr;
    QAction* action_LayerAlign6 = nullptr;
    QAction* action_LayerAlign7 = nullptr;
    QAction* action_LayerAlign8 = nullptr;
    // menu_Filter
    QAction* action_FilterLevel = nullptr;
    QAction* action_FilterBright = nullptr;
    QAction* action_FilterHue = nullptr;
    QAction* action_FilterToneCurve = nullptr;
    QAction* action_FilterPoster = nullptr;
    QAction* action_FilterColorBalance = nullptr;
    QAction* action_FilterGradMap = nullptr;
    QAction* action_FilterNegaPosi = nullptr;
    QAction* action_FilterMonoY = nullptr;
    QAction* action_FilterMonoRGB = nullptr;
    QAction* action_FilterChannelOp = nullptr;
    QAction* action_FilterChromaticAberration = nullptr;
    QAction* action_FilterUnsharpMask = nullptr;
    QAction* action_FilterGauss = nullptr;
    QAction* action_FilterMotionBlur = nullptr;
    QAction* action_FilterRadialBlur = nullptr;
    QAction* action_FilterLensBlur = nullptr;
    QAction* action_FilterMedian = nullptr;
    QAction* action_FilterMosaic = nullptr;
    QAction* action_FilterExtract = nullptr;
    QAction* action_FilterSwirl = nullptr;
    QAction* action_FilterWave = nullptr;
    QAction* action_FilterCloud = nullptr;
    QAction* action_FilterSand = nullptr;
    QAction* action_FilterWagara = nullptr;
    QAction* action_FilterNoise = nullptr;
    QAction* action_FilterLineConcent = nullptr;
    QAction* action_FilterLineRyusen = nullptr;
    QAction* action_FilterLineUrchin = nullptr;
    // menu_Select
    QAction* action_SelectAll = nullptr;
    QAction* action_SelectDeselect = nullptr;
    QAction* action_SelectInverse = nullptr;
    QAction* action_SelectExpand = nullptr;
    QAction* action_SelectContract = nullptr;
    QAction* action_SelectFromOpacity = nullptr;
    QAction* action_SelectFromBrightness = nullptr;
    QAction* action_SelectFore = nullptr;
    QAction* action_SelectHighlight = nullptr;
    QAction* action_SelectBorder = nullptr;
    QAction* action_SelectTransform = nullptr;
    QAction* action_SelectMesh = nullptr;
    // menu_Snap
    QAction* action_SnapOff = nullptr;
    QAction* action_SnapParallel = nullptr;
    QAction* action_SnapCrisscross = nullptr;
    QAction* action_SnapFour = nullptr;
    QAction* action_SnapRadial = nullptr;
    QAction* action_SnapCircle = nullptr;
    QAction* action_SnapCurve = nullptr;
    QAction* action_Snap3D = nullptr;
    QAction* action_SnapGrid = nullptr;
    QAction* action_SnapSettings = nullptr;
    QAction* action_SnapAdd3D = nullptr;
    QAction* action_SnapDraw = nullptr;
    QAction* action_SnapDrawFade = nullptr;
    QAction* action_SnapSave = nullptr;
    // Ten members, 0 to 9, where the numbered file members stop at 7. A loop over numbered
    // commands needs the limit of its own group.
    QAction* action_Snap0 = nullptr;
    QAction* action_Snap1 = nullptr;
    QAction* action_Snap2 = nullptr;
    QAction* action_Snap3 = nullptr;
    QAction* action_Snap4 = nullptr;
    QAction* action_Snap5 = nullptr;
    QAction* action_Snap6 = nullptr;
    QAction* action_Snap7 = nullptr;
    QAction* action_Snap8 = nullptr;
    QAction* action_Snap9 = nullptr;
    // menu_Color
    QAction* action_ColorTrans = nullptr;
    QAction* action_ColorSwap = nullptr;
    QAction* action_ColorInitialize = nullptr;
    QAction* action_ColorSelectedPalette = nullptr;
    QAction* action_ColorRestore = nullptr;
    QAction* action_ColorBar = nullptr;
    QAction* action_ColorWheel = nullptr;
    QAction* action_ColorClearPalette = nullptr;
    QAction* action_ColorImportPalette = nullptr;
    QAction* action_ColorExportPalette = nullptr;
    QAction* action_ColorImportACO = nullptr;
    QAction* action_ColorExportACO = nullptr;
    QAction* action_ColorLargePalette = nullptr;
    QAction* action_ColorLockPalette = nullptr;
    QAction* action_ColorGradEdit = nullptr;
    // menu_Brush
    QAction* action_BrushStore = nullptr;
    QAction* action_BrushPrev = nullptr;
    QAction* action_BrushNext = nullptr;
    QAction* action_BrushPrevSize = nullptr;
    QAction* action_BrushNextSize = nullptr;
    QAction* action_BrushSizeEdit = nullptr;
    QAction* action_BrushAdd = nullptr;
    QAction* action_BrushAddMaterial = nullptr;
    QAction* action_BrushAddScript = nullptr;
    QAction* action_BrushAddGroup = nullptr;
    QAction* action_BrushDuplicate = nullptr;
    QAction* action_BrushRemove = nullptr;
    QAction* action_BrushExport = nullptr;
    QAction* action_BrushImport = nullptr;
    QAction* action_BrushInitBase = nullptr;
    QAction* action_BrushListSimple = nullptr;
    QAction* action_BrushBS = nullptr;
    QAction* action_BrushEdit = nullptr;
    // menu_View
    QAction* action_ViewZoomIn = nullptr;
    QAction* action_ViewZoomOut = nullptr;
    QAction* action_ViewZoomAdjust = nullptr;
    QAction* action_ViewZoom100 = nullptr;
    QAction* action_ViewZoom200 = nullptr;
    QAction* action_ViewLeft = nullptr;
    QAction* action_ViewFlipInit = nullptr;
    QAction* action_ViewRight = nullptr;
    QAction* action_ViewFlip = nullptr;
    QAction* action_ViewActiveLayer = nullptr;
    QAction* action_ViewCMS = nullptr;
    QAction* action_ViewCMSProof = nullptr;
    QAction* action_ViewCMSSettings = nullptr;
    QAction* action_ViewGrid = nullptr;
    QAction* action_ViewPixelGrid = nullptr;
    QAction* action_ViewGridSettings = nullptr;
    QAction* action_ViewGuides = nullptr;
    QAction* action_ViewBrushSize = nullptr;
    QAction* action_ViewComicShow = nullptr;
    QAction* action_ViewComicSettings = nullptr;
    QAction* action_ViewTrans = nullptr;
    QAction* action_ViewCheckerDark = nullptr;
    QAction* action_ViewBG = nullptr;
    // menu_Anime
    QAction* action_AnimeOnion = nullptr;
    QAction* action_AnimeOnionNextPrev = nullptr;
    QAction* action_AnimeOnionBase = nullptr;
    QAction* action_AnimeOnionSettings = nullptr;
    QAction* action_AnimeOnionBright = nullptr;
    QAction* action_AnimeOnionOpacity = nullptr;
    QAction* action_AnimeOnionUpper = nullptr;
    QAction* action_AnimeOnionLower = nullptr;
    QAction* action_AnimeOnionPlay = nullptr;
    QAction* action_AnimeTimeline = nullptr;
    QAction* action_AnimeTimelineSettings = nullptr;
    // menu_Tool
    QAction* action_ToolBrush = nullptr;
    QAction* action_ToolEraser = nullptr;
    QAction* action_ToolDotBrush = nullptr;
    QAction* action_ToolLiquify = nullptr;
    QAction* action_ToolMove = nullptr;
    QAction* action_ToolFill = nullptr;
    QAction* action_ToolFillLasso = nullptr;
    QAction* action_ToolBucket = nullptr;
    QAction* action_ToolGradient = nullptr;
    QAction* action_ToolSelect = nullptr;
    QAction* action_ToolLasso = nullptr;
    QAction* action_ToolWand = nullptr;
    QAction* action_ToolSelectPen = nullptr;
    QAction* action_ToolSelectErase = nullptr;
    QAction* action_ToolText = nullptr;
    QAction* action_ToolObject = nullptr;
    // The lower-case "t" after the underscore is part of this identifier, unlike its neighbours.
    // Code that refers to it has to keep that spelling, since C++ names are case-sensitive.
    QAction* action_toolDivide = nullptr;
    QAction* action_ToolSpoit = nullptr;
    QAction* action_ToolHand = nullptr;
    // menu_Window
    QAction* action_WindowNewView = nullptr;
    QAction* action_WindowColor = nullptr;
    QAction* action_WindowColorHistory = nullptr;
    QAction* action_WindowPalette = nullptr;
    QAction* action_WindowBrushPreview = nullptr;
    QAction* action_WindowBrushControl = nullptr;
    QAction* action_WindowBrush = nullptr;
    QAction* action_WindowNavigator = nullptr;
    QAction* action_WindowLayer = nullptr;
    QAction* action_WindowReference = nullptr;
    QAction* action_WindowBrushSize = nullptr;
    QAction* action_WindowP0 = nullptr;
    QAction* action_WindowP1 = nullptr;
    QAction* action_WindowStatus = nullptr;
    QAction* action_WindowInitialize = nullptr;
    QAction* action_WindowShowHide = nullptr;
    // menu_Help
    QAction* action_HelpOfficial = nullptr;
    QAction* action_HelpAbout = nullptr;
    QAction* action_HelpQt = nullptr;
    QAction* action_HelpStaff = nullptr;
    QAction* action_HelpDebugDialog = nullptr;
    QAction* action_HelpUseMhConfig = nullptr;
    QAction* action_HelpMT = nullptr;
    QAction* action_HelpBrushDirty = nullptr;
    QAction* action_HelpFastQVP = nullptr;
    QAction* action_HelpEventThread = nullptr;
    QAction* action_HelpConfig = nullptr;
    QAction* action_HelpDebugUpdateRegion = nullptr;
    QAction* action_HelpDebugShowStroke = nullptr;
    QAction* action_HelpDebugShowFragment = nullptr;
    QAction* action_HelpDebugLayer = nullptr;
    QAction* action_HelpDebug0 = nullptr;
    QAction* action_HelpDebug1 = nullptr;
    QAction* action_HelpDebug2 = nullptr;
    QAction* action_HelpDebug3 = nullptr;
    QAction* action_HelpDebug4 = nullptr;
    QAction* action_HelpAuto = nullptr;
    QAction* action_HelpEnglish = nullptr;
    QAction* action_HelpJapanese = nullptr;
    QAction* action_HelpChineseSimp = nullptr;
    QAction* action_HelpChineseTrad = nullptr;
    QAction* action_HelpKorean = nullptr;
    QAction* action_HelpPortugues = nullptr;
    QAction* action_HelpSpanish = nullptr;
    QAction* action_HelpGerman = nullptr;
    QAction* action_HelpFrench = nullptr;
    QAction* action_HelpRussian = nullptr;
    QAction* action_HelpHindi = nullptr;
    QAction* action_HelpBengali = nullptr;
    QAction* action_HelpPolish = nullptr;
    QAction* action_HelpRestoreBrushMH = nullptr;
    QAction* action_HelpRestoreGrads = nullptr;
    // This widget, the menu bar and the status bar are in neither Actions() nor Menus(). Code that
    // walks those two lists to restyle or disable things does not reach them.
    QWidget* centralWidget = nullptr;
    // The parent for rows whose "in" is null. A row cannot name this member directly, because "in"
    // is typed as a pointer to a QMenu* member and QMenuBar is a different class.
    QMenuBar* menuBar = nullptr;
    // Qt gives each QMenu an action of its own, returned by menuAction(), which stands for the
    // menu in its parent. Those are not members here and so are not in Actions(). Hiding or
    // disabling a whole menu goes through the QMenu.
    QMenu* menu_File = nullptr;
    QMenu* menu_FileRecent = nullptr;
    QMenu* menu_FileRecentFolder = nullptr;
    QMenu* menu_FileLapse = nullptr;
    QMenu* menu_Edit = nullptr;
    QMenu* menu_Layer = nullptr;
    QMenu* menu_LayerRotate = nullptr;
    QMenu* menu_LayerMove = nullptr;
    QMenu* menu_LayerConvert = nullptr;
    QMenu* menu_LayerMaterial = nullptr;
    QMenu* menu_LayerProperty = nullptr;
    QMenu* menu_Filter = nullptr;
    QMenu* menu_Select = nullptr;
    QMenu* menu_Snap = nullptr;
    QMenu* menu_Color = nullptr;
    QMenu* menu_Brush = nullptr;
    QMenu* menu_View = nullptr;
    QMenu* menu_Anime = nullptr;
    QMenu* menu_Tool = nullptr;
    QMenu* menu_Window = nullptr;
    QMenu* menu_Help = nullptr;
    QMenu* menu_HelpLanguage = nullptr;
    QMenu* menu_HelpDebug = nullptr;
    QMenu* menu_HelpInitData = nullptr;
    // Reading this member never creates anything and gives null before setup.
    // QMainWindow::statusBar() differs: it makes an empty bar when the window has none.
    QStatusBar* statusBar = nullptr;

    // Builds the whole command surface on window and ends with retranslateUi.
    void setupUi(QMainWindow* window);
    // The window title and the built-in English text of every action and menu.
    void retranslateUi(QMainWindow* window);

    // Every action in member order (empty before setupUi).
    const std::vector<QAction*>& Actions() const { return m_actions; }
    // Every menu in member order.
    std::vector<QMenu*> Menus() const;
    // The action or menu of that object name, or null.
    QAction* ActionNamed(const QString& name) const;
    // Searches menus only, so an action's name gives null here, just as a menu's name does in
    // ActionNamed. The key is the object name, not the title on screen, so it does not depend on
    // the language. Test the result before using it.
    QMenu* MenuNamed(const QString& name) const;

    // Decides which of the member pointers in a row may be used. An Action row has its target in
    // "action", a Menu row in "menu", and a Separator has neither.
    enum class TKind : unsigned char { Action, Separator, Menu };
    // NotCheckable: made not checkable on purpose (the layer conversions), not left at the default.
    enum class TCheck : unsigned char { Plain, Checkable, NotCheckable };
    // The catalogue topic that translates a row's text, named after its lookup function
    // (MenuFile: Trans_StrMenuFile, MH: Trans_StrMH, ...); None keeps the built-in text in every
    // language.
    enum class TTopic : unsigned char {
        // Rows with this topic carry id -1, which must not be passed to a catalogue lookup.
        None,
        MenuFile,
        MenuEdit,
        MenuLayer,
        MenuSelect,
        MenuSnap,
        MenuColor,
        MenuView,
        MenuAnime,
        MenuTool,
        MenuWindow,
        MenuHelp,
        // A topic tells where the text comes from, not which menu holds the row. The two sets do
        // not match: menu_Filter and menu_Brush have no topic of their own name, while this one
        // and the two below are not named after a menu.
        MH,
        Layer,
        BrushBottom
    };
    // Bit values, so one row can carry both: Dots | Strip is 3. The enum is unscoped so that | and
    // & work without casts, and a constant 3 fits the unsigned char field even in a braced
    // initialiser. A further flag has to take the next free bit, 4, because 3 would read as both
    // existing flags.
    enum : unsigned char {
        Dots = 1,  // "..." follows the translated text
        // Only the bracketed form counts: "Name(&N)" is shown as "Name". A mnemonic inside the
        // word, as in "&Name", is not such a suffix.
        Strip = 2, // the "(&X)" accelerator suffix is removed from the shown text
    };

    // One row of a menu: an action, a separator, or a menu (a submenu inside its parent, or a
    // menu-bar menu, whose row holds its title).
    struct NEntry {
        // Read this before the pointers below. The struct has no constructor, so a braced row
        // without field names fills the fields in the order declared here. A new field in the
        // middle would shift the values that follow it.
        TKind kind;
        // A pointer to member, not a pointer to a menu: for an object ui and a row e, ui.*(e.in)
        // gives the actual QMenu*. Test "in" for null first, since applying a null member pointer
        // is undefined. The result can be null too, until that menu has been created, so a menu
        // has to exist before rows are added to it.
        QMenu* Ui_MainWindow::*in;       // the menu holding the row; null: the menu bar
        // Names the slot rather than the object, so the same field serves to store a new action
        // and to find it later. A new command needs both a member above and a row pointing at it.
        // The compiler rejects a row whose member does not exist, but it does not notice a member
        // without a row.
        QAction* Ui_MainWindow::*action; // TKind::Action
        // The menu that this row opens, as distinct from "in", which holds the row. A submenu row
        // sets both. A menu-bar menu sets only this one and leaves "in" null.
        QMenu* Ui_MainWindow::*menu;     // TKind::Menu
        // Skip separators before comparing this as a C string, because strcmp on a null pointer is
        // undefined.
        const char* name;                // object name; null for a separator
        // A new QAction is not checkable, so Plain and NotCheckable look the same to the user.
        // They differ only in whether the property is set explicitly.
        TCheck check;
        // In Qt menu text a single "&" underlines the next character as its mnemonic, so "&Save"
        // shows Save with S as the key. A literal ampersand has to be written "&&".
        const char* text; // built-in English text, with its "&" mnemonic
        TTopic topic;
        // Unique only together with the topic: the same number under MenuFile and MenuEdit means
        // two different texts. Zero is not the "no text" mark, so test the topic against None, not
        // the id for being non-zero.
        int id; // catalogue id within topic; -1 without a topic
        // A sum of the bit values above: 0 for neither, 1 or 2 for one, 3 for both.
        unsigned char flags;

        // Masks out one bit, so the other flag does not disturb the answer: flags 3 gives 3 & 1 =
        // 1, true, and flags 2 gives 2 & 1 = 0, false.
        bool AppendsDots() const { return flags & Dots; }
        // With flags 3 the mask gives 2, which the bool return type turns into true. With flags 1
        // it gives 0, false.
        bool Stripped() const { return flags & Strip; }
    };
    // Every row, menu-bar menus in menu-bar order, each followed by its submenus.
    static const std::vector<NEntry>& Entries();

private:
    // Backs Actions(), which returns a reference to this vector, so that reference is valid only
    // while this object lives. Menus() returns a separate vector by value. The entries are not
    // owning and are not reset when Qt deletes an action, so they must not be used after the
    // window is gone. Positions here do not match positions in Entries(), which also counts
    // separators and menus.
    std::vector<QAction*> m_actions;
};
