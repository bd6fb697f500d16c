#pragma once
#include "update/UpdateCheck.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace lgx::app::ui {
class PaneView;
}

namespace lgx::update::ui {

// Shown in the middle of the screen at start while the program looks for a newer version. Half a
// second after creation it runs the check; the check never blocks the main window. When the
// operator accepts an upgrade and the upgrader starts, the main window is closed.
class TFm_Update : public QWidget {
    Q_OBJECT
public:
    TFm_Update(app::RunState& state, QWidget* mainWindow);

    UpdateCheck& check() { return m_check; }
    void Timer1Timer();
    void Btn_DowloadClick();
    void Btn_CancelClick();

    QTimer Timer1;
    QLabel* lblStatus;
    QProgressBar* pbProgress;
    QPushButton* Btn_Dowload;
    QPushButton* Btn_Cancel;
    // Kept out of sight: the values read and the download's progress lines.
    app::ui::PaneView* mmoOldVersion;
    app::ui::PaneView* mmoNewVersion;
    app::ui::PaneView* Memo1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onProgress(qint64 received, qint64 expected);
    void onFinished(UpdateCheck::Outcome outcome);

    UpdateCheck m_check;
    QPointer<QWidget> m_main;
};

} // namespace lgx::update::ui
