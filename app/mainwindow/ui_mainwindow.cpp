/*
 * Builds a main window's actions, menus, menu bar, central widget and status bar from one static
 * table of rows. A row names its target through pointers to members, so the same loops create an
 * object, store it in its member, place it in a menu and set its text. setupUi runs in stages that
 * depend on each other: actions first, then menus with parents before submenus, then placement,
 * texts and slot connection. retranslateUi goes over the same table again to renew the texts, and
 * the lookups by name read it too. After setupUi, the members hold plain pointers to objects that
 * Qt's parent tree owns.
 */
#include "app/mainwindow/ui_mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QStatusBar>
#include <QWidget>

namespace {

// The menus in member order, which is the order they are made in: a parent menu always
// comes before its submenus.
QMenu* Ui_MainWindow::*const kMenuOrder[] = {
    &Ui_MainWindow::menu_File,
    &Ui_MainWindow::menu_FileRecent,
    &Ui_MainWindow::menu_FileRecentFolder,
    &Ui_MainWindow::menu_FileLapse,
    &Ui_MainWindow::menu_Edit,
    &Ui_MainWindow::menu_Layer,
    &Ui_MainWindow::menu_LayerRotate,
    &Ui_MainWindow::menu_LayerMove,
    &Ui_MainWindow::menu_LayerConvert,
    &Ui_MainWindow::menu_LayerMaterial,
    &Ui_MainWindow::menu_LayerProperty,
    &Ui_MainWindow::menu_Filter,
    &Ui_MainWindow::menu_Select,
    &Ui_MainWindow::menu_Snap,
    &Ui_MainWindow::menu_Color,
    &Ui_MainWindow::menu_Brush,
    &Ui_MainWindow::menu_View,
    &Ui_MainWindow::menu_Anime,
    &Ui_MainWindow::menu_Tool,
    &Ui_MainWindow::menu_Window,
    &Ui_MainWindow::menu_Help,
    &Ui_MainWindow::menu_HelpLanguage,
    &Ui_MainWindow::menu_HelpDebug,
    &Ui_MainWindow::menu_HelpInitData,
};

// Finds the table row that declares a menu by scanning Entries() and comparing pointers to
// members, so it works before the QMenu itself exists. setupUi relies on that: it needs the row's
// parent and name in order to construct the menu. The returned pointer refers into the static
// table and stays valid after the call.
const Ui_MainWindow::NEntry* RowOfMenu(QMenu* Ui_MainWindow::*menu)
{
    // A linear scan per menu is enough here, since setupUi asks once for each entry of kMenuOrder.
    // Action and separator rows carry a null menu pointer and are passed over by the kind test.
    for (const Ui_MainWindow::NEntry& row : Ui_MainWindow::Entries())
        if (row.kind == Ui_MainWindow::TKind::Menu && row.menu == menu) return &row;
    // Reached when no T or M row names the menu. setupUi dereferences the result without a test,
    // so a menu added to kMenuOrder must also get its row in Entries(), and the reverse holds as
    // well: a row whose menu is not in kMenuOrder would have no QMenu made for it.
    return nullptr;
}

// Looks the text up in the "MainWindow" translation context at the moment of the call, which is
// why calling retranslateUi again after a translator change gives the new language. The null is
// the absent disambiguation, and -1 means that there is no count to put into a plural form. With
// no matching translation, Qt returns the source text, so the English strings of the table serve
// as the fallback.
QString FormText(const char* text) { return QCoreApplication::translate("MainWindow", text, nullptr, -1); }

} // namespace

// Creates the objects in the order in which later stages dereference them: the placement loops go
// through the action and menu members without null tests, and so does retranslateUi. Moving a
// stage up would make it read members that are not set yet. The window must be a live QMainWindow,
// because it becomes the parent of what is made here and later deletes it.
void Ui_MainWindow::setupUi(QMainWindow* window)
{
    // A name the caller has already given the window is kept; the default goes in only when there
    // is none.
    if (window->objectName().isEmpty()) window->setObjectName(QStringLiteral("MainWindow"));
    // This call replaces the whole option set instead of adding to it, so options not listed, such
    // as nested docks or forced tabs, are off afterwards. Code that wants another dock option has
    // to set it after setupUi, or add it here.
    window->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);

    // The list holds the actions of the latest setupUi run. Clearing it drops pointers and deletes
    // nothing, as the actions belong to the window they were made for.
    m_actions.clear();
    // Actions come before menus and placement because a menu row needs nothing from them, while
    // the placement loop needs them all. Table order is also the order in which m_actions ends up,
    // so moving a row in Entries() moves the action in that list as well as in its menu.
    for (const NEntry& row : Entries()) {
        // The kind test has to come before any use of row.action: menu and separator rows hold a
        // null pointer to member there, and applying one to this is undefined behaviour.
        if (row.kind != TKind::Action) continue;
        // The window as parent settles ownership only. The action appears in a menu through the
        // addAction call of the placement loop further down.
        QAction* action = new QAction(window);
        // The object name is the member's own name, made by the # operator in the table macros.
        // connectSlotsByName at the end of setupUi matches on it, so renaming a member also
        // changes the slot name that would be connected: action_FileNew pairs with a slot such as
        // on_action_FileNew_triggered.
        action->setObjectName(QString::fromLatin1(row.name));
        // Three states are told apart. Plain makes no call, Checkable passes true and NotCheckable
        // passes false. For example, action_FileNew is left alone, action_LayerVisible becomes
        // checkable, and action_LayerConvert32 gets an explicit setCheckable(false), which on a
        // new QAction leaves the same state as no call.
        if (row.check != TCheck::Plain) action->setCheckable(row.check == TCheck::Checkable);
        // Writes the named member through the row's pointer to member: for the row of
        // action_FileNew this is the same as assigning this->action_FileNew. The placement loop,
        // retranslateUi and ActionNamed read it back the same way.
        this->*row.action = action;
        // Only actions made from Action rows are listed. The separators, and the actions that
        // stand for submenus in their parent, are created by Qt inside the menus and do not appear
        // in m_actions.
        m_actions.push_back(action);
    }

    // An empty placeholder: nothing is laid out in it here. Once it is set as the central widget
    // the window owns it, and a later setCentralWidget call on the window would replace it, so the
    // member should not be used after such a change.
    centralWidget = new QWidget(window);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    window->setCentralWidget(centralWidget);
    // The bar has to exist before the menus, because a menu without a parent menu is constructed
    // as its child. It gets its titles later, from the first placement loop.
    menuBar = new QMenuBar(window);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    // Walks kMenuOrder and not the table, because the two differ: among the Layer submenus the
    // table lists Property first, while kMenuOrder makes Rotate first. This order decides
    // creation, not what the user sees, which follows the rows. The requirement on it is that a
    // parent stands before its submenus, since the parent's member is read while the submenu is
    // being constructed.
    for (QMenu* Ui_MainWindow::*member : kMenuOrder) {
        // The row supplies what kMenuOrder does not hold, which is the parent and the object name.
        // It must exist for this menu, as it is used right away.
        const NEntry* row = RowOfMenu(member);
        // A null in marks a menu of the menu bar, whose parent widget is the bar itself; otherwise
        // the parent is the QMenu stored by an earlier turn of this loop. For menu_HelpLanguage,
        // in points to menu_Help, which was made just before it. The cast gives both branches of
        // the conditional a common type, as QMenu and QMenuBar do not convert to each other.
        QWidget* parent = row->in ? static_cast<QWidget*>(this->*row->in) : menuBar;
        // Being a child widget gives the menu its owner but does not show it anywhere. A QMenu
        // becomes visible in the bar or in another menu when its menuAction is added there, which
        // waits until all menus exist.
        QMenu* menu = new QMenu(parent);
        menu->setObjectName(QString::fromLatin1(row->name));
        // Stored within the same turn because the next turn may already need it as a parent:
        // menu_FileRecent reads the menu_File member written one step earlier.
        this->*member = menu;
    }
    // Hands the bar to the window while it is still empty; the titles added below show up in it
    // because the window keeps this same object. The status bar that follows is handed over in the
    // same way.
    window->setMenuBar(menuBar);
    statusBar = new QStatusBar(window);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    window->setStatusBar(statusBar);

    // The bar's titles get their own pass, in the order of the T rows: File, Edit, Layer, Filter
    // and so on up to Help. The loop dereferences row.menu without looking at the kind, so a null
    // in must be used by menu rows alone. The macros keep that rule, since A, M and S each demand
    // a parent menu.
    for (const NEntry& row : Entries())
        if (!row.in) menuBar->addAction((this->*row.menu)->menuAction());
    // Appends the rows to their menus in table order, so an entry's position depends on where its
    // row stands among the rows of the same menu. Rows of different menus may be apart or mixed:
    // action_File0 stands after action_FileClose in the table, yet goes into menu_FileRecent.
    // Because the actions and menus were all made earlier, a submenu can be placed in its parent
    // before it has entries of its own.
    for (const NEntry& row : Entries()) {
        if (!row.in) continue;
        // The menu being filled, read through the row's parent pointer. It is non-null here
        // because the menu loop above has set the member for each menu of kMenuOrder.
        QMenu* in = this->*row.in;
        // The kind decides which of the row's pointers may be used. A separator has neither an
        // action nor a menu, so addSeparator makes a new action owned by the menu. A submenu is
        // placed by its menuAction, the action that shows its title and opens it. A new TKind
        // value needs a case here, or its rows would be skipped without notice.
        switch (row.kind) {
        case TKind::Action: in->addAction(this->*row.action); break;
        case TKind::Separator: in->addSeparator(); break;
        case TKind::Menu: in->addAction((this->*row.menu)->menuAction()); break;
        }
    }

    // The texts come after creation and placement because retranslateUi dereferences the member of
    // each action and menu row. Until this call the actions and menus have object names but no
    // text.
    retranslateUi(window);
    // Connects slots of the window named on_<object name>_<signal> to the matching child objects.
    // It finds the children by object name, so it has to follow the whole construction: an object
    // created or named after this line would not be connected.
    QMetaObject::connectSlotsByName(window);
}

// Sets the window title and the text of each action and menu from the table in the current
// language. It may be called again at any time after setupUi, for instance on a language change,
// and touches no checked state, enabled state or connection. Texts that other code has put on
// these actions since are overwritten: the entries of the recent-file menu go back to "File0" to
// "File7", and the numbered snap entries to "0" to "9", so such code has to apply its texts again
// afterwards.
void Ui_MainWindow::retranslateUi(QMainWindow* window)
{
    // A title that shows something else, such as a document name, is reset by this line too and
    // must be set again after a retranslation.
    window->setWindowTitle(FormText("MainWindow"));
    for (const NEntry& row : Entries()) {
        // Separator rows have a null text and match neither test, so FormText gets a real string.
        // The ampersand in a text such as "&New..." marks the mnemonic letter and is part of the
        // lookup key: changing it in the table makes an existing translation of the old string
        // stop matching.
        if (row.kind == TKind::Action) (this->*row.action)->setText(FormText(row.text));
        // A menu shows its title through its menuAction, so this one call renews the entry in the
        // menu bar or parent menu that the placement loops added.
        if (row.kind == TKind::Menu) (this->*row.menu)->setTitle(FormText(row.text));
    }
}

// Gives the menus in kMenuOrder order, submenus included, so menu_FileRecent follows menu_File and
// comes before menu_Edit. That is neither a list of the bar's titles nor, for the Layer submenus,
// the order shown on screen. The vector is a new copy for the caller, but the QMenu objects remain
// owned by their parent widgets and must not be deleted through it.
std::vector<QMenu*> Ui_MainWindow::Menus() const
{
    std::vector<QMenu*> menus;
    // Reads the members at the moment of the call, so the list is meaningful once setupUi has
    // filled them.
    for (QMenu* Ui_MainWindow::*member : kMenuOrder) menus.push_back(this->*member);
    return menus;
}

// Finds an action by its member name, using the names in the table and not the objects' current
// object names; calling setObjectName on an action later does not affect the result. The match is
// exact and case-sensitive: "action_toolDivide" is found, while "action_ToolDivide" gives null.
QAction* Ui_MainWindow::ActionNamed(const QString& name) const
{
    // The kind test comes first for a reason. A separator's name is null, which compares equal to
    // an empty QString, so without the test an empty name would match a separator row and its null
    // action pointer would be applied to this.
    for (const NEntry& row : Entries())
        if (row.kind == TKind::Action && name == QLatin1String(row.name)) return this->*row.action;
    // Unknown names, empty names and the names of menus all end here, so a caller that takes names
    // from outside the table has to test for null.
    return nullptr;
}

// The counterpart of ActionNamed for menus, with the same exact match on the member name. It
// covers the menus of the bar and the submenus alike: "menu_Layer" and "menu_LayerMove" are both
// found, whereas the visible title "&Layer" is not.
QMenu* Ui_MainWindow::MenuNamed(const QString& name) const
{
    // Both T and M rows have the kind Menu, so one test admits titles and submenus and keeps out
    // the rows whose menu pointer is null.
    for (const NEntry& row : Entries())
        if (row.kind == TKind::Menu && name == QLatin1String(row.name)) return this->*row.menu;
    // Null also answers the name of an action, as Action rows are not compared.
    return nullptr;
}

// Returns the table behind the whole menu structure. It holds pointers to members, not objects, so
// it carries no state of a particular window and can be read before setupUi. To add an action,
// declare its member and add an A row at the wanted place in its menu. To add a menu, declare its
// member, add an M or T row, and list it in kMenuOrder after its parent.
const std::vector<Ui_MainWindow::NEntry>& Ui_MainWindow::Entries()
{
    using U = Ui_MainWindow;
    // Short names for the check column, to keep a row on one line. The choice between no and unset
    // matters to the code in setupUi: no skips setCheckable, while unset calls it with false. The
    // rows of action_LayerConvert64, action_LayerConvert32 and action_LayerConvert8 use unset.
    const TCheck no = TCheck::Plain, yes = TCheck::Checkable, unset = TCheck::NotCheckable;
    // Short names for the topic column, which is paired with the number after it. The topic need
    // not match the menu a row is in: action_FilterLevel is in menu_Filter but has MenuLayer, 10.
    // Nor is the number a position: the entries from menu_FileRecent to action_FileAutoBackup run
    // 4, 21, 17, 22. Rows can therefore be moved within a menu without renumbering, and the pair
    // should travel with its row. Rows with None carry -1.
    const TTopic None = TTopic::None, MenuFile = TTopic::MenuFile, MenuEdit = TTopic::MenuEdit,
                 MenuLayer = TTopic::MenuLayer, MenuSelect = TTopic::MenuSelect, MenuSnap = TTopic::MenuSnap,
                 MenuColor = TTopic::MenuColor, MenuView = TTopic::MenuView, MenuAnime = TTopic::MenuAnime,
                 MenuTool = TTopic::MenuTool, MenuWindow = TTopic::MenuWindow, MenuHelp = TTopic::MenuHelp,
                 MH = TTopic::MH, Layer = TTopic::Layer, BrushBottom = TTopic::BrushBottom;
// A: an action in a menu; M: a submenu in its parent; T: a menu-bar menu's title; S: a
// separator. Each names its object once, so the member and its object name cannot drift.
#define A(in, obj) TKind::Action, &U::in, &U::obj, nullptr, #obj
// An M row does two jobs: its parent pointer tells setupUi which QMenu to construct the submenu
// under, and its place in the table tells the placement loop where the submenu's entry goes. The
// entries inside the submenu are separate rows that name it as their parent.
#define M(in, obj) TKind::Menu, &U::in, nullptr, &U::obj, #obj
// The null parent is what marks a menu of the bar: setupUi tests it to choose the bar as parent
// widget, to add the title to the bar, and to skip the row when filling menus.
#define T(obj) TKind::Menu, nullptr, nullptr, &U::obj, #obj
// Fills all ten fields, so a separator row is complete as {S(menu_File)}. The other three macros
// stop after the name, and the row itself adds check state, text, topic, number and flags. For
// example, {A(menu_File, action_FileNew), no, "&New...", MenuFile, 1, Strip} yields an Action row
// with parent menu_File, a null menu pointer and the name "action_FileNew". The null name, text,
// action and menu of a separator are why the loops over the table test the kind before using those
// fields.
#define S(in) TKind::Separator, &U::in, nullptr, nullptr, nullptr, no, nullptr, None, -1, 0
    // clang-format off
    static const std::vector<NEntry> rows = {
        // menu_File
        {T(menu_File), no, "&File", MenuFile, 0, Strip},
        {A(menu_File, action_FileNew), no, "&New...", MenuFile, 1, Strip},
        {A(menu_File, action_FileNewClip), no, "New &via Clipboard", MenuFile, 2, Strip},
        {S(menu_File)},
        {A(menu_File, action_FileOpen), no, "&Open...", MenuFile, 3, Strip},
        {M(menu_File, menu_FileRecent), no, "Open &Recent File", MenuFile, 4, Strip},
        {M(menu_File, menu_FileRecentFolder), no, "Open Recent &Folder", MenuFile, 21, Strip},
        {A(menu_File, action_FileOpenAsLayer), no, "Open As a New &Layer...", MenuFile, 17, Strip},
        {A(menu_File, action_FileAutoBackup), no, "Open the Auto Backup Folder...", MenuFile, 22, Strip},
        {S(menu_File)},
        {A(menu_File, action_FileSave), no, "&Save", MenuFile, 5, Strip},
        {A(menu_File, action_FileSaveAs), no, "Save &As...", MenuFile, 6, Strip},
        {A(menu_File, action_FileSaveAsDate), no, "Save As (Specify &Date)...", MenuFile, 18, Strip},
        {S(menu_File)},
        {A(menu_File, action_FileExport), no, "Export...", MenuFile, 13, Strip},
        {A(menu_File, action_FileExportCMYK), no, "Export as CMYK PSD...", MenuFile, 15, Strip},
        {A(menu_File, action_FileExportICO), no, "Export as ICO...", MenuFile, 23, Strip},
        {A(menu_File, action_FileExportBase64), no, "Export as Base64/PNG...", MenuFile, 25, Strip},
        {S(menu_File)},
        {A(menu_File, action_FileExportAGIF), no, "Export as Animated GIF...", MenuFile, 20, Strip},
        {A(menu_File, action_FileExportAPNG), no, "Export as APNG...", MenuFile, 19, Strip},
        {A(menu_File, action_FileExportMP4), no, "Export as MP4...", MenuFile, 24, 0},
        {S(menu_File)},
        {M(menu_File, menu_FileLapse), no, "&Time-lapse", MenuFile, 27, Strip},
        {S(menu_File)},
        {A(menu_File, action_FileRasterize), no, "Rasteri&ze...", MenuFile, 7, Strip},
        {A(menu_File, action_FileSerial), no, "Export Layers (Animation Mode)...", MenuFile, 12, Strip},
        {A(menu_File, action_FilePrint), no, "&Print...", MenuFile, 11, Strip},
        {S(menu_File)},
        {A(menu_File, action_FileEnv), no, "&Environment Settings...", MenuFile, 8, Strip},
        {A(menu_File, action_FileEnvBrush), no, "&Brush Environment Settings...", MenuFile, 16, Strip},
        {A(menu_File, action_FileStylusAPI), no, "&Stylus Pressure API Settings...", MenuFile, 26, 0},
        {A(menu_File, action_FileShortcut), no, "Shortcut Settings...", MenuFile, 10, Strip},
        {S(menu_File)},
        {A(menu_File, action_FileClose), no, "&Close", MenuFile, 9, Strip},
        {A(menu_FileRecent, action_File0), no, "File0", None, -1, 0},
        {A(menu_FileRecent, action_File1), no, "File1", None, -1, 0},
        {A(menu_FileRecent, action_File2), no, "File2", None, -1, 0},
        {A(menu_FileRecent, action_File3), no, "File3", None, -1, 0},
        {A(menu_FileRecent, action_File4), no, "File4", None, -1, 0},
        {A(menu_FileRecent, action_File5), no, "File5", None, -1, 0},
        {A(menu_FileRecent, action_File6), no, "File6", None, -1, 0},
        {A(menu_FileRecent, action_File7), no, "File7", None, -1, 0},
        {A(menu_FileRecentFolder, action_FileFolder0), no, "Folder0", None, -1, 0},
        {A(menu_FileRecentFolder, action_FileFolder1), no, "Folder1", None, -1, 0},
        {A(menu_FileRecentFolder, action_FileFolder2), no, "Folder2", None, -1, 0},
        {A(menu_FileRecentFolder, action_FileFolder3), no, "Folder3", None, -1, 0},
        {A(menu_FileRecentFolder, action_FileFolder4), no, "Folder4", None, -1, 0},
        {A(menu_FileRecentFolder, action_FileFolder5), no, "Folder5", None, -1, 0},
        {A(menu_FileRecentFolder, action_FileFolder6), no, "Folder6", None, -1, 0},
        {A(menu_FileRecentFolder, action_FileFolder7), no, "Folder7", None, -1, 0},
        {A(menu_FileLapse, action_FileLapseBegin), no, "Start Recording", MenuFile, 28, Strip},
        {A(menu_FileLapse, action_FileLapseEnd), no, "End Recording", MenuFile, 29, Strip},
        // menu_Edit
        {T(menu_Edit), no, "&Edit", MenuEdit, 0, Strip},
        {A(menu_Edit, action_EditUndo), no, "&Undo", MenuEdit, 1, Strip},
        {A(menu_Edit, action_EditRedo), no, "&Redo", MenuEdit, 2, Strip},
        {S(menu_Edit)},
        {A(menu_Edit, action_EditCut), no, "Cu&t", MenuEdit, 3, Strip},
        {A(menu_Edit, action_EditCopy), no, "&Copy (Layer)", MenuEdit, 4, Strip},
        {A(menu_Edit, action_EditCopyMerged), no, "Copy (Merged)", MenuEdit, 12, Strip},
        {A(menu_Edit, action_EditPaste), no, "&Paste", MenuEdit, 5, Strip},
        {S(menu_Edit)},
        {A(menu_Edit, action_EditTrimming), no, "Crop", MenuEdit, 6, Strip},
        {S(menu_Edit)},
        {A(menu_Edit, action_EditRotateLeft), no, "Rotate &Left", MenuEdit, 7, Strip},
        {A(menu_Edit, action_EditRotateRight), no, "R&otate Right", MenuEdit, 8, Strip},
        {A(menu_Edit, action_EditMirror), no, "Flip &Horizontally", MenuEdit, 9, Strip},
        {S(menu_Edit)},
        {A(menu_Edit, action_EditResolution), no, "&Image Size...", MenuEdit, 10, Strip},
        {A(menu_Edit, action_EditResize), no, "Canvas &Size...", MenuEdit, 11, Strip},
        // menu_Layer
        {T(menu_Layer), no, "&Layer", MenuLayer, 0, Strip},
        {A(menu_Layer, action_LayerAddPen), no, "Add Pen", None, -1, 0},
        {A(menu_Layer, action_LayerAddAdjust), no, "Add Adjust", None, -1, 0},
        {A(menu_Layer, action_LayerAdd64), no, "Add 64", None, -1, 0},
        {A(menu_Layer, action_LayerAdd32), no, "&Add", MenuLayer, 1, Strip},
        {A(menu_Layer, action_LayerAdd8), no, "Add / &8 bit", MenuLayer, 15, Strip},
        {A(menu_Layer, action_LayerAdd1), no, "Add / &1 bit", MenuLayer, 16, Strip},
        {A(menu_Layer, action_LayerAddFolder), no, "Add Folder", MenuLayer, 20, Strip},
        {S(menu_Layer)},
        {A(menu_Layer, action_LayerAddMask), no, "Add Mask (8 bit)", MenuLayer, 47, Strip},
        {A(menu_Layer, action_LayerAddStencil), no, "Add Stencil (8 bit)", MenuLayer, 48, Strip},
        {S(menu_Layer)},
        {A(menu_Layer, action_LayerAddLM), no, "Add Layer Mask", MenuLayer, 100, 0},
        {A(menu_Layer, action_LayerRemoveLM), no, "Remove Layer Mask", MenuLayer, 101, 0},
        {A(menu_Layer, action_LayerApplyLM), no, "Apply Layer Mask", MenuLayer, 102, 0},
        {A(menu_Layer, action_LayerEnableLM), yes, "Enable Layer Mask", MenuLayer, 103, 0},
        {S(menu_Layer)},
        {A(menu_Layer, action_LayerDuplicate), no, "Dupli&cate", MenuLayer, 2, Strip},
        {A(menu_Layer, action_LayerMerge), no, "&Merge Down", MenuLayer, 3, Strip},
        {A(menu_Layer, action_LayerMergeFolder), no, "Merge F&older", MenuLayer, 21, Strip},
        {A(menu_Layer, action_LayerCombineInFolder), no, "Combine &In Folder", MenuLayer, 53, Strip},
        {A(menu_Layer, action_LayerRemove), no, "&Delete", MenuLayer, 4, Strip},
        {S(menu_Layer)},
        {A(menu_Layer, action_LayerMergeAll), no, "Merge All...", MenuLayer, 30, 0},
        {S(menu_Layer)},
        {M(menu_Layer, menu_LayerProperty), no, "Property", MenuLayer, 31, 0},
        {M(menu_Layer, menu_LayerConvert), no, "Conver&t", MenuLayer, 17, Strip},
        {S(menu_Layer)},
        {M(menu_Layer, menu_LayerMaterial), no, "Material", MenuLayer, 24, 0},
        {A(menu_Layer, action_LayerAddKoma), no, "Add Panel Material...", MenuLayer, 25, 0},
        {A(menu_Layer, action_LayerRasterizeMaterial), no, "Rasterize Material", MenuLayer, 26, 0},
        {S(menu_Layer)},
        {A(menu_Layer, action_LayerFill), no, "&Fill", MenuLayer, 5, Strip},
        {A(menu_Layer, action_LayerClear), no, "Cl&ear", MenuLayer, 6, Strip},
        {A(menu_Layer, action_LayerClearThrough), no, "Cl&ear Through", MenuLayer, 72, Strip},
        {S(menu_Layer)},
        {M(menu_Layer, menu_LayerRotate), no, "&Rotate", MenuLayer, 7, Strip},
        {M(menu_Layer, menu_LayerMove), no, "&Move", MenuLayer, 62, 0},
        {A(menu_LayerProperty, action_LayerVisible), yes, "Visible", Layer, 305, 0},
        {S(menu_LayerProperty)},
        {A(menu_LayerProperty, action_LayerProtectAlpha), yes, "Protect Alpha", Layer, 302, 0},
        {A(menu_LayerProperty, action_LayerClipping), yes, "Clipping", Layer, 303, 0},
        {A(menu_LayerProperty, action_LayerLock), yes, "Lock", Layer, 304, 0},
        {A(menu_LayerProperty, action_LayerDraft), yes, "Draft", Layer, 306, 0},
        {A(menu_LayerConvert, action_LayerConvert64), unset, "Convert to &64 bit Layer", None, -1, 0},
        {A(menu_LayerConvert, action_LayerConvert32), unset, "Convert to Color Layer", MenuLayer, 18, Strip},
        {A(menu_LayerConvert, action_LayerConvert8), unset, "Convert to &8 bit Layer", MenuLayer, 19, Strip},
        {A(menu_LayerConvert, action_LayerConvert1), no, "Convert to 1 bit Layer", MenuLayer, 23, Strip},
        {S(menu_LayerConvert)},
        {A(menu_LayerConvert, action_LayerConvertMask), yes, "&Mask Layer", MenuLayer, 50, Strip},
        {A(menu_LayerConvert, action_LayerConvertStencil), yes, "&Stencil Layer", MenuLayer, 51, Strip},
        {A(menu_LayerMaterial, action_LayerMaterialProperty), no, "Property...", MenuLayer, 27, 0},
        {S(menu_LayerMaterial)},
        {A(menu_LayerMaterial, action_LayerMaterialDivide), no, "Divide...", MenuLayer, 28, 0},
        {A(menu_LayerRotate, action_LayerVertically), no, "Flip &Vertically", MenuLayer, 8, Strip},
        {A(menu_LayerRotate, action_LayerHorizontally), no, "Flip &Horizontally", MenuLayer, 9, Strip},
        {S(menu_LayerRotate)},
        {A(menu_LayerRotate, action_LayerRotateDeg), no, "&Designate Rotate Degree...", MenuLayer, 14, Strip},
        {A(menu_LayerMove, action_LayerAlign0), no, "Top Left", MenuLayer, 63, 0},
        {A(menu_LayerMove, action_LayerAlign1), no, "Top Center", MenuLayer, 64, 0},
        {A(menu_LayerMove, action_LayerAlign2), no, "Top Right", MenuLayer, 65, 0},
        {S(menu_LayerMove)},
        {A(menu_LayerMove, action_LayerAlign3), no, "Center Left", MenuLayer, 66, 0},
        {A(menu_LayerMove, action_LayerAlign4), no, "Center", MenuLayer, 67, 0},
        {A(menu_LayerMove, action_LayerAlign5), no, "Center Right", MenuLayer, 68, 0},
        {S(menu_LayerMove)},
        {A(menu_LayerMove, action_LayerAlign6), no, "Bottom Left", MenuLayer, 69, 0},
        {A(menu_LayerMove, action_LayerAlign7), no, "Bottom Center", MenuLayer, 70, 0},
        {A(menu_LayerMove, action_LayerAlign8), no, "Bottom Right", MenuLayer, 71, 0},
        // menu_Filter
        {T(menu_Filter), no, "Filte&r", MenuLayer, 32, Strip},
        {A(menu_Filter, action_FilterLevel), no, "&Levels...", MenuLayer, 10, Strip},
        {A(menu_Filter, action_FilterBright), no, "&Brightness/Contrast...", MenuLayer, 77, Strip},
        {A(menu_Filter, action_FilterHue), no, "&Hue...", MenuLayer, 11, Strip},
        {A(menu_Filter, action_FilterToneCurve), no, "&Tone Curve...", MenuLayer, 44, Strip},
        {A(menu_Filter, action_FilterPoster), no, "&Posterization...", MenuLayer, 78, Strip},
        {A(menu_Filter, action_FilterColorBalance), no, "&Color Balance...", MenuLayer, 45, Strip},
        {A(menu_Filter, action_FilterGradMap), no, "&Gradation Map...", MenuLayer, 61, Strip},
        {S(menu_Filter)},
        {A(menu_Filter, action_FilterNegaPosi), no, "Negative-Positive Inversion", MenuLayer, 73, Strip},
        {A(menu_Filter, action_FilterMonoY), no, "Monochrome (Brightness)", MenuLayer, 74, Strip},
        {A(menu_Filter, action_FilterMonoRGB), no, "Monochrome (RGB Average)", MenuLayer, 75, Strip},
        {S(menu_Filter)},
        {A(menu_Filter, action_FilterChannelOp), no, "&Channel Operation...", MenuLayer, 46, Strip},
        {A(menu_Filter, action_FilterChromaticAberration), no,
         "Chromatic Aberration...", MenuLayer, 49, Strip},
        {S(menu_Filter)},
        {A(menu_Filter, action_FilterUnsharpMask), no, "&Unsharp Mask...", MenuLayer, 58, Strip},
        {S(menu_Filter)},
        {A(menu_Filter, action_FilterGauss), no, "&Gaussian Blur...", MenuLayer, 12, Strip},
        {A(menu_Filter, action_FilterMotionBlur), no, "&Motion Blur...", MenuLayer, 52, Strip},
        {A(menu_Filter, action_FilterRadialBlur), no, "&Radial Blur...", None, -1, Strip},
        {A(menu_Filter, action_FilterLensBlur), no, "&Lens Blur...", MenuLayer, 59, Strip},
        {A(menu_Filter, action_FilterMedian), no, "Median...", None, -1, 0},
        {S(menu_Filter)},
        {A(menu_Filter, action_FilterMosaic), no, "Mo&saic...", MenuLayer, 13, Strip},
        {A(menu_Filter, action_FilterExtract), no, "E&xtracting Lines...", MenuLayer, 22, Strip},
        {S(menu_Filter)},
        {A(menu_Filter, action_FilterSwirl), no, "Swirl...", None, -1, 0},
        {A(menu_Filter, action_FilterWave), no, "Wave...", None, -1, 0},
        {S(menu_Filter)},
        {A(menu_Filter, action_FilterCloud), no, "Cloud", MenuLayer, 33, Strip},
        {A(menu_Filter, action_FilterSand), no, "Sand", MenuLayer, 34, Strip},
        {A(menu_Filter, action_FilterWagara), no, "Japanese Pattern...", MenuLayer, 60, 0},
        {A(menu_Filter, action_FilterNoise), no, "Noise...", MenuLayer, 76, 0},
        {S(menu_Filter)},
        {A(menu_Filter, action_FilterLineConcent), no, "Line (Concentrated)...", MenuLayer, 55, Strip},
        {A(menu_Filter, action_FilterLineRyusen), no, "Line (Parallel)...", MenuLayer, 56, Strip},
        {A(menu_Filter, action_FilterLineUrchin), no, "Line (Sea Urchin Flash)...", MenuLayer, 57, Strip},
        // menu_Select
        {T(menu_Select), no, "&Select", MenuSelect, 0, Strip},
        {A(menu_Select, action_SelectAll), no, "&All", MenuSelect, 1, Strip},
        {A(menu_Select, action_SelectDeselect), no, "&Deselect", MenuSelect, 2, Strip},
        {A(menu_Select, action_SelectInverse), no, "&Inverse", MenuSelect, 3, Strip},
        {S(menu_Select)},
        {A(menu_Select, action_SelectExpand), no, "&Expand...", MenuSelect, 4, Strip},
        {A(menu_Select, action_SelectContract), no, "&Contract...", MenuSelect, 5, Strip},
        {S(menu_Select)},
        {A(menu_Select, action_SelectFromOpacity), no,
         "Create Selection from Layer / &Opacity", MenuSelect, 6, Strip},
        {A(menu_Select, action_SelectFromBrightness), no,
         "Create Selection from Layer / &Brightness", MenuSelect, 7, Strip},
        {A(menu_Select, action_SelectFore), no, "Select &Foreground Color Range", MenuSelect, 12, Strip},
        {S(menu_Select)},
        {A(menu_Select, action_SelectHighlight), yes, "&Highlight Outside", MenuSelect, 11, Strip},
        {S(menu_Select)},
        {A(menu_Select, action_SelectBorder), no, "Draw Selection &Border...", MenuSelect, 9, Strip},
        {S(menu_Select)},
        {A(menu_Select, action_SelectTransform), no, "&Transform", MenuSelect, 8, Strip},
        {A(menu_Select, action_SelectMesh), no, "&Mesh Transform", MenuSelect, 10, Strip},
        // menu_Snap
        {T(menu_Snap), no, "S&nap", MenuSnap, 0, Strip},
        {A(menu_Snap, action_SnapOff), yes, "&Off", MenuSnap, 1, Strip},
        {A(menu_Snap, action_SnapParallel), yes, "&Parallel", MenuSnap, 2, Strip},
        {A(menu_Snap, action_SnapCrisscross), yes, "&Crisscross", MenuSnap, 3, Strip},
        {A(menu_Snap, action_SnapFour), yes, "&Vanishing Point", MenuSnap, 4, Strip},
        {A(menu_Snap, action_SnapRadial), yes, "&Radial", MenuSnap, 5, Strip},
        {A(menu_Snap, action_SnapCircle), yes, "Circl&e", MenuSnap, 6, Strip},
        {A(menu_Snap, action_SnapCurve), yes, "C&urve", MenuSnap, 7, Strip},
        {A(menu_Snap, action_Snap3D), yes, "3&D Perspective", MenuSnap, 12, Strip},
        {A(menu_Snap, action_SnapGrid), yes, "G&rid", MenuSnap, 15, 0},
        {S(menu_Snap)},
        {A(menu_Snap, action_SnapSettings), no, "Snap Settings", MenuSnap, 14, Strip},
        {S(menu_Snap)},
        {A(menu_Snap, action_SnapAdd3D), no, "Add 3D Perspective", MenuSnap, 13, Strip},
        {S(menu_Snap)},
        {A(menu_Snap, action_SnapDraw), no, "Draw Curve", MenuSnap, 9, Strip},
        {A(menu_Snap, action_SnapDrawFade), no, "Draw Curve (Fade In/Out)", MenuSnap, 10, Strip},
        {S(menu_Snap)},
        {A(menu_Snap, action_SnapSave), no, "Save Snap...", MenuSnap, 8, Strip},
        {S(menu_Snap)},
        {A(menu_Snap, action_Snap0), no, "0", None, -1, 0},
        {A(menu_Snap, action_Snap1), no, "1", None, -1, 0},
        {A(menu_Snap, action_Snap2), no, "2", None, -1, 0},
        {A(menu_Snap, action_Snap3), no, "3", None, -1, 0},
        {A(menu_Snap, action_Snap4), no, "4", None, -1, 0},
        {A(menu_Snap, action_Snap5), no, "5", None, -1, 0},
        {A(menu_Snap, action_Snap6), no, "6", None, -1, 0},
        {A(menu_Snap, action_Snap7), no, "7", None, -1, 0},
        {A(menu_Snap, action_Snap8), no, "8", None, -1, 0},
        {A(menu_Snap, action_Snap9), no, "9", None, -1, 0},
        // menu_Color
        {T(menu_Color), no, "&Color", MenuColor, 0, Strip},
        {A(menu_Color, action_ColorTrans), yes, "Transparent", MenuColor, 5, Strip},
        {S(menu_Color)},
        {A(menu_Color, action_ColorSwap), no, "&Swap", MenuColor, 1, Strip},
        {A(menu_Color, action_ColorInitialize), no, "&Initialize", MenuColor, 2, Strip},
        {S(menu_Color)},
        {A(menu_Color, action_ColorSelectedPalette), yes,
         "Add a Palette of Colors within the Selected Area", MenuColor, 15, 0},
        {S(menu_Color)},
        {A(menu_Color, action_ColorRestore), yes, "Restore Colors at Startup", MenuColor, 14, 0},
        {S(menu_Color)},
        {A(menu_Color, action_ColorBar), yes, "Color &Bar", MenuColor, 3, Strip},
        {A(menu_Color, action_ColorWheel), yes, "Color &Wheel", MenuColor, 4, Strip},
        {S(menu_Color)},
        {A(menu_Color, action_ColorClearPalette), no, "Clear All Palettes in Group...", MenuColor, 7, Strip},
        {S(menu_Color)},
        {A(menu_Color, action_ColorImportPalette), no, "Import Palette Group...", MenuColor, 9, Strip},
        {A(menu_Color, action_ColorExportPalette), no, "Export Palette Group...", MenuColor, 10, Strip},
        {S(menu_Color)},
        {A(menu_Color, action_ColorImportACO), no, "Import ACO...", MenuColor, 12, Strip},
        {A(menu_Color, action_ColorExportACO), no, "Export ACO...", MenuColor, 13, Strip},
        {S(menu_Color)},
        {A(menu_Color, action_ColorLargePalette), yes, "Large Display of Palette", MenuColor, 8, Strip},
        {A(menu_Color, action_ColorLockPalette), yes, "Lock Palette", MenuColor, 6, Strip},
        {S(menu_Color)},
        {A(menu_Color, action_ColorGradEdit), no, "Edit Gradients...", MenuColor, 11, Strip},
        // menu_Brush
        {T(menu_Brush), no, "&Brush", MH, 2100, Strip},
        {A(menu_Brush, action_BrushStore), no, "Add a Brush from the Brush Store...", MH, 2107, Strip},
        {S(menu_Brush)},
        {A(menu_Brush, action_BrushPrev), no, "Previous Brush", MH, 2101, Strip},
        {A(menu_Brush, action_BrushNext), no, "Next Brush", MH, 2102, Strip},
        {S(menu_Brush)},
        {A(menu_Brush, action_BrushPrevSize), no, "Previous Size", MH, 2103, Strip},
        {A(menu_Brush, action_BrushNextSize), no, "Next Size", MH, 2104, Strip},
        {S(menu_Brush)},
        {A(menu_Brush, action_BrushSizeEdit), no, "Edit Brush Size...", MH, 900, Dots | Strip},
        {S(menu_Brush)},
        {A(menu_Brush, action_BrushAdd), no, "Add Brush...", BrushBottom, 0, Dots | Strip},
        {A(menu_Brush, action_BrushAddMaterial), no,
         "Add Brush (Material Brush)...", BrushBottom, 4, Dots | Strip},
        {A(menu_Brush, action_BrushAddScript), no,
         "Add Brush (Brush Script)...", BrushBottom, 5, Dots | Strip},
        {A(menu_Brush, action_BrushAddGroup), no, "Add Group...", BrushBottom, 7, Dots | Strip},
        {S(menu_Brush)},
        {A(menu_Brush, action_BrushDuplicate), no, "Duplicate", BrushBottom, 1, Strip},
        {A(menu_Brush, action_BrushRemove), no, "Remove...", BrushBottom, 2, Dots | Strip},
        {S(menu_Brush)},
        {A(menu_Brush, action_BrushExport), no, "Export as File...", MH, 2108, Strip},
        {A(menu_Brush, action_BrushImport), no, "Import from File...", MH, 2109, Strip},
        {S(menu_Brush)},
        {A(menu_Brush, action_BrushInitBase), no, "Initialize base point", MH, 2106, Strip},
        {S(menu_Brush)},
        {A(menu_Brush, action_BrushListSimple), yes, "Simple Brush List Display", MH, 2111, Strip},
        {S(menu_Brush)},
        {A(menu_Brush, action_BrushBS), yes, "Brush Script Editor...", MH, 2105, Strip},
        {S(menu_Brush)},
        {A(menu_Brush, action_BrushEdit), yes, "Open Brush Edit Dialog...", MH, 2110, Strip},
        // menu_View
        {T(menu_View), no, "&View", MenuView, 0, Strip},
        {A(menu_View, action_ViewZoomIn), no, "Zoom &In", MenuView, 1, Strip},
        {A(menu_View, action_ViewZoomOut), no, "Zoom &Out", MenuView, 2, Strip},
        {A(menu_View, action_ViewZoomAdjust), no, "Fit to &Window Size", MenuView, 3, Strip},
        {A(menu_View, action_ViewZoom100), no, "100%", MenuView, 28, Strip},
        {A(menu_View, action_ViewZoom200), no, "200%", MenuView, 29, Strip},
        {S(menu_View)},
        {A(menu_View, action_ViewLeft), no, "Rotate &Left", MenuView, 4, Strip},
        {A(menu_View, action_ViewFlipInit), no, "Relea&se Rotate/Flip", MenuView, 5, Strip},
        {A(menu_View, action_ViewRight), no, "Rotate &Right", MenuView, 6, Strip},
        {A(menu_View, action_ViewFlip), yes, "&Flip", MenuView, 7, Strip},
        {S(menu_View)},
        {A(menu_View, action_ViewActiveLayer), yes, "Show only &Active Layer", MenuView, 30, Strip},
        {S(menu_View)},
        {A(menu_View, action_ViewCMS), yes, "Display with Applying Color Profile", MenuView, 21, 0},
        {A(menu_View, action_ViewCMSProof), yes, "CMYK Soft Proof", MenuView, 22, 0},
        {A(menu_View, action_ViewCMSSettings), no, "Color Management Settings...", MenuView, 23, 0},
        {S(menu_View)},
        {A(menu_View, action_ViewGrid), yes, "&Grid", MenuView, 8, Strip},
        {A(menu_View, action_ViewPixelGrid), yes, "&Pixel Grid", MenuView, 11, Strip},
        {A(menu_View, action_ViewGridSettings), no, "Grid Settings...", MenuView, 27, Strip},
        {S(menu_View)},
        {A(menu_View, action_ViewGuides), yes, "Guides", MenuView, 24, 0},
        {S(menu_View)},
        {A(menu_View, action_ViewBrushSize), yes, "&Brush Size", MenuView, 10, Strip},
        {S(menu_View)},
        {A(menu_View, action_ViewComicShow), yes, "Show Comic Guide Lines", MenuView, 13, Strip},
        {A(menu_View, action_ViewComicSettings), no, "Comic Guide Lines Settings...", MenuView, 14, Strip},
        {S(menu_View)},
        {A(menu_View, action_ViewTrans), yes, "&Transparent Background", MenuView, 9, Strip},
        {A(menu_View, action_ViewCheckerDark), yes, "&Dark Checkered Pattern", MenuView, 31, Strip},
        {A(menu_View, action_ViewBG), no, "Background Color...", MenuView, 12, Strip},
        // menu_Anime
        {T(menu_Anime), no, "&Animation", MenuAnime, 0, 0},
        {A(menu_Anime, action_AnimeOnion), yes, "Animation Mode", MenuAnime, 15, Strip},
        {S(menu_Anime)},
        {A(menu_Anime, action_AnimeOnionNextPrev), yes,
         "Display the Next/Prev Frame (Onion Skin)", MenuAnime, 20, Strip},
        {A(menu_Anime, action_AnimeOnionBase), yes, "Always Display the First Frame", MenuAnime, 19, Strip},
        {S(menu_Anime)},
        {A(menu_Anime, action_AnimeOnionSettings), no, "Onion Skin Settings...", MenuAnime, 30, 0},
        {A(menu_Anime, action_AnimeOnionBright), yes,
         "Composite with Luminance (Onion Skin)", MenuAnime, 31, 0},
        {A(menu_Anime, action_AnimeOnionOpacity), yes,
         "Composite with Opacity (Onion Skin)", MenuAnime, 32, 0},
        {S(menu_Anime)},
        {A(menu_Anime, action_AnimeOnionUpper), no, "Select Next (Upper) Frame", MenuAnime, 16, Strip},
        {A(menu_Anime, action_AnimeOnionLower), no, "Select Prev (Lower) Frame", MenuAnime, 17, Strip},
        {A(menu_Anime, action_AnimeOnionPlay), yes, "AutoPlay...", MenuAnime, 18, Strip},
        {S(menu_Anime)},
        {A(menu_Anime, action_AnimeTimeline), yes, "Timeline", None, -1, 0},
        {A(menu_Anime, action_AnimeTimelineSettings), no, "Timeline Settings...", None, -1, 0},
        // menu_Tool
        {T(menu_Tool), no, "&Tool", MenuTool, 0, Strip},
        {A(menu_Tool, action_ToolBrush), yes, "Brush", MenuTool, 1, Strip},
        {A(menu_Tool, action_ToolEraser), yes, "Eraser", MenuTool, 2, Strip},
        {A(menu_Tool, action_ToolDotBrush), yes, "Dot Brush", MenuTool, 3, Strip},
        {A(menu_Tool, action_ToolLiquify), yes, "Liquify", MenuTool, 19, Strip},
        {S(menu_Tool)},
        {A(menu_Tool, action_ToolMove), yes, "Move", MenuTool, 4, Strip},
        {S(menu_Tool)},
        {A(menu_Tool, action_ToolFill), yes, "Fill", MenuTool, 5, Strip},
        {A(menu_Tool, action_ToolFillLasso), yes, "Fill Lasso", MenuTool, 18, Strip},
        {A(menu_Tool, action_ToolBucket), yes, "Bucket", MenuTool, 6, Strip},
        {A(menu_Tool, action_ToolGradient), yes, "Gradient", MenuTool, 7, Strip},
        {S(menu_Tool)},
        {A(menu_Tool, action_ToolSelect), yes, "Select", MenuTool, 8, Strip},
        {A(menu_Tool, action_ToolLasso), yes, "Lasso", MenuTool, 16, 0},
        {A(menu_Tool, action_ToolWand), yes, "MagicWand", MenuTool, 9, Strip},
        {A(menu_Tool, action_ToolSelectPen), yes, "Select Pen", MenuTool, 10, Strip},
        {A(menu_Tool, action_ToolSelectErase), yes, "Select Eraser", MenuTool, 11, Strip},
        {S(menu_Tool)},
        {A(menu_Tool, action_ToolText), yes, "Text", MenuTool, 14, Strip},
        {A(menu_Tool, action_ToolObject), yes, "Object", MenuTool, 15, Strip},
        {A(menu_Tool, action_toolDivide), yes, "Panel Divide", MenuTool, 17, Strip},
        {S(menu_Tool)},
        {A(menu_Tool, action_ToolSpoit), yes, "Eyedropper", MenuTool, 12, Strip},
        {A(menu_Tool, action_ToolHand), yes, "Hand", MenuTool, 13, Strip},
        // menu_Window
        {T(menu_Window), no, "&Window", MenuWindow, 0, Strip},
        {A(menu_Window, action_WindowNewView), no, "New View of Canvas...", MenuWindow, 14, Strip},
        {S(menu_Window)},
        {A(menu_Window, action_WindowColor), yes, "Color", MenuWindow, 3, Strip},
        {A(menu_Window, action_WindowColorHistory), yes, "Color History", MenuWindow, 18, 0},
        {A(menu_Window, action_WindowPalette), yes, "Color Palette", MenuWindow, 9, Strip},
        {A(menu_Window, action_WindowBrushPreview), yes, "Brush Preview", MenuWindow, 4, Strip},
        {A(menu_Window, action_WindowBrushControl), yes, "Brush Control", MenuWindow, 5, Strip},
        {A(menu_Window, action_WindowBrush), yes, "Brush", MenuWindow, 6, Strip},
        {A(menu_Window, action_WindowNavigator), yes, "Navigator", MenuWindow, 7, Strip},
        {A(menu_Window, action_WindowLayer), yes, "Layer", MenuWindow, 8, Strip},
        {A(menu_Window, action_WindowReference), yes, "Reference", MenuWindow, 11, 0},
        {A(menu_Window, action_WindowBrushSize), yes, "Brush Size", MenuWindow, 13, 0},
        {S(menu_Window)},
        {A(menu_Window, action_WindowP0), yes, "P0", None, -1, 0},
        {A(menu_Window, action_WindowP1), yes, "P1", None, -1, 0},
        {S(menu_Window)},
        {A(menu_Window, action_WindowStatus), yes, "Status Bar", MenuWindow, 10, 0},
        {S(menu_Window)},
        {A(menu_Window, action_WindowInitialize), no, "&Initialize...", MenuWindow, 1, Strip},
        {A(menu_Window, action_WindowShowHide), no, "&Show/Hide", MenuWindow, 2, Strip},
        // menu_Help
        {T(menu_Help), no, "&Help", None, -1, 0},
        {A(menu_Help, action_HelpOfficial), no, "&Official Website...", MenuHelp, 200, 0},
        {S(menu_Help)},
        {A(menu_Help, action_HelpAbout), no, "&About...", None, -1, 0},
        {A(menu_Help, action_HelpQt), no, "About &Qt...", None, -1, 0},
        {A(menu_Help, action_HelpStaff), no, "&Staff...", None, -1, 0},
        {A(menu_Help, action_HelpDebugDialog), no, "&Debug Dialog...", None, -1, 0},
        {M(menu_Help, menu_HelpDebug), no, "&Debug", None, -1, 0},
        {S(menu_Help)},
        {M(menu_Help, menu_HelpLanguage), no, "&Language", None, -1, 0},
        {S(menu_Help)},
        {A(menu_Help, action_HelpUseMhConfig), yes, "Use MistHeron (free version) Settings", MenuHelp, 10, 0},
        {S(menu_Help)},
        {A(menu_Help, action_HelpMT), yes, "Multi-Threading", MenuHelp, 2, 0},
        {A(menu_Help, action_HelpBrushDirty), yes, "Optimizing Brush Display Updates", MenuHelp, 4, 0},
        {A(menu_Help, action_HelpFastQVP), yes, "Fast Saving of QVP Files", MenuHelp, 5, 0},
        {S(menu_Help)},
        {A(menu_Help, action_HelpEventThread), yes,
         "Brush Processing is Done in a Separate Thread", MenuHelp, 3, 0},
        {S(menu_Help)},
        {M(menu_Help, menu_HelpInitData), no, "Initialize Settings", MenuHelp, 6, 0},
        {S(menu_Help)},
        {A(menu_Help, action_HelpConfig), no, "&Open Config Folder...", MenuHelp, 0, Strip},
        {A(menu_HelpDebug, action_HelpDebugUpdateRegion), yes, "Show Update Region", None, -1, 0},
        {A(menu_HelpDebug, action_HelpDebugShowStroke), yes, "Show Last Stroke", None, -1, 0},
        {A(menu_HelpDebug, action_HelpDebugShowFragment), yes, "Show Last Fragment", None, -1, 0},
        {S(menu_HelpDebug)},
        {A(menu_HelpDebug, action_HelpDebugLayer), yes, "Layer Status", None, -1, 0},
        {S(menu_HelpDebug)},
        {A(menu_HelpDebug, action_HelpDebug0), no, "Debug 0", None, -1, 0},
        {A(menu_HelpDebug, action_HelpDebug1), no, "Debug 1", None, -1, 0},
        {A(menu_HelpDebug, action_HelpDebug2), no, "Debug 2", None, -1, 0},
        {A(menu_HelpDebug, action_HelpDebug3), no, "Debug 3", None, -1, 0},
        {A(menu_HelpDebug, action_HelpDebug4), no, "Debug 4", None, -1, 0},
        {A(menu_HelpLanguage, action_HelpAuto), yes, "Auto", None, -1, 0},
        {S(menu_HelpLanguage)},
        {A(menu_HelpLanguage, action_HelpEnglish), yes, "&English", None, -1, 0},
        {A(menu_HelpLanguage, action_HelpJapanese), yes, "Japanese", None, -1, 0},
        {A(menu_HelpLanguage, action_HelpChineseSimp), yes, "Chinese (Simplified)", None, -1, 0},
        {A(menu_HelpLanguage, action_HelpChineseTrad), yes, "Chinese (Traditional)", None, -1, 0},
        {A(menu_HelpLanguage, action_HelpKorean), yes, "Korean", None, -1, 0},
        {A(menu_HelpLanguage, action_HelpPortugues), yes, "Portugues", None, -1, 0},
        {A(menu_HelpLanguage, action_HelpSpanish), yes, "Spanish", None, -1, 0},
        {A(menu_HelpLanguage, action_HelpGerman), yes, "German", None, -1, 0},
        {A(menu_HelpLanguage, action_HelpFrench), yes, "French", None, -1, 0},
        {A(menu_HelpLanguage, action_HelpRussian), yes, "Russian", None, -1, 0},
        {A(menu_HelpLanguage, action_HelpHindi), yes, "Hindi", None, -1, 0},
        {A(menu_HelpLanguage, action_HelpBengali), yes, "Bengali", None, -1, 0},
        {A(menu_HelpLanguage, action_HelpPolish), yes, "Polish", None, -1, 0},
        {A(menu_HelpInitData, action_HelpRestoreBrushMH), no,
         "Restore Preset Brushes...", MenuHelp, 1, Strip},
        {A(menu_HelpInitData, action_HelpRestoreGrads), no, "Restore Gradients...", MenuHelp, 7, 0},
    };
    // clang-format on
#undef A
#undef M
#undef T
#undef S
    // The vector is a function-local static, built on the first call and shared by all later ones,
    // so references and row pointers taken from it stay valid while the program runs normally. The
    // one-letter macros are undefined before this point so that they cannot replace the same
    // letters in code that comes after.
    return rows;
}
