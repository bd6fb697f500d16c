#include "config/ui/SetupPage.h"

#include "app/ui/FormBuilder.h"
#include "app/ui/Pictures.h"
#include "kvx/ui/KvxGroupPanel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lgx::config::ui {

using app::ui::captionFor;
using app::ui::check;
using app::ui::comboWith;
using app::ui::edit;
using app::ui::named;
using app::ui::Pictures;

namespace {
// A row "caption [input] suffix" whose caption is the input's buddy.
QWidget* row(QWidget* parent, const QString& caption, QWidget* input, const QString& suffix = {},
             QWidget* extra = nullptr) {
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

SetupPage::SetupPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabSetup"));
    QWidget* tab = this;
    grbSetup = named<QGroupBox>(QStringLiteral("grbSetup"), tab, QStringLiteral("장비 설정"));
    grbSetup->setGeometry(8, 8, 400, 400);
    auto* setup = new QVBoxLayout(grbSetup);
    QStringList ids;
    for (int i = 0; i <= 15; ++i)
        ids << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    clbLogID = comboWith(QStringLiteral("clbLogID"), grbSetup, ids, QStringLiteral("ID"));
    clbModemType = comboWith(QStringLiteral("clbModemType"), grbSetup,
                             {QStringLiteral("MTX-415-TCP")}, QStringLiteral("MTX-415-TCP"));
    setup->addWidget(row(grbSetup, QStringLiteral("로거 ID"), clbLogID));
    setup->addWidget(row(grbSetup, QStringLiteral("통신 타입"), clbModemType));

    auto* connection = new QGroupBox(QStringLiteral("접속 설정"), grbSetup);
    auto* cl = new QVBoxLayout(connection);
    edtModemNo = edit(QStringLiteral("edtModemNo"), connection);
    cbbTCPPortNo = comboWith(QStringLiteral("cbbTCPPortNo"), connection, {}, {});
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
    ckbDeleteData->setVisible(false);
    ckbAppendData->setVisible(false);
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
    setup->addStretch(1);

    grbServer = named<QGroupBox>(QStringLiteral("grbServer"), tab, QStringLiteral("Server"));
    grbServer->setGeometry(416, 8, 300, 120);
    auto* server = new QVBoxLayout(grbServer);
    QStringList bases;
    for (int p = 20000; p <= 29000; p += 1000)
        bases << QString::number(p);
    cbbPortList =
        comboWith(QStringLiteral("cbbPortList"), grbServer, bases, QStringLiteral("20000"));
    cbbIPList = comboWith(QStringLiteral("cbbIPList"), grbServer, {}, {}, false);
    btnServerClosed = named<QPushButton>(QStringLiteral("btnServerClosed"), grbServer,
                                         QStringLiteral("서버 중지"));
    btnServerOpened = named<QPushButton>(QStringLiteral("btnServerOpened"), grbServer,
                                         QStringLiteral("Sever 실행"));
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
    grbSaveFolder->setGeometry(416, 136, 420, 130);
    auto* save = new QVBoxLayout(grbSaveFolder);
    edtSaveFolder = edit(QStringLiteral("edtSaveFolder"), grbSaveFolder);
    SpeedButton12 = named<QToolButton>(QStringLiteral("SpeedButton12"), grbSaveFolder);
    SpeedButton12->setIcon(Pictures::folder());
    SpeedButton12->setToolTip(QStringLiteral("Select Folder"));
    SpeedButton12->setAccessibleName(QStringLiteral("Select Folder"));
    edtSaveFile1 = edit(QStringLiteral("edtSaveFile1"), grbSaveFolder, QStringLiteral("CR000"));
    edtSaveFile2 = edit(QStringLiteral("edtSaveFile2"), grbSaveFolder, QStringLiteral("CR001"));
    save->addWidget(
        row(grbSaveFolder, QStringLiteral("저장 디렉토리"), edtSaveFolder, {}, SpeedButton12));
    save->addWidget(
        row(grbSaveFolder, QStringLiteral("파일명 #1"), edtSaveFile1, QStringLiteral(".TXT")));
    save->addWidget(
        row(grbSaveFolder, QStringLiteral("파일명 #2"), edtSaveFile2, QStringLiteral(".TXT")));

    grbKVXSetting = new kvx::ui::KvxGroupPanel(tab);
    grbKVXSetting->setGeometry(416, 274, 560, 470);

    grbBackup =
        named<QGroupBox>(QStringLiteral("grbBackup"), tab, QStringLiteral("셋팅 백업 및 복원"));
    grbBackup->setGeometry(724, 8, 200, 70);
    auto* backup = new QHBoxLayout(grbBackup);
    btnSettingBackUp =
        named<QPushButton>(QStringLiteral("btnSettingBackUp"), grbBackup, QStringLiteral("백업"));
    SpeedButton11 =
        named<QPushButton>(QStringLiteral("SpeedButton11"), grbBackup, QStringLiteral("복원"));
    backup->addWidget(btnSettingBackUp);
    backup->addWidget(SpeedButton11);

    lbeNow = named<QLabel>(QStringLiteral("lbeNow"), tab, QStringLiteral("00:00:00"));
    QFont clock = lbeNow->font();
    clock.setPointSize(40);
    clock.setBold(true);
    lbeNow->setFont(clock);
    lbeNow->setGeometry(8, 420, 400, 80);
    mmoSetting = named<QPlainTextEdit>(QStringLiteral("mmoSetting"), tab);
    mmoSetting->setGeometry(0, 520, 100, 40);
    mmoSetting->setVisible(false);
}

void SetupPage::setSetupEnabled(bool enabled) {
    grbSetup->setEnabled(enabled);
}

} // namespace lgx::config::ui
