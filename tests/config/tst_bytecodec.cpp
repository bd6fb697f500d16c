/*
 * Tests the reader and writer of fixed-size binary fields over a byte array. 32-bit integers go
 * out and come back little-endian. A read, write or seek past the end is refused, and the failure
 * stays set for later calls. Strings are stored as a length byte followed by a field of fixed
 * capacity, and the tests show what happens with a length above the capacity and with a text
 * longer than the field.
 */
#include "common/ByteCodec.h"

#include <QtTest>

using lgx::common::ByteReader;
using lgx::common::ByteWriter;

class tst_ByteCodec : public QObject {
    Q_OBJECT
private slots:
    void integersAreLittleEndianBothWays() {
        QByteArray image(8, '\0');
        ByteWriter w(image);
        // -2 is written as fe ff ff ff, and 0x01020304 begins with its low byte 04, so all eight
        // bytes can be checked against one hex string.
        QVERIFY(w.writeInt32(-2));
        QVERIFY(w.writeInt32(0x01020304));
        QCOMPARE(image, QByteArray::fromHex("feffffff04030201"));
        ByteReader r(image);
        qint32 a = 0, b = 0;
        QVERIFY(r.readInt32(a) && r.readInt32(b));
        QCOMPARE(a, -2);
        QCOMPARE(b, 0x01020304);
    }

    void aReadPastTheEndIsRefusedAndTheFailureSticks() {
        const QByteArray image = QByteArray::fromHex("010203");
        ByteReader r(image);
        qint32 v = 77;
        // Three bytes cannot hold an int32, so the read fails and v keeps 77.
        QVERIFY(!r.readInt32(v));
        QCOMPARE(v, 77);
        QVERIFY(r.failed());
        bool flag = false;
        QVERIFY(r.readBool(flag)); // the refused read moved nothing
        QVERIFY(flag);
        // failed() stays true even after a later read succeeds, so one check at the end catches
        // any earlier failure.
        QVERIFY(r.failed());
        // A seek to 4 in a 3-byte image is refused, and the position stays at 1, just after the
        // bool.
        QVERIFY(!r.seek(4));
        QCOMPARE(r.pos(), 1);
    }

    void aLengthByteAboveTheCapacityIsClampedAndTheReadStaysInTheField() {
        QByteArray image = QByteArray::fromHex("ff") + "abc" + "XYZ";
        ByteReader r(image);
        QByteArray text;
        int length = 0;
        // The length byte says 255 but the capacity is 3. The text gets 3 bytes, length reports
        // the raw 255, and the position moves 1 + 3 = 4, so XYZ is not read.
        QVERIFY(r.readString(3, text, &length));
        QCOMPARE(text, QByteArray("abc"));
        QCOMPARE(length, 255);
        QCOMPARE(r.pos(), 4);
        QVERIFY(!r.readString(3, text)); // only 2 bytes left for a 1 + 3 byte field
        // A refused string read leaves the earlier text as it was.
        QCOMPARE(text, QByteArray("abc"));
    }

    void aWrittenStringIsCutAndItsTailZeroed() {
        QByteArray image(6, '\x55');
        ByteWriter w(image);
        // A 6-byte text in a 4-byte field keeps abcd and writes length 4. Byte 5 lies outside the
        // 5-byte field, so it keeps 0x55.
        QVERIFY(w.writeString(4, "abcdef"));
        QCOMPARE(image.left(5), QByteArray("\x04"
                                           "abcd"));
        QVERIFY(w.seek(0));
        // A shorter text zeroes the rest of its field, so the old "cd" does not stay behind. The
        // byte beyond the field is left alone.
        QVERIFY(w.writeString(4, "ab"));
        QCOMPARE(image, QByteArray("\x02"
                                   "ab\0\0\x55",
                                   6));
        QVERIFY(!w.writeString(5, "x")); // 1 + 5 bytes do not fit after pos 5
        QCOMPARE(image, QByteArray("\x02"
                                   "ab\0\0\x55",
                                   6));
        // The refused write changed no byte and leaves the writer marked as failed.
        QVERIFY(w.failed());
    }
};

QTEST_GUILESS_MAIN(tst_ByteCodec)
#include "tst_bytecodec.moc"
