#pragma once
#include <QWidget>

class QProgressBar;
class QPushButton;

namespace lgx::app {
class RunState;
}
namespace lgx::app::ui {
class PaneView;
}

namespace lgx::logger::ui {

// The PROG tab page ("tabProg"): the clock-set button, the program progress bar, and the two panes
// program replies are routed to. The logger commands' controllers talk to this page only.
class ProgPage : public QWidget {
    Q_OBJECT
public:
    ProgPage(app::RunState& state, QWidget* parent);

    QPushButton* Btn_TiemSet;
    QProgressBar* pgbProgram;
    app::ui::PaneView* Memo_RX_PROG;
    app::ui::PaneView* Memo_RX_Buff;

    // The page comes to the front: the progress starts from nothing.
    void shown();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace lgx::logger::ui
