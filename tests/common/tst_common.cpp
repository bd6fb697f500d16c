/*
 * Tests the code page conversion for Korean text, the cutting of text to a byte capacity without
 * splitting a double-byte character, and the Hex and StrToIntDef parsing helpers. Each
 * table-driven test pairs a _data function that adds the rows with a body that fetches them.
 */
#include "common/CodePage.h"
#include "common/Text.h"

#include <QtTest>

using namespace lgx::common;

class tst_Common : public QObject {
    Q_OBJECT
private slots:
    void koreanTextRoundTripsThroughTheWindowsCodePage() {
        const QString text = QStringLiteral("현장 A-1 똠방 뷁");
        const QByteArray bytes = CodePage::encode(text);
        QCOMPARE(bytes.left(4), QByteArray("\xc7\xf6\xc0\xe5"));
        QCOMPARE(CodePage::decode(bytes), text);
    }
    void backslashStaysABackslash() {
        // A backslash must come out as the same single byte, unchanged.
        QCOMPARE(CodePage::encode(QStringLiteral("\\SL00")), QByteArray("\\SL00"));
    }

    void cuttingNeverSplitsADoubleByteCharacter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii") << QStringLiteral("abcdef") << 4 << QStringLiteral("abcd");
        // Each Hangul syllable takes two bytes, so "a가" uses 3 of the 4 bytes, and adding 나 would
        // need 5, so the cut falls before it.
        QTest::newRow("cut inside hangul") << QStringLiteral("a가나") << 4 << QStringLiteral("a가");
        QTest::newRow("exact") << QStringLiteral("가나") << 4 << QStringLiteral("가나");
        // Capacity 0 yields an empty string.
        QTest::newRow("zero") << QStringLiteral("가") << 0 << QString();
    }
    void cuttingNeverSplitsADoubleByteCharacter() {
        QFETCH(QString, text);
        QFETCH(int, capacity);
        QFETCH(QString, expected);
        QCOMPARE(CodePage::fit(text, capacity), expected);
    }

    void hexReadsUpperCaseDigitsOnly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("FF") << QStringLiteral("FF") << 255;
        QTest::newRow("1A") << QStringLiteral("1A") << 26;
        // Lower-case hex digits are not read and give 0, the same as empty text.
        QTest::newRow("lower case is invalid") << QStringLiteral("ff") << 0;
    }
    void hexReadsUpperCaseDigitsOnly() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(Hex(text), value);
    }

    void strToIntDefFallsBackOnText() {
        QCOMPARE(StrToIntDef(QStringLiteral("20005"), 0), 20005);
        QCOMPARE(StrToIntDef(QStringLiteral(" -1 "), 0), -1);
        // Surrounding spaces are accepted, but a trailing letter makes the whole text invalid, so
        // the default is returned.
        QCOMPARE(StrToIntDef(QStringLiteral("12a"), 60), 60);
        QCOMPARE(StrToIntDef(QString(), 5), 5);
    }
};

QTEST_GUILESS_MAIN(tst_Common)
#include "tst_common.moc"
