// The simulated NXL-CAN logger with its KVX converter, as lgx710-sim starts it.
#include "sim/FleetOptions.h"
#include "sim/KvxConverterCommands.h"
#include "sim/LoggerSession.h"

#include <QtTest>

using namespace lgx;

class tst_ConverterSim : public QObject {
    Q_OBJECT
private slots:
    // The --kvx 10 option gives the logger ten sensors, which #scan11 lists as 01 to 0A over two
    // lines before END, and with --echo every reply begins with the command line itself. The kvx
    // commands address logger 11 by its hex ID B. Because of --kvx-refuse-password, writing
    // 271802618 to register 255 gives Comerr, while a read still answers.
    void theFleetOptionMakesAnNxlCanLoggerWithItsChain() {
        QString error;
        const auto options =
            sim::FleetOptions::parse({"lgx710-sim", "--ports", "20001", "--id", "11", "--kvx", "10",
                                      "--echo", "--kvx-refuse-password"},
                                     &error);
        QVERIFY2(options, qPrintable(error));
        sim::LoggerSession session(options->idFor(0));
        options->apply(session);
        QCOMPARE(session.receive("#scan11").lines,
                 (QStringList{"#scan11", "01,02,03,04,05,06,07,08,", "09,0A,", "END"}));
        QCOMPARE(session.receive("#kvx_writeB00 255 271802618").lines,
                 (QStringList{"#kvx_writeB00 255 271802618", "[255] Comerr"}));
        QCOMPARE(session.receive("#kvx_readB0A 3").lines,
                 (QStringList{"#kvx_readB0A 3", "[3] 1000"}));
    }

    // The handler is built with 3 sensors on device 00. Sensor 09 and any line for logger 1 get no
    // reply at all, shown as an empty list. A write or a saveall outside write mode gets an
    // explicit Comerr instead. Power, configsave and angle lines are answered by the same device.
    void theConverterAnswersItsOwnLoggerOnly_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("reply");
        QTest::newRow("read in read mode") << "#kvx_read000 242" << QStringList{"[242] 1152"};
        QTest::newRow("write refused outside write mode")
            << "#kvx_write001 2 3" << QStringList{"[2] Comerr"};
        QTest::newRow("another logger's line") << "#kvx_read100 242" << QStringList{};
        QTest::newRow("an absent sensor") << "#kvx_read009 1" << QStringList{};
        QTest::newRow("saveall outside write mode")
            << "#kvx_saveall0" << QStringList{"saveall Comerr"};
        QTest::newRow("power state") << "#Power00" << QStringList{"Power On"};
        QTest::newRow("logger save by hex ID") << "#configsave0" << QStringList{"Config Save OK"};
        QTest::newRow("angle") << "#C002 KVX_PA 0S;" << QStringList{"[kvx_pa] 0.000"};
    }
    void theConverterAnswersItsOwnLoggerOnly() {
        QFETCH(QString, line);
        sim::LoggerDevice device(QStringLiteral("00"));
        device.addHandler(std::make_unique<sim::KvxConverterCommands>(3));
        QTEST(device.answer(line), "reply");
    }

    // Write mode follows this order. A wrong value for register 255 is refused, 271802618 is
    // echoed back, and register 254 then reads 1. A write made in write mode is stored in the
    // sensor's registers as two-digit text, so 3 becomes "03". Writing 254 with no value answers 0
    // and clears writeMode. After #Power00 off the device stays silent, even for a read that
    // answered before.
    void writeModeComesWithThePasswordAndGoesWithRegister254() {
        sim::LoggerDevice device(QStringLiteral("00"));
        auto handler = std::make_unique<sim::KvxConverterCommands>(1);
        sim::KvxConverter& c = handler->converter();
        device.addHandler(std::move(handler));
        QCOMPARE(device.answer("#kvx_write000 255 1"), QStringList{"[255] Comerr"});
        QCOMPARE(device.answer("#kvx_write000 255 271802618"), QStringList{"[255] 271802618"});
        QCOMPARE(device.answer("#kvx_Read000 254"), QStringList{"[254] 1"});
        QCOMPARE(device.answer("#kvx_write001 2 3"), QStringList{"[2] 3"});
        QCOMPARE(c.sensor(1).regs[2], QStringLiteral("03"));
        QCOMPARE(device.answer("#kvx_write000 254"), QStringList{"[254] 0"});
        QVERIFY(!c.writeMode);
        QCOMPARE(device.answer("#Power00 off"), QStringList{});
        QCOMPARE(device.answer("#kvx_read000 242"), QStringList{});
    }
};

QTEST_GUILESS_MAIN(tst_ConverterSim)
#include "tst_convertersim.moc"
