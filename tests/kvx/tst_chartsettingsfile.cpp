/*
 * Checks the chart settings codec and file against a byte image laid out by hand. The image is
 * 8790016 bytes, which is 256 device records of 34336 bytes, and each record is 544 bytes of
 * device fields plus 16 group records of 2112 bytes. The decode and encode tests run the image
 * through ChartSettingsFile directly. The file tests put the image in a temporary program folder
 * and go through KVXChartSettingOpen and KVXChartSettingSave, whose SaveResult tells whether the
 * file was written.
 */
#include "common/CodePage.h"
#include "kvx/ChartSettingsFile.h"
#include "support/ProgramFolderFixture.h"

#include <QDir>
#include <QtEndian>
#include <QtTest>
#include <cstring>

using namespace lgx;
using namespace lgx::kvx;

namespace {

// The file image built by hand from the documented offsets, independent of the codec under test.
struct Fixture {
    // Nonzero indices make both strides matter: device 3 starts at 3*34336 = 103008, and its group
    // 2 starts at 103008 + 544 + 2*2112 = 107776.
    static constexpr int kDevice = 3, kGroup = 2;
    // Zero-filled at full size, so every byte not set below is zero, and the round-trip test needs
    // the encoder to write zeros there too.
    QByteArray bytes = QByteArray(8790016, '\0');
    qsizetype device() const { return qsizetype(kDevice) * 34336; }
    qsizetype group() const { return device() + 544 + qsizetype(kGroup) * 2112; }

    // Values are stored little-endian whatever the host order; floats and doubles are first copied
    // bit for bit into an integer of the same width with memcpy.
    void i32(qsizetype at, qint32 v) { qToLittleEndian(v, bytes.data() + at); }
    void f32(qsizetype at, float v) {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        qToLittleEndian(bits, bytes.data() + at);
    }
    void f64(qsizetype at, double v) {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        qToLittleEndian(bits, bytes.data() + at);
    }
    // One length byte, then the raw code-page bytes with no terminator; the prefix counts encoded
    // bytes, not characters.
    void text(qsizetype at, const QByteArray& t) {
        bytes[at] = char(t.size());
        std::memcpy(bytes.data() + at + 1, t.constData(), size_t(t.size()));
    }

    Fixture() {
        // Device record: name text at 0, DeviceIndex int32 at 256, FilePath text at 260,
        // SensorType text at 516.
        text(device(), common::CodePage::encode(QStringLiteral("현장")));
        i32(device() + 256, 7);
        text(device() + 260, common::CodePage::encode(QStringLiteral("C:\\data\\결과.TXT")));
        text(device() + 516, "KVX-Tunnel");
        // Group record: Use_flg byte at 0, then XStartNo, YStartNo, Qtn and Length as int32 at 4
        // to 16. XOffset floats start at 20, so element 254 is at 20 + 1016, and YOffset floats
        // start at 1044.
        bytes[group()] = 1;
        i32(group() + 4, 5);
        i32(group() + 8, 30);
        i32(group() + 12, 25);
        i32(group() + 16, 500);
        f32(group() + 20, 1.5f);
        f32(group() + 20 + 254 * 4, -2.25f);
        f32(group() + 1044 + 4, 0.125f);
        // OffsetTime text at 2068, then the view start and end day numbers as doubles at 2096 and
        // 2104, ending the 2112-byte group.
        text(group() + 2068, "23-06-08,12:00:00");
        // 45085 is 2023-06-08 counted from 1899-12-30, and the .5 in 45085.5 adds twelve hours.
        f64(group() + 2096, 45085.0);
        f64(group() + 2104, 45085.5);
    }
};

} // namespace

class tst_ChartSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void aHandBuiltImageReadsFieldByField() {
        Fixture fx;
        auto tablePtr = std::make_unique<ChartSettingTable>();
        ChartSettingTable& table = *tablePtr;
        ChartSettingsFile::decode(fx.bytes, table);
        const GroupInfo& info = table[Fixture::kDevice];
        QCOMPARE(info.DeviceName, QStringLiteral("현장"));
        QCOMPARE(info.DeviceIndex, 7);
        QCOMPARE(info.FilePath, QStringLiteral("C:\\data\\결과.TXT"));
        QCOMPARE(info.SensorType, QStringLiteral("KVX-Tunnel"));
        const ChartSet& c = info.ChartSet[Fixture::kGroup];
        QVERIFY(c.Use_flg);
        QCOMPARE(c.XStartNo, 5);
        QCOMPARE(c.YStartNo, 30);
        QCOMPARE(c.Qtn, 25);
        QCOMPARE(c.Length, 500);
        QCOMPARE(c.XOffset[0], 1.5f);
        QCOMPARE(c.XOffset[254], -2.25f);
        QCOMPARE(c.YOffset[1], 0.125f);
        QCOMPARE(c.OffsetTime, QStringLiteral("23-06-08,12:00:00"));
        QCOMPARE(fromDayNumber(c.ViewStartTime), QDateTime(QDate(2023, 6, 8), QTime(0, 0)));
        QCOMPARE(fromDayNumber(c.ViewEndTime), QDateTime(QDate(2023, 6, 8), QTime(12, 0)));
        // Group 0 of the same device and all of device 0 were left zero, so they must decode as
        // unused and default.
        QVERIFY(!table[Fixture::kDevice].ChartSet[0].Use_flg);
        QVERIFY(table[0] == GroupInfo{});
    }

    void writingTheTableGivesTheSameBytesBack() {
        Fixture fx;
        auto table = std::make_unique<ChartSettingTable>();
        ChartSettingsFile::decode(fx.bytes, *table);
        // Encoding always yields the full image, and decoding then encoding reproduces even the
        // zero padding byte for byte.
        const QByteArray image = ChartSettingsFile::encode(*table);
        QCOMPARE(image.size(), qsizetype(8790016));
        QVERIFY(image == fx.bytes);
    }

    // Days count from 1899-12-30 with the fraction as time of day. For -1.25 the whole part -1
    // picks 1899-12-29, and the .25 is added forward as 06:00 rather than subtracted.
    void dayNumbersCountFromTheLastDaysOf1899_data() {
        QTest::addColumn<double>("days");
        QTest::addColumn<QDateTime>("time");
        QTest::newRow("day zero") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        QTest::newRow("2023-06-08") << 45085.0 << QDateTime(QDate(2023, 6, 8), QTime(0, 0));
        QTest::newRow("quarter day") << 45085.25 << QDateTime(QDate(2023, 6, 8), QTime(6, 0));
        QTest::newRow("before day zero") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
        QTest::newRow("leap day") << 43890.75 << QDateTime(QDate(2020, 2, 29), QTime(18, 0));
    }
    void dayNumbersCountFromTheLastDaysOf1899() {
        QFETCH(double, days);
        QFETCH(QDateTime, time);
        QCOMPARE(fromDayNumber(days), time);
        // The conversion back must give the exact double, not an approximation.
        QCOMPARE(toDayNumber(time), days);
    }

    // FilePath of 300 bytes comes back as 255, the most one length byte can count. The 22-byte
    // SensorType comes back as ten characters, and OffsetTime keeps its first 20 characters.
    void textsAreCutToTheirFieldsInTheCodePage() {
        GroupInfo info;
        info.FilePath = QString(300, QLatin1Char('a'));
        info.SensorType = QStringLiteral("가나다라마바사아자차카"); // 22 bytes
        info.ChartSet[0].OffsetTime = QStringLiteral("2023-06-08,12:00:00.000");
        const GroupInfo back =
            ChartSettingsFile::decodeGroupInfo(ChartSettingsFile::encodeGroupInfo(info));
        QCOMPARE(back.FilePath.size(), 255);
        QCOMPARE(back.SensorType, QStringLiteral("가나다라마바사아자차"));
        QCOMPARE(back.ChartSet[0].OffsetTime, QStringLiteral("2023-06-08,12:00:00."));
    }

    void theFileIsReadWholeAndWrittenOnlyWhenSomethingChanged() {
        test::ProgramFolderFixture folder;
        Fixture fx;
        QVERIFY(folder.write(QStringLiteral("KVXChartSetting.dat"), fx.bytes));
        ChartSettingsFile file;
        // An empty list from KVXChartSettingOpen means no problem was reported.
        QVERIFY(file.KVXChartSettingOpen().isEmpty());
        QCOMPARE(file.table()[3].ChartSet[2].Qtn, 25);

        // A marker in place of the file shows whether a save touched it.
        const QByteArray marker("untouched");
        QVERIFY(folder.write(QStringLiteral("KVXChartSetting.dat"), marker));
        // Nothing was edited since the open, so the save reports Unchanged and the marker stays.
        QCOMPARE(file.KVXChartSettingSave(), ChartSettingsFile::SaveResult::Unchanged);
        QCOMPARE(folder.read(QStringLiteral("KVXChartSetting.dat")), marker);

        file.table()[3].ChartSet[2].Qtn = 26;
        QCOMPARE(file.KVXChartSettingSave(), ChartSettingsFile::SaveResult::Written);
        const QByteArray written = folder.read(QStringLiteral("KVXChartSetting.dat"));
        QCOMPARE(written.size(), qsizetype(8790016));
        // Qtn of device 3, group 2 sits 12 bytes into that group record.
        QCOMPARE(qFromLittleEndian<qint32>(written.constData() + fx.group() + 12), 26);
        // Only the settings file is in the folder afterwards; no temporary or backup file is left
        // behind.
        QCOMPARE(QDir(folder.dir.path()).entryList(QDir::Files),
                 QStringList{"KVXChartSetting.dat"});
    }

    void aMissingFileLeavesTheTableEmptyAndIsNotCreatedForNothing() {
        test::ProgramFolderFixture folder;
        ChartSettingsFile file;
        // A missing file is not an error, and the table stays default.
        QVERIFY(file.KVXChartSettingOpen().isEmpty());
        QVERIFY(file.table()[0] == GroupInfo{});
        QCOMPARE(file.KVXChartSettingSave(), ChartSettingsFile::SaveResult::Unchanged);
        // With nothing changed, the save does not create the file.
        QVERIFY(!QFile::exists(folder.path(QStringLiteral("KVXChartSetting.dat"))));
    }

    void aShortFileGivesItsWholeRecordsAndSaysSo() {
        test::ProgramFolderFixture folder;
        Fixture fx;
        // 4*34336+100 bytes holds devices 0 to 3 whole plus 100 bytes of device 4. The whole
        // records are decoded, the partial one stays default, and Open returns one message about
        // it.
        QVERIFY(
            folder.write(QStringLiteral("KVXChartSetting.dat"), fx.bytes.left(4 * 34336 + 100)));
        ChartSettingsFile file;
        QCOMPARE(file.KVXChartSettingOpen().size(), 1);
        QCOMPARE(file.table()[3].SensorType, QStringLiteral("KVX-Tunnel"));
        QVERIFY(file.table()[4] == GroupInfo{});
    }

    void aFailedWriteIsReportedAndTriedAgainAtTheNextSave() {
        test::ProgramFolderFixture folder;
        ChartSettingsFile file;
        file.table()[0].SensorType = QStringLiteral("KVX-H");
        // A directory at the file's path makes the write fail.
        QVERIFY(QDir(folder.dir.path()).mkdir(QStringLiteral("KVXChartSetting.dat")));
        QCOMPARE(file.KVXChartSettingSave(), ChartSettingsFile::SaveResult::Failed);
        QVERIFY(QDir(folder.dir.path()).rmdir(QStringLiteral("KVXChartSetting.dat")));
        // The unsaved change is still pending after the failure, so the next save writes it.
        QCOMPARE(file.KVXChartSettingSave(), ChartSettingsFile::SaveResult::Written);
        // Device 0's SensorType length byte is at 516, so its text starts at 517.
        QCOMPARE(folder.read(QStringLiteral("KVXChartSetting.dat")).mid(517, 5),
                 QByteArray("KVX-H"));
    }
};

QTEST_GUILESS_MAIN(tst_ChartSettingsFile)
#include "tst_chartsettingsfile.moc"
