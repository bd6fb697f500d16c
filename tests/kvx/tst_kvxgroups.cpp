/*
 * Checks the group file format and the widget-free helpers behind the group panel. Small writers
 * lay out a reference file image on their own terms: little-endian 32-bit integers, floats by
 * their bits, and text as a length byte followed by its bytes. Each group sits at a 13312-byte
 * stride, made of a 52-byte header and 52-byte sensor records. Tests read that image and write it
 * back byte for byte, check that bad or missing files reset the list, that device names map to
 * files inside the program folder, and that the apply and reference helpers validate and convert
 * panel values.
 */
#include "kvx/KVXGroupPanel.h"
#include "kvx/KVXGroups.h"
#include "support/ProgramFolderFixture.h"

#include <QtTest>
#include <cstring>
#include <memory>

using namespace lgx::kvx;
using lgx::test::ProgramFolderFixture;

namespace {

// The group file built byte by byte from its layout, independent of the code under test.
void putInt(QByteArray& b, qsizetype at, qint32 v) {
    // Writes the low byte first, so the image is little-endian whatever the host's byte order.
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((quint32(v) >> (8 * i)) & 0xFF);
}
void putFloat(QByteArray& b, qsizetype at, float f) {
    // memcpy copies the float's bit pattern into the integer without converting its value.
    quint32 u = 0;
    std::memcpy(&u, &f, 4);
    putInt(b, at, qint32(u));
}
void putText(QByteArray& b, qsizetype at, const QByteArray& text) {
    // Writes one length byte followed by the bytes. Callers keep the text short enough to end
    // before the next field.
    b[at] = char(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        b[at + 1 + i] = text[i];
}
qsizetype groupAt(int g) {
    // 13312 = 52 + 255 × 52, a header plus 255 sensor records.
    return qsizetype(g) * 13312;
}
qsizetype sensorAt(int g, int k) {
    // Sensor records follow the 52-byte group header. For example, group 2, sensor 0 starts at
    // 26624 + 52 = 26676.
    return groupAt(g) + 52 + qsizetype(k) * 52;
}

QByteArray fixtureImage() {
    // 16 groups of 13312 bytes, all zero, so every group not set below reads as unused.
    QByteArray b(212992, '\0');
    const qsizetype g2 = groupAt(2);
    // Group header offsets used here: 0 use flag, 4 result unit, 8 mode, 12 sensor type, 16 init
    // time text, 36 X start, 40 Y start, 44 quantity, 48 length.
    b[g2] = 1;
    putInt(b, g2 + 4, 2);
    putInt(b, g2 + 8, 2);
    putInt(b, g2 + 12, 5);
    putText(b, g2 + 16, "23-06-08,12:00:00");
    putInt(b, g2 + 36, 1);
    putInt(b, g2 + 40, 13);
    putInt(b, g2 + 44, 12);
    putInt(b, g2 + 48, 1000);
    const qsizetype s0 = sensorAt(2, 0);
    // Sensor record offsets: 0 ID, 4 HexID text, 9 GroupNo text, 12 option, 16 Mode text, 20
    // length, 24 to 44 six offsets, 48 torsion flag.
    putInt(b, s0, 7);
    putText(b, s0 + 4, "\xc7\xf6\xc0\xe5"); // "현장" in CP949
    putText(b, s0 + 9, "3");
    putInt(b, s0 + 12, 1);
    putText(b, s0 + 16, "P");
    putInt(b, s0 + 20, 500);
    // Written in record order P1, P2, P, R1, R2, R. The value 0.123456 checks that floats keep
    // full precision.
    const float offsets[] = {0.25f, -0.5f, 0.123456f, 1.75f, 2.5f, -1.5f};
    for (int i = 0; i < 6; ++i)
        putFloat(b, s0 + 24 + 4 * i, offsets[i]);
    b[s0 + 48] = 1;
    // Group 15 is the last group and sensor 254 the last record, with its P_Offset at offset 32,
    // so the far end of the file is read and written too.
    b[groupAt(15)] = 1;
    putInt(b, groupAt(15) + 44, 255);
    putFloat(b, sensorAt(15, 254) + 32, -3.25f);
    return b;
}

std::unique_ptr<KVXGroupList> inUse(int group) {
    // A list with one group in use and quantity 3, enough to differ from a default list.
    auto groups = std::make_unique<KVXGroupList>();
    (*groups)[size_t(group)].Use_flg = true;
    (*groups)[size_t(group)].SensorQtn = 3;
    return groups;
}

} // namespace

class tst_KvxGroups : public QObject {
    Q_OBJECT
private slots:
    void theGroupFileIsReadFieldByFieldAndWrittenBackByteForByte() {
        ProgramFolderFixture home;
        // Opening the image must fill each field, and saving the result elsewhere must reproduce
        // the image exactly.
        QVERIFY(home.write(QStringLiteral("sKVX_A.dat"), fixtureImage()));
        auto groups = std::make_unique<KVXGroupList>();
        QCOMPARE(SettingKVXOpen(home.path(QStringLiteral("sKVX_A.dat")), *groups),
                 GroupFileState::Loaded);
        const KVXGroupInfo& g = (*groups)[2];
        QVERIFY(g.Use_flg);
        QCOMPARE(g.ResultUnit, 2);
        QCOMPARE(g.Mode, 2);
        QCOMPARE(g.SensorType, 5);
        QCOMPARE(g.InitDateTime, QStringLiteral("23-06-08,12:00:00"));
        QCOMPARE(g.XStartCh, 1);
        QCOMPARE(g.YStartCh, 13);
        QCOMPARE(g.SensorQtn, 12);
        QCOMPARE(g.SensorLength, 1000);
        const KVXSensorInfo& s = g.SensorInfo[0];
        QCOMPARE(s.ID, 7);
        QCOMPARE(s.HexID, QStringLiteral("현장"));
        QCOMPARE(s.GroupNo, QStringLiteral("3"));
        QCOMPARE(s.Option, 1);
        QCOMPARE(s.Mode, QStringLiteral("P"));
        QCOMPARE(s.Length, 500);
        QCOMPARE(s.P1_Offset, 0.25f);
        QCOMPARE(s.P2_Offset, -0.5f);
        QCOMPARE(s.P_Offset, 0.123456f);
        QCOMPARE(s.R1_Offset, 1.75f);
        QCOMPARE(s.R2_Offset, 2.5f);
        QCOMPARE(s.R_Offset, -1.5f);
        QVERIFY(s.Tortion_flg);
        QCOMPARE((*groups)[15].SensorQtn, 255);
        QCOMPARE((*groups)[15].SensorInfo[254].P_Offset, -3.25f);
        QVERIFY(!(*groups)[0].Use_flg);

        QVERIFY(SettingKVXSave(home.path(QStringLiteral("sKVX_B.dat")), *groups));
        // Byte equality also covers the zero padding after each text and every unused group.
        QCOMPARE(home.read(QStringLiteral("sKVX_B.dat")), fixtureImage());
    }

    void aShortOrMissingFileNeverLeavesThePreviousLoggersGroups_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("state");
        QTest::newRow("missing") << -1 << int(GroupFileState::Missing);
        // Any size other than the full 212992 bytes is Short; 106496 is exactly half.
        QTest::newRow("empty") << 0 << int(GroupFileState::Short);
        QTest::newRow("one byte short") << 212991 << int(GroupFileState::Short);
        QTest::newRow("half") << 106496 << int(GroupFileState::Short);
    }
    void aShortOrMissingFileNeverLeavesThePreviousLoggersGroups() {
        QFETCH(int, size);
        QFETCH(int, state);
        ProgramFolderFixture home;
        const QString path = home.path(QStringLiteral("sKVX_B.dat"));
        if (size >= 0) QVERIFY(home.write(QStringLiteral("sKVX_B.dat"), fixtureImage().left(size)));
        auto groups = std::make_unique<KVXGroupList>();
        // An empty path reads as Missing.
        QVERIFY(SettingKVXOpen(QString(), *groups) == GroupFileState::Missing);
        QVERIFY(SettingKVXSave(home.path(QStringLiteral("sKVX_A.dat")), *inUse(0)));
        QCOMPARE(SettingKVXOpen(home.path(QStringLiteral("sKVX_A.dat")), *groups),
                 GroupFileState::Loaded);
        QVERIFY((*groups)[0].Use_flg);
        // The list was first loaded from A, so the comparison with a default list proves the
        // reset.
        QCOMPARE(int(SettingKVXOpen(path, *groups)), state);
        QVERIFY(*groups == KVXGroupList{});
    }

    void theGroupFileIsReplacedWholeThroughARename() {
        ProgramFolderFixture home;
        const QString path = groupFilePath(QStringLiteral("A"));
        // A 100-byte file of 'x' stands for an earlier invalid file that the save replaces.
        QVERIFY(home.write(QStringLiteral("sKVX_A.dat"), QByteArray(100, 'x')));
        QVERIFY(SettingKVXSave(path, *inUse(4)));
        QCOMPARE(QFileInfo(path).size(), qint64(kGroupFileSize));
        // Only the final file remains, so no temporary file is left beside it.
        QCOMPARE(QDir(home.dir.path()).entryList(QDir::Files), QStringList{"sKVX_A.dat"});
    }

    void deviceNamesNeverLeadOutOfTheProgramFolder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << QStringLiteral("현장 1") << QStringLiteral("sKVX_현장 1.dat");
        // Slashes and backslashes become underscores, so no path separator reaches the file name.
        QTest::newRow("parent folder")
            << QStringLiteral("../../etc/x") << QStringLiteral("sKVX_.._.._etc_x.dat");
        QTest::newRow("backslash") << QStringLiteral("..\\x") << QStringLiteral("sKVX_.._x.dat");
        // A bare .. stays part of the name, giving three dots before the extension.
        QTest::newRow("dots alone") << QStringLiteral("..") << QStringLiteral("sKVX_...dat");
    }
    void deviceNamesNeverLeadOutOfTheProgramFolder() {
        QFETCH(QString, name);
        QFETCH(QString, file);
        ProgramFolderFixture home;
        const QString path = groupFilePath(name);
        QCOMPARE(path, home.path(file));
        // The file's folder is the program folder itself.
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(home.dir.path()).absoluteFilePath());
    }

    void applyStoresTheHighlightedGroupWithReferencesBelowTheQuantityOnly() {
        GroupPanelValues p;
        p.Use = true;
        p.TypeText = QStringLiteral("IPI-D");
        p.Unit = 2;
        p.EndFix = true;
        p.XStart = QStringLiteral("1");
        p.YStart = QStringLiteral("13");
        p.Quantity = QStringLiteral("12");
        p.Length = QStringLiteral("1000");
        // InitTime is cut to 19 characters when applied.
        p.InitTime = QStringLiteral("23-06-08,12:00:00 and more");
        p.XRef.fill(1.5f);
        p.YRef.fill(-2.5f);
        QVERIFY(!applyRefusal(p));
        KVXGroupInfo g;
        applyGroup(p, g);
        QVERIFY(g.Use_flg);
        QCOMPARE(g.SensorType, 5);
        QCOMPARE(g.ResultUnit, 2);
        QCOMPARE(g.Mode, 2);
        QCOMPARE(g.XStartCh, 1);
        QCOMPARE(g.YStartCh, 13);
        QCOMPARE(g.SensorQtn, 12);
        QCOMPARE(g.SensorLength, 1000);
        QCOMPARE(g.InitDateTime, QStringLiteral("23-06-08,12:00:00 a"));
        QCOMPARE(g.SensorInfo[11].P_Offset, 1.5f);
        QCOMPARE(g.SensorInfo[11].R_Offset, -2.5f);
        // References from index 12 upward, past quantity 12, are zeroed in both X and Y.
        QCOMPARE(g.SensorInfo[12].P_Offset, 0.0f);
        QCOMPARE(g.SensorInfo[254].R_Offset, 0.0f);
        // Type text that matches no known type leaves the previous SensorType unchanged.
        p.TypeText = QStringLiteral("something else");
        applyGroup(p, g);
        QCOMPARE(g.SensorType, 5);
    }

    void applyRefusesQuantitiesOutsideTheTableAndLengthsNotAboveZero_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("message");
        QTest::newRow("quantity 256") << "256"
                                      << "500" << kQuantityOutOfRange;
        QTest::newRow("quantity -1") << "-1"
                                     << "500" << kQuantityOutOfRange;
        QTest::newRow("L 0") << "3"
                             << "0" << kLengthNotPositive;
        QTest::newRow("L negative") << "3"
                                    << "-1" << kLengthNotPositive;
        QTest::newRow("L unreadable") << "3"
                                      << "abc" << kLengthNotPositive;
        // Both ends of the range are accepted, and a quantity of 0 also passes apply.
        QTest::newRow("quantity 255, L 1") << "255"
                                           << "1" << QString();
        QTest::newRow("quantity 0") << "0"
                                    << "500" << QString();
    }
    void applyRefusesQuantitiesOutsideTheTableAndLengthsNotAboveZero() {
        QFETCH(QString, quantity);
        QFETCH(QString, length);
        QFETCH(QString, message);
        GroupPanelValues p;
        p.Quantity = quantity;
        p.Length = length;
        // applyRefusal gives no message for accepted values; here that maps to an empty string.
        QCOMPARE(applyRefusal(p).value_or(QString()), message);
    }

    void referencesTakenFromARawLineKeepTheirPrecisionThroughApply() {
        const QStringList raw = {QStringLiteral("23-06-08,11:00:00,9,9,9"),
                                 QStringLiteral("23-06-08,12:00:00,0.5,1.25,-0.75,0.1234567"),
                                 QStringLiteral("23-06-08,12:00:00,7,7,7,7")};
        // Entries keep the first two fields of each line, duplicates included.
        QCOMPARE(initTimeEntries(raw),
                 (QStringList{"23-06-08,11:00:00", "23-06-08,12:00:00", "23-06-08,12:00:00"}));
        GroupPanelValues p;
        p.Quantity = QStringLiteral("4");
        // The first line whose time matches is used, so the line of 7s is ignored.
        const TakenReferences t = takeReferences(raw, QStringLiteral("23-06-08,12:00:00"), p);
        QVERIFY(t.found);
        // The texts keep the raw spelling, while x holds the parsed floats.
        QCOMPARE(t.xTexts, (QStringList{"0.5", "1.25", "-0.75", "0.1234567"}));
        QVERIFY(t.yTexts.isEmpty());
        p.XRef = t.x;
        KVXGroupInfo g;
        applyGroup(p, g);
        QCOMPARE(g.SensorInfo[3].P_Offset, 0.1234567f);
        // The display rounds: 0.1234567 shows as 0.123, 0.5 as 0.50, and -0.75 stays -0.75.
        QCOMPARE(formatReference(g.SensorInfo[3].P_Offset), QStringLiteral("0.123"));
        QCOMPARE(formatReference(0.5f), QStringLiteral("0.50"));
        QCOMPARE(formatReference(-0.75f), QStringLiteral("-0.75"));
        // Applying again what the panel shows keeps the value.
        applyGroup(panelFromGroup(g), g);
        QCOMPARE(g.SensorInfo[3].P_Offset, 0.1234567f);
    }

    void takingReferencesNeedsAQuantityAndRawLines() {
        GroupPanelValues p;
        p.Quantity = QStringLiteral("0");
        QCOMPARE(takeReferences({"23-06-08,12:00:00,1"}, "23-06-08,12:00:00", p).message,
                 std::optional<QString>(kQuantityZero));
        p.Quantity = QStringLiteral("2");
        QCOMPARE(takeReferences({}, "23-06-08,12:00:00", p).message,
                 std::optional<QString>(kNoRawData));
        // A type with Y channels splits the line: with quantity 2, X takes the first two values
        // and Y starts at channel 3.
        p.TypeText = QStringLiteral("KVX-V-D");
        p.YStart = QStringLiteral("3");
        const TakenReferences t =
            takeReferences({"23-06-08,12:00:00,1,2,3"}, "23-06-08,12:00:00", p);
        QCOMPARE(t.xTexts, (QStringList{"1", "2"}));
        QCOMPARE(t.yTexts, (QStringList{"3"})); // the line ends before the second Y field
    }
};

QTEST_GUILESS_MAIN(tst_KvxGroups)
#include "tst_kvxgroups.moc"
