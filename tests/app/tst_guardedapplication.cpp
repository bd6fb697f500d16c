/*
 * Checks that an exception escaping a Qt signal handler is caught by GuardedApplication, reported
 * through the RunState as a timestamped line in status panel 4 and in LogFile.Log, and that later
 * events still run. main creates the GuardedApplication itself, because the test casts qApp to
 * that type.
 */
#include "app/RunState.h"
#include "app/ui/GuardedApplication.h"
#include "support/ProgramFolderFixture.h"

#include <QPushButton>
#include <QtTest>
#include <stdexcept>

using namespace lgx;

class tst_GuardedApplication : public QObject {
    Q_OBJECT
private slots:
    void anErrorEscapingAHandlerIsLoggedAndTheProgramGoesOn() {
        test::ProgramFolderFixture home;
        // The clock is fixed so that the timestamp in the logged line can be compared exactly.
        common::TimeSource::setClock([] { return QDateTime(QDate(2023, 6, 8), QTime(14, 30, 5)); });
        app::RunState state;
        static_cast<app::ui::GuardedApplication*>(qApp)->setRunState(&state);
        QPushButton button;
        int clicks = 0;
        connect(&button, &QPushButton::clicked, [&] {
            // Only the first click throws, so a count of 2 after the second click shows that event
            // handling carried on after the error.
            if (++clicks == 1) throw std::runtime_error("disk full");
        });
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(state.status(4), QStringLiteral("disk full - 23-06-08 14:30:05"));
        QCOMPARE(home.read("LogFile.Log"), QByteArray("disk full - 23-06-08 14:30:05\r\n"));
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        // Clears the pointer so that the application no longer refers to the local RunState once
        // it is destroyed.
        static_cast<app::ui::GuardedApplication*>(qApp)->setRunState(nullptr);
    }
};

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app::ui::GuardedApplication application(argc, argv);
    tst_GuardedApplication suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "tst_guardedapplication.moc"
