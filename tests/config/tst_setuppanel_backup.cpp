// The settings backup group: "백업" writes "Setting_BackUp.csv" from the stored records, "복원"
// reads a chosen file back into the tree and "Setting.dat", and refuses a damaged file as a whole.
#include "common/CodePage.h"
#include "common/ProgramFolder.h"
#include "config/SettingsBackup.h"
#include "config/SetupPanelHarness.h"
#include "config/ui/SetupPage.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace lgx;
using test::SetupPanelHarness;

namespace {

// The 29 column names on the first line of a backup. The other tests index fields from 0 in this
// order: 0 is TreeLevel, 3 DeviceName, 8 Parity, 17 SchDown, 18 SensorNoCheck, 28 KVXSetPath.
const QString kHeader = QStringLiteral(
    "TreeLevel,TreeIndex,TreeParentsIndex,DeviceName,LogID,Communication,COMPORT,Baudrate,Parity,"
    "StopBits,ModemNo,ModemType,Command,CallCMD,DiscntCMD,IP,Port,SchDown,SensorNoCheck,CheckSum,"
    "DeleteDATAAfter,AppendData,intervalMin,DelayMin,KVXCal,SavePath,FileName1,FileName2,"
    "KVXSetPath");

// The records of X(Y 1,Z) as a backup stores them: names and paths with spaces.
config::DeviceTable restoredTable() {
    // The levels {0, 1, 1} give X with children "Y 1" and Z. Building the tree and rebuilding each
    // slot from its node gives the records a real restore would store.
    config::DeviceTable table = test::tableOf({"X", "Y 1", "Z"}, {0, 1, 1});
    config::DeviceTree tree;
    config::buildTreeFromTable(tree, table);
    for (int k = 0; k < 3; ++k) {
        config::rebuildSlot(tree, table, k);
        // SavePath is set after the rebuild so each slot keeps a path with a space, which must
        // survive the CSV unchanged.
        table[size_t(k)].SaveFileSet.SavePath = QStringLiteral("/data/site ") + QString::number(k);
    }
    // SchDown on slot 1 shows that a flag survives the round trip, as the checkbox test on "Y 1"
    // reads back.
    table[1].ScheduleSet.SchDown = true;
    return table;
}

} // namespace

class tst_SetupPanelBackup : public QObject {
    Q_OBJECT
private slots:
    // Every test function and data row gets a fresh harness, and cleanup destroys it, so no tree,
    // dialog queue or file carries over.
    void init() { h = std::make_unique<SetupPanelHarness>(); }
    void cleanup() { h.reset(); }

    void backupWritesTheStoredRecordsAs256Lines() {
        {
            // Stores the standard tree into Setting.dat before the harness starts, so the backup
            // must read the stored records.
            config::DeviceTree stored;
            config::buildTreeFromTable(stored, test::standardTable());
            config::DeviceTable table{};
            QVERIFY(config::AllSettingSave(stored, table));
        }
        h->start();
        QTest::mouseClick(h->window.tabSetup->btnSettingBackUp, Qt::LeftButton);
        // Lines end in CR LF, including the last, so the split leaves one empty element, which is
        // removed before counting.
        const QByteArray bytes = h->home.read(QStringLiteral("Setting_BackUp.csv"));
        QVERIFY(bytes.endsWith("\r\n"));
        QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.takeLast(), QString());
        // 256 lines are the header plus one line per record slot, used or not.
        QCOMPARE(lines.size(), 256);
        QCOMPARE(lines[0], kHeader);
        QVERIFY(lines[1].startsWith(QStringLiteral("0,0,-1,S1,")));
        QVERIFY(lines[2].startsWith(QStringLiteral("1,0,0,A,")));
        QVERIFY(lines[3].startsWith(QStringLiteral("1,1,0,G,")));
        QVERIFY(lines[7].startsWith(QStringLiteral("0,1,-1,S2,")));
        const QStringList a = lines[2].split(QLatin1Char(','));
        QCOMPARE(a.size(), 29);
        // From the stored record, not from the node's record rebuilt at start-up.
        QCOMPARE(a[8], QStringLiteral("None"));
        // SchDown is written as the word True, while SensorNoCheck at index 18 is written as a
        // digit.
        QCOMPARE(a[17], QStringLiteral("True"));
        QCOMPARE(a[18], QStringLiteral("0"));
        // Slot 8 is the first unused one. It has zero numbers, empty texts, False, 60 and 5. Every
        // unused line up to 255 must match it.
        QCOMPARE(lines[9], QStringLiteral("0,0,0,,,0,0,,,,,,,,,,,False,0,0,0,0,60,5,0,,,,"));
        QCOMPARE(lines[255], lines[9]);
        // The backup text is also shown in the memo, whose first line is the header.
        QCOMPARE(h->window.tabSetup->mmoSetting->toPlainText()
                     .section(QLatin1Char('\n'), 0, 0)
                     .trimmed(),
                 kHeader);
    }

    void restoreRebuildsTheTreeAndStoresSettingsDat() {
        QVERIFY(h->store(test::standardTable()));
        h->start();
        h->click(QStringLiteral("A"));
        const config::DeviceTable expected = restoredTable();
        const QString csv = h->home.path(QStringLiteral("my backup.csv"));
        QVERIFY(
            h->home.write(QStringLiteral("my backup.csv"), config::SettingBackUpText(expected)));
        // The queued path answers the next open-file dialog, whose folder and suffix are recorded
        // in lastOpen.
        h->dialogs.files.enqueue(csv);
        QTest::mouseClick(h->window.tabSetup->SpeedButton11, Qt::LeftButton);
        QCOMPARE(h->dialogs.lastOpen.folder, common::ProgramFolder::path());
        QCOMPARE(h->dialogs.lastOpen.defaultSuffix, QStringLiteral("csv"));
        QVERIFY(h->dialogs.messages.isEmpty());
        QCOMPARE(h->viewShape(), QStringLiteral("X(Y 1,Z)"));
        QCOMPARE(h->modelShape(), h->viewShape());
        // A restore clears the selection, so no node's panel is shown from the old tree.
        QCOMPARE(h->state.nodes.Selected_index, -1);
        // Setting.dat must be exactly the table the backup was made from.
        QCOMPARE(h->settingsBytes(), config::encodeTable(expected));
        // Picture 3 is expected for nodes with children and 1 for leaves.
        for (const QModelIndex& row : h->rows())
            QCOMPARE(h->picture(row), h->model()->rowCount(row) > 0 ? 3 : 1);
        QCOMPARE(h->node(QStringLiteral("Y 1"))->data, expected[1]);
        h->click(QStringLiteral("Y 1"));
        QCOMPARE(h->state.nodes.Selected_index, 1);
        QCOMPARE(h->window.tabSetup->edtSaveFolder->text(), QStringLiteral("/data/site 1"));
        QVERIFY(h->window.tabSetup->ckbScheduleDownload->isChecked());
    }

    void aDamagedBackupNamesItsLineAndChangesNothing_data() {
        // "28 fields" drops KVXSetPath (field 28). "A comma inside a name" splits DeviceName into
        // two fields, making 30. "maybe" replaces SchDown, and "x" replaces TreeLevel.
        QTest::addColumn<int>("line"); // file line, the header is line 1
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value"); // "<drop>" removes the field
        QTest::newRow("28 fields on line 3") << 3 << 28 << "<drop>";
        QTest::newRow("a comma inside a name on line 2") << 2 << 3 << "X,1";
        QTest::newRow("flag neither word nor number on line 2") << 2 << 17 << "maybe";
        QTest::newRow("level not a number on line 4") << 4 << 0 << "x";
    }
    void aDamagedBackupNamesItsLineAndChangesNothing() {
        QFETCH(int, line);
        QFETCH(int, field);
        QFETCH(QString, value);
        QVERIFY(h->store(test::standardTable()));
        h->start();
        h->click(QStringLiteral("A"));
        QStringList lines = QString::fromLatin1(config::SettingBackUpText(restoredTable()))
                                .split(QStringLiteral("\r\n"));
        // The 1-based file line becomes a 0-based index into the split list.
        QStringList fields = lines[line - 1].split(QLatin1Char(','));
        if (value == QLatin1String("<drop>"))
            fields.removeAt(field);
        else
            fields[field] = value;
        lines[line - 1] = fields.join(QLatin1Char(','));
        QVERIFY(h->home.write(QStringLiteral("bad.csv"),
                              lines.join(QStringLiteral("\r\n")).toLatin1()));
        // Taken after the bad file is written, so the comparison covers only the effect of the
        // restore.
        const QByteArray before = h->settingsBytes();
        h->dialogs.files.enqueue(h->home.path(QStringLiteral("bad.csv")));
        QTest::mouseClick(h->window.tabSetup->SpeedButton11, Qt::LeftButton);
        // One message names the refused line. Tree, model, Setting.dat, the selected slot and the
        // current item all stay as they were before the click.
        QCOMPARE(
            h->dialogs.messages,
            QStringList{QStringLiteral("복원 파일 %1번째 줄을 읽을 수 없습니다. 아무것도 바뀌지 "
                                       "않았습니다.")
                            .arg(line)});
        QCOMPARE(h->viewShape(), test::kStandardShape);
        QCOMPARE(h->modelShape(), test::kStandardShape);
        QCOMPARE(h->settingsBytes(), before);
        QCOMPARE(h->state.nodes.Selected_index, 1);
        QCOMPARE(h->current(), QModelIndex(h->item(QStringLiteral("A"))));
        // The log keeps the message and why the line was refused.
        const QString log = common::CodePage::decode(h->home.read(QStringLiteral("LogFile.Log")));
        // The log line adds the reason in parentheses after the message shown to the user.
        QVERIFY(log.contains(QStringLiteral("복원 거부: ") + h->dialogs.messages.first() +
                             QStringLiteral(" (")));
    }

    void aCancelledRestoreRebuildsFromTheCurrentRecordsAndStoresThem() {
        QVERIFY(h->store(test::standardTable()));
        h->start();
        h->click(QStringLiteral("A"));
        const QByteArray before = h->settingsBytes();
        // Setting.dat is removed, and no file is queued, so the open dialog returns nothing.
        QVERIFY(QFile::remove(config::settingsPath()));
        QTest::mouseClick(h->window.tabSetup->SpeedButton11, Qt::LeftButton);
        QVERIFY(h->dialogs.messages.isEmpty());
        // A cancelled restore still rebuilds from the records in memory and saves them, so the
        // file comes back byte for byte with no message.
        QCOMPARE(h->settingsBytes(), before);
        QCOMPARE(h->viewShape(), test::kStandardShape);
        QCOMPARE(h->modelShape(), test::kStandardShape);
        QCOMPARE(h->state.nodes.Selected_index, -1);
        // Each node holds the stored record again, not the one the start-up pass built.
        QCOMPARE(h->node(QStringLiteral("A"))->data.PortSet.Parity, QStringLiteral("None"));
    }

    void aRestoreThatCannotStoreSettingsDatStillShowsTheTreeItRebuilt() {
        QVERIFY(h->store(test::standardTable()));
        h->start();
        h->click(QStringLiteral("A"));
        QVERIFY(
            h->home.write(QStringLiteral("good.csv"), config::SettingBackUpText(restoredTable())));
        // A folder in the place of the file: every save fails.
        QVERIFY(QFile::remove(config::settingsPath()));
        // A directory named Setting.dat stays in place, so the save after the rebuild fails.
        QVERIFY(QDir(h->home.dir.path()).mkdir(QStringLiteral("Setting.dat")));
        h->dialogs.files.enqueue(h->home.path(QStringLiteral("good.csv")));
        QTest::mouseClick(h->window.tabSetup->SpeedButton11, Qt::LeftButton);
        // Only the save failure is reported. The restored tree stays shown and selectable, with Z
        // in slot 2.
        QCOMPARE(h->dialogs.messages,
                 QStringList{QStringLiteral("Setting.dat을 저장할 수 없습니다.")});
        QCOMPARE(h->modelShape(), QStringLiteral("X(Y 1,Z)"));
        QCOMPARE(h->viewShape(), h->modelShape());
        QCOMPARE(h->state.nodes.Selected_index, -1);
        h->click(QStringLiteral("Z"));
        QCOMPARE(h->state.nodes.Selected_index, 2);
        QCOMPARE(h->window.lbeClickName->text(), QStringLiteral("Z"));
    }

private:
    // Owned per test function and replaced in init.
    std::unique_ptr<SetupPanelHarness> h;
};

// QTEST_MAIN creates the full application object the panel widgets need.
QTEST_MAIN(tst_SetupPanelBackup)
#include "tst_setuppanel_backup.moc"
