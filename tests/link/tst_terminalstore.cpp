/*
 * Checks TerminalStore's send-line file, TerminalSendMessage.TXT, in the program folder that a
 * ProgramFolderFixture provides for each test. Saving writes nine CR LF lines in the code page and
 * pads a short list with empty lines. Opening returns as many lines as the file holds, up to nine,
 * and returns nothing when the file is absent or empty.
 */
#include "link/TerminalStore.h"
#include "support/ProgramFolderFixture.h"

#include <QtTest>

using namespace lgx;
using link::TerminalStore;

class tst_TerminalStore : public QObject {
    Q_OBJECT
private slots:
    void theNineLinesRoundTripAsCrLfLinesInTheCodePage() {
        test::ProgramFolderFixture home;
        // Blank entries sit between filled ones, so the round trip shows that empty lines keep
        // their places; the Korean entry checks the code-page bytes.
        const QStringList nine{"#T00 R;", "서버", "", "dir", "CD \\SL00", "", "", "mode /t", "9"};
        QVERIFY(TerminalStore::SaveTerminal(nine));
        QCOMPARE(home.read("TerminalSendMessage.TXT"),
                 QByteArray("#T00 R;\r\n\xbc\xad\xb9\xf6\r\n\r\ndir\r\nCD \\SL00\r\n\r\n\r\n"
                            "mode /t\r\n9\r\n"));
        QCOMPARE(TerminalStore::OpenTerminal(), nine);
    }

    void savingFewerTextsStillWritesNineLines() {
        test::ProgramFolderFixture home;
        QVERIFY(TerminalStore::SaveTerminal({"a", "b"}));
        QCOMPARE(home.read("TerminalSendMessage.TXT"),
                 QByteArray("a\r\nb\r\n") + QByteArray("\r\n").repeated(7));
    }

    void aStoredFileFillsAsManyLinesAsItHas_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("five lines")
            << QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\n") << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("LF line ends") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        // The last line is kept even without its line end.
        QTest::newRow("no final line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("twelve lines: the first nine")
            << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n")
            << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
        // An empty file gives no lines, not nine empty ones.
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void aStoredFileFillsAsManyLinesAsItHas() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, lines);
        test::ProgramFolderFixture home;
        QVERIFY(home.write("TerminalSendMessage.TXT", file));
        QCOMPARE(TerminalStore::OpenTerminal(), lines);
    }

    void noStoredFileGivesNoLines() {
        test::ProgramFolderFixture home;
        QVERIFY(TerminalStore::OpenTerminal().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_TerminalStore)
#include "tst_terminalstore.moc"
