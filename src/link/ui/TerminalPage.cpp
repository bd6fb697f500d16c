/*
 * Builds the terminal tab's widgets and layout in one constructor and hands the port box and speed
 * box to the setup code through the SerialBox overrides. The top row holds the port box with its
 * refresh button, the speed box, the open button, the TCP and serial radios and the clear button.
 * Below it, the left column holds the nine send lines with their CRLF checks and Send buttons,
 * then the three command builders. The reply pane sits on the right. The widgets stay public
 * pointers so a controller can connect them, and each is parented to the tab or to a group box.
 */
#include "link/ui/TerminalPage.h"

#include "app/RunState.h"
#include "app/ui/FormBuilder.h"
#include "app/ui/PaneView.h"
#include "app/ui/Pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace lgx::link::ui {

using app::ui::captionFor;
using app::ui::check;
using app::ui::comboWith;
using app::ui::edit;
using app::ui::named;
using app::ui::PaneView;
using app::ui::Pictures;

TerminalPage::TerminalPage(app::RunState& state, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabTerminal"));
    QWidget* tab = this;
    auto* outer = new QVBoxLayout(tab);
    auto* top = new QHBoxLayout;
    // Empty until a port is listed, typed or stored: "COM1" would name no device here.
    cbbPortno = comboWith(QStringLiteral("cbbPortno"), tab, {}, QString());
    btnComSearch = named<QToolButton>(QStringLiteral("btnComSearch"), tab);
    btnComSearch->setIcon(Pictures::refresh());
    btnComSearch->setToolTip(QStringLiteral("포트번호"));
    btnComSearch->setAccessibleName(QStringLiteral("포트번호"));
    // The speed box starts at 115200.
    cbbBaudrate = comboWith(QStringLiteral("cbbBaudrate"), tab,
                            {QStringLiteral("9600"), QStringLiteral("115200"), QString()},
                            QStringLiteral("115200"));
    btnComOpen =
        named<QPushButton>(QStringLiteral("btnComOpen"), tab, QStringLiteral("시리얼오픈"));
    rdbTCPTerminal =
        named<QRadioButton>(QStringLiteral("rdbTCPTerminal"), tab, QStringLiteral("TCP"));
    rdbComTerminal =
        named<QRadioButton>(QStringLiteral("rdbComTerminal"), tab, QStringLiteral("시리얼"));
    // TCP starts selected. Both radios share `tab` as their parent, so Qt's auto-exclusive radio
    // buttons make them one either/or pair.
    rdbTCPTerminal->setChecked(true);
    SpeedButton15 =
        named<QPushButton>(QStringLiteral("SpeedButton15"), tab, QStringLiteral("지우기"));
    top->addWidget(captionFor(cbbPortno, QStringLiteral("포트번호"), tab));
    top->addWidget(cbbPortno);
    top->addWidget(btnComSearch);
    top->addWidget(captionFor(cbbBaudrate, QStringLiteral("시리얼속도"), tab));
    top->addWidget(cbbBaudrate);
    for (QWidget* w : std::initializer_list<QWidget*>{btnComOpen, rdbTCPTerminal, rdbComTerminal})
        top->addWidget(w);
    // The stretch pushes the clear button (SpeedButton15) to the right edge, away from the serial
    // controls.
    top->addStretch(1);
    top->addWidget(SpeedButton15);
    outer->addLayout(top);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* sends = new QGroupBox(tab);
    auto* grid = new QGridLayout(sends);
    // A send count of 1 and an interval of 500 ms are the starting values, and LB_SenderCount also
    // starts at "1".
    ED_SenderCount = edit(QStringLiteral("ED_SenderCount"), sends, QStringLiteral("1"));
    LB_SenderCount = named<QLabel>(QStringLiteral("LB_SenderCount"), sends, QStringLiteral("1"));
    Ed_Interval = edit(QStringLiteral("Ed_Interval"), sends, QStringLiteral("500"));
    auto* counts = new QHBoxLayout;
    counts->addWidget(captionFor(ED_SenderCount, QStringLiteral("전송횟수"), sends));
    counts->addWidget(ED_SenderCount);
    counts->addWidget(LB_SenderCount);
    counts->addWidget(captionFor(Ed_Interval, QStringLiteral("전송간격"), sends));
    counts->addWidget(Ed_Interval);
    counts->addWidget(new QLabel(QStringLiteral("msec"), sends));
    // The count row spans all three grid columns in row 0, and row 1 holds the "CRLF" heading over
    // column 1. The send lines therefore start at row 2.
    grid->addLayout(counts, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("CRLF"), sends), 1, 1);
    // Line n goes to array index n-1 and grid row n+1. For example, n=1 fills edtSend[0] in row 2
    // and n=9 fills edtSend[8] in row 10. Each line's CRLF check starts ticked.
    for (int n = 1; n <= 9; ++n) {
        edtSend[n - 1] = edit(QStringLiteral("edtSend%1").arg(n), sends);
        ckbCRLF[n - 1] = check(QStringLiteral("ckbCRLF%1").arg(n), QString(), sends);
        ckbCRLF[n - 1]->setChecked(true);
        // The checks carry no caption text, so the accessible name is the only label that tells
        // them apart.
        ckbCRLF[n - 1]->setAccessibleName(QStringLiteral("CRLF %1").arg(n));
        btnTMLSend[n - 1] = named<QPushButton>(QStringLiteral("btnTMLSend%1").arg(n), sends,
                                               QStringLiteral("Send"));
        edtSend[n - 1]->setAccessibleName(QStringLiteral("Send line %1").arg(n));
        grid->addWidget(edtSend[n - 1], n + 1, 0);
        grid->addWidget(ckbCRLF[n - 1], n + 1, 1);
        grid->addWidget(btnTMLSend[n - 1], n + 1, 2);
    }
    left->addWidget(sends);

    auto* builders = new QGroupBox(tab);
    auto* bl = new QGridLayout(builders);
    cbbChNo = comboWith(QStringLiteral("cbbChNo"), builders, {}, QStringLiteral("1"));
    cbbMulti = comboWith(QStringLiteral("cbbMulti"), builders, {}, QStringLiteral("D"));
    cbbSensorType = comboWith(QStringLiteral("cbbSensorType"), builders, {}, {});
    cbbWaitTime = comboWith(QStringLiteral("cbbWaitTime"), builders, {}, QStringLiteral("3S"));
    cbbVWMode = comboWith(QStringLiteral("cbbVWMode"), builders, {}, {});
    Button11 = named<QPushButton>(QStringLiteral("Button11"), builders, QStringLiteral("Send"));
    cbbRUVOcommand = comboWith(QStringLiteral("cbbRUVOcommand"), builders, {}, {});
    Button12 = named<QPushButton>(QStringLiteral("Button12"), builders, QStringLiteral("Send"));
    cbbSendKVXID = comboWith(QStringLiteral("cbbSendKVXID"), builders, {}, {});
    cbbSDCardCmd = comboWith(QStringLiteral("cbbSDCardCmd"), builders, {}, {});
    Button13 = named<QPushButton>(QStringLiteral("Button13"), builders, QStringLiteral("Send"));
    // `col` advances once per captioned combo. After the five of them it is 5, so Button11,
    // Button12 and Button13 all land in column 5 (rows 1, 3 and 5) and the three Send buttons line
    // up.
    int col = 0;
    for (auto [w, caption] : std::initializer_list<std::pair<QWidget*, QString>>{
             {cbbChNo, QStringLiteral("Ch")},
             {cbbMulti, QStringLiteral("*,+,-")},
             {cbbSensorType, QStringLiteral("센서타입")},
             {cbbWaitTime, QStringLiteral("Delay")},
             {cbbVWMode, QStringLiteral("Mode")}}) {
        bl->addWidget(captionFor(w, caption, builders), 0, col);
        bl->addWidget(w, 1, col++);
    }
    bl->addWidget(Button11, 1, col);
    bl->addWidget(captionFor(cbbRUVOcommand, QStringLiteral("데이터로거 명령어"), builders), 2, 0,
                  1, 2);
    // The command box spans columns 0 to 3. On row 5 the sensor ID takes column 0 and the KVX
    // command spans columns 1 to 3, so all three builders end before the button column.
    bl->addWidget(cbbRUVOcommand, 3, 0, 1, 4);
    bl->addWidget(Button12, 3, col);
    bl->addWidget(captionFor(cbbSendKVXID, QStringLiteral("센서 ID"), builders), 4, 0);
    bl->addWidget(captionFor(cbbSDCardCmd, QStringLiteral("KVX 명령어"), builders), 4, 1);
    bl->addWidget(cbbSendKVXID, 5, 0);
    bl->addWidget(cbbSDCardCmd, 5, 1, 1, 3);
    bl->addWidget(Button13, 5, col);
    left->addWidget(builders);
    left->addStretch(1);
    // The left column and the reply pane both get stretch 1, so they split the width evenly.
    body->addLayout(left, 1);
    // The reply pane is built over the run state's mmoRxTemp pane, not over a pane of its own.
    mmoRxTemp = new PaneView(&state.panes.mmoRxTemp, tab);
    body->addWidget(mmoRxTemp, 1);
    outer->addLayout(body, 1);
}

QString TerminalPage::port() const {
    return cbbPortno->currentText();
}

void TerminalPage::setPort(const QString& text) {
    cbbPortno->setEditText(text);
}

QString TerminalPage::baud() const {
    return cbbBaudrate->currentText();
}

void TerminalPage::setBaud(const QString& text) {
    cbbBaudrate->setEditText(text);
}

// Only the port and speed boxes are switched. The open button and the TCP/serial radios keep their
// state.
void TerminalPage::setSerialEnabled(bool enabled) {
    cbbPortno->setEnabled(enabled);
    cbbBaudrate->setEnabled(enabled);
}

} // namespace lgx::link::ui
