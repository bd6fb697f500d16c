/*
 * Tests the CSV backup of the settings table. The table is written as text with a header and one
 * line per slot, parsed back into a table, or restored from a file into tree, table and
 * Setting.dat together. Restore keeps the KVX result fields already in the table and reads the
 * code page as well as Unicode with a byte order mark. It cuts texts to their field capacities.
 * When any line fails to parse, the whole file is refused and table, tree and stored file stay
 * unchanged.
 */
#include "ConfigTrees.h"
#include "common/CodePage.h"
#include "config/SettingsBackup.h"
#include "support/ProgramFolderFixture.h"

#include <QStringEncoder>
#include <QtTest>

using namespace lgx::config;
using lgx::common::CodePage;
using lgx::test::ProgramFolderFixture;

namespace {

// S at the top with the logger A below it, as Apply leaves them.
DeviceTable siteWithLogger() {
    // Slot 0 is rebuilt from unusedRecord with only its device fields set: level 0, index 0,
    // parent -1, name S, empty LogID and Communication 0. Slot 1 carries flags and paths that
    // exercise the text form, including Korean text for the code page.
    DeviceTable table = lgx::test::tableOf({QStringLiteral("S"), QStringLiteral("A")}, {0, 1});
    table[0] = unusedRecord();
    table[0].DeviceSet = {0, 0, -1, QStringLiteral("S"), {}, 0};
    Setup& a = table[1];
    a.DeviceSet.TreeIndex = 0;
    a.DeviceSet.TreeParentsIndex = 0;
    a.ScheduleSet.SchDown = true;
    a.ScheduleSet.SensorNoCheck = false;
    a.ScheduleSet.KVXCal = true;
    a.SaveFileSet.SavePath = QStringLiteral("C:\\My Data\\현장 1");
    a.KVXSetPath = QStringLiteral("C:\\LGX 710\\sKVX_A.dat");
    a.DeviceSet.DeviceName = QStringLiteral("Logger A 1");
    return table;
}

// Splits on LF, drops the empty piece after the final break and chops one byte from each line, so
// every line is expected to end in CR LF.
QList<QByteArray> linesOf(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast(); // after the final CR LF
    for (QByteArray& line : lines)
        line.chop(1);
    return lines;
}

QByteArray withLine(const QByteArray& backup, int lineNumber, const QByteArray& line) {
    QList<QByteArray> lines = linesOf(backup);
    lines[lineNumber - 1] = line;
    return lines.join("\r\n") + "\r\n";
}

} // namespace

class tst_SettingsBackup : public QObject {
    Q_OBJECT
private slots:
    void aBackupHasAHeaderAndOneLinePerSlot() {
        const QByteArray text = SettingBackUpText(siteWithLogger());
        QVERIFY(text.endsWith("\r\n"));
        // That is 256 lines, the header and one per slot, and each LF comes after a CR.
        QCOMPARE(text.count("\r\n"), 256);
        QCOMPARE(text.count('\n'), 256);
        const QList<QByteArray> lines = linesOf(text);
        QCOMPARE(lines.size(), 256);
        QCOMPARE(lines[0],
                 QByteArray("TreeLevel,TreeIndex,TreeParentsIndex,DeviceName,LogID,Communication,"
                            "COMPORT,Baudrate,Parity,StopBits,ModemNo,ModemType,Command,CallCMD,"
                            "DiscntCMD,IP,Port,SchDown,SensorNoCheck,CheckSum,DeleteDATAAfter,"
                            "AppendData,intervalMin,DelayMin,KVXCal,SavePath,FileName1,FileName2,"
                            "KVXSetPath"));
        QVERIFY(lines[1].startsWith("0,0,-1,S,"));
        QVERIFY(lines[2].startsWith("1,0,0,Logger A 1,"));
        const QList<QByteArray> a = lines[2].split(',');
        QCOMPARE(a.size(), 29);
        // Fields 17, 18 and 24 are SchDown, SensorNoCheck and KVXCal. A true SchDown is written
        // True and a true KVXCal -1, while a false SensorNoCheck is written 0.
        QCOMPARE(a[17], QByteArray("True"));
        QCOMPARE(a[18], QByteArray("0"));
        QCOMPARE(a[24], QByteArray("-1"));
        // Paths are written in the encoding that CodePage::encode gives.
        QCOMPARE(a[25], CodePage::encode(QStringLiteral("C:\\My Data\\현장 1")));
        // An unused slot writes empty texts, False for SchDown and 60 and 5 for the schedule.
        QCOMPARE(lines[3], QByteArray("0,0,0,,,0,0,,,,,,,,,,,False,0,0,0,0,60,5,0,,,,"));
        QCOMPARE(lines[255], lines[3]);
    }

    void theBackupFileIsWrittenBesideTheProgram() {
        ProgramFolderFixture folder;
        const DeviceTable table = siteWithLogger();
        QVERIFY(SettingBackUp(table));
        QCOMPARE(folder.read(QStringLiteral("Setting_BackUp.csv")), SettingBackUpText(table));
    }

    void aRestoreGivesBackTheSameRecords() {
        const DeviceTable saved = siteWithLogger();
        DeviceTable table;
        for (auto& slot : table)
            slot = lgx::test::loggerRecord(QStringLiteral("Other"));
        table[1].SaveFileSet.KVXSavePath = QStringLiteral("D:\\kvx");
        table[1].SaveFileSet.KVXFileName = QStringLiteral("result");
        // Every slot of the target held another record. Restore replaces them from the lines but
        // keeps slot 1's KVXSavePath and KVXFileName, for which the header has no columns.
        const RestoreResult r = parseBackup(SettingBackUpText(saved), table);
        QVERIFY(r.ok);
        QVERIFY(r.message.isEmpty());
        Setup expected = saved[1];
        expected.SaveFileSet.KVXSavePath = QStringLiteral("D:\\kvx");
        expected.SaveFileSet.KVXFileName = QStringLiteral("result");
        QCOMPARE(table[1], expected);
        QCOMPARE(table[0], saved[0]);
        QCOMPARE(table[254], saved[254]);
    }

    void aRestoreReadsUnicodeFilesWithAByteOrderMark_data() {
        QTest::addColumn<int>("encoding");
        QTest::newRow("UTF-8") << int(QStringConverter::Utf8);
        QTest::newRow("UTF-16LE") << int(QStringConverter::Utf16LE);
        QTest::newRow("UTF-16BE") << int(QStringConverter::Utf16BE);
    }
    void aRestoreReadsUnicodeFilesWithAByteOrderMark() {
        QFETCH(int, encoding);
        const DeviceTable saved = siteWithLogger();
        // The backup is decoded from the code page and encoded again with a byte order mark.
        // parseBackup must take the encoding from the mark and give back the same table.
        const QString text = CodePage::decode(SettingBackUpText(saved));
        QStringEncoder encoder(QStringConverter::Encoding(encoding),
                               QStringConverter::Flag::WriteBom);
        const QByteArray bytes = encoder.encode(text);
        DeviceTable table;
        QVERIFY(parseBackup(bytes, table).ok);
        QCOMPARE(table[1].SaveFileSet.SavePath, QStringLiteral("C:\\My Data\\현장 1"));
        QVERIFY(table == saved);
    }

    void slotsWithoutALineKeepTheirRecords() {
        const QByteArray backup = SettingBackUpText(siteWithLogger());
        const QList<QByteArray> lines = linesOf(backup);
        // Only the header and the lines for slots 0 and 1 are given, followed by blank lines that
        // the restore accepts. Slots without a line, such as slot 2, keep their records.
        const QByteArray twoRecords =
            lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\n\r\n\r\n";
        DeviceTable table;
        table[2] = lgx::test::loggerRecord(QStringLiteral("Kept"));
        QVERIFY(parseBackup(twoRecords, table).ok);
        QCOMPARE(table[1].DeviceSet.DeviceName, QStringLiteral("Logger A 1"));
        QCOMPARE(table[2].DeviceSet.DeviceName, QStringLiteral("Kept"));
    }

    void textsAreCutToTheirCapacities() {
        // Each overlong value shows its field's capacity: the name keeps 100 characters, LogID 2,
        // Baudrate 10, IP 15 and Port 4. The 5-character Parity and the 3-character StopBits are
        // kept whole.
        const QByteArray line =
            "0,0,-1," + QByteArray(130, 'N') +
            ",0123,3,7,1152000000000,Nonee,1.5,"
            "m,t,c,20005,d,192.168.100.200X,80808,True,0,0,0,0,60,5,0,p,f1,f2,k";
        DeviceTable table;
        const RestoreResult r = parseBackup("header\r\n" + line + "\r\n", table);
        QVERIFY(r.ok);
        QCOMPARE(table[0].DeviceSet.DeviceName, QString(100, QLatin1Char('N')));
        QCOMPARE(table[0].DeviceSet.LogID, QStringLiteral("01"));
        QCOMPARE(table[0].PortSet.Baudrate, QStringLiteral("1152000000"));
        QCOMPARE(table[0].PortSet.Parity, QStringLiteral("Nonee"));
        QCOMPARE(table[0].PortSet.StopBits, QStringLiteral("1.5"));
        QCOMPARE(table[0].TCPIPSet.IP, QStringLiteral("192.168.100.200"));
        QCOMPARE(table[0].TCPIPSet.Port, QStringLiteral("8080"));
    }

    void flagsReadTruthWordsAndNumbers_data() {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<bool>("value");
        QTest::newRow("True") << QByteArray("True") << true;
        QTest::newRow("TRUE") << QByteArray("TRUE") << true;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("-1") << QByteArray("-1") << true;
        QTest::newRow("2") << QByteArray("2") << true;
        QTest::newRow("0") << QByteArray("0") << false;
    }
    void flagsReadTruthWordsAndNumbers() {
        QFETCH(QByteArray, word);
        QFETCH(bool, value);
        // The same word fills fields 17, 18 and 24, so all three flags must parse alike. Case does
        // not matter, and any non-zero number is true.
        const QByteArray line =
            "0,0,-1,A,01,3,0,,,,,,,,,,," + word + "," + word + ",0,0,0,60,5," + word + ",,,,";
        DeviceTable table;
        QVERIFY(parseBackup("header\r\n" + line + "\r\n", table).ok);
        QCOMPARE(table[0].ScheduleSet.SchDown, value);
        QCOMPARE(table[0].ScheduleSet.SensorNoCheck, value);
        QCOMPARE(table[0].ScheduleSet.KVXCal, value);
    }

    void aFileWithALineThatDoesNotParseChangesNothing_data() {
        QTest::addColumn<int>("lineNumber");
        QTest::addColumn<QByteArray>("line");
        const QByteArray good = "0,0,-1,S,,0,0,,,,,,,,,,,False,0,0,0,0,60,5,0,,,,";
        QTest::newRow("28 fields") << 5 << good.left(good.size() - 1);
        QTest::newRow("a comma in the name")
            << 3 << QByteArray("0,0,-1,S,1,,0,0,,,,,,,,,,,False,0,0,0,0,60,5,0,,,,");
        QTest::newRow("flag word") << 2 << QByteArray(good).replace("False", "Yes");
        QTest::newRow("flag number") << 256 << QByteArray(good).replace(",60,5,0,", ",60,5,x,");
        QTest::newRow("level not a number") << 4 << QByteArray(good).replace(0, 1, "A");
        QTest::newRow("interval empty") << 7 << QByteArray(good).replace(",60,", ",,");
        QTest::newRow("empty line") << 9 << QByteArray();
    }
    void aFileWithALineThatDoesNotParseChangesNothing() {
        QFETCH(int, lineNumber);
        QFETCH(QByteArray, line);
        ProgramFolderFixture folder;
        const QByteArray bad = withLine(SettingBackUpText(siteWithLogger()), lineNumber, line);
        QVERIFY(folder.write(QStringLiteral("bad.csv"), bad));
        DeviceTable table = lgx::test::tableOf({QStringLiteral("X"), QStringLiteral("Y")}, {0, 0});
        const DeviceTable before = table;
        QVERIFY(SettingSave(table));
        const QByteArray fileBefore = folder.read(QStringLiteral("Setting.dat"));
        DeviceTree tree;
        buildTreeFromTable(tree, table);
        // Every line is parsed before anything changes. On failure the result carries the 1-based
        // line, a message that the line could not be read and nothing changed, and a detail.
        const RestoreResult r =
            SettingBackup_open(folder.path(QStringLiteral("bad.csv")), tree, table);
        QVERIFY(!r.ok);
        QCOMPARE(r.badLine, lineNumber);
        QCOMPARE(
            r.message,
            QStringLiteral("복원 파일 %1번째 줄을 읽을 수 없습니다. 아무것도 바뀌지 않았습니다.")
                .arg(lineNumber));
        QVERIFY(!r.detail.isEmpty());
        QVERIFY(table == before);
        QCOMPARE(lgx::test::shapeOf(tree), QStringLiteral("X,Y"));
        QCOMPARE(folder.read(QStringLiteral("Setting.dat")), fileBefore);
    }

    void aRestoreRebuildsTheTreeAndStoresTheFile() {
        ProgramFolderFixture folder;
        QVERIFY(SettingBackUp(siteWithLogger()));
        DeviceTable table = lgx::test::tableOf({QStringLiteral("X")}, {0});
        DeviceTree tree;
        buildTreeFromTable(tree, table);
        // backupPath names the file that SettingBackUp wrote. A successful restore rebuilds the
        // tree from the restored levels and saves Setting.dat, which then equals the table.
        const RestoreResult r = SettingBackup_open(backupPath(), tree, table);
        QVERIFY(r.ok);
        QCOMPARE(lgx::test::shapeOf(tree), QStringLiteral("S(Logger A 1)"));
        DeviceTable stored;
        SettingOpen(stored);
        QVERIFY(stored == table);
        QCOMPARE(stored[1].SaveFileSet.SavePath, QStringLiteral("C:\\My Data\\현장 1"));
    }
};

QTEST_GUILESS_MAIN(tst_SettingsBackup)
#include "tst_settingsbackup.moc"
