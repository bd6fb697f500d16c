#pragma once
#include "download/ManualDownload.h"

#include <QObject>
#include <functional>

class QTreeWidgetItem;

namespace lgx::app {
class RunState;
}
namespace lgx::logger {
class FileCommands;
}

namespace lgx::download::ui {

class DownloadPage;

// The download tab's buttons and file tree over ManualDownload, on the selected logger. Every
// logger command is refused with a message while a scheduled run is active (`refused`).
class DownloadController : public QObject {
    Q_OBJECT
public:
    DownloadController(DownloadPage& page, app::RunState& state, logger::FileCommands& files,
                       QObject* parent = nullptr);

    // True (after its own message) when the operator may not command a logger now.
    std::function<bool()> refused;
    // The command sequences, for whoever records their visits.
    ManualDownload& manual() { return m_manual; }

    void btnAllDataDownClick();
    void btnLastDownClick();
    void btnFileListClick();
    void trvFilelistDblClick(QTreeWidgetItem* item);
    void btnDelFileClick();
    void btnDeleteDataAllClick();
    void btnDownClearClick();

    static QString notConnectedText() { return QStringLiteral("모뎀이 접속되지 않았습니다."); }
    static QString noResponseText() { return QStringLiteral("응답 없음"); }
    static QString deleteAllQuestion() {
        return QStringLiteral(
            "데이터로거의 데이터를 모두 삭제하겠습니까??\n!!!  모든데이터 삭제  !!!\n");
    }

private:
    // The selected logger's node when a command may go to it: nullopt when the slot is 0 or below
    // (silently) or not connected (after the message).
    std::optional<int> loggerNode();
    void begin();
    void runDownload(bool recent);
    void fillRoot(int node);
    void openFolder(int node, QTreeWidgetItem* item);
    void readFile(int node, QTreeWidgetItem* item);

    DownloadPage& m_page;
    app::RunState& m_state;
    logger::FileCommands& m_files;
    ManualDownload m_manual;
};

} // namespace lgx::download::ui
