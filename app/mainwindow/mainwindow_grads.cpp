// The main window's gradient list: read at start, kept with a valid current index, shown
// on the gradient tool's chip and written soon after every edit.
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/menu_dialog_hooks.h"
#include "app/mainwindow/option_bars.h"
#include "app/shell/man.h"
#include "zelk/effect/file_grad.h"

#include <QComboBox>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Long enough to gather a drag's or a typed name's edits into one write.
constexpr int kGradSaveDelayMs = 3000;

} // namespace

void MainWindow::openGrads()
{
    std::wstring kept;
    m_gradsOnDisk.clear();
    if (zelk::CVazavFileGrad::OpenList(m_files.grad.toStdWString(), m_grads, &kept)) {
        zelk::CVazavFileGrad::ListText(m_grads, m_gradsOnDisk);
    } else if (QFileInfo::exists(m_files.grad)) {
        const QString copy = QString::fromStdWString(kept);
        settingsLog(QFileInfo(m_files.grad).fileName() + ": not read" +
                    (copy.isEmpty() ? QString() : ", kept as " + QFileInfo(copy).fileName()));
        // The list is saved over the file at the next edit or the close.
        if (!copy.isEmpty()) tellKeptLists({m_files.grad}, {copy});
    }
    if (m_grads.empty()) {
        const auto& builtIn = MenuDialogHooks().builtInGrads;
        if (MenuHookReady(builtIn, "The built-in gradients")) builtIn(m_grads);
    }
    // Without a file, the built-ins stand for it: a file another instance writes first
    // is left to it (see saveGrads).
    if (!QFileInfo::exists(m_files.grad)) zelk::CVazavFileGrad::ListText(m_grads, m_gradsOnDisk);
    SetGradsIndex(m_gradsIndex);
    if (WidgetGrad* chip = m_bars.grad.preview) {
        chip->SetGradientSource([this]() -> const zelk::CGradMapMaker* {
            const int i = m_gradsIndex;
            return i >= 0 && size_t(i) < m_grads.size() ? &m_grads[size_t(i)] : nullptr;
        });
        chip->SetTablesWritable([this] { return !strokeMayRead(); });
        chip->SetEditorOpener([] {
            const auto& show = MenuDialogHooks().showGradEditor;
            if (MenuHookReady(show, "The gradient editor")) show();
        });
    }
}

void MainWindow::SetGradsIndex(int index)
{
    m_gradsIndex = m_grads.empty() ? 0 : std::clamp(index, 0, int(m_grads.size()) - 1);
    if (m_bars.grad.preview) m_bars.grad.preview->update();
}

void MainWindow::setGradsCustom()
{
    if (m_bars.grad.type) m_bars.grad.type->setCurrentIndex(3);
    updateGradPreview(-1);
}

void MainWindow::scheduleGradsSave()
{
    auto* timer = findChild<QTimer*>(QStringLiteral("gradSaveTimer"), Qt::FindDirectChildrenOnly);
    if (!timer) {
        timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("gradSaveTimer"));
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this] { saveGrads(); });
    }
    timer->start(kGradSaveDelayMs);
}

bool MainWindow::saveGrads()
{
    if (auto* timer = findChild<QTimer*>(QStringLiteral("gradSaveTimer"), Qt::FindDirectChildrenOnly))
        timer->stop();
    std::string text;
    const bool ok = zelk::CVazavFileGrad::ListText(m_grads, text) &&
                    WriteListText(m_files.grad, std::move(text), m_gradsOnDisk);
    if (!ok) settingsLog(QFileInfo(m_files.grad).fileName() + ": not written");
    return ok;
}
