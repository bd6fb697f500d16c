/*
 * Checks the fixed byte layout of one settings record and the whole-file save and load built on
 * it. encodeRecord turns a Setup into kRecordSize bytes, and decodeRecord must read those bytes
 * back into an equal Setup. Numbers are 32-bit little-endian, flags take one byte, and each text
 * is a length byte followed by a zero-padded field of fixed capacity. SettingSave and SettingOpen
 * are run against the temporary program folder of ProgramFolderFixture. Their LoadReport is
 * checked for existence, size and one problem line per defect found in short, empty, long or
 * damaged files. A scoped file-size limit stands in for a full disk, to show that a failed save
 * leaves the previous file as it was.
 */
#include "ConfigTrees.h"
#include "common/CodePage.h"
#include "config/SettingsFile.h"
#include "support/ProgramFolderFixture.h"

#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using namespace lgx::config;
using lgx::common::CodePage;
using lgx::test::ProgramFolderFixture;

namespace {

// Reads the four bytes at offset as a little-endian signed 32-bit value: the loop starts at the
// highest byte and shifts each earlier one in below it, so bytes 2D 00 00 00 give 45. offset + 3
// must lie inside b.
qint32 int32At(const QByteArray& b, int offset) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(b[offset + i]);
    return qint32(v);
}

// A record with every field set to a value of its own.
Setup fullRecord() {
    Setup s;
    // Each value is chosen so the layout test can find it. 2, 3 and 1 are read back at offsets 0,
    // 4 and 8, the name at 12, "07" at 113 and the final 3 at 116.
    s.DeviceSet = {2, 3, 1, QStringLiteral("현장 A-1"), QStringLiteral("07"), 3};
    s.PortSet = {7, QStringLiteral("115200"), QStringLiteral("None"), QStringLiteral("1")};
    s.ModemSet = {QStringLiteral("010-1234"), QStringLiteral("MTX-415-TCP"), QStringLiteral("AT"),
                  QStringLiteral("20005"), QStringLiteral("ATH")};
    s.TCPIPSet = {QStringLiteral("192.168.100.200"), QStringLiteral("8080")};
    // The five true flags land at 424 to 428, 45 and 7 at 432 and 436, and the last true at 440.
    s.ScheduleSet = {true, true, true, true, true, 45, 7, true};
    s.SaveFileSet = {QStringLiteral("D:\\Data"), QStringLiteral("CR000"), QStringLiteral("CR001"),
                     QStringLiteral("D:\\KVX"), QStringLiteral("KVX_Result")};
    // Hangul and a space in the last and widest field (255 bytes) exercise multi-byte text at the
    // end of the record.
    s.KVXSetPath = QStringLiteral("C:\\LGX\\sKVX_현장 A-1.dat");
    return s;
}

// While alive, files this process writes cannot grow beyond `bytes` (as on a full disk).
class FileSizeLimit {
public:
    // SIGXFSZ is ignored before the limit drops, so a write past the limit fails with an error
    // instead of ending the process. Only the soft limit rlim_cur is lowered; the hard limit is
    // kept, so the destructor can raise the soft limit again.
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse order: the limit goes back first, then the old handler, so
    // the low limit never meets the default action of SIGXFSZ.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

class tst_SettingsFile : public QObject {
    Q_OBJECT
private slots:
    void everyNumberAndFlagSitsAtItsOffset() {
        const QByteArray r = encodeRecord(fullRecord());
        QCOMPARE(r.size(), kRecordSize);
        // Pairs of offset and expected value. 116 follows LogID (113 + 1 length byte + 2
        // capacity), and 120 holds COMPORT.
        const QList<QPair<int, int>> ints = {{0, 2},   {4, 3},    {8, 1},  {116, 3},
                                             {120, 7}, {432, 45}, {436, 7}};
        for (const auto& [offset, value] : ints)
            QCOMPARE(int32At(r, offset), value);
        // A true flag is stored as the single byte 1.
        for (int offset : {424, 425, 426, 427, 428, 440})
            QCOMPARE(int(r[offset]), 1);
        // Gap bytes stay zero. 145 to 147 sit between StopBits (ends at 144) and ModemNo at 148.
        // 429 to 431 and 441 to 443 follow the flags up to the next four-byte field. 1955 is the
        // first byte after KVXSetPath (1699 + 1 + 255).
        for (int offset : {145, 146, 147, 429, 430, 431, 441, 442, 443, 1955})
            QCOMPARE(int(r[offset]), 0);
    }

    void everyTextSitsAtItsOffsetWithItsLengthByte_data() {
        // Each row gives the offset of the field's length byte and its capacity. The next field
        // starts at offset + 1 + capacity, for example DeviceName 12 + 1 + 100 = 113, where LogID
        // begins.
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QString>("text");
        const Setup s = fullRecord();
        const struct {
            const char* name;
            int offset, capacity;
            QString text;
        } rows[] = {{"DeviceName", 12, 100, s.DeviceSet.DeviceName},
                    {"LogID", 113, 2, s.DeviceSet.LogID},
                    {"Baudrate", 124, 10, s.PortSet.Baudrate},
                    {"Parity", 135, 5, s.PortSet.Parity},
                    {"StopBits", 141, 3, s.PortSet.StopBits},
                    {"ModemNo", 148, 50, s.ModemSet.ModemNo},
                    {"ModemType", 199, 50, s.ModemSet.ModemType},
                    {"Command", 250, 50, s.ModemSet.Command},
                    {"CallCMD", 301, 50, s.ModemSet.CallCMD},
                    {"DiscntCMD", 352, 50, s.ModemSet.DiscntCMD},
                    {"IP", 403, 15, s.TCPIPSet.IP},
                    {"Port", 419, 4, s.TCPIPSet.Port},
                    {"SavePath", 444, 250, s.SaveFileSet.SavePath},
                    {"FileName1", 695, 250, s.SaveFileSet.FileName1},
                    {"FileName2", 946, 250, s.SaveFileSet.FileName2},
                    {"KVXSavePath", 1197, 250, s.SaveFileSet.KVXSavePath},
                    {"KVXFileName", 1448, 250, s.SaveFileSet.KVXFileName},
                    {"KVXSetPath", 1699, 255, s.KVXSetPath}};
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.offset << row.capacity << row.text;
    }
    void everyTextSitsAtItsOffsetWithItsLengthByte() {
        QFETCH(int, offset);
        QFETCH(int, capacity);
        QFETCH(QString, text);
        const QByteArray r = encodeRecord(fullRecord());
        const QByteArray bytes = CodePage::encode(text);
        // The length byte counts encoded bytes, not characters, so Hangul text counts by its code
        // page bytes.
        QCOMPARE(int(quint8(r[offset])), bytes.size());
        QCOMPARE(r.mid(offset + 1, bytes.size()), bytes);
        // The rest of the capacity must be zeros, so no bytes of an earlier, longer text could
        // remain.
        QCOMPARE(r.mid(offset + 1 + bytes.size(), capacity - bytes.size()),
                 QByteArray(capacity - bytes.size(), '\0'));
    }

    void aRecordReadsBackAsItWasWritten() {
        // The round trip relies on Setup's operator== covering every field set by fullRecord.
        QCOMPARE(decodeRecord(encodeRecord(fullRecord())), fullRecord());
    }

    void aLongNameIsCutTo100BytesWithoutSplittingACharacter_data() {
        // DeviceName holds 100 bytes. "51 hangul" keeping 50 shows each of those characters takes
        // two bytes, and the 51st would need bytes 101 and 102. "odd start" is 1 + 49 × 2 = 99
        // bytes, because the 50th character would straddle byte 100 and is dropped whole. "korean
        // fits" checks that short text is not cut.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::newRow("120 latin")
            << QString(120, QLatin1Char('N')) << QString(100, QLatin1Char('N'));
        QTest::newRow("51 hangul") << QString(51, QChar(0xAC00)) << QString(50, QChar(0xAC00));
        QTest::newRow("odd start") << QLatin1String("a") + QString(50, QChar(0xAC00))
                                   << QLatin1String("a") + QString(49, QChar(0xAC00));
        QTest::newRow("korean fits")
            << QStringLiteral("터널 계측 1공구") << QStringLiteral("터널 계측 1공구");
    }
    void aLongNameIsCutTo100BytesWithoutSplittingACharacter() {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        Setup s;
        s.DeviceSet.DeviceName = name;
        const QByteArray r = encodeRecord(s);
        // The length byte must match the encoded size of the expected text, for example 99 for
        // "odd start".
        QCOMPARE(int(quint8(r[12])), CodePage::encode(stored).size());
        QCOMPARE(decodeRecord(r).DeviceSet.DeviceName, stored);
    }

    void anUnusedSlotKeepsOnlyItsKvxResultFields() {
        // The expected value is a default Setup with the schedule times set to 60 and 5 and only
        // the two KVX result fields taken from the input. Every other field of fullRecord is
        // dropped.
        const Setup u = unusedRecord(fullRecord());
        Setup expected;
        expected.ScheduleSet.intervalMin = 60;
        expected.ScheduleSet.DelayMin = 5;
        expected.SaveFileSet.KVXSavePath = QStringLiteral("D:\\KVX");
        expected.SaveFileSet.KVXFileName = QStringLiteral("KVX_Result");
        QCOMPARE(u, expected);
        QVERIFY(!u.used());
    }

    void aSavedTableIsTheWholeFileAndLoadsBack() {
        ProgramFolderFixture folder;
        // settingsPath must resolve into the fixture's folder, so saves here never touch a real
        // installation.
        QCOMPARE(settingsPath(), folder.path(QStringLiteral("Setting.dat")));
        // Two nodes: S at level 0 in slot 0 and A at level 1 in slot 1. Slot 0 is then replaced by
        // the full record.
        DeviceTable table = lgx::test::tableOf({QStringLiteral("S"), QStringLiteral("A")}, {0, 1});
        table[0] = fullRecord();
        QVERIFY(SettingSave(table));
        const QByteArray file = folder.read(QStringLiteral("Setting.dat"));
        // The file always has the full size, unused slots included.
        QCOMPARE(file.size(), kSettingsFileSize);
        // Slot 1 starts at byte kRecordSize, so records lie back to back in slot order.
        QCOMPARE(file.mid(kRecordSize, kRecordSize), encodeRecord(table[1]));
        DeviceTable loaded;
        const LoadReport report = SettingOpen(loaded);
        QVERIFY(report.exists);
        QCOMPARE(report.size, qint64(kSettingsFileSize));
        QVERIFY(report.problems.isEmpty());
        QVERIFY(loaded == table);
    }

    // A missing file reports exists false with no problems, and the table keeps what it held,
    // unlike the empty file below, which clears it.
    void aMissingFileLeavesTheTableAsItWas() {
        ProgramFolderFixture folder;
        DeviceTable table;
        table[3] = fullRecord();
        const DeviceTable before = table;
        const LoadReport report = SettingOpen(table);
        QVERIFY(!report.exists);
        QVERIFY(report.problems.isEmpty());
        QVERIFY(table == before);
    }

    void aShortFileLoadsItsWholeRecordsAndEmptiesTheOtherSlots() {
        ProgramFolderFixture folder;
        const DeviceTable saved = lgx::test::tableOf(
            {QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("B")}, {0, 1, 1});
        const QByteArray image = encodeTable(saved);
        // An interrupted write: two whole records and the head of the third.
        QVERIFY(folder.write(QStringLiteral("Setting.dat"), image.left(2 * kRecordSize + 100)));
        DeviceTable table;
        table[2] = fullRecord(); // what an earlier load left in memory
        table[9] = fullRecord();
        // Slots 2 and 9 held data from before. After the load they must carry only what
        // unusedRecord keeps, so nothing from the old memory survives beyond the KVX result
        // fields.
        const LoadReport report = SettingOpen(table);
        QCOMPARE(report.size, qint64(2 * kRecordSize + 100));
        QCOMPARE(report.problems.size(), 1);
        // The single problem line quotes the byte count, here 2 * kRecordSize + 100.
        QVERIFY(report.problems[0].contains(QString::number(2 * kRecordSize + 100)));
        QCOMPARE(table[0], saved[0]);
        QCOMPARE(table[1], saved[1]);
        QCOMPARE(table[2], unusedRecord(fullRecord())); // the cut record is not half loaded
        QCOMPARE(table[9], unusedRecord(fullRecord()));
    }

    // An empty file exists but counts as one problem, and every slot ends up unused.
    void anEmptyFileLoadsAsNoNodes() {
        ProgramFolderFixture folder;
        QVERIFY(folder.write(QStringLiteral("Setting.dat"), QByteArray()));
        DeviceTable table;
        table[0] = fullRecord();
        const LoadReport report = SettingOpen(table);
        QVERIFY(report.exists);
        QCOMPARE(report.problems.size(), 1);
        QVERIFY(std::none_of(table.begin(), table.end(), [](const Setup& s) { return s.used(); }));
    }

    // One extra record plus the four bytes "tail" follow the full table. The report gives the
    // whole size and one problem, and only the first 255 slots (0 to 254) are loaded.
    void aLongFileLoadsItsFirst255RecordsAndIgnoresTheRest() {
        ProgramFolderFixture folder;
        DeviceTable saved = lgx::test::tableOf({QStringLiteral("S")}, {0});
        saved[254] = lgx::test::loggerRecord(QStringLiteral("Last"));
        QVERIFY(folder.write(QStringLiteral("Setting.dat"),
                             encodeTable(saved) + encodeRecord(fullRecord()) + "tail"));
        DeviceTable table;
        const LoadReport report = SettingOpen(table);
        QCOMPARE(report.size, qint64(kSettingsFileSize + kRecordSize + 4));
        QCOMPARE(report.problems.size(), 1);
        QVERIFY(table == saved);
    }

    void aLengthByteAboveTheCapacityIsClampedOnACharacterBoundary() {
        // Slot 1's DeviceName claims 255 bytes, which is clamped to its 100-byte capacity. The
        // 100th byte, 0xB0, has no trail byte inside the field and is dropped, leaving 99 'A'.
        // LogID claims 200, is clamped to 2 and reads "42". The two problems appear in field order
        // as "name length > capacity".
        ProgramFolderFixture folder;
        QByteArray image =
            encodeTable(lgx::test::tableOf({QStringLiteral("S"), QStringLiteral("A")}, {0, 1}));
        const int name = kRecordSize + 12; // DeviceName of slot 1
        image[name] = char(0xFF);
        image.replace(name + 1, 100, QByteArray(99, 'A') + char(0xB0)); // ends on a lead byte
        const int logId = kRecordSize + 113;
        image[logId] = char(200);
        image.replace(logId + 1, 2, "42");
        image[logId + 3] = 'X'; // the byte after the field is never read into it
        QVERIFY(folder.write(QStringLiteral("Setting.dat"), image));
        DeviceTable table;
        const LoadReport report = SettingOpen(table);
        QCOMPARE(table[1].DeviceSet.DeviceName, QString(99, QLatin1Char('A')));
        QCOMPARE(table[1].DeviceSet.LogID, QStringLiteral("42"));
        QCOMPARE(report.problems.size(), 2);
        QVERIFY(report.problems[0].contains(QLatin1String("DeviceName 255 > 100")));
        QVERIFY(report.problems[1].contains(QLatin1String("LogID 200 > 2")));
    }

    void aFailedSaveLeavesThePreviousFileWhole() {
        // A first save succeeds. After a change, the second save under the size limit must report
        // failure.
        ProgramFolderFixture folder;
        DeviceTable table = lgx::test::tableOf({QStringLiteral("S"), QStringLiteral("A")}, {0, 1});
        QVERIFY(SettingSave(table));
        const QByteArray before = folder.read(QStringLiteral("Setting.dat"));
        table[0].DeviceSet.DeviceName = QStringLiteral("Changed");
        {
            // The limit lasts only for this block, so the reads below and later tests can write
            // freely.
            FileSizeLimit fullDisk(64 * 1024);
            QVERIFY(!SettingSave(table));
        }
        QCOMPARE(folder.read(QStringLiteral("Setting.dat")), before);
        // Only Setting.dat remains, so anything written on the way to the failed save must be
        // gone.
        QCOMPARE(QDir(folder.dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("Setting.dat")});
    }
};

// No widgets are involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_SettingsFile)
#include "tst_settingsfile.moc"
