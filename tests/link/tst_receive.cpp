/*
 * Checks the receive path in two stages. LineFramer turns byte chunks into Latin-1 lines; it cuts
 * a line that reaches its cap without an LF and marks such cuts. ReceiveRules::processLine takes
 * each line for a client port whose slot is its offset from Default_Port. It counts the line's
 * bytes, repairs the year, drops error-code lines and applies the size cut. It then stores the
 * line in ClientBuff and in the destination chosen by RxTypeIndex. The helpers gather every
 * destination so each row can show its text reached only the chosen one.
 */
#include "app/RunState.h"
#include "link/LineFramer.h"
#include "link/ReceiveRules.h"
#include "support/ProgramFolderFixture.h"

#include <QtTest>
#include <numeric>

using namespace lgx;
using link::LineFramer;
using link::ReceiveRules;

namespace {
// Port kBase + kSlot maps to slot 5 once Default_Port is set to kBase.
constexpr int kBase = 20000;
constexpr int kSlot = 5;

// What a route leaves behind: the pane's lines joined by LF, or the accumulation buffer as is.
QString routedText(app::RunState& s, int route) {
    // Routes 91 and 92 accumulate into per-slot strings, not panes, so they are read directly.
    if (route == 91) return s.clients.SchDown1[kSlot];
    if (route == 92) return s.clients.SchDown2[kSlot];
    // Routes without a pane, such as 0 and -1, give null here and count as empty text.
    common::LineList* pane = s.paneForRoute(route);
    return pane ? pane->text() : QString();
}

// Joins the output of every route; when a row routes to one place, the sum must equal that route's
// text alone.
QString everyPaneText(app::RunState& s) {
    QString all;
    for (int route : {1, 2, 3, 4, 11, 21, 91, 92})
        all += routedText(s, route);
    return all;
}

struct Framed {
    QStringList lines;
    QList<bool> cuts;
};

// Feeds each chunk in turn to the same framer, which keeps an unfinished line between chunks, and
// records each emitted line with its cut flag.
Framed frame(LineFramer& framer, const QList<QByteArray>& chunks) {
    Framed out;
    for (const QByteArray& chunk : chunks) {
        framer.feed(chunk, [&](QByteArrayView line, bool cut) {
            out.lines << QString::fromLatin1(line);
            out.cuts << cut;
        });
    }
    return out;
}
} // namespace

class tst_Receive : public QObject {
    Q_OBJECT
private slots:
    void eachLineIsCountedRepairedCutAndRouted_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("route");
        QTest::addColumn<int>("fsizeIndex");
        QTest::addColumn<QString>("buffer");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("routed");

        // Each line adds its length plus 2 for its line end to bytes: "Time Read 08-06-08
        // 14:30:00" has 27 characters and counts 29. The buffer holds the last line processed.
        const auto row = [](const char* name, const QStringList& lines, int route, int fsize,
                            const QString& buffer, qint64 bytes, const QString& routed) {
            QTest::newRow(name) << lines << route << fsize << buffer << bytes << routed;
        };
        // Year repair (NowYear is "23").
        row("Time Read with 08 at characters 11-12 gets the PC year",
            {"Time Read 08-06-08 14:30:00"}, 4, 0, "Time Read 23-06-08 14:30:00", 29,
            "Time Read 23-06-08 14:30:00");
        row("Time Set with 08 at characters 10-11 gets the PC year", {"Time Set 08 06 08 14 30"}, 4,
            0, "Time Set 23 06 08 14 30", 25, "Time Set 23 06 08 14 30");
        row("a data line starting with 08 gets the PC year", {"08-06-08,14:30:00,1.5"}, 21, 0,
            "23-06-08,14:30:00,1.5", 23, "23-06-08,14:30:00,1.5");
        row("Time Read with another year is unchanged", {"Time Read 22-08-08 14:30:00"}, 4, 0,
            "Time Read 22-08-08 14:30:00", 29, "Time Read 22-08-08 14:30:00");
        row("08 elsewhere in a line is unchanged", {"ID 08 Time 08"}, 4, 0, "ID 08 Time 08", 15,
            "ID 08 Time 08");
        row("Time Read too short for the year field is unchanged", {"Time Read"}, 4, 0, "Time Read",
            11, "Time Read");
        row("a short Time Read line with 08 at characters 11-12 is repaired", {"Time Read 08"}, 4,
            0, "Time Read 23", 14, "Time Read 23");
        // Leading CR and the byte count.
        row("a CR before three letters is dropped but counted", {"\rabc"}, 4, 0, "abc", 6, "abc");
        row("an empty line counts its line end", {""}, 4, 0, "", 2, "");
        // E62 / E00.
        row("a line with E62 empties the buffer and is not routed", {"ok", "ERR E62"}, 4, 0, "",
            4 + 9, "ok");
        row("a line with E00 anywhere is dropped", {"xxE00yy"}, 21, 0, "", 9, "");
        row("an E just before the code does not hide it", {"EE00"}, 21, 0, "", 6, "");
        row("the code found after other E's", {"E1 E6 E62"}, 21, 0, "", 11, "");
        // E6 followed by the line end is no error code, so the whole line is kept and routed.
        row("E6 at the end of a line is no error code", {"E6 E0 E6"}, 21, 0, "E6 E0 E6", 10,
            "E6 E0 E6");
        // Size-command cut.
        row("with a size command running 17 characters keep characters 7 to 16",
            {"FSIZE x 123456789"}, 1, 1, "x 12345678", 19, "x 12345678");
        row("with a size command running 10 characters stay whole", {"0123456789"}, 1, 1,
            "0123456789", 12, "0123456789");
        row("without a size command a long line stays whole", {"abcdefghijklmnopq"}, 1, -1,
            "abcdefghijklmnopq", 19, "abcdefghijklmnopq");
        // Routes.
        row("route 91 accumulates lines with CR LF", {"a", "b"}, 91, 0, "b", 6, "a\r\nb\r\n");
        row("route 92 accumulates lines with CR LF", {"a", "b"}, 92, 0, "b", 6, "a\r\nb\r\n");
        row("route 1 fills Memo_RX_Buff", {"x", "y"}, 1, 0, "y", 6, "x\ny");
        row("route 2 fills mmoDown2", {"x"}, 2, 0, "x", 3, "x");
        row("route 3 fills mmoKVX_RX", {"x"}, 3, 0, "x", 3, "x");
        row("route 4 fills mmoRxTemp", {"x"}, 4, 0, "x", 3, "x");
        row("route 11 fills Memo_RX_PROG", {"x"}, 11, 0, "x", 3, "x");
        row("route 21 fills mmoDown1", {"x"}, 21, 0, "x", 3, "x");
        row("route 0 sets only the buffer", {"x"}, 0, 0, "x", 3, "");
        row("route -1 sets only the buffer", {"x"}, -1, 0, "x", 3, "");
    }
    void eachLineIsCountedRepairedCutAndRouted() {
        QFETCH(QStringList, lines);
        QFETCH(int, route);
        QFETCH(int, fsizeIndex);
        app::RunState s;
        s.clients.Default_Port = kBase;
        s.NowYear = QStringLiteral("23");
        s.exchange.RxTypeIndex = route;
        s.exchange.FsizeIndex = fsizeIndex;
        for (const QString& line : std::as_const(lines))
            ReceiveRules::processLine(s, kBase + kSlot, line);

        // Only slot 5's entries are read; the routed check below covers every other destination.
        QTEST(s.clients.ClientBuff[kSlot], "buffer");
        QTEST(s.clients.FileSize[kSlot], "bytes");
        QFETCH(QString, routed);
        QCOMPARE(everyPaneText(s), routed); // nothing lands anywhere else
    }

    void aPortWhoseSlotIsOutsideTheTablesTouchesNothing_data() {
        QTest::addColumn<int>("port");
        QTest::newRow("below the base port") << kBase - 1;
        // Slot 255 counts as outside the tables, as does any port below the base.
        QTest::newRow("slot 255") << kBase + 255;
        QTest::newRow("slot 9999") << kBase + 9999;
    }
    void aPortWhoseSlotIsOutsideTheTablesTouchesNothing() {
        QFETCH(int, port);
        app::RunState s;
        s.clients.Default_Port = kBase;
        // Route 91 is chosen so that a line taken by mistake would show in SchDown1.
        s.exchange.RxTypeIndex = 91;
        ReceiveRules::processLine(s, port, QStringLiteral("08 data"));
        const qint64 total =
            std::accumulate(s.clients.FileSize.cbegin(), s.clients.FileSize.cend(), qint64(0));
        QCOMPARE(total, qint64(0));
        QVERIFY(std::all_of(s.clients.SchDown1.cbegin(), s.clients.SchDown1.cend(),
                            [](const QString& t) { return t.isEmpty(); }));
    }

    void framerSplitsBytesIntoLines_data() {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF and bare LF both end a line")
            << QList<QByteArray>{"one\r\ntwo\n"} << QStringList{"one", "two"};
        QTest::newRow("a CR inside a line stays")
            << QList<QByteArray>{"a\rb\r\n"} << QStringList{"a\rb"};
        QTest::newRow("a line split across chunks, CR and LF apart")
            << QList<QByteArray>{"Time ", "Read\r", "\nnext"} << QStringList{"Time Read"};
        QTest::newRow("empty lines are lines")
            << QList<QByteArray>{"\r\n\n"} << QStringList{"", ""};
        // Latin-1 maps every byte to one character, so NUL and high bytes survive unchanged.
        QTest::newRow("binary bytes pass through as Latin-1")
            << QList<QByteArray>{QByteArray("\x00\xff\x80z\n", 5)}
            << QStringList{QString::fromLatin1(QByteArray("\x00\xff\x80z", 4))};
        QTest::newRow("no LF yet gives no line") << QList<QByteArray>{"pending"} << QStringList{};
    }
    void framerSplitsBytesIntoLines() {
        QFETCH(QList<QByteArray>, chunks);
        LineFramer framer;
        const Framed out = frame(framer, chunks);
        QTEST(out.lines, "lines");
        // None of these lines reaches the default cap, so no line may be marked cut.
        QVERIFY(!out.cuts.contains(true));
    }

    // After a flush, the tail is emitted as a line. One line end arriving next, CR LF or a CR and
    // LF in separate chunks, is swallowed instead of giving an empty line. A second line end does
    // give an empty line.
    void aFlushedTailIsALineAndItsLateLineEndIsNoEmptyLine_data() {
        QTest::addColumn<QByteArray>("before"); // fed, then flushed
        QTest::addColumn<QList<QByteArray>>("after");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("nothing comes after")
            << QByteArray("a\nlast") << QList<QByteArray>{} << QStringList{"a", "last"};
        QTest::newRow("its CR LF comes late")
            << QByteArray("last") << QList<QByteArray>{"\r\nnext\n"} << QStringList{"last", "next"};
        QTest::newRow("its CR and LF come apart")
            << QByteArray("last") << QList<QByteArray>{"\r", "\nnext\n"}
            << QStringList{"last", "next"};
        QTest::newRow("a CR in the tail, its LF late")
            << QByteArray("last\r") << QList<QByteArray>{"\n", "next\n"}
            << QStringList{"last", "next"};
        QTest::newRow("a reply right after it")
            << QByteArray("last") << QList<QByteArray>{"next\n\n"}
            << QStringList{"last", "next", ""};
        QTest::newRow("only one line end is skipped")
            << QByteArray("last") << QList<QByteArray>{"\r\n\r\n"} << QStringList{"last", ""};
    }
    void aFlushedTailIsALineAndItsLateLineEndIsNoEmptyLine() {
        QFETCH(QByteArray, before);
        QFETCH(QList<QByteArray>, after);
        LineFramer framer;
        Framed out = frame(framer, {before});
        framer.flush([&](QByteArrayView line, bool) { out.lines << QString::fromLatin1(line); });
        // The flush must leave nothing pending, so the next chunk starts a fresh line.
        QCOMPARE(framer.pendingSize(), 0);
        out.lines += frame(framer, after).lines;
        QTEST(out.lines, "lines");
    }

    void aLineWithoutLfIsCutAtTheCapAndTheRestStartsANewLine() {
        LineFramer framer; // the real 1 MiB cap
        const qsizetype cap = LineFramer::kDefaultCap;
        const QByteArray chunk(64 * 1024, 'x');
        Framed out;
        qsizetype largestPending = 0;
        // 56 chunks of 64 KiB make 3.5 MiB with no LF. With the 1 MiB cap this gives three cut
        // lines of exactly cap, and half a MiB is still pending.
        for (int i = 0; i < 56; ++i) { // 3.5 MiB without LF
            const Framed part = frame(framer, {chunk});
            out.lines += part.lines;
            out.cuts += part.cuts;
            largestPending = std::max(largestPending, framer.pendingSize());
        }
        QCOMPARE(out.lines.size(), 3);
        QCOMPARE(out.cuts, (QList<bool>{true, true, true}));
        QVERIFY(std::all_of(out.lines.cbegin(), out.lines.cend(),
                            [&](const QString& l) { return l.size() == cap; }));
        QVERIFY(largestPending <= cap);
        const Framed tail = frame(framer, {"end\r\n"});
        QCOMPARE(tail.lines.size(), 1);
        // The pending half MiB plus "end" makes cap / 2 + 3 characters, and the CR LF ends it
        // without a cut.
        QCOMPARE(tail.lines.first().size(), cap / 2 + 3);
        QCOMPARE(tail.cuts, QList<bool>{false});
    }

    void theCapCountsTheBytesBeforeTheLf() {
        LineFramer framer(8);
        // With a cap of 8, "1234567\r" is 8 bytes before its LF and is not cut, and "12345678"
        // fits exactly. "123456789" is cut after 8 bytes, and its 9 becomes the next line.
        const Framed out = frame(framer, {"1234567\r", "\n12345678\n123456789\n"});
        QCOMPARE(out.lines, (QStringList{"1234567", "12345678", "12345678", "9"}));
        QCOMPARE(out.cuts, (QList<bool>{false, false, true, false}));
    }
};

// The GUI-less main is enough, because nothing here builds a widget.
QTEST_GUILESS_MAIN(tst_Receive)
#include "tst_receive.moc"
