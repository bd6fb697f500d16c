/*
 * Builds the setup tab with fixed geometry. It holds the node settings box (logger ID, modem type,
 * connection, schedule, Apply), the save-folder box, the KVX group panel, the backup and restore
 * buttons, a large clock label and a hidden memo. The setup controller reads and writes these
 * widgets directly. Other pages use only setSetupEnabled, showTime, shown and placeScheduleBox.
 * Boxes built elsewhere, the server box and the schedule box, are reparented onto this tab by
 * place.
 */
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

using app::ui::captionRow;
using app::ui::check;
using app::ui::comboWith;
using app::ui::edit;
using app::ui::named;
using app::ui::Pictures;

// serverBox may be null; place then skips it.
SetupPage::SetupPage(QWidget* serverBox, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tabSetup"));
    QWidget* tab = this;
    grbSetup = named<QGroupBox>(QStringLiteral("grbSetup"), tab, QStringLiteral("장비 설정"));
    grbSetup->setGeometry(8, 8, 400, 400);
    auto* setup = new QVBoxLayout(grbSetup);
    QStringList ids;
    // IDs "00" to "15", two digits and zero-padded, so that for example 7 becomes "07".
    for (int i = 0; i <= 15; ++i)
        ids << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    clbLogID = comboWith(QStringLiteral("clbLogID"), grbSetup, ids, QStringLiteral("ID"));
    clbModemType = comboWith(QStringLiteral("clbModemType"), grbSetup,
                             {QStringLiteral("MTX-415-TCP")}, QStringLiteral("MTX-415-TCP"));
    setup->addWidget(captionRow(grbSetup, QStringLiteral("로거 ID"), clbLogID));
    setup->addWidget(captionRow(grbSetup, QStringLiteral("통신 타입"), clbModemType));

    auto* connection = new QGroupBox(QStringLiteral("접속 설정"), grbSetup);
    auto* cl = new QVBoxLayout(connection);
    edtModemNo = edit(QStringLiteral("edtModemNo"), connection);
    // Starts with no items; the refresh button fills it from the loggers' ports.
    cbbTCPPortNo = comboWith(QStringLiteral("cbbTCPPortNo"), connection, {}, {});
    SpeedButton1 = named<QToolButton>(QStringLiteral("SpeedButton1"), connection);
    SpeedButton1->setIcon(Pictures::refresh());
    SpeedButton1->setToolTip(QStringLiteral("TCP 포트 번호"));
    SpeedButton1->setAccessibleName(QStringLiteral("TCP 포트 번호"));
    cl->addWidget(captionRow(connection, QStringLiteral("모뎀전화번호"), edtModemNo));
    cl->addWidget(
        captionRow(connection, QStringLiteral("TCP 포트 번호"), cbbTCPPortNo, {}, SpeedButton1));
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
    // These stay hidden but are still read and written with every record, so their stored values
    // pass through unchanged.
    ckbDeleteData->setVisible(false);
    ckbAppendData->setVisible(false);
    // The defaults 30 and 5 remain until a record is shown or the panel is blanked.
    edtInterval = edit(QStringLiteral("edtInterval"), schedule, QStringLiteral("30"));
    edtDelay = edit(QStringLiteral("edtDelay"), schedule, QStringLiteral("5"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{ckbScheduleDownload, ckbKVXCal, ckbSensorNoCheck})
        sl->addWidget(w);
    sl->addWidget(
        captionRow(schedule, QStringLiteral("측정간격"), edtInterval, QStringLiteral("분")));
    sl->addWidget(
        captionRow(schedule, QStringLiteral("측정대기시간"), edtDelay, QStringLiteral("분")));
    setup->addWidget(schedule);
    btnApply = named<QPushButton>(QStringLiteral("btnApply"), grbSetup, QStringLiteral("적용"));
    setup->addWidget(btnApply);
    setup->addStretch(1);

    // The server box goes at the top of the right column, beside the backup box and above the
    // save-folder box.
    place(serverBox, QRect(416, 8, 300, 120));

    grbSaveFolder =
        named<QGroupBox>(QStringLiteral("grbSaveFolder"), tab, QStringLiteral("데이터 저장 위치"));
    grbSaveFolder->setGeometry(416, 136, 420, 130);
    auto* save = new QVBoxLayout(grbSaveFolder);
    edtSaveFolder = edit(QStringLiteral("edtSaveFolder"), grbSaveFolder);
    SpeedButton12 = named<QToolButton>(QStringLiteral("SpeedButton12"), grbSaveFolder);
    SpeedButton12->setIcon(Pictures::folder());
    SpeedButton12->setToolTip(QStringLiteral("Select Folder"));
    SpeedButton12->setAccessibleName(QStringLiteral("Select Folder"));
    // CR000 and CR001 show until a record is written. A rename replaces them with the node name
    // and the node name plus "_backup".
    edtSaveFile1 = edit(QStringLiteral("edtSaveFile1"), grbSaveFolder, QStringLiteral("CR000"));
    edtSaveFile2 = edit(QStringLiteral("edtSaveFile2"), grbSaveFolder, QStringLiteral("CR001"));
    save->addWidget(captionRow(grbSaveFolder, QStringLiteral("저장 디렉토리"), edtSaveFolder, {},
                               SpeedButton12));
    save->addWidget(captionRow(grbSaveFolder, QStringLiteral("파일명 #1"), edtSaveFile1,
                               QStringLiteral(".TXT")));
    save->addWidget(captionRow(grbSaveFolder, QStringLiteral("파일명 #2"), edtSaveFile2,
                               QStringLiteral(".TXT")));

    // The controller sets this panel's visibility from the shown logger's KVX flag.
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
    mmoSetting->setGeometry(-500, 520, 100, 40); // kept off the page: it only holds text
    mmoSetting->setVisible(false);
}

// Disables the settings box together with all its children, Apply included. The save-folder,
// backup and KVX boxes are left as they are.
void SetupPage::setSetupEnabled(bool enabled) {
    grbSetup->setEnabled(enabled);
}

// Lets the KVX panel rewrite its offset headers each time the page is reported as shown.
void SetupPage::shown() {
    grbKVXSetting->writeOffsetHeaders();
}

void SetupPage::showTime(const QString& text) {
    lbeNow->setText(text);
}

void SetupPage::placeScheduleBox(QWidget* box) {
    // Below the clock, clear of the node settings box.
    place(box, QRect(8, 508, 400, 220));
}

// Makes any box a child of this page at the given rectangle, whichever code built it. A null box
// is ignored.
void SetupPage::place(QWidget* box, const QRect& where) {
    if (!box) return;
    box->setParent(this);
    box->setGeometry(where);
    box->show(); // a widget given a new parent stays hidden until shown
}

} // namespace lgx::config::ui
