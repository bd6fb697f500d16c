#pragma once
#include <QWidget>

class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace lgx::app {
class RunState;
}
namespace lgx::app::ui {
class PaneView;
}

namespace lgx::download::ui {

// The download tab page ("tabDownload"): the clear button, the download progress, the two panes
// downloaded lines are routed to and the logger's file list. The download controller talks to
// this page only.
class DownloadPage : public QWidget {
    Q_OBJECT
public:
    DownloadPage(app::RunState& state, QWidget* parent);

    QPushButton* btnAllDataDown;
    QPushButton* btnLastDown;
    QPushButton* btnDeleteDataAll;
    QPushButton* btnDownClear;
    QPushButton* btnFileList;
    QPushButton* btnDelFile;
    QProgressBar* pgbDown;
    app::ui::PaneView* mmoDown1;
    app::ui::PaneView* mmoDown2;
    QTreeWidget* trvFilelist;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace lgx::download::ui
