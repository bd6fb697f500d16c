/*
 * Tests the KVX calculation against worked numbers. groupLine turns one raw line into one group's
 * values, and Calculation3D::convert merges all groups in use over a whole text while counting
 * skipped lines by reason. groupsRefusal rejects groups that cannot be computed, and formatValue
 * and splitRawLine fix the text form of values and of fields. The group helper builds one group in
 * use, with X from channel 1, optional P_Offset and R_Offset references for the first sensors, and
 * an optional Y start channel. Most expected values follow from 1000·sin θ or 1000·cos θ per
 * sensor.
 */
#include "kvx/KVXCalc.h"

#include <QtTest>
#include <memory>

using namespace lgx::kvx;

namespace {

const QByteArray kStamp = "23-06-08,12:00:00";

// A group in use reading X from channel 1 on.
KVXGroupInfo group(int type, int unit, int mode, int qty, int length = 1000,
                   const QList<float>& xRefs = {}, int yStart = 0, const QList<float>& yRefs = {}) {
    KVXGroupInfo g;
    g.Use_flg = true;
    g.SensorType = type;
    g.ResultUnit = unit;
    g.Mode = mode;
    g.SensorQtn = qty;
    g.SensorLength = length;
    g.XStartCh = 1;
    g.YStartCh = yStart;
    for (int k = 0; k < xRefs.size(); ++k)
        g.SensorInfo[size_t(k)].P_Offset = xRefs[k];
    for (int k = 0; k < yRefs.size(); ++k)
        g.SensorInfo[size_t(k)].R_Offset = yRefs[k];
    return g;
}

} // namespace

// KVXGroupInfo needs this declaration before it can be a QTest data column read with QFETCH.
Q_DECLARE_METATYPE(KVXGroupInfo)

class tst_KvxCalc : public QObject {
    Q_OBJECT
private slots:
    void everyUnitModeAndTypeGivesTheWorkedValues_data() {
        QTest::addColumn<KVXGroupInfo>("g");
        QTest::addColumn<QByteArray>("readings");
        QTest::addColumn<QByteArray>("values");
        const QByteArray r123 = "1,2,3";
        // Single axis, Q 3, L 1000, references 0, readings 1, 2 and 3 degrees.
        for (int type : {KvxH, KvxVS, IpiS}) {
            QTest::addRow("type %d unit 2 summed", type)
                << group(type, 2, 1, 3) << r123 << QByteArray("17.4524,52.3519,104.6879");
            QTest::addRow("type %d unit 3 per sensor", type)
                << group(type, 3, 1, 3) << r123 << QByteArray("17.4524,34.8995,52.336");
            QTest::addRow("type %d unit 1 degrees", type)
                << group(type, 1, 1, 3) << r123 << QByteArray("1.000,2.000,3.000");
        }
        // Under end correction the total is c = 104.6879, and each sensor loses c/3 = 34.8960. The
        // sums therefore run −17.4435 and −17.440, and return to 0.000 at the far end. In degrees
        // every angle drops by asin(34.896/1000) ≈ 1.9998°, which gives −0.9998, 0.0002 and
        // 1.0002.
        QTest::newRow("unit 2 with end correction returns the far end")
            << group(KvxH, 2, 2, 3) << r123 << QByteArray("-17.4435,-17.440,0.000");
        QTest::newRow("unit 1 with end correction")
            << group(KvxH, 1, 2, 3) << r123 << QByteArray("-0.9998,0.0002,1.0002");
        QTest::newRow("unit 3 is never corrected")
            << group(KvxH, 3, 2, 3) << r123 << QByteArray("17.4524,34.8995,52.336");
        // The correction compares each reading with its reference. References equal to the
        // readings therefore make it 0 and leave the plain sums.
        QTest::newRow("readings equal to the references: correction 0")
            << group(KvxH, 2, 2, 3, 1000, {1, 2, 3}) << r123
            << QByteArray("17.4524,52.3519,104.6879");
        // Zero, text and nan each read as the sensor's reference, so the angles become 5, 2, 7 and
        // 9 degrees, and 1000·sin 5° = 87.1557.
        QTest::newRow("zero, text and nan take the reference")
            << group(KvxH, 3, 1, 4, 1000, {5, 0, 7, 9}) << QByteArray("0,2,abc,nan")
            << QByteArray("87.1557,34.8995,121.8693,156.4345");
        QTest::newRow("plus sign, exponent and blanks read as numbers")
            << group(KvxH, 1, 1, 3) << QByteArray("+1, 2e0 ,  3.0")
            << QByteArray("1.000,2.000,3.000");
        // Two axes: X from channel 1, Y from channel 4.
        for (int type : {KvxVD, IpiD}) {
            // X values come first and Y values follow in the same sensor order. End correction
            // treats each axis with its own sums.
            QTest::addRow("type %d two axes per sensor", type)
                << group(type, 3, 1, 3, 1000, {}, 4) << QByteArray("1,2,3,3,2,1")
                << QByteArray("17.4524,34.8995,52.336,52.336,34.8995,17.4524");
            QTest::addRow("type %d two axes corrected separately", type)
                << group(type, 2, 2, 3, 1000, {}, 4) << QByteArray("1,2,3,3,2,1")
                << QByteArray("-17.4435,-17.440,0.000,17.440,17.4435,0.000");
        }
        // The Y reading 0 takes its R_Offset of 30, which gives 1000·sin 30° = 500.000.
        QTest::newRow("two axes take Y references for Y fields")
            << group(KvxVD, 3, 1, 1, 1000, {0}, 2, {30}) << QByteArray("1,0")
            << QByteArray("17.4524,500.000");
        // Tunnel: Q 2, L 1000, references 0, readings 10 and 20 degrees.
        const QByteArray r1020 = "10,20";
        // Tunnel values list the horizontal 1000·cos θ values (984.8078, 939.6926) before the
        // vertical 1000·sin θ values (173.6482, 342.0201). Unit 2 sums each part, for example
        // 984.8078 + 939.6926 = 1924.5004.
        QTest::newRow("tunnel unit 2") << group(KvxTunnel, 2, 1, 2) << r1020
                                       << QByteArray("984.8078,1924.5004,173.6482,515.6683");
        QTest::newRow("tunnel unit 3") << group(KvxTunnel, 3, 1, 2) << r1020
                                       << QByteArray("984.8078,939.6926,173.6482,342.0201");
        QTest::newRow("tunnel unit 1 has no vertical values")
            << group(KvxTunnel, 1, 1, 2) << r1020 << QByteArray("10.000,20.000");
        // With end correction the vertical sum returns to 0 at the far end: 173.6482 − 515.6683/2
        // = −84.186. The horizontal sum ends at 2 · 1000.
        QTest::newRow("tunnel unit 2 with end correction")
            << group(KvxTunnel, 2, 2, 2) << r1020 << QByteArray("1022.5576,2000.000,-84.186,0.000");
        QTest::newRow("tunnel unit 1 with end correction")
            << group(KvxTunnel, 1, 2, 2) << r1020 << QByteArray("7.8366,17.8366");
        QTest::newRow("tunnel unit 0 gives horizontal sums only")
            << group(KvxTunnel, 0, 1, 2) << r1020 << QByteArray("984.8078,1924.5004");
        // Quantity 0 reads no sensor, so only the date and time remain.
        QTest::newRow("quantity 0 gives date and time only")
            << group(KvxH, 2, 1, 0) << r123 << QByteArray();
        QTest::newRow("quantity 0 with end correction reads no sensor")
            << group(KvxH, 1, 2, 0) << r123 << QByteArray();
        QTest::newRow("tunnel quantity 0 with end correction")
            << group(KvxTunnel, 1, 2, 0) << r123 << QByteArray();
    }
    void everyUnitModeAndTypeGivesTheWorkedValues() {
        QFETCH(KVXGroupInfo, g);
        QFETCH(QByteArray, readings);
        QFETCH(QByteArray, values);
        auto groups = std::make_unique<KVXGroupList>();
        (*groups)[0] = g;
        // Every row must be a group that passes validation, so a refused group fails the row
        // before any value is compared.
        QVERIFY(!groupsRefusal(*groups));
        // An empty values column stands for the stamp alone, with no trailing comma.
        const QByteArray expected = values.isEmpty() ? kStamp : kStamp + ',' + values;
        QCOMPARE(groupLine(g, kStamp + ',' + readings), expected);
    }

    void anEndCorrectionOutsideItsRangeSkipsTheLine_data() {
        QTest::addColumn<KVXGroupInfo>("g");
        QTest::addColumn<QByteArray>("readings");
        // |c / L| = 2: the chain swung from -90 to +90 degrees.
        QTest::newRow("single axis, degrees")
            << group(KvxH, 1, 2, 1, 1000, {-90}) << QByteArray("90");
        QTest::newRow("two axes, degrees")
            << group(KvxVD, 1, 2, 1, 1000, {0}, 2, {-90}) << QByteArray("1,90");
        QTest::newRow("tunnel, degrees")
            << group(KvxTunnel, 1, 2, 1, 1000, {180}) << QByteArray("360");
    }
    void anEndCorrectionOutsideItsRangeSkipsTheLine() {
        QFETCH(KVXGroupInfo, g);
        QFETCH(QByteArray, readings);
        auto groups = std::make_unique<KVXGroupList>();
        (*groups)[3] = g;
        // A correction with |c / L| above 1 has no angle. The whole line is dropped and counted as
        // OutOfRange instead of being written with nan.
        const Conversion c = Calculation3D(*groups).convert(kStamp + ',' + readings + "\r\n");
        QCOMPARE(c.text, QByteArray());
        QCOMPARE(c.counts.converted, 0);
        QCOMPARE(c.counts.skipped[size_t(SkipReason::OutOfRange)], 1);
        QVERIFY(!c.text.contains("nan"));
    }

    void groupsTheCalculationCannotComputeAreRefused_data() {
        QTest::addColumn<KVXGroupInfo>("g");
        QTest::addColumn<QString>("why");
        // Each row breaks one rule, and the refusal names the broken item: L(mm), the quantity
        // itself, or the Korean words for type, mode and start position.
        QTest::newRow("L 0") << group(KvxH, 1, 2, 3, 0) << QStringLiteral("L(mm)");
        QTest::newRow("L negative") << group(KvxH, 2, 1, 3, -5) << QStringLiteral("L(mm)");
        QTest::newRow("quantity 256") << group(KvxH, 2, 1, 256) << QStringLiteral("256");
        QTest::newRow("quantity negative") << group(KvxH, 2, 1, -1) << QStringLiteral("-1");
        QTest::newRow("type 6") << group(6, 2, 1, 3) << QStringLiteral("타입");
        QTest::newRow("mode 0") << group(KvxH, 2, 0, 3) << QStringLiteral("모드");
        KVXGroupInfo negative = group(KvxH, 2, 1, 3);
        negative.XStartCh = -2;
        QTest::newRow("negative start") << negative << QStringLiteral("시작위치");
    }
    void groupsTheCalculationCannotComputeAreRefused() {
        QFETCH(KVXGroupInfo, g);
        QFETCH(QString, why);
        auto groups = std::make_unique<KVXGroupList>();
        (*groups)[6] = g;
        const auto refusal = groupsRefusal(*groups);
        QVERIFY(refusal);
        // Slot 6 is reported as Group7 because groups are numbered from 1 in messages.
        QVERIFY2(refusal->startsWith(QStringLiteral("Group7: ")), qPrintable(*refusal));
        QVERIFY2(refusal->contains(why), qPrintable(*refusal));
        (*groups)[6].Use_flg = false;
        // A group that is not in use is never checked, so the same bad values pass once Use_flg is
        // off.
        QVERIFY(!groupsRefusal(*groups));
    }

    void groupsInUseMergeInAscendingOrderAfterDateAndTime() {
        auto groups = std::make_unique<KVXGroupList>();
        (*groups)[1] = group(KvxH, 1, 1, 2);
        (*groups)[4] = group(KvxH, 3, 1, 1);
        (*groups)[4].XStartCh = 3;
        (*groups)[2] = group(KvxH, 3, 1, 1); // not in use
        (*groups)[2].Use_flg = false;
        // Group 1 (unit 1, channels 1 and 2) comes before group 4 (unit 3, channel 3, 1000·sin 3°
        // = 52.336). Group 2 adds no column because it is not in use.
        const Conversion c = Calculation3D(*groups).convert(kStamp + ",1,2,3\r\n");
        QCOMPARE(c.text, kStamp + ",1.000,2.000,52.336\r\n");
    }

    void aLineTooShortForAnyGroupIsSkippedWholeSoColumnsStayFixed() {
        auto groups = std::make_unique<KVXGroupList>();
        (*groups)[0] = group(KvxH, 1, 1, 2);
        (*groups)[1] = group(KvxH, 1, 1, 2);
        (*groups)[1].XStartCh = 3;
        // The 13:00 line has no fourth reading for the second group, so it is dropped whole and
        // every output line keeps the same columns. The last line has no newline but is still
        // converted.
        const QByteArray raw = "23-06-08,12:00:00,1,2,3,4\r\n"
                               "23-06-08,13:00:00,1,2,3\r\n"
                               "\r\n"
                               "garbage\n"
                               "23-06-08,14:00:00,4,3,2,1";
        const Conversion c = Calculation3D(*groups).convert(raw);
        QCOMPARE(c.text, QByteArray("23-06-08,12:00:00,1.000,2.000,3.000,4.000\r\n"
                                    "23-06-08,14:00:00,4.000,3.000,2.000,1.000\r\n"));
        QCOMPARE(c.counts.converted, 2);
        QCOMPARE(c.counts.skipped[size_t(SkipReason::TooFewFields)], 1);
        QCOMPARE(c.counts.skipped[size_t(SkipReason::EmptyLine)], 1);
        QCOMPARE(c.counts.skipped[size_t(SkipReason::NoDateTime)], 1);
        // skippedText lists each reason with its count, in the order empty line, no date and time,
        // too few fields.
        QCOMPARE(c.counts.skippedText(),
                 QStringLiteral("빈 줄 1, 날짜와 시간이 없는 줄 1, 필드가 모자란 줄 1"));
    }

    void aStartChannelAtTheEndOfTheIntegerRangeReadsNoField() {
        auto groups = std::make_unique<KVXGroupList>();
        (*groups)[0] = group(KvxVD, 1, 1, 255, 1000, {}, 2147483647);
        (*groups)[0].XStartCh = 2147483600;
        const Conversion c = Calculation3D(*groups).convert(kStamp + ",1,2,3\r\n");
        QCOMPARE(c.text, QByteArray());
        QCOMPARE(c.counts.skipped[size_t(SkipReason::TooFewFields)], 1);
    }

    void valuesAreFormattedWithThreeOrFourDecimalsAndNeverAsNegativeZero_data() {
        // formatValue rounds to four decimals, with halves going away from zero. It drops a fourth
        // decimal that is 0, keeps at least three, and writes anything that rounds to zero as
        // 0.000. So 0.03125 gives 0.0313, 0.99996 carries to 1.000, −0.00004 gives 0.000, and
        // −0.00006 gives −0.0001.
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("zero") << 0.0 << QByteArray("0.000");
        QTest::newRow("negative zero") << -0.0 << QByteArray("0.000");
        QTest::newRow("tiny negative") << -0.00004 << QByteArray("0.000");
        QTest::newRow("rounding error of a returned end") << -1.4e-14 << QByteArray("0.000");
        QTest::newRow("small negative") << -0.00006 << QByteArray("-0.0001");
        QTest::newRow("fourth decimal zero dropped") << 52.33595624 << QByteArray("52.336");
        QTest::newRow("fourth decimal kept") << 17.45240644 << QByteArray("17.4524");
        QTest::newRow("exact half rounds away from zero") << 0.03125 << QByteArray("0.0313");
        QTest::newRow("negative exact half") << -0.03125 << QByteArray("-0.0313");
        QTest::newRow("carry into the integer") << 0.99996 << QByteArray("1.000");
        QTest::newRow("large") << 1234567.891 << QByteArray("1234567.891");
        QTest::newRow("integer") << -2000.0 << QByteArray("-2000.000");
    }
    void valuesAreFormattedWithThreeOrFourDecimalsAndNeverAsNegativeZero() {
        QFETCH(double, value);
        QFETCH(QByteArray, text);
        QCOMPARE(formatValue(value), text);
    }

    void blanksAndCommasSeparateFieldsLikeTheLoggerFiles_data() {
        // A comma with any blanks around it counts as one separator, and so does a run of blanks
        // alone. Only commas can enclose an empty field, and a line of blanks gives no fields at
        // all.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QList<QByteArray>>("fields");
        QTest::newRow("plain") << QByteArray("a,b,c") << QList<QByteArray>{"a", "b", "c"};
        QTest::newRow("blanks around commas are one separator")
            << QByteArray("  a , b,  c  ") << QList<QByteArray>{"a", "b", "c"};
        QTest::newRow("blank alone separates") << QByteArray("a b") << QList<QByteArray>{"a", "b"};
        QTest::newRow("two commas enclose an empty field")
            << QByteArray("a,,b") << QList<QByteArray>{"a", "", "b"};
        QTest::newRow("trailing comma gives an empty field")
            << QByteArray("a,b,") << QList<QByteArray>{"a", "b", ""};
        QTest::newRow("blank line") << QByteArray("   ") << QList<QByteArray>{};
    }
    void blanksAndCommasSeparateFieldsLikeTheLoggerFiles() {
        QFETCH(QByteArray, line);
        QFETCH(QList<QByteArray>, fields);
        std::vector<std::string_view> got;
        // The fields are views into line's bytes, so line must stay alive and unchanged while they
        // are read.
        splitRawLine(std::string_view(line.constData(), size_t(line.size())), got);
        QList<QByteArray> texts;
        for (auto f : got)
            texts << QByteArray(f.data(), qsizetype(f.size()));
        QCOMPARE(texts, fields);
    }
};

QTEST_GUILESS_MAIN(tst_KvxCalc)
#include "tst_kvxcalc.moc"
