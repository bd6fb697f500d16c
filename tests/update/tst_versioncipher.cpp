/*
 * Checks the version cipher. Encrypt turns text into two upper-case hex digits per character under
 * a 16-bit key, and Decrypt reverses it, returning no value when a digit pair is not hexadecimal.
 * HexToValue and ValueToHex convert between text and hex digits without a key. Fixed cipher
 * strings pin the output to what installed version files already hold, and the remaining tests
 * cover empty input, odd lengths, letter case and texts longer than 255 characters.
 */
#include "update/VersionCipher.h"

#include <QRegularExpression>
#include <QtTest>

using namespace lgx::update;

class tst_VersionCipher : public QObject {
    Q_OBJECT
private slots:
    void anEmptyTextStaysEmptyBothWays() {
        // Decrypt reports empty input as a present, empty value rather than as a failure.
        QCOMPARE(Encrypt(QString(), kAddrKey), QString());
        QCOMPARE(Decrypt(QString(), kFileAddrKey), std::optional<QString>(QString()));
    }

    // Every row is checked both ways, so any change to Encrypt or Decrypt that alters these exact
    // strings would stop existing files from reading.
    void knownTextsEncipherToTheBytesInstalledFilesHold_data() {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<quint16>("key");
        QTest::addColumn<QString>("cipher");
        // "A" is 0x41 XORed with the key's high byte; the key update only starts after it.
        QTest::newRow("A, address key") << "A" << kAddrKey << "A7";
        QTest::newRow("A, file-address key") << "A" << kFileAddrKey << "F4";
        QTest::newRow("ten digits") << "0123456789" << kAddrKey << "D66592D83454B8209272";
        QTest::newRow("new-version address")
            << "http://www.example.com/lgx/version_new_tcp.txt" << kAddrKey
            << "8EB9EB588BAA90491D93809E1EA819C02565BD8E7BA848B174BA7909550A8478443EEAE4A21135B13B"
               "875CC1FE61";
        QTest::newRow("package address")
            << "https://update.example.com/LGX710_TCP.zip" << kFileAddrKey
            << "DDD246C4785F086CFE3A9500CAD4F4B4ED9D2D029FE28E1905304ECA5E8CB89D6EA6C124CC5FFD56CC";
    }
    void knownTextsEncipherToTheBytesInstalledFilesHold() {
        QFETCH(QString, plain);
        QFETCH(quint16, key);
        QFETCH(QString, cipher);
        QCOMPARE(Encrypt(plain, key), cipher);
        QCOMPARE(Decrypt(cipher, key), std::optional<QString>(plain));
    }

    void tenCharactersGiveTwentyUpperCaseDigitsThatOnlyTheirOwnKeyOpens() {
        const QString plain = QStringLiteral("abcdefghij");
        const QString cipher = Encrypt(plain, kFileAddrKey);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{20}$")).match(cipher).hasMatch());
        QCOMPARE(Decrypt(cipher, kFileAddrKey), std::optional<QString>(plain));
        // Only the failure to give back the plain text is checked; the wrong key may yield another
        // text or no value.
        QVERIFY(Decrypt(cipher, kAddrKey) != std::optional<QString>(plain));
    }

    void anOddLastDigitIsIgnored() {
        // "414" yields just "A": the single final digit is dropped rather than refused, and
        // Decrypt does the same.
        QCOMPARE(HexToValue(QStringLiteral("414")), std::optional<QString>(QStringLiteral("A")));
        const QString cipher = Encrypt(QStringLiteral("ab"), kAddrKey);
        QCOMPARE(Decrypt(cipher + QLatin1Char('7'), kAddrKey),
                 std::optional<QString>(QStringLiteral("ab")));
    }

    void aPairThatIsNotHexadecimalIsRefused_data() {
        // Each row must make both HexToValue and Decrypt return no value.
        QTest::addColumn<QString>("hex");
        QTest::newRow("letter past F") << "4G";
        QTest::newRow("blank inside") << "41 2";
        QTest::newRow("sign") << "-1";
    }
    void aPairThatIsNotHexadecimalIsRefused() {
        QFETCH(QString, hex);
        QVERIFY(!HexToValue(hex));
        QVERIFY(!Decrypt(hex, kAddrKey));
    }

    void lowerCaseDigitsReadAsHexadecimal() {
        QCOMPARE(HexToValue(QStringLiteral("4a6b")), std::optional<QString>(QStringLiteral("Jk")));
    }

    void valueToHexWritesEveryCharacterAsTwoDigits() {
        // Characters 1 and 0xFF show that each character becomes exactly two upper-case digits,
        // with a leading zero where needed.
        QCOMPARE(ValueToHex(QStringLiteral("AZ") + QChar(1) + QChar(0xFF)),
                 QStringLiteral("415A01FF"));
    }

    void textsOf256AndMoreCharactersRoundTripWhole_data() {
        QTest::addColumn<int>("length");
        // Lengths at and past 255 check that no character after the 255th is lost or changed.
        QTest::newRow("255") << 255;
        QTest::newRow("256") << 256;
        QTest::newRow("300") << 300;
    }
    void textsOf256AndMoreCharactersRoundTripWhole() {
        QFETCH(int, length);
        QString plain;
        // Characters cycle through the 90 values from '!' to 'z', so every one is printable.
        for (int i = 0; i < length; ++i)
            plain += QChar(char16_t(u'!' + i % 90));
        const QString cipher = Encrypt(plain, kAddrKey);
        // At two digits per character, a 300-character text gives 600 digits.
        QCOMPARE(cipher.size(), 2 * length);
        QCOMPARE(Decrypt(cipher, kAddrKey), std::optional<QString>(plain));
        // The first 255 characters encipher exactly as a 255-character text does.
        QCOMPARE(cipher.left(510), Encrypt(plain.left(255), kAddrKey));
    }
};

QTEST_GUILESS_MAIN(tst_VersionCipher)
#include "tst_versioncipher.moc"
