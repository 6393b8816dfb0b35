// The tool actions, the recent-entry actions and the wiring of the menu actions.
#include "app/i18n/trans_main.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/mainwindow_connect.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/shell/heron_qt.h"
#include "app/shell/man.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMetaMethod>

namespace {

struct NToolAction {
    const char* icon;
    const char* slot;
    int tip; // the status tip's id in the Main topic
};

// In tool order; the tool bar places them.
const NToolAction kToolActions[] = {
    {":/images/tool_brush", "setBrushTool", 1},
    {":/images/tool_eraser", "setEraserTool", 3},
    {":/images/tool_dot", "setDotTool", 2},
    {":/images/tool_liquify", "setLiquifyTool", 249},
    {":/images/tool_move", "setMoveTool", 4},
    {":/images/tool_bucket", "setBucketTool", 5},
    {":/images/tool_gradient", "setGradTool", 6},
    {":/images/tool_fill", "setFillTool", 7},
    {":/images/tool_fill_lasso", "setFillLassoTool", 210},
    {":/images/tool_select", "setSelectTool", 8},
    {":/images/tool_lasso", "setLassoTool", 39},
    {":/images/tool_magicwand", "setWandTool", 9},
    {":/images/tool_selectpen", "setSelectPenTool", 10},
    {":/images/tool_selecteraser", "setSelectEraseTool", 11},
    {":/images/tool_text", "setTextTool", 12},
    {":/images/tool_operation", "setPathTool", 80},
    {":/images/tool_divide", "setDivTool", 81},
    {":/images/tool_eyedropper", "setSpoitTool", 13},
    {":/images/tool_hand", "setHandTool", 14},
};

// Connects signal of sender to receiver's slot (no arguments) by name when the receiver
// has that slot; true when connected.
bool ConnectByName(QObject* sender, const char* signal, QObject* receiver, const char* slot)
{
    if (!sender || !receiver) return false;
    const QByteArray signature = QByteArray(slot) + "()";
    if (receiver->metaObject()->indexOfSlot(signature.constData()) < 0) return false;
    const QByteArray slotName = QByteArray::number(QSLOT_CODE) + signature;
    return bool(QObject::connect(sender, signal, receiver, slotName.constData()));
}

} // namespace

void MainWindow::InitAction()
{
    for (const NToolAction& t : kToolActions) {
        QAction* a = CreateAction(t.icon, QString(), this, true);
        a->setCheckable(true);
        ConnectByName(a, SIGNAL(triggered()), this, t.slot);
        m_toolActions.push_back(a);
    }
    m_toolActions.front()->setChecked(true);
    for (size_t i = 0; i < m_toolActions.size(); ++i)
        m_toolActions[i]->setStatusTip(Trans_StrMain(kToolActions[i].tip));
}

void MainWindow::InitMRU()
{
    QAction* const files[] = {m_ui->action_File0, m_ui->action_File1, m_ui->action_File2, m_ui->action_File3,
                              m_ui->action_File4, m_ui->action_File5, m_ui->action_File6, m_ui->action_File7};
    QAction* const folders[] = {m_ui->action_FileFolder0, m_ui->action_FileFolder1, m_ui->action_FileFolder2,
                                m_ui->action_FileFolder3, m_ui->action_FileFolder4, m_ui->action_FileFolder5,
                                m_ui->action_FileFolder6, m_ui->action_FileFolder7};
    zelk::HeronQt* hq = zelk::HQ();
    for (int i = 0; i < 8; ++i) {
        hq->m_mruFileActions[size_t(i)] = files[i];
        hq->m_mruFolderActions[size_t(i)] = folders[i];
        const QByteArray n = QByteArray::number(i);
        ConnectByName(files[i], SIGNAL(triggered()), this, ("onFileMRU" + n).constData());
        ConnectByName(folders[i], SIGNAL(triggered()), this, ("onFileMRUFolder" + n).constData());
    }
    updateMRUActions();
}

int MainWindow::InitConnect()
{
    int made = 0;
    for (const NMenuConnection& row : g_menuConnections) {
        QAction* a = findChild<QAction*>(row.action, Qt::FindDirectChildrenOnly);
        made += ConnectByName(a, SIGNAL(triggered()), this, row.slot);
    }
    if (connect(m_ui->action_HelpQt, &QAction::triggered, qApp, &QApplication::aboutQt)) ++made;
    m_ui->action_HelpQt->setStatusTip(tr("Show the Qt library's About box"));
    for (const NMenuStateConnection& row : g_menuStateConnections) {
        QMenu* m = findChild<QMenu*>(row.menu);
        made += ConnectByName(m, SIGNAL(aboutToShow()), this, row.aboutToShow);
        if (row.aboutToHide) made += ConnectByName(m, SIGNAL(aboutToHide()), this, row.aboutToHide);
    }
    return made;
}
