/*
 * Drives the KVX chart window through its widgets over a temporary program folder that holds a
 * chart settings file and a comma-separated data file. Rig stores device 0, group 0, then builds
 * TfKVXChart with a ChartContext whose three callbacks give the selected logger index, say whether
 * the main window's group list is being clicked, and collect error messages. FakeDialogs supplies
 * file names in order and records message boxes. The tests check the setup page, the profile and
 * tunnel charts with their data tables, automatic time selection, and when the settings file is
 * written or left alone.
 */
#include "kvx/ui/TfKVXChart.h"
#include "support/FakeDialogs.h"
#include "support/ProgramFolderFixture.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace lgx;
using namespace lgx::kvx;

namespace {

const QString kSettings = QStringLiteral("KVXChartSetting.dat");

// A chart window over a temporary program folder, with the selection and the error log in hand.
struct Rig {
    test::ProgramFolderFixture folder;
    test::FakeDialogs dialogs;
    // Logger index handed to the window; -1 means no logger is selected.
    int selected = 0;
    // While true, the window's reference-time handler does nothing, as a click in the main
    // window's group list would expect.
    bool groupListClick = false;
    QStringList errors;
    // Declared last, so it is destroyed before the members its callbacks capture; null until start
    // or open has run.
    std::unique_ptr<ui::TfKVXChart> chart;

    // Writes the settings of device 0, group 0 and a data file, then opens the window.
    void start(const QString& type, int s, int t, int q, const QByteArray& data,
               QDate from = QDate(2023, 6, 7), QDate to = QDate(2023, 6, 9)) {
        QVERIFY(folder.write(QStringLiteral("RESULT.TXT"), data));
        ChartSettingsFile file;
        GroupInfo& info = file.table()[0];
        info.FilePath = folder.path(QStringLiteral("RESULT.TXT"));
        info.SensorType = type;
        ChartSet& g = info.ChartSet[0];
        g.Use_flg = true;
        g.XStartNo = s;
        g.YStartNo = t;
        g.Qtn = q;
        // The view range is stored as midnight day numbers; the default June 7 to 9 contains the
        // June 8 data made by lines.
        g.ViewStartTime = toDayNumber(QDateTime(from, QTime(0, 0)));
        g.ViewEndTime = toDayNumber(QDateTime(to, QTime(0, 0)));
        // The table starts default, so the edit above must be written, and the window opened next
        // finds the stored group.
        QCOMPARE(file.KVXChartSettingSave(), ChartSettingsFile::SaveResult::Written);
        open();
    }
    void open() {
        chart = std::make_unique<ui::TfKVXChart>(
            ChartContext{[this] { return selected; }, [this] { return groupListClick; },
                         [this](const QString& e) { errors << e; }});
        chart->resize(1200, 800);
        chart->showNormal();
    }
    void showChartPage() { chart->pgcKVXChart->setCurrentWidget(chart->tabChartView); }
    // Setting the check state alone is enough to draw the time, as the tests below expect.
    void check(int row) { chart->clbDateTimeList->item(row)->setCheckState(Qt::Checked); }
    // Casts without checking, so series i must be a QLineSeries.
    QList<QPointF> seriesPoints(QChartView* view, int i) {
        return static_cast<QLineSeries*>(view->chart()->series().at(i))->points();
    }
    QStringList checkedRows() {
        QStringList rows;
        for (int i = 0; i < chart->clbDateTimeList->count(); ++i)
            if (chart->clbDateTimeList->item(i)->checkState() == Qt::Checked)
                rows << QString::number(i);
        return rows;
    }
};

QByteArray lines(int count, int values, QDate day = QDate(2023, 6, 8)) {
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        const QDateTime t(day, QTime(0, 0).addSecs(i * 600));
        out += t.toString(QStringLiteral("yy-MM-dd,hh:mm:ss")).toLatin1();
        for (int k = 0; k < values; ++k)
            out += ',' + QByteArray::number(i + k * 0.5);
        out += "\r\n";
    }
    return out;
}

} // namespace

class tst_ChartWindow : public QObject {
    Q_OBJECT
private slots:
    void showingFillsTheSetupPageFromTheStoredGroup() {
        Rig rig;
        rig.start(QStringLiteral("KVX-H"), 1, 0, 4, lines(3, 4));
        auto& c = *rig.chart;
        QCOMPARE(c.GroupIndex(), 0);
        QCOMPARE(c.pgcKVXChart->currentWidget(), c.tabSetup);
        // Group 0 was stored with Use_flg set and group 1 was not.
        QCOMPARE(c.clbKVXGroupList->item(0)->checkState(), Qt::Checked);
        QCOMPARE(c.clbKVXGroupList->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(c.cbbKVXSensorType->currentText(), QStringLiteral("KVX-H"));
        QCOMPARE(c.lbeKVXSensorQtn->text(), QStringLiteral("4"));
        // The X offset grid reaches column 254 and shows the zero offset as 0.0.
        QCOMPARE(c.stgKVXOffsetXData->item(0, 254)->text(), QStringLiteral("0.0"));
        QCOMPARE(c.dtpGraphFrom->date(), QDate(2023, 6, 7));
        QStringList captions;
        // Labels are found by their buddy widget, so captions are checked whatever the labels'
        // object names.
        for (QLabel* l : c.findChildren<QLabel*>())
            if (l->buddy() == c.lbeKVXSensorQtn || l->buddy() == c.clbDateTimeList)
                captions << l->text();
        captions.sort();
        QCOMPARE(captions, QStringList({"DateTime List", "Quantity"}));
    }

    void aProfileIsDrawnForACheckedTimeAndSavedAsAPicture() {
        Rig rig;
        rig.start(QStringLiteral("KVX-H"), 1, 0, 4,
                  "23-06-06,12:00:00,9,9,9,9\r\n23-06-08,12:00:00,1.5,2,3.25,-4\r\n"
                  "23-06-08,13:00:00,1,1,1,1\r\n");
        auto& c = *rig.chart;
        rig.showChartPage();
        QVERIFY(c.grbKVX_H_Chart->isVisible());
        QCOMPARE(c.clbDateTimeList->count(), 2); // the day before the range is left out
        rig.check(0);
        QCOMPARE(c.crtH->chart()->series().size(), 1);
        // x counts sensors from 1 and y is each value after the time.
        QCOMPARE(rig.seriesPoints(c.crtH, 0),
                 QList<QPointF>({{1, 1.5}, {2, 2}, {3, 3.25}, {4, -4}}));
        QCOMPARE(c.crtH->chart()->series().at(0)->name(), QStringLiteral("23-06-08,12:00:00"));
        // One table row per checked time, with the time in column 0; whole numbers show one
        // decimal, so -4 appears as -4.0.
        QCOMPARE(c.stgKVXDataH->rowCount(), 1);
        QCOMPARE(c.stgKVXDataH->item(0, 0)->text(), QStringLiteral("23-06-08,12:00:00"));
        QCOMPARE(c.stgKVXDataH->item(0, 3)->text(), QStringLiteral("3.25"));
        QCOMPARE(c.stgKVXDataH->item(0, 4)->text(), QStringLiteral("-4.0"));
        QVERIFY(c.crtH->chart()->legend()->isVisible());
        QTest::mouseClick(c.ckbLegendView, Qt::LeftButton);
        QVERIFY(!c.crtH->chart()->legend()->isVisible());

        // saveFiles is used in order: the picture save takes the first name and the value export
        // the second.
        rig.dialogs.saveFiles << rig.folder.path(QStringLiteral("profile.png"))
                              << rig.folder.path(QStringLiteral("profile.csv"));
        QTest::mouseClick(c.btnSavePicture, Qt::LeftButton);
        const QImage picture(rig.folder.path(QStringLiteral("profile.png")));
        QVERIFY(!picture.isNull());
        // The picture is the chart view at device pixel resolution.
        QCOMPARE(picture.size(), c.crtH->size() * c.crtH->devicePixelRatio());
        QTest::mouseClick(c.btnExportValues, Qt::LeftButton);
        QCOMPARE(rig.folder.read(QStringLiteral("profile.csv")),
                 QByteArray("Sensor,23-06-08,12:00:00\r\n1,1.5\r\n2,2.0\r\n3,3.25\r\n4,-4.0\r\n"));
        QVERIFY(rig.errors.isEmpty());
    }

    void aTunnelSectionStartsAtTheOrigin() {
        Rig rig;
        // With XStartNo 1, YStartNo 3 and Qtn 2, the values 3 and 5 are X and 1 and 2 are Y.
        rig.start(QStringLiteral("KVX-Tunnel"), 1, 3, 2, "23-06-08,12:00:00,3,5,1,2\r\n");
        auto& c = *rig.chart;
        c.cbbKVXSensorType->setEditText(QStringLiteral("KVX-Tunnel"));
        // Offsets are turned off so the raw values are drawn.
        c.ckbKVXChartOffset->setChecked(false);
        rig.showChartPage();
        QVERIFY(c.grbKVX_T_Chart->isVisible());
        QVERIFY(!c.grbKVX_H_Chart->isVisible());
        rig.check(0);
        // (0,0) comes first, then X is paired with Y in order: (3,1) and (5,2).
        QCOMPARE(rig.seriesPoints(c.crtTCS, 0), QList<QPointF>({{0, 0}, {3, 1}, {5, 2}}));
        QCOMPARE(c.crtTCS->chart()->title(), QStringLiteral("전단면 내공변위 모니터링"));
        QVERIFY(!c.crtTCS->chart()->legend()->isVisible());
        // Column 0 holds the time, so column 2 is the second Y value.
        QCOMPARE(c.stgKVXDataTY->item(0, 2)->text(), QStringLiteral("2.0"));
        QCOMPARE(c.crtTCS->width(), c.crtTCS->height()); // square until "Auto Chart size"
    }

    void aStoredTypeThatIsNotAChartDrawsNothing() {
        Rig rig;
        rig.start(QStringLiteral("KVX-V-D"), 1, 3, 2, "23-06-08,12:00:00,3,5,1,2\r\n");
        rig.showChartPage();
        rig.check(0);
        // KVX-V-D leaves both the profile and the section chart without series.
        QVERIFY(rig.chart->crtH->chart()->series().isEmpty());
        QVERIFY(rig.chart->crtTCS->chart()->series().isEmpty());
    }

    void aSecondDataFileReplacesBothLists() {
        Rig rig;
        rig.start(QStringLiteral("KVX-H"), 1, 0, 1, "23-06-08,12:00:00,1\r\n");
        QVERIFY(rig.folder.write(QStringLiteral("A.TXT"), lines(3, 1)));
        QVERIFY(rig.folder.write(QStringLiteral("B.TXT"), lines(2, 1, QDate(2023, 7, 1))));
        auto& c = *rig.chart;
        // files is used one name per open dialog, first A and then B.
        rig.dialogs.files << rig.folder.path(QStringLiteral("A.TXT"))
                          << rig.folder.path(QStringLiteral("B.TXT"));
        QTest::mouseClick(c.SpeedButton25, Qt::LeftButton);
        QCOMPARE(c.clbDateTimeList->count(), 3);
        // Loading B replaces the time list, the reference-time choices and the raw text instead of
        // adding to them.
        QTest::mouseClick(c.SpeedButton25, Qt::LeftButton);
        QCOMPARE(c.lbeRawDatapath->text(), rig.folder.path(QStringLiteral("B.TXT")));
        QCOMPARE(c.clbDateTimeList->count(), 2);
        QCOMPARE(c.cbbKVXInitTime->count(), 2);
        QCOMPARE(c.cbbKVXInitTime->itemText(0), QStringLiteral("23-07-01,00:00:00"));
        QVERIFY(c.mmoKVXRowData->toPlainText().startsWith(QLatin1String("23-07-01,00:00:00")));
        // The open dialog was asked for TXT as its default suffix.
        QCOMPARE(rig.dialogs.lastOpen.defaultSuffix, QStringLiteral("TXT"));
    }

    void choosingTheReferenceTimeTakesItsValues() {
        Rig rig;
        rig.start(QStringLiteral("KVX-V-D"), 1, 3, 2, "23-06-08,12:00:00,3,5,1,2\r\n");
        auto& c = *rig.chart;
        rig.dialogs.files << rig.folder.path(QStringLiteral("RESULT.TXT"));
        QTest::mouseClick(c.SpeedButton25, Qt::LeftButton);
        c.cbbKVXSensorType->setEditText(QStringLiteral("KVX-V-D"));
        rig.groupListClick = true; // the main window's group list was clicked: nothing happens
        emit c.cbbKVXInitTime->textActivated(QStringLiteral("23-06-08,12:00:00"));
        // The grid keeps its 0.0, showing that the activation was ignored.
        QCOMPARE(c.stgKVXOffsetXData->item(0, 0)->text(), QStringLiteral("0.0"));
        rig.groupListClick = false;
        c.cbbKVXInitTime->setCurrentIndex(0);
        emit c.cbbKVXInitTime->textActivated(QStringLiteral("23-06-08,12:00:00"));
        // The chosen time's values fill the offsets as read: X from column XStartNo 1 for Qtn 2
        // gives 3 and 5, and Y from YStartNo 3 gives 1.
        QCOMPARE(c.stgKVXOffsetXData->item(0, 1)->text(), QStringLiteral("5"));
        QCOMPARE(c.stgKVXOffsetYData->item(0, 0)->text(), QStringLiteral("1"));
        // X column 2 lies past Qtn and is left blank.
        QCOMPARE(c.stgKVXOffsetXData->item(0, 2)->text(), QString());
    }

    void autoChecksEvenlyAndUncheckAllClears_data() {
        // Columns: number of time entries, text typed in the auto-select field, number of rows
        // Button1 must check, and index of the last checked row.
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("checked");
        QTest::addColumn<QString>("last");
        QTest::newRow("25 by 10") << 25 << "10" << 13 << "24";
        QTest::newRow("35 by 10") << 35 << "10" << 10 << "34";
        // With 3 entries and a field of 10, no row is checked.
        QTest::newRow("3 by 10: none") << 3 << "10" << 0 << "";
        // A field of 0 is treated as 1.
        QTest::newRow("0 reads as 1") << 4 << "0" << 2 << "3";
    }
    void autoChecksEvenlyAndUncheckAllClears() {
        QFETCH(int, entries);
        QFETCH(QString, field);
        QFETCH(int, checked);
        QFETCH(QString, last);
        Rig rig;
        rig.start(QStringLiteral("KVX-H"), 1, 0, 2, lines(entries, 2));
        rig.showChartPage();
        auto& c = *rig.chart;
        c.edtAutoSelect->setText(field);
        QTest::mouseClick(c.Button1, Qt::LeftButton);
        const QStringList rows = rig.checkedRows();
        QCOMPARE(rows.size(), checked);
        // For no checked rows, rows.value(-1) returns an empty string, matching the expected empty
        // last.
        QCOMPARE(rows.value(rows.size() - 1), last);
        // Each checked row adds one series.
        QCOMPARE(c.crtH->chart()->series().size(), checked);
        QTest::mouseClick(c.Button2, Qt::LeftButton);
        // Button2 unchecks every row and removes every series.
        QVERIFY(rig.checkedRows().isEmpty());
        QVERIFY(c.crtH->chart()->series().isEmpty());
    }

    void a255SensorGroupIsDrawnWholeButTabledUpToColumn254() {
        Rig rig;
        rig.start(QStringLiteral("KVX-H"), 1, 0, 255, lines(1, 255));
        rig.showChartPage();
        rig.check(0);
        auto& c = *rig.chart;
        // All 255 values of the single line are drawn.
        QCOMPARE(rig.seriesPoints(c.crtH, 0).size(), 255);
        // 255 columns are the time plus 254 values, so sensor 255 is not tabled. Column 254 holds
        // the value of k = 253, which is 253*0.5 = 126.5.
        QCOMPARE(c.stgKVXDataH->columnCount(), 255);
        QCOMPARE(c.stgKVXDataH->item(0, 254)->text(), QStringLiteral("126.5")); // sensor 254
        // drawnCurves gives the plotted x values, all 255 of them.
        QCOMPARE(c.drawnCurves().curves[0].xs.size(), 255);
    }

    void withNoLoggerOrGroupChosenTheActionsSayWhyAndDoNothing() {
        Rig rig;
        rig.start(QStringLiteral("KVX-H"), 1, 0, 4, lines(3, 4));
        auto& c = *rig.chart;
        const QByteArray before = rig.folder.read(kSettings);
        rig.selected = -1; // the node was deleted
        c.lbeKVXSensorQtn->setText(QStringLiteral("7"));
        QTest::mouseClick(c.btnKVXApply, Qt::LeftButton);
        QTest::mouseClick(c.btn_Reset, Qt::LeftButton);
        // Apply and Reset each show a message instead of acting.
        QCOMPARE(rig.dialogs.messages.size(), 2);
        QVERIFY(rig.dialogs.messages[0].contains(QStringLiteral("선택된 로거가 없습니다")));
        // The settings file is byte for byte as it was.
        QCOMPARE(rig.folder.read(kSettings), before);

        rig.selected = 0;
        c.clbKVXGroupList->setCurrentRow(-1);
        // With no current row, the click handler sets GroupIndex to -1, and SpeedButton1 then
        // reports that no group is chosen.
        c.clbKVXGroupListClick();
        QCOMPARE(c.GroupIndex(), -1);
        QTest::mouseClick(c.SpeedButton1, Qt::LeftButton);
        QVERIFY(rig.dialogs.messages.last().contains(QStringLiteral("선택된 그룹이 없습니다")));
        QCOMPARE(rig.folder.read(kSettings), before);
        // These refusals go to message boxes, not to the error callback.
        QVERIFY(rig.errors.isEmpty());
    }

    void aChangedSelectionIsShownBeforeAnythingIsStored() {
        Rig rig;
        rig.start(QStringLiteral("KVX-H"), 1, 0, 4, lines(3, 4));
        auto& c = *rig.chart;
        c.lbeKVXSensorQtn->setText(QStringLiteral("9"));
        rig.selected = 5;
        // Apply sees that the selected logger differs from the one shown, shows a message and
        // reloads the page from device 5. The Qtn of 9 is stored for neither device.
        QTest::mouseClick(c.btnKVXApply, Qt::LeftButton);
        QVERIFY(rig.dialogs.messages.last().contains(QStringLiteral("바뀌어")));
        QCOMPARE(c.lbeKVXSensorQtn->text(), QStringLiteral("0")); // device 5's empty record
        QCOMPARE(c.settings().table()[5].ChartSet[0].Qtn, 0);
        QCOMPARE(c.settings().table()[0].ChartSet[0].Qtn, 4);
    }

    void applyStoresTheGroupAndWritesOnlyWhenSomethingChanged() {
        Rig rig;
        rig.start(QStringLiteral("KVX-H"), 1, 0, 4, lines(3, 4));
        auto& c = *rig.chart;
        c.clbKVXGroupList->setCurrentRow(2);
        QTest::mouseClick(c.clbKVXGroupList->viewport(), Qt::LeftButton, {},
                          c.clbKVXGroupList->visualItemRect(c.clbKVXGroupList->item(2)).center());
        QCOMPARE(c.GroupIndex(), 2);
        c.lbeKVXSensorQtn->setText(QStringLiteral("12"));
        c.stgKVXOffsetXData->item(0, 3)->setText(QStringLiteral("1.25"));
        QTest::mouseClick(c.btnKVXApply, Qt::LeftButton);
        // A fresh ChartSettingsFile reads what Apply wrote: group 2 has the edits and group 0
        // keeps Qtn 4.
        ChartSettingsFile reread;
        QVERIFY(reread.KVXChartSettingOpen().isEmpty());
        QCOMPARE(reread.table()[0].ChartSet[2].Qtn, 12);
        QCOMPARE(reread.table()[0].ChartSet[2].XOffset[3], 1.25f);
        QCOMPARE(reread.table()[0].ChartSet[0].Qtn, 4);

        QVERIFY(rig.folder.write(kSettings, "marker"));
        // Nothing was edited since the last Apply, so the marker must survive.
        QTest::mouseClick(c.btnKVXApply, Qt::LeftButton);
        QCOMPARE(rig.folder.read(kSettings), QByteArray("marker"));
        QTest::mouseClick(c.SpeedButton16, Qt::LeftButton); // Clear: the offsets change
        QCOMPARE(c.stgKVXOffsetXData->item(0, 3)->text(), QStringLiteral("0.00"));
        // Offsets reset to 0.00 count as a change, so the full-size file is written over the
        // marker.
        QCOMPARE(rig.folder.read(kSettings).size(), qsizetype(8790016));
    }

    void closingStoresTheGroupAndAFailureNeverEndsTheProgram() {
        Rig rig;
        rig.start(QStringLiteral("KVX-H"), 1, 0, 4, lines(3, 4));
        auto& c = *rig.chart;
        c.lbeKVXSensorQtn->setText(QStringLiteral("6"));
        // The file is removed and a directory is put in its place.
        QVERIFY(QFile::remove(rig.folder.path(kSettings)));
        QVERIFY(QDir(rig.folder.dir.path()).mkdir(kSettings)); // the write must fail
        bool quitting = false;
        // aboutToQuit would fire if the failure ended the application; the short wait below gives
        // it the chance.
        connect(qApp, &QCoreApplication::aboutToQuit, this, [&] { quitting = true; });
        // close still succeeds and hides the window, and the failure is passed to the error
        // callback exactly once.
        QVERIFY(c.close());
        QVERIFY(!c.isVisible());
        QCOMPARE(rig.errors, QStringList{"KVXChartSetting.dat을 저장하지 못했습니다."});
        QTest::qWait(20);
        QVERIFY(!quitting);

        QVERIFY(QDir(rig.folder.dir.path()).rmdir(kSettings));
        // With the directory gone, the next close stores the edit and the reread file shows Qtn 6.
        c.show();
        c.lbeKVXSensorQtn->setText(QStringLiteral("6"));
        QVERIFY(c.close());
        ChartSettingsFile reread;
        reread.KVXChartSettingOpen();
        QCOMPARE(reread.table()[0].ChartSet[0].Qtn, 6);
    }
};

QTEST_MAIN(tst_ChartWindow)
#include "tst_chartwindow.moc"
