// Builds the controls of the five tabs. Positions follow the window's design; subsystems wire them.
#include "app/ui/FormBuilder.h"
#include "app/ui/MainWindow.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lgx::app::ui {

namespace {
// Local helper: a named line edit with its starting text, empty by default.
QLineEdit* edit(const QString& name, QWidget* parent, const QString& text = {}) {
    auto* e = named<QLineEdit>(name, parent);
    e->setText(text);
    return e;
}

// Local helper: a named check box with the given caption.
QCheckBox* check(const QString& name, const QString& caption, QWidget* parent) {
    return named<QCheckBox>(name, parent, caption);
}

// A row "caption [input] suffix" whose caption is the input's buddy.
QWidget* row(QWidget* parent, const QString& caption, QWidget* input, const QString& suffix = {},
             QWidget* extra = nullptr) {
    // The row widget takes the input and the extra widget as its children, so each may be placed
    // in one row only; captionFor also sets the input's accessible name to the caption.
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* label = captionFor(input, caption, w);
    label->setMinimumWidth(90);
    l->addWidget(label);
    input->setParent(w);
    l->addWidget(input, 1);
    if (extra) {
        extra->setParent(w);
        l->addWidget(extra);
    }
    if (!suffix.isEmpty()) l->addWidget(new QLabel(suffix, w));
    return w;
}
} // namespace

// Places five group boxes, a large clock label and a hidden memo on the setup page with fixed
// geometry rather than a page layout, so each group keeps its position and size when the page is
// resized; only the controls inside each group use layouts.
void TfLGX710_Main::buildSetupTab() {
    QWidget* tab = tabSetup;
    grbSetup = named<QGroupBox>(QStringLiteral("grbSetup"), tab, QStringLiteral("장비 설정"));
    // Geometry is in page pixels: the setup group spans x 8 to 408, the server, save folder and
    // KVX groups start at x 416 (408 plus 8) and the backup group at x 724 (416 plus the server
    // group's 300 plus 8).
    grbSetup->setGeometry(8, 8, 400, 400);
    auto* setup = new QVBoxLayout(grbSetup);
    QStringList ids;
    // Sixteen two-digit IDs, e.g. arg(7, 2, 10, '0') gives "07" and 15 gives "15".
    for (int i = 0; i <= 15; ++i)
        ids << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    // Editable, so "ID" is shown as edit text without being one of the sixteen items.
    clbLogID = comboWith(QStringLiteral("clbLogID"), grbSetup, ids, QStringLiteral("ID"));
    clbModemType = comboWith(QStringLiteral("clbModemType"), grbSetup,
                             {QStringLiteral("MTX-415-TCP")}, QStringLiteral("MTX-415-TCP"));
    setup->addWidget(row(grbSetup, QStringLiteral("로거 ID"), clbLogID));
    setup->addWidget(row(grbSetup, QStringLiteral("통신 타입"), clbModemType));

    auto* connection = new QGroupBox(QStringLiteral("접속 설정"), grbSetup);
    auto* cl = new QVBoxLayout(connection);
    edtModemNo = edit(QStringLiteral("edtModemNo"), connection);
    // Starts with no items and empty edit text.
    cbbTCPPortNo = comboWith(QStringLiteral("cbbTCPPortNo"), connection, {}, {});
    // The tool button goes after the port combo in the same row, through row's extra argument.
    SpeedButton1 = named<QToolButton>(QStringLiteral("SpeedButton1"), connection);
    SpeedButton1->setIcon(Pictures::refresh());
    SpeedButton1->setToolTip(QStringLiteral("TCP 포트 번호"));
    SpeedButton1->setAccessibleName(QStringLiteral("TCP 포트 번호"));
    cl->addWidget(row(connection, QStringLiteral("모뎀전화번호"), edtModemNo));
    cl->addWidget(row(connection, QStringLiteral("TCP 포트 번호"), cbbTCPPortNo, {}, SpeedButton1));
    setup->addWidget(connection);

    auto* schedule = new QGroupBox(QStringLiteral("스케줄 다운로드"), grbSetup);
    auto* sl = new QVBoxLayout(schedule);
    ckbScheduleDownload = check(QStringLiteral("ckbScheduleDownload"),
                                QStringLiteral("스케줄다운로드 여부"), schedule);
    ckbKVXCal = check(QStringLiteral("ckbKVXCal"), QStringLiteral("KVX 자동계산"), schedule);
    ckbSensorNoCheck = check(QStringLiteral("ckbSensorNoCheck"),
                             QStringLiteral("RUVO3 저장 채널 > 60  ?"), schedule);
    ckbDeleteData = check(QStringLiteral("ckbDeleteData"),
                          QStringLiteral("Delete Data After Download"), schedule);
    ckbAppendData =
        check(QStringLiteral("ckbAppendData"), QStringLiteral("Append Data to File"), schedule);
    // Created and parented but hidden, and never added to the schedule layout.
    ckbDeleteData->setVisible(false);
    ckbAppendData->setVisible(false);
    // Start values 30 and 5; each row appends a unit label after its edit.
    edtInterval = edit(QStringLiteral("edtInterval"), schedule, QStringLiteral("30"));
    edtDelay = edit(QStringLiteral("edtDelay"), schedule, QStringLiteral("5"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{ckbScheduleDownload, ckbKVXCal, ckbSensorNoCheck})
        sl->addWidget(w);
    sl->addWidget(row(schedule, QStringLiteral("측정간격"), edtInterval, QStringLiteral("분")));
    sl->addWidget(row(schedule, QStringLiteral("측정대기시간"), edtDelay, QStringLiteral("분")));
    setup->addWidget(schedule);
    btnApply = named<QPushButton>(QStringLiteral("btnApply"), grbSetup, QStringLiteral("적용"));
    setup->addWidget(btnApply);
    // The stretch keeps the groups packed at the top of the 400-pixel-high setup group.
    setup->addStretch(1);

    grbServer = named<QGroupBox>(QStringLiteral("grbServer"), tab, QStringLiteral("Server"));
    grbServer->setGeometry(416, 8, 300, 120);
    auto* server = new QVBoxLayout(grbServer);
    QStringList bases;
    // Ten base ports, 20000 to 29000 in steps of 1000; the combo is editable, so it starts at
    // 20000 but accepts any typed text.
    for (int p = 20000; p <= 29000; p += 1000)
        bases << QString::number(p);
    cbbPortList =
        comboWith(QStringLiteral("cbbPortList"), grbServer, bases, QStringLiteral("20000"));
    // Not editable and empty, so setCurrentText finds no item and the combo shows nothing until
    // items are added.
    cbbIPList = comboWith(QStringLiteral("cbbIPList"), grbServer, {}, {}, false);
    btnServerClosed = named<QPushButton>(QStringLiteral("btnServerClosed"), grbServer,
                                         QStringLiteral("서버 중지"));
    btnServerOpened = named<QPushButton>(QStringLiteral("btnServerOpened"), grbServer,
                                         QStringLiteral("Sever 실행"));
    // The start button begins hidden and coloured green while the stop button is visible.
    btnServerOpened->setVisible(false);
    btnServerOpened->setStyleSheet(QStringLiteral("background-color: #80ff80;"));
    server->addWidget(row(grbServer, QStringLiteral("Port"), cbbPortList));
    server->addWidget(row(grbServer, QStringLiteral("IP"), cbbIPList));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnServerClosed);
    buttons->addWidget(btnServerOpened);
    server->addLayout(buttons);

    grbSaveFolder =
        named<QGroupBox>(QStringLiteral("grbSaveFolder"), tab, QStringLiteral("데이터 저장 위치"));
    // Placed 8 pixels under the server group, which ends at y 128.
    grbSaveFolder->setGeometry(416, 136, 420, 130);
    auto* save = new QVBoxLayout(grbSaveFolder);
    edtSaveFolder = edit(QStringLiteral("edtSaveFolder"), grbSaveFolder);
    SpeedButton12 = named<QToolButton>(QStringLiteral("SpeedButton12"), grbSaveFolder);
    SpeedButton12->setIcon(Pictures::folder());
    SpeedButton12->setToolTip(QStringLiteral("Select Folder"));
    SpeedButton12->setAccessibleName(QStringLiteral("Select Folder"));
    // Default file names CR000 and CR001; the .TXT extension is a separate label after each edit,
    // not part of the text.
    edtSaveFile1 = edit(QStringLiteral("edtSaveFile1"), grbSaveFolder, QStringLiteral("CR000"));
    edtSaveFile2 = edit(QStringLiteral("edtSaveFile2"), grbSaveFolder, QStringLiteral("CR001"));
    save->addWidget(
        row(grbSaveFolder, QStringLiteral("저장 디렉토리"), edtSaveFolder, {}, SpeedButton12));
    save->addWidget(
        row(grbSaveFolder, QStringLiteral("파일명 #1"), edtSaveFile1, QStringLiteral(".TXT")));
    save->addWidget(
        row(grbSaveFolder, QStringLiteral("파일명 #2"), edtSaveFile2, QStringLiteral(".TXT")));

    grbKVXSetting = named<QGroupBox>(QStringLiteral("grbKVXSetting"), tab,
                                     QStringLiteral("KVX/IPI2 계산 설정"));
    // Placed 8 pixels under the save folder group, which ends at y 266.
    grbKVXSetting->setGeometry(416, 274, 420, 134);
    grbKVXSetting->setVisible(false); // until a logger with KVX auto calculation is shown
    auto* kvx = new QVBoxLayout(grbKVXSetting);
    // Each table has one row and 255 columns.
    stgKVXOffsetXData =
        named<QTableWidget>(QStringLiteral("stgKVXOffsetXData"), grbKVXSetting, 1, 255);
    stgKVXOffsetYData =
        named<QTableWidget>(QStringLiteral("stgKVXOffsetYData"), grbKVXSetting, 1, 255);
    kvx->addWidget(stgKVXOffsetXData);
    kvx->addWidget(stgKVXOffsetYData);

    grbBackup =
        named<QGroupBox>(QStringLiteral("grbBackup"), tab, QStringLiteral("셋팅 백업 및 복원"));
    // 70 pixels high, beside the server group at the top of the page.
    grbBackup->setGeometry(724, 8, 200, 70);
    auto* backup = new QHBoxLayout(grbBackup);
    btnSettingBackUp =
        named<QPushButton>(QStringLiteral("btnSettingBackUp"), grbBackup, QStringLiteral("백업"));
    SpeedButton11 =
        named<QPushButton>(QStringLiteral("SpeedButton11"), grbBackup, QStringLiteral("복원"));
    backup->addWidget(btnSettingBackUp);
    backup->addWidget(SpeedButton11);

    // A 40-point bold label starting at y 420, under the 400-pixel setup group that begins at y 8.
    lbeNow = named<QLabel>(QStringLiteral("lbeNow"), tab, QStringLiteral("00:00:00"));
    QFont clock = lbeNow->font();
    clock.setPointSize(40);
    clock.setBold(true);
    lbeNow->setFont(clock);
    lbeNow->setGeometry(8, 420, 400, 80);
    mmoSetting = named<QPlainTextEdit>(QStringLiteral("mmoSetting"), tab);
    // Hidden, 100 by 40 pixels at y 520.
    mmoSetting->setGeometry(0, 520, 100, 40);
    mmoSetting->setVisible(false);
}

// Lays out the terminal page with real layouts: a top row of port, speed, connection choice and
// clear controls, then a body whose left column holds the send lines and command builders and
// whose right half shows received text.
void TfLGX710_Main::buildTerminalTab() {
    QWidget* tab = tabTerminal;
    auto* outer = new QVBoxLayout(tab);
    auto* top = new QHBoxLayout;
    // Empty until a port is listed, typed or stored: "COM1" would name no device here.
    cbbPortno = comboWith(QStringLiteral("cbbPortno"), tab, {}, QString());
    btnComSearch = named<QToolButton>(QStringLiteral("btnComSearch"), tab);
    btnComSearch->setIcon(Pictures::refresh());
    btnComSearch->setToolTip(QStringLiteral("포트번호"));
    btnComSearch->setAccessibleName(QStringLiteral("포트번호"));
    // Items 9600, 115200 and an empty entry; editable, with 115200 as the start text.
    cbbBaudrate = comboWith(QStringLiteral("cbbBaudrate"), tab,
                            {QStringLiteral("9600"), QStringLiteral("115200"), QString()},
                            QStringLiteral("115200"));
    btnComOpen =
        named<QPushButton>(QStringLiteral("btnComOpen"), tab, QStringLiteral("시리얼오픈"));
    rdbTCPTerminal =
        named<QRadioButton>(QStringLiteral("rdbTCPTerminal"), tab, QStringLiteral("TCP"));
    rdbComTerminal =
        named<QRadioButton>(QStringLiteral("rdbComTerminal"), tab, QStringLiteral("시리얼"));
    // TCP is checked at start; both radio buttons have the tab as parent, so checking one unchecks
    // the other.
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
    top->addStretch(1);
    top->addWidget(SpeedButton15);
    outer->addLayout(top);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* sends = new QGroupBox(tab);
    auto* grid = new QGridLayout(sends);
    // The send count starts at 1 with a label beside it also showing 1, and the send interval at
    // 500 msec.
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
    // The counts row spans the three grid columns in row 0; row 1 holds the CRLF heading over
    // column 1.
    grid->addLayout(counts, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("CRLF"), sends), 1, 1);
    for (int n = 1; n <= 9; ++n) {
        edtSend[n - 1] = edit(QStringLiteral("edtSend%1").arg(n), sends);
        // Empty caption, so the accessible name is set below to say which line it belongs to; each
        // starts checked.
        ckbCRLF[n - 1] = check(QStringLiteral("ckbCRLF%1").arg(n), QString(), sends);
        ckbCRLF[n - 1]->setChecked(true);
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
    // These combos start with no items; only the edit text is set, e.g. channel 1 and delay 3S.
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
    // Each caption sits in row 0 above its combo in row 1, with col rising from 0 to 4; after the
    // loop col is 5.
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
    // All three Send buttons use column 5, the one after the five combos, in rows 1, 3 and 5.
    bl->addWidget(Button11, 1, col);
    // The logger command combo spans columns 0 to 3 of row 3, under a caption spanning columns 0
    // and 1.
    bl->addWidget(captionFor(cbbRUVOcommand, QStringLiteral("데이터로거 명령어"), builders), 2, 0,
                  1, 2);
    bl->addWidget(cbbRUVOcommand, 3, 0, 1, 4);
    bl->addWidget(Button12, 3, col);
    bl->addWidget(captionFor(cbbSendKVXID, QStringLiteral("센서 ID"), builders), 4, 0);
    bl->addWidget(captionFor(cbbSDCardCmd, QStringLiteral("KVX 명령어"), builders), 4, 1);
    bl->addWidget(cbbSendKVXID, 5, 0);
    // The KVX command combo spans columns 1 to 3 of row 5, beside the sensor ID combo in column 0.
    bl->addWidget(cbbSDCardCmd, 5, 1, 1, 3);
    bl->addWidget(Button13, 5, col);
    left->addWidget(builders);
    left->addStretch(1);
    body->addLayout(left, 1);
    // The received-text view is built over the state's panes.mmoRxTemp member and shares the body
    // width equally with the left column, both having stretch 1.
    mmoRxTemp = new PaneView(&m_state.panes.mmoRxTemp, tab);
    body->addWidget(mmoRxTemp, 1);
    outer->addLayout(body, 1);
}

} // namespace lgx::app::ui
