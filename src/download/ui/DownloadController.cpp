/*
 * Wires the download tab's buttons and file tree to ManualDownload commands on the selected
 * logger. Before a handler sends anything, loggerNode decides whether a command may go out. The
 * handler then clears the stop flags and sets the receive route to the download tab, and the
 * command runs under a busy cursor. Listing and double-click handling close terminal mode
 * afterwards. Results reach the operator through the current dialogs.
 */
#include "download/ui/DownloadController.h"
#include "download/ui/DownloadPage.h"

#include "app/RunState.h"
#include "common/Dialogs.h"
#include "link/TerminalMode.h"
#include "logger/FileCommands.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace lgx::download::ui {

namespace {
// RxTypeIndex value set before every logger command on this tab.
constexpr int kTabRoute = 2;

// The hourglass while a command runs, the arrow back in every case.
struct BusyCursor {
    // The destructor restores the cursor on every way out of the scope, so each override is paired
    // with exactly one restore.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

void say(const QString& text) {
    common::Dialogs::current().message(text);
}
} // namespace

DownloadController::DownloadController(DownloadPage& page, app::RunState& state,
                                       logger::FileCommands& files, QObject* parent)
    : QObject(parent), m_page(page), m_state(state), m_files(files), m_manual(state, files) {
    connect(page.btnAllDataDown, &QPushButton::clicked, this,
            &DownloadController::btnAllDataDownClick);
    connect(page.btnLastDown, &QPushButton::clicked, this, &DownloadController::btnLastDownClick);
    connect(page.btnFileList, &QPushButton::clicked, this, &DownloadController::btnFileListClick);
    connect(page.btnDelFile, &QPushButton::clicked, this, &DownloadController::btnDelFileClick);
    connect(page.btnDeleteDataAll, &QPushButton::clicked, this,
            &DownloadController::btnDeleteDataAllClick);
    connect(page.btnDownClear, &QPushButton::clicked, this, &DownloadController::btnDownClearClick);
    connect(page.trvFilelist, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { trvFilelistDblClick(item); });
    connect(&files, &logger::FileCommands::pgbDownChanged, page.pgbDown, &QProgressBar::setValue);
}

// The checks run in order: a refusal (whose hook shows its own message) comes first. An
// out-of-range selection or a slot of 0 or below returns silently, and only a known but
// unconnected slot shows the not-connected text.
std::optional<int> DownloadController::loggerNode() {
    if (refused && refused()) return std::nullopt;
    const int node = m_state.nodes.Selected_index;
    if (!app::NodeTable::inRange(node)) return std::nullopt;
    const int slot = m_state.clientSlot(node);
    if (slot <= 0) return std::nullopt;
    if (!m_state.slotConnected(slot)) {
        say(notConnectedText());
        return std::nullopt;
    }
    return node;
}

void DownloadController::begin() {
    m_state.Start_flg();
    m_state.exchange.RxTypeIndex = kTabRoute;
    m_files.setPgbDown(0);
}

void DownloadController::runDownload(bool recent) {
    const std::optional<int> node = loggerNode();
    if (!node) return;
    begin();
    const BusyCursor busy;
    const ManualDownload::Outcome outcome = m_manual.download(*node, recent);
    // The error is shown only when data was read but not saved.
    if (outcome.read && !outcome.saved && !outcome.error.isEmpty()) say(outcome.error);
}

void DownloadController::btnAllDataDownClick() {
    runDownload(false);
}
void DownloadController::btnLastDownClick() {
    runDownload(true);
}

void DownloadController::fillRoot(int node) {
    // The tree is emptied before the slow listing and again when entries arrive, so a failed
    // listing leaves an empty tree instead of the previous files.
    m_page.trvFilelist->clear();
    const BusyCursor busy;
    const std::optional<QStringList> entries = m_manual.listRoot(node);
    if (entries) {
        m_page.trvFilelist->clear();
        for (const QString& entry : *entries)
            new QTreeWidgetItem(m_page.trvFilelist, {entry});
    } else {
        say(noResponseText());
    }
    link::TCP_Terminal_Mode_Close(m_state, node, true);
}

void DownloadController::btnFileListClick() {
    const std::optional<int> node = loggerNode();
    if (!node) return;
    begin();
    fillRoot(*node);
}

void DownloadController::openFolder(int node, QTreeWidgetItem* item) {
    const QString folder = FileTree::folderName(item->text(0));
    // The root folder "\\" is listed into a cleared tree, which destroys item, so item is not used
    // after the clear. Any other folder has its old children deleted and replaced, then is
    // expanded.
    const bool root = folder == QLatin1String("\\");
    const std::optional<QStringList> entries = m_manual.openFolder(node, folder);
    if (root) m_page.trvFilelist->clear(); // the item is gone with the tree
    if (!entries) return;
    QTreeWidgetItem* parent = root ? nullptr : item;
    if (parent) qDeleteAll(parent->takeChildren());
    for (const QString& entry : *entries) {
        if (parent)
            new QTreeWidgetItem(parent, {entry});
        else
            new QTreeWidgetItem(m_page.trvFilelist, {entry});
    }
    if (parent) parent->setExpanded(true);
}

void DownloadController::readFile(int node, QTreeWidgetItem* item) {
    m_files.setPgbDown(0);
    m_state.panes.mmoDown1.clear();
    m_state.panes.mmoDown2.clear();
    const QString parent = item->parent() ? item->parent()->text(0) : QString();
    if (m_manual.readFile(node, FileTree::pathOf(parent, item->text(0))))
        say(QStringLiteral("Download done."));
}

// An entry containing '[' is opened as a folder and one containing ".TXT" is read as a file. Any
// other entry only resets the route and closes terminal mode.
void DownloadController::trvFilelistDblClick(QTreeWidgetItem* item) {
    if (!item) return;
    const std::optional<int> node = loggerNode();
    if (!node) return;
    m_state.Start_flg();
    const QString text = item->text(0);
    {
        const BusyCursor busy;
        if (text.contains(QLatin1Char('[')))
            openFolder(*node, item);
        else if (text.contains(QLatin1String(".TXT")))
            readFile(*node, item);
        m_state.exchange.RxTypeIndex = kTabRoute;
        link::TCP_Terminal_Mode_Close(m_state, *node, false);
    }
}

void DownloadController::btnDelFileClick() {
    QTreeWidgetItem* item = m_page.trvFilelist->currentItem();
    if (!item) return;
    const std::optional<int> node = loggerNode();
    if (!node) return;
    m_state.Start_flg();
    m_state.exchange.RxTypeIndex = kTabRoute;
    const QString parent = item->parent() ? item->parent()->text(0) : QString();
    const ManualDownload::Delete done =
        m_manual.deleteFile(*node, FileTree::pathOf(parent, item->text(0)));
    // Tilde shows ManualDownload's own explanation; only a completed delete relists the tree from
    // the root.
    if (done == ManualDownload::Delete::Tilde) say(ManualDownload::tildeText());
    if (done == ManualDownload::Delete::Done) fillRoot(*node);
}

void DownloadController::btnDeleteDataAllClick() {
    if (refused && refused()) return;
    m_state.Start_flg();
    m_state.exchange.RxTypeIndex = kTabRoute;
    m_files.setPgbDown(0);
    // The question comes before loggerNode, after flags, route and progress bar are reset, so an
    // unconnected logger is found only after the operator confirms.
    if (!common::Dialogs::current().question(deleteAllQuestion(), QPoint(300, 0))) return;
    const std::optional<int> node = loggerNode();
    if (!node) return;
    const BusyCursor busy;
    // "삭제 완료" only when the delete commands ran.
    if (m_manual.deleteAll(*node)) say(QStringLiteral("삭제 완료"));
}

void DownloadController::btnDownClearClick() {
    m_files.setPgbDown(0);
    m_page.pgbDown->setValue(0);
    m_state.panes.mmoDown1.clear();
    m_state.panes.mmoDown2.clear();
}

} // namespace lgx::download::ui
