/*
 * Builds the free-standing log window: two scrolling text areas for TX and RX text, four flat
 * buttons that switch between the areas, clear both or close the window, and a status bar with two
 * blank fixed-width labels. A class-wide QPointer records the most recently constructed window, so
 * TfmLog and LogMessage_flg let other code reach it without holding a pointer. Because the window
 * deletes itself on close, each reopen after a close constructs a fresh one with empty text areas.
 */
#include "app/ui/LogWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace lgx::app::ui {

// A QPointer, so it reads null once the window it names has been destroyed.
QPointer<TFmLogMessage> TFmLogMessage::s_current;

namespace {
QPushButton* panelButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid gray; padding: 3px; }"));
    return b;
}

QPlainTextEdit* memo(const QString& name, const QString& firstLine, QWidget* parent) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setPlainText(firstLine);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return m;
}
} // namespace

TFmLogMessage::TFmLogMessage(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FmLogMessage"));
    setWindowTitle(QStringLiteral("MessageBox"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(307, 513);

    Pnl_LogTX = panelButton(QStringLiteral("Pnl_LogTX"), QStringLiteral("TX_Message"), this);
    Pnl_LogRX = panelButton(QStringLiteral("Pnl_LogRX"), QStringLiteral("RX_Message"), this);
    Pnl_Close = panelButton(QStringLiteral("Pnl_Close"), QStringLiteral("Close"), this);
    Panel4 = panelButton(QStringLiteral("Panel4"), QStringLiteral("MessageClear"), this);
    Log_TX = memo(QStringLiteral("Log_TX"), QStringLiteral("TX_Message"), this);
    Log_RX = memo(QStringLiteral("Log_RX"), QStringLiteral("RX_Message"), this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int w : {150, 50}) {
        auto* l = new QLabel(StatusBar1);
        l->setFixedWidth(w);
        StatusBar1->addWidget(l);
    }

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Pnl_LogTX, Pnl_LogRX, Panel4, Pnl_Close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->addLayout(buttons);
    layout->addWidget(Log_TX, 1);
    layout->addWidget(Log_RX, 1);
    layout->addWidget(StatusBar1);

    connect(Pnl_LogTX, &QPushButton::clicked, this, [this] {
        Log_TX->setVisible(true);
        Log_RX->setVisible(false);
    });
    connect(Pnl_LogRX, &QPushButton::clicked, this, [this] {
        Log_RX->setVisible(true);
        Log_TX->setVisible(false);
    });
    connect(Panel4, &QPushButton::clicked, this, [this] {
        Log_TX->clear();
        Log_RX->clear();
    });
    connect(Pnl_Close, &QPushButton::clicked, this, &QWidget::close);
    // Registered last, so a window built later replaces an earlier one as the current window.
    s_current = this;
}

TFmLogMessage::~TFmLogMessage() {
    // Cleared only when this window is still the registered one, so destroying an older window
    // leaves a newer one reachable.
    if (s_current == this) s_current = nullptr;
}

} // namespace lgx::app::ui
