/*
 * Drives TfProgWizard through its widgets. It checks that the RUVO and KVX panels produce the same
 * program text as the pure builders and hand that text over on demand. init builds and shows a
 * fresh wizard before every test. Its context reads the selected logger from the logId field and
 * appends errors to the errors list, so a test can make "no logger selected" happen by nulling
 * logId. FakeDialogs records message-box texts so tests can compare them.
 */
#include "support/FakeDialogs.h"
#include "wizard/ui/TfProgWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace lgx;
using lgx::wizard::ui::TfProgWizard;

class tst_ProgWizard : public QObject {
    Q_OBJECT
private slots:
    void init() {
        logId = QStringLiteral("05");
        errors.clear();
        w = std::make_unique<TfProgWizard>(
            wizard::ui::WizardContext{[this]() -> std::optional<QString> {
                                          if (logId.isNull()) return std::nullopt;
                                          return logId;
                                      },
                                      [this](const QString& e) { errors << e; }});
        w->show();
    }

    void ruvoInsertsGoBeforeIntervalAndEndAndDoneHandsTheLinesOver() {
        w->cbLogger->setChecked(true);
        w->cbLID->setEditText(QStringLiteral("05"));
        w->cbCHNo->setEditText(QStringLiteral("3"));
        w->cbSensor->setCurrentText(QStringLiteral("VW"));
        // setCurrentText does not emit textActivated, so the test emits it itself to run the
        // wizard's sensor handler, which enables or disables the mode box.
        emit w->cbSensor->textActivated(QStringLiteral("VW"));
        QVERIFY(w->cbMode->isEnabled());
        w->cbMode->setEditText(QStringLiteral("*"));
        QTest::mouseClick(w->btnRUVOInsert, Qt::LeftButton);
        // Changed after the first insert already wrote "INT 60M;", so 30 must not appear in the
        // expected lines.
        w->edInterval->setText(QStringLiteral("30"));
        w->cbSensor->setCurrentText(QStringLiteral("MV"));
        emit w->cbSensor->textActivated(QStringLiteral("MV"));
        QVERIFY(!w->cbMode->isEnabled());
        // Channel 10 with ID 05 becomes "#R060" in the expected list.
        w->cbCHNo->setEditText(QStringLiteral("10"));
        QTest::mouseClick(w->btnRUVOInsert, Qt::LeftButton);
        const QStringList expected{";Project Name", "#R053 * VW 2S;", "#R060 D MV 2S;", "INT 60M;",
                                   "END"};
        QCOMPARE(w->lines(), expected);
        QSignalSpy handed(w.get(), &TfProgWizard::linesReady);
        // Button132 must emit linesReady exactly once, carrying the whole text as its first
        // argument.
        QTest::mouseClick(w->Button132, Qt::LeftButton);
        QCOMPARE(handed.size(), 1);
        QCOMPARE(handed.at(0).at(0).toStringList(), expected);
    }

    // Mux is checked without setting any IDs, so the line is refused and the error reaches the
    // context sink once. INT and END are still added.
    void aPlaceholderIdIsLoggedAndTheIntervalLinesStay() {
        w->cbMux->setChecked(true);
        QTest::mouseClick(w->btnRUVOInsert, Qt::LeftButton);
        QCOMPARE(w->lines(), QStringList({";Project Name", "INT 60M;", "END"}));
        QCOMPARE(errors.size(), 1);
    }

    // A fresh wizard has neither box checked, so the message goes through FakeDialogs and the text
    // stays at its header.
    void neitherLoggerNorMuxIsAMessage() {
        test::FakeDialogs dialogs;
        QTest::mouseClick(w->btnRUVOInsert, Qt::LeftButton);
        QCOMPARE(dialogs.messages, QStringList{"Check Logger or Mux."});
        QCOMPARE(w->lines(), QStringList{";Project Name"});
    }

    // ckbNXLCAN switches between the RUVO group and the KVX controls, and the switch itself stays
    // enabled in both states.
    void theNxlCanSwitchTurnsThePanelsAndStaysUsable() {
        QVERIFY(w->grbRUVO->isEnabled() && w->btnNXLCANInsert->isEnabled());
        QTest::mouseClick(w->ckbNXLCAN, Qt::LeftButton);
        QVERIFY(!w->grbRUVO->isEnabled());
        QVERIFY(w->btnNXLCANInsert->isEnabled() && w->edtNXLCANInterval->isEnabled());
        QTest::mouseClick(w->ckbNXLCAN, Qt::LeftButton);
        QVERIFY(w->grbRUVO->isEnabled() && w->btnRUVOInsert->isEnabled());
        QVERIFY(!w->btnNXLCANInsert->isEnabled() && !w->cbbKVXStartID->isEnabled());
        QVERIFY(w->ckbNXLCAN->isEnabled());
    }

    // Indexes 9 and 11 are "0A (10)" and "0C (12)", and KVX-V-D checks the two-axis radio. The
    // expected 14 lines are the header, pd, rd and te passes of three IDs each, two tail lines,
    // INT and END, so index 4 is the first rd line.
    void kvxInsertReplacesTheTextForTheSelectedLogger() {
        w->cbbKVXStartID->setCurrentIndex(9);
        w->cbbKVXEndID->setCurrentIndex(11);
        QCOMPARE(w->cbbKVXEndID->currentText(), QStringLiteral("0C (12)"));
        w->cbbKVXType->setCurrentText(QStringLiteral("KVX-V-D"));
        emit w->cbbKVXType->textActivated(QStringLiteral("KVX-V-D"));
        QVERIFY(w->rdbKVX2Axis->isChecked());
        QTest::mouseClick(w->btnNXLCANInsert, Qt::LeftButton);
        QCOMPARE(w->lines().size(), 14);
        QCOMPARE(w->lines().at(4), QStringLiteral("#C50A kvx_rd 0S"));
        QCOMPARE(w->lines().last(), QStringLiteral("END"));
    }

    void kvxInsertWithoutALoggerOrARangeSaysSo() {
        test::FakeDialogs dialogs;
        // A null logId makes the context return no logger; the first dialog text must contain the
        // checked phrase and the text stays unchanged.
        logId = QString();
        QTest::mouseClick(w->btnNXLCANInsert, Qt::LeftButton);
        QCOMPARE(w->lines(), QStringList{";Project Name"});
        QVERIFY(dialogs.messages.value(0).contains(QStringLiteral("선택된 로거가 없습니다")));
        logId = QStringLiteral("05");
        // A start of 0C above an end of 0A replaces the text with ";ProjectName" alone and shows
        // "No Sensor".
        w->cbbKVXStartID->setCurrentIndex(11);
        w->cbbKVXEndID->setCurrentIndex(9);
        QTest::mouseClick(w->btnNXLCANInsert, Qt::LeftButton);
        QCOMPARE(w->lines(), QStringList{";ProjectName"});
        QCOMPARE(dialogs.messages.last(), QStringLiteral("No Sensor"));
    }

    // close only hides the window, so the appended line survives. showBeside then places it at x
    // 500, 30 pixels below main's top edge.
    void closingHidesAndKeepsTheText() {
        w->appendLines({QStringLiteral("#C50A kvx_pd 0S")});
        QVERIFY(w->close());
        QVERIFY(!w->isVisible());
        QWidget main;
        main.setGeometry(40, 50, 800, 600);
        w->showBeside(&main);
        QCOMPARE(w->pos(), QPoint(500, main.y() + 30));
        QCOMPARE(w->lines(), QStringList({";Project Name", "#C50A kvx_pd 0S"}));
    }

private:
    // Recreated in init, so every test starts from the default ";Project Name" text.
    std::unique_ptr<TfProgWizard> w;
    QString logId;
    QStringList errors;
};

QTEST_MAIN(tst_ProgWizard)
#include "tst_progwizard.moc"
