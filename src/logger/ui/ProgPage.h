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

class ProgramEditor;

// The PROG tab page ("tabProg"): the tool bar `Panel6` (each button carries its dispatcher tag in
// the property "tag"), the program editor `Memo_RX_PROG` on the left half and the reply pane
// `Memo_RX_Buff` on the right half. Its controller (ProgButtons) talks to this page only.
class ProgPage : public QWidget {
    Q_OBJECT
public:
    ProgPage(app::RunState& state, QWidget* parent);

    QWidget* Panel6;
    QPushButton* Btn_PROGDOWN;
    QPushButton* Btn_PROGWRITE;
    QPushButton* SpeedButton3;
    QPushButton* btnOpenFromPC;
    QPushButton* Btn_RUN;
    QPushButton* Btn_Stop_Flag;
    QPushButton* btn_Reset;
    QPushButton* Btn_Program_Clear;
    QPushButton* Btn_TiemSet;
    QProgressBar* pgbProgram;
    QPushButton* SpeedButton21;
    ProgramEditor* Memo_RX_PROG;
    app::ui::PaneView* Memo_RX_Buff;

    // The page comes to the front: the progress starts from nothing.
    void shown();
    // The page's position among the tabs (the route of its reply pane); 1 outside a tab widget.
    int tabPosition() const;
    // Makes the page the visible tab.
    void bringForward();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolBar();
};

} // namespace lgx::logger::ui
