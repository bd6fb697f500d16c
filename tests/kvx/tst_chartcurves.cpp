/*
 * Exercises the chart functions that turn date-time-stamped text lines into curves. Raw bytes
 * become ChartData. buildCurves then picks the lines of the checked time entries and reads a
 * ChartSet's start fields and quantity from them, giving one curve per entry, optionally with
 * offsets subtracted. The resulting CurveSet feeds the CSV export. The remaining tests cover value
 * formatting, date listing with a two-digit-year window, automatic checking, reference values,
 * title renaming and the tunnel layout, each taking plain values.
 */
#include "common/CodePage.h"
#include "kvx/ChartCurves.h"
#include "kvx/ChartRules.h"

#include <QtTest>

using namespace lgx::kvx;

namespace {

// Wraps raw bytes as the chart would receive a loaded file.
ChartData dataOf(const QByteArray& text) {
    ChartData d;
    d.setBytes(text);
    return d;
}

// s, t and q count value fields after the date and time from 1. A profile reads q values from
// field s. A tunnel reads q X values from s and q Y values from t.
ChartSet group(int s, int t, int q) {
    ChartSet g;
    g.XStartNo = s;
    g.YStartNo = t;
    g.Qtn = q;
    return g;
}

QVector<QPointF> points(std::initializer_list<QPointF> list) {
    return QVector<QPointF>(list);
}

} // namespace

class tst_ChartCurves : public QObject {
    Q_OBJECT
private slots:
    // A profile puts value k at label k: with s 2 and q 2 it reads 2 and 3.25 at labels 1 and 2. A
    // tunnel pairs X and Y fields after a starting (0,0), keeping the order read: with s 1, t 3
    // and q 2, fields 3,5 and 1,2 give (3,1) and (5,2). An unreadable value becomes 0.
    void curvesAreBuiltFromTheLinesOfTheCheckedTimes_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("s");
        QTest::addColumn<int>("t");
        QTest::addColumn<int>("q");
        QTest::addColumn<QVector<QPointF>>("expected");
        const QByteArray one = "23-06-08,12:00:00,1.5,2,3.25,-4\r\n23-06-08,13:00:00,9,9,9,9\r\n";
        QTest::newRow("profile: four values at labels 1..4")
            << one << "KVX-H" << 1 << 0 << 4 << points({{1, 1.5}, {2, 2}, {3, 3.25}, {4, -4}});
        QTest::newRow("profile: start further along the line")
            << one << "KVX-H" << 2 << 0 << 2 << points({{1, 2}, {2, 3.25}});
        QTest::newRow("profile: the same line twice adds its points twice")
            << QByteArray("23-06-08,12:00:00,1,2\n23-06-08,12:00:00,3,4\n") << "KVX-H" << 1 << 0
            << 2 << points({{1, 1}, {2, 2}, {1, 3}, {2, 4}});
        QTest::newRow("profile: unreadable values are 0")
            << QByteArray("23-06-08,12:00:00,x,7\n") << "KVX-H" << 1 << 0 << 2
            << points({{1, 0}, {2, 7}});
        QTest::newRow("tunnel: from (0,0) in the order added")
            << QByteArray("23-06-08,12:00:00,3,5,1,2\n") << "KVX-Tunnel" << 1 << 3 << 2
            << points({{0, 0}, {3, 1}, {5, 2}});
        QTest::newRow("tunnel: not sorted by either axis")
            << QByteArray("23-06-08,12:00:00,5,-3,2,1\n") << "KVX-Tunnel" << 1 << 3 << 2
            << points({{0, 0}, {5, 2}, {-3, 1}});
        QTest::newRow("a stored KVX-V-D draws nothing")
            << one << "KVX-V-D" << 1 << 0 << 4 << QVector<QPointF>();
        QTest::newRow("blanks separate fields too")
            << QByteArray("23-06-08,12:00:00, 1.5  2\n") << "KVX-H" << 1 << 0 << 2
            << points({{1, 1.5}, {2, 2}});
    }
    void curvesAreBuiltFromTheLinesOfTheCheckedTimes() {
        QFETCH(QByteArray, file);
        QFETCH(QString, type);
        QFETCH(int, s);
        QFETCH(int, t);
        QFETCH(int, q);
        QFETCH(QVector<QPointF>, expected);
        const ChartData data = dataOf(file);
        // The first line's date-time key is the only checked entry. In the duplicate row both
        // lines share that key, so both lines' points are added.
        const QString entry = *data.dateTimeKey(0);
        // Offsets are asked for but none are set, so the values are drawn as read.
        const CurveSet set = buildCurves(data, chartKindOf(type), group(s, t, q), {entry}, true);
        QVERIFY(set.error.isEmpty());
        if (chartKindOf(type) == ChartKind::None) {
            QVERIFY(set.curves.isEmpty());
            return;
        }
        QCOMPARE(set.curves.size(), 1);
        QCOMPARE(set.curves[0].title, entry);
        QCOMPARE(set.curves[0].points, expected);
    }

    // Tunnel with offsets: X 3−1 and 5−2 give 2 and 3, Y 1−0.5 and 2−0.25 give 0.5 and 1.75. The
    // profile's xs take the same X offsets from 3 and 5.
    void offsetsAreSubtractedOnlyWhenAskedFor() {
        const ChartData data = dataOf("23-06-08,12:00:00,3,5,1,2\n");
        ChartSet g = group(1, 3, 2);
        g.XOffset = {1.0f, 2.0f};
        g.YOffset = {0.5f, 0.25f};
        const QString e = QStringLiteral("23-06-08,12:00:00");
        QCOMPARE(buildCurves(data, ChartKind::Tunnel, g, {e}, true).curves[0].points,
                 points({{0, 0}, {2, 0.5}, {3, 1.75}}));
        QCOMPARE(buildCurves(data, ChartKind::Tunnel, g, {e}, false).curves[0].points,
                 points({{0, 0}, {3, 1}, {5, 2}}));
        const CurveSet profile = buildCurves(data, ChartKind::Profile, g, {e}, true);
        QCOMPARE(profile.curves[0].xs, QVector<double>({2, 3}));
    }

    // The second line has two values where q is 3. Its curve is still present with no points, and
    // the error is set, while the first curve keeps all three points.
    void aLineWithTooFewFieldsStopsTheDrawingAndKeepsWhatCameBefore() {
        const ChartData data = dataOf("23-06-08,12:00:00,1,2,3\n23-06-09,12:00:00,1,2\n");
        const CurveSet set = buildCurves(
            data, ChartKind::Profile, group(1, 0, 3),
            {QStringLiteral("23-06-08,12:00:00"), QStringLiteral("23-06-09,12:00:00")}, false);
        QVERIFY(!set.error.isEmpty());
        QCOMPARE(set.curves.size(), 2);
        QCOMPARE(set.curves[0].points.size(), 3);
        QCOMPARE(set.curves[1].points.size(), 0);
    }

    // 300 values with a quantity of 999 are cut to 255 sensors. The last point is label 255 with
    // value 254, because the values start at 0.
    void aQuantityAboveTheOffsetsIsDrawnAs255Sensors() {
        QByteArray line = "23-06-08,12:00:00";
        for (int k = 0; k < 300; ++k)
            line += "," + QByteArray::number(k);
        const CurveSet set = buildCurves(dataOf(line), ChartKind::Profile, group(1, 0, 999),
                                         {QStringLiteral("23-06-08,12:00:00")}, true);
        QCOMPARE(set.sensors, 255);
        QCOMPARE(set.curves[0].points.size(), 255);
        QCOMPARE(set.curves[0].points.last(), QPointF(255, 254));
    }

    // One to three decimals with half away from zero. A result that rounds to zero loses its minus
    // sign, and 9.9996 carries up to 10.0.
    void valuesAreShownWithOneToThreeDecimals_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.5") << 1.5 << "1.5";
        QTest::newRow("whole") << 2.0 << "2.0";
        QTest::newRow("three places") << 3.14159 << "3.142";
        QTest::newRow("half away from zero") << 1.0005 << "1.001";
        QTest::newRow("negative") << -1.23456 << "-1.235";
        QTest::newRow("negative rounding to zero has no sign") << -0.0001 << "0.0";
        QTest::newRow("decimal halves as written") << 2.0675 << "2.068";
        QTest::newRow("large") << 12345.6789 << "12345.679";
        QTest::newRow("carry") << 9.9996 << "10.0";
    }
    void valuesAreShownWithOneToThreeDecimals() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatChartValue(value), text);
    }

    // The header is "Sensor" followed by each time entry, whose own comma is written unquoted.
    // Lines end in CRLF. A tunnel lists X1..Xq then Y1..Yq, a profile lists labels 1..q, and
    // values use the chart format, so 3 becomes 3.0.
    void theExportHasOneRowPerSensorAndOneColumnPerTime() {
        const ChartData data = dataOf("23-06-08,12:00:00,3,5,1,2\n23-06-09,12:00:00,4,6,1.5,2.5\n");
        const CurveSet tunnel = buildCurves(
            data, ChartKind::Tunnel, group(1, 3, 2),
            {QStringLiteral("23-06-08,12:00:00"), QStringLiteral("23-06-09,12:00:00")}, false);
        QCOMPARE(curvesCsv(tunnel),
                 QByteArray("Sensor,23-06-08,12:00:00,23-06-09,12:00:00\r\n"
                            "X1,3.0,4.0\r\nX2,5.0,6.0\r\nY1,1.0,1.5\r\nY2,2.0,2.5\r\n"));
        const CurveSet profile = buildCurves(data, ChartKind::Profile, group(1, 0, 2),
                                             {QStringLiteral("23-06-09,12:00:00")}, false);
        QCOMPARE(curvesCsv(profile), QByteArray("Sensor,23-06-09,12:00:00\r\n1,4.0\r\n2,6.0\r\n"));
    }

    void theDateListKeepsTheDaysBetweenThePickers() {
        // The empty line between CRLFs is not counted, which leaves four lines.
        const ChartData data = dataOf("23-06-07,23:59:59,1\r\n\r\n23-06-08,00:00:00,1\r\n"
                                      "23-06-08,23:00:00,1\r\n23-06-09,00:00:00,1\r\n");
        QCOMPARE(data.lineCount(), 4);
        // From and to are both 8 June, so both lines of that day are kept, while 23:59:59 on the
        // 7th and midnight on the 9th are left out. 2026 is the year the two-digit window is taken
        // from.
        const DateListResult r = entriesBetween(data, QDate(2023, 6, 8), QDate(2023, 6, 8), 2026);
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.entries, QStringList({"23-06-08,00:00:00", "23-06-08,23:00:00"}));
        QCOMPARE(allEntries(data).entries.size(), 4);
    }

    // The second line's year is unreadable. The list keeps only the entry before it, and the error
    // text must contain "2".
    void anUnreadableDateStopsTheListWithTheEntriesBeforeIt() {
        const ChartData data =
            dataOf("23-06-08,00:00:00,1\nxx-06-08,00:00:00,1\n23-06-08,01:00:00,1\n");
        const DateListResult r = entriesBetween(data, QDate(2000, 1, 1), QDate(2099, 1, 1), 2026);
        QCOMPARE(r.entries, QStringList{"23-06-08,00:00:00"});
        QVERIFY(r.error.contains(QLatin1String("2")));
    }

    // With 2026 as the reference, two-digit years fall in 1976 to 2075: 76 gives 1976 and 75 gives
    // 2075. Four-digit years with unpadded month and day are read too, and anything unreadable
    // gives no date.
    void twoDigitYearsLieInTheWindowBeginningFiftyYearsBack_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("23") << QByteArray("23-06-08") << QDate(2023, 6, 8);
        QTest::newRow("76 is the window's first year")
            << QByteArray("76-01-01") << QDate(1976, 1, 1);
        QTest::newRow("75 is its last") << QByteArray("75-12-31") << QDate(2075, 12, 31);
        QTest::newRow("four digits") << QByteArray("2023-6-8") << QDate(2023, 6, 8);
        QTest::newRow("no 13th month") << QByteArray("23-13-01") << QDate();
        QTest::newRow("not a date") << QByteArray("23/06/08") << QDate();
    }
    void twoDigitYearsLieInTheWindowBeginningFiftyYearsBack() {
        QFETCH(QByteArray, text);
        QFETCH(QDate, date);
        QCOMPARE(readDate(text, 2026).value_or(QDate()), date);
    }

    // Text encoded with CodePage::encode must read back unchanged through lineText, Korean
    // characters included.
    void linesAreReadInTheWindowsCodePage() {
        const ChartData data =
            dataOf(lgx::common::CodePage::encode(QStringLiteral("23-06-08,12:00:00,1,비고\r\n")));
        QCOMPARE(data.lineText(0), QStringLiteral("23-06-08,12:00:00,1,비고"));
    }

    // Row names give the step. For 25 entries by 10 the step is 2, checking 0 to 24, where the
    // last index is already on a step. For 35 by 10 the step is 4, reaching 32 and then adding the
    // last index, 34. A step of 0 checks nothing. A field of 0, text or a negative number reads as
    // 1, and 5 entries then check only 0 and the last, 4.
    void autoChecksEveryStepAndTheLast_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVector<int>>("checked");
        QVector<int> even;
        for (int i = 0; i <= 24; i += 2)
            even << i;
        QVector<int> fours;
        for (int i = 0; i <= 32; i += 4)
            fours << i;
        fours << 34;
        QTest::newRow("25 by 10: step 2") << 25 << "10" << even;
        QTest::newRow("35 by 10: step 4 and the last") << 35 << "10" << fours;
        QTest::newRow("3 by 10: step 0, nothing") << 3 << "10" << QVector<int>();
        QTest::newRow("0 reads as 1") << 5 << "0" << QVector<int>({0, 4});
        QTest::newRow("text reads as 1") << 5 << "ten" << QVector<int>({0, 4});
        QTest::newRow("negative reads as 1") << 5 << "-3" << QVector<int>({0, 4});
        QTest::newRow("empty list") << 0 << "10" << QVector<int>();
        QTest::newRow("one entry") << 1 << "1" << QVector<int>({0});
    }
    void autoChecksEveryStepAndTheLast() {
        QFETCH(int, count);
        QFETCH(QString, field);
        QFETCH(QVector<int>, checked);
        QCOMPARE(autoSelection(count, field), checked);
    }

    // The fields are quantity, X start, Y start and type. KVX-V-D fills x and y from the 13:00
    // line: fields 1,2 give 5,6 and fields 3,4 give 7,8. KVX-H fills x only.
    void referenceValuesComeFromTheLineOfTheReferenceTime() {
        const ChartData data = dataOf("23-06-08,12:00:00,1,2,3,4\n23-06-08,13:00:00,5,6,7,8\n");
        ReferenceFill f =
            referenceValues(data, QStringLiteral("23-06-08,13:00:00"), QStringLiteral("2"),
                            QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("KVX-V-D"));
        QVERIFY(f.cleared && f.error.isEmpty());
        QCOMPARE(f.x, QStringList({"5", "6"}));
        QCOMPARE(f.y, QStringList({"7", "8"}));
        f = referenceValues(data, QStringLiteral("23-06-08,12:00:00"), QStringLiteral("2"),
                            QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("KVX-H"));
        QCOMPARE(f.x, QStringList({"1", "2"}));
        QVERIFY(f.y.isEmpty());
        f = referenceValues(data, QStringLiteral("23-06-08,12:00:00"), QStringLiteral("0"),
                            QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("KVX-H"));
        QCOMPARE(f.message, QStringLiteral("Quantity is \"0\""));
        QVERIFY(!f.cleared);
        f = referenceValues(ChartData(), QStringLiteral("23-06-08,12:00:00"), QStringLiteral("2"),
                            QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("KVX-H"));
        QCOMPARE(f.message, QStringLiteral("Empty RowData."));
        // X start 3 with quantity 3 needs fields 3 to 5, but the line has four values. X keeps 3
        // and 4, and the error is set.
        f = referenceValues(data, QStringLiteral("23-06-08,12:00:00"), QStringLiteral("3"),
                            QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("KVX-H"));
        QCOMPARE(f.x, QStringList({"3", "4"}));
        QVERIFY(!f.error.isEmpty());
    }

    // The group index counts from 0, so index 2 writes Group3 and index 15 writes Group16. A title
    // without a group is left as it is.
    void aGroupClickRenamesTheGroupInTheTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("expected");
        QTest::newRow("third group") << "KVX Chart[S:A:Group1]" << 2 << "KVX Chart[S:A:Group3]";
        QTest::newRow("sixteenth") << "KVX Chart[A:Group3]" << 15 << "KVX Chart[A:Group16]";
        QTest::newRow("no group in the title") << "KVX Chart" << 2 << "KVX Chart";
    }
    void aGroupClickRenamesTheGroupInTheTitle() {
        QFETCH(QString, title);
        QFETCH(int, group);
        QFETCH(QString, expected);
        QCOMPARE(groupTitle(title, group), expected);
    }

    // The chart is 300 high. Not automatic gives a square, 300 wide. Proportional gives
    // xRange/yRange times 300: 200/100 gives 600. A width of 30 (10/100) and a zero Y range both
    // fall back to square.
    void theTunnelChartTakesItsProportionsFromTheAxes_data() {
        QTest::addColumn<bool>("autoSize");
        QTest::addColumn<double>("xRange");
        QTest::addColumn<double>("yRange");
        QTest::addColumn<int>("width");
        QTest::newRow("square when not automatic") << false << 400.0 << 100.0 << 300;
        QTest::newRow("proportional") << true << 200.0 << 100.0 << 600;
        QTest::newRow("too narrow: square") << true << 10.0 << 100.0 << 300;
        QTest::newRow("flat left axis: square") << true << 10.0 << 0.0 << 300;
    }
    void theTunnelChartTakesItsProportionsFromTheAxes() {
        QFETCH(bool, autoSize);
        QFETCH(double, xRange);
        QFETCH(double, yRange);
        QFETCH(int, width);
        const TunnelLayout l = tunnelLayout(1000, QRect(10, 20, 0, 300), autoSize, xRange, yRange);
        QCOMPARE(l.chart, QRect(10, 20, width, 300));
        // The space beside the chart is split between the two tables. For width 600:
        // round((1000−600−10)/2) − 4 gives 191. The X table starts 3 past the chart and the Y
        // table 2 past the X table.
        const int table = qRound((1000 - width - 10) / 2.0) - 4;
        QCOMPARE(l.xTable, QRect(10 + width + 3, 20, qMax(0, table), 300));
        QCOMPARE(l.yTable.left(), l.xTable.left() + l.xTable.width() + 2);
    }
};

QTEST_GUILESS_MAIN(tst_ChartCurves)
#include "tst_chartcurves.moc"
