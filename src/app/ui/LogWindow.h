#pragma once
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

class QPushButton;
class QStatusBar;

namespace lgx::app::ui {

// The small window with two text areas for transmitted and received messages.
class TFmLogMessage : public QWidget {
    Q_OBJECT
public:
    explicit TFmLogMessage(QWidget* parent = nullptr);
    ~TFmLogMessage() override;

    QPushButton* Pnl_LogTX;
    QPushButton* Pnl_LogRX;
    QPushButton* Pnl_Close;
    QPushButton* Panel4;
    QPlainTextEdit* Log_TX;
    QPlainTextEdit* Log_RX;
    QStatusBar* StatusBar1;

    // The log window while one exists (`TfmLog`), and whether one exists (`LogMessage_flg`).
    static TFmLogMessage* TfmLog() { return s_current; }
    static bool LogMessage_flg() { return !s_current.isNull(); }

private:
    static QPointer<TFmLogMessage> s_current;
};

} // namespace lgx::app::ui
