/*
 * Turns the lgx710-sim command line into a FleetOptions and later applies those options to each
 * new session. parse checks the line against the shared option table, then runs the readers in a
 * fixed order: ports, ids, behaviour, card. readIds needs the ports already read to check how many
 * ids --ids gives. Each reader sets `error` and returns false at the first bad value, and parse
 * then returns nullopt. apply copies the result into one session: card files, measurement, global
 * and per-command behaviour, and an optional KVX handler.
 */
#include "sim/FleetOptions.h"

#include "sim/KvxConverterCommands.h"
#include "sim/LoggerSession.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace lgx::sim {

namespace {

const QList<QCommandLineOption>& optionTable() {
    // The table is built once and serves both parse and helpText, so the help lists exactly the
    // options the parser accepts. Entries with a third string take a value; the others are flags.
    static const QList<QCommandLineOption> table{
        {QStringLiteral("help"), QStringLiteral("Show this help.")},
        {QStringLiteral("host"), QStringLiteral("Host the modems dial (default 127.0.0.1)."),
         QStringLiteral("address")},
        {QStringLiteral("ports"), QStringLiteral("Ports to dial, e.g. 20001-20010,20020."),
         QStringLiteral("list")},
        {QStringLiteral("base"),
         QStringLiteral("Base port: with --count dials base+1..base+count."),
         QStringLiteral("port")},
        {QStringLiteral("count"), QStringLiteral("Number of modems with --base (1-254)."),
         QStringLiteral("n")},
        {QStringLiteral("id"), QStringLiteral("Logger id of every modem (default 00)."),
         QStringLiteral("id")},
        {QStringLiteral("ids"), QStringLiteral("Logger ids per port, e.g. 00-09."),
         QStringLiteral("list")},
        {QStringLiteral("serial"), QStringLiteral("Also serve a logger on this serial device."),
         QStringLiteral("path")},
        {QStringLiteral("delay-ms"), QStringLiteral("Reply delay."), QStringLiteral("ms")},
        {QStringLiteral("silent"), QStringLiteral("Hear commands but never answer.")},
        {QStringLiteral("second-send"), QStringLiteral("Answer a line only when it is resent.")},
        {QStringLiteral("noise"), QStringLiteral("Send an E62 and an E00 line before each reply.")},
        {QStringLiteral("year08"), QStringLiteral("Clock replies carry the year as 08.")},
        {QStringLiteral("prompt"), QStringLiteral("Send this line after each reply."),
         QStringLiteral("text")},
        {QStringLiteral("drop-after"), QStringLiteral("Drop the line after this many commands."),
         QStringLiteral("n")},
        {QStringLiteral("fread-pause-after"),
         QStringLiteral("A file read stalls after this many lines (see --fread-pause-ms)."),
         QStringLiteral("n")},
        {QStringLiteral("fread-pause-ms"), QStringLiteral("Length of the stall of a file read."),
         QStringLiteral("ms")},
        {QStringLiteral("fread-drop-after"),
         QStringLiteral("The line drops after this many lines of a file read."),
         QStringLiteral("n")},
        {QStringLiteral("fread-silent"),
         QStringLiteral("Announce file sizes but never answer a file read.")},
        {QStringLiteral("fputs-error"), QStringLiteral("Answer every append with Fputs ERROR.")},
        {QStringLiteral("redial-ms"), QStringLiteral("Redial delay after a drop (default 3000)."),
         QStringLiteral("ms")},
        {QStringLiteral("no-redial"), QStringLiteral("Do not dial again after a drop.")},
        {QStringLiteral("data-lines"), QStringLiteral("Lines per data file (default 100)."),
         QStringLiteral("n")},
        {QStringLiteral("recent-lines"), QStringLiteral("Lines per recent-data file (default 10)."),
         QStringLiteral("n")},
        {QStringLiteral("channels"), QStringLiteral("Values per data line (default 8)."),
         QStringLiteral("n")},
        {QStringLiteral("measure-every"),
         QStringLiteral("Keep measuring: a new data line every N seconds of the logger clock "
                        "(default 0: the card stays as it is)."),
         QStringLiteral("seconds")},
        {QStringLiteral("time-scale"), QStringLiteral("Factor on every delay (default 1)."),
         QStringLiteral("factor")},
        {QStringLiteral("terminal-required"),
         QStringLiteral("Refuse file commands outside terminal mode.")},
        {QStringLiteral("verbose"), QStringLiteral("Print every received command line.")},
        {QStringLiteral("echo"), QStringLiteral("Echo each command line before its reply.")},
        {QStringLiteral("kvx"),
         QStringLiteral("NXL-CAN loggers with a KVX converter and n sensors (IDs 01..n)."),
         QStringLiteral("n")},
        {QStringLiteral("kvx-refuse-writes"),
         QStringLiteral("The converter refuses every write with [r] Comerr.")},
        {QStringLiteral("kvx-refuse-password"),
         QStringLiteral("The converter refuses the write-mode password.")},
    };
    return table;
}

// Reads an integer option within [low, high]; leaves `target` alone when the option is absent.
bool readInt(const QCommandLineParser& parser, const QString& name, int low, int high, int& target,
             QString* error) {
    // An absent option keeps the field's default, such as the -1 fault counts of FleetOptions, and
    // counts as success.
    if (!parser.isSet(name)) return true;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    // A non-number and a value out of range give the same message, e.g. "--count wants a number
    // from 1 to 254".
    if (!ok || value < low || value > high) {
        *error = QStringLiteral("--%1 wants a number from %2 to %3").arg(name).arg(low).arg(high);
        return false;
    }
    target = value;
    return true;
}

bool readPorts(const QCommandLineParser& parser, FleetOptions& o, QString* error) {
    // When --ports is given, --base and --count are not read at all.
    if (parser.isSet(QStringLiteral("ports"))) {
        const auto items = FleetOptions::expandList(parser.value(QStringLiteral("ports")));
        for (const QString& item : items.value_or(QStringList{})) {
            const int port = item.toInt();
            // A port that is not a number reads as 0 and stops the loop. The size check below then
            // fails: "20001-20002,x" expands to three items but keeps two ports.
            if (port < 1 || port > 65535) break;
            o.ports << quint16(port);
        }
        if (!items || o.ports.size() != items->size()) {
            *error = QStringLiteral("--ports wants ports such as 20001-20010,20020");
            return false;
        }
        return true;
    }
    int base = 0, count = 0;
    // The base is capped at 65535 - 254 so that base + count stays a valid port for any allowed
    // count.
    if (!readInt(parser, QStringLiteral("base"), 1, 65535 - 254, base, error) ||
        !readInt(parser, QStringLiteral("count"), 1, 254, count, error))
        return false;
    // Neither option given is accepted and leaves no ports; parse later demands --serial in that
    // case.
    if ((base > 0) != (count > 0)) {
        *error = QStringLiteral("--base and --count go together");
        return false;
    }
    // With base 20000 and count 3 this dials 20001, 20002 and 20003; the base port itself is never
    // used.
    for (int i = 1; i <= count; ++i)
        o.ports << quint16(base + i);
    return true;
}

bool readIds(const QCommandLineParser& parser, FleetOptions& o, QString* error) {
    // --ids, when also given, replaces the single --id.
    if (parser.isSet(QStringLiteral("id"))) o.ids = QStringList{parser.value(QStringLiteral("id"))};
    if (parser.isSet(QStringLiteral("ids"))) {
        const auto ids = FleetOptions::expandList(parser.value(QStringLiteral("ids")));
        if (!ids || ids->size() != o.ports.size()) {
            *error = QStringLiteral("--ids wants one id per port");
            return false;
        }
        o.ids = *ids;
    }
    for (const QString& id : o.ids) {
        // Both the default id and any given ids must have exactly two characters, so "--id 5" is
        // rejected.
        if (id.size() != 2) {
            *error = QStringLiteral("a logger id has two characters: ") + id;
            return false;
        }
    }
    return true;
}

bool readBehaviour(const QCommandLineParser& parser, FleetOptions& o, QString* error) {
    Behaviour& b = o.behaviour;
    // Every flag is set here, absent or not, so each field ends up true or false from this line
    // alone.
    b.silent = parser.isSet(QStringLiteral("silent"));
    b.secondSendOnly = parser.isSet(QStringLiteral("second-send"));
    // --noise gives two lines, the E62 and the E00 line that the option's help names.
    b.noiseLines = parser.isSet(QStringLiteral("noise")) ? 2 : 0;
    b.year08 = parser.isSet(QStringLiteral("year08"));
    b.echo = parser.isSet(QStringLiteral("echo"));
    o.kvxRefuseWrites = parser.isSet(QStringLiteral("kvx-refuse-writes"));
    o.kvxRefusePassword = parser.isSet(QStringLiteral("kvx-refuse-password"));
    b.trailingPrompt = parser.value(QStringLiteral("prompt"));
    o.redial = !parser.isSet(QStringLiteral("no-redial"));
    o.fileCommandsNeedTerminalMode = parser.isSet(QStringLiteral("terminal-required"));
    o.verbose = parser.isSet(QStringLiteral("verbose"));
    if (parser.isSet(QStringLiteral("time-scale"))) {
        bool ok = false;
        o.timeScale = parser.value(QStringLiteral("time-scale")).toDouble(&ok);
        // Zero is accepted as a factor; a negative value or a non-number is rejected.
        if (!ok || o.timeScale < 0) {
            *error = QStringLiteral("--time-scale wants a factor such as 0.1");
            return false;
        }
    }
    o.readSilent = parser.isSet(QStringLiteral("fread-silent"));
    o.appendsFail = parser.isSet(QStringLiteral("fputs-error"));
    // One day in milliseconds, 86,400,000, is the upper bound for each delay and pause below.
    const int day = 24 * 3600 * 1000;
    // The && chain stops at the first bad option, so `error` names only that option.
    return readInt(parser, QStringLiteral("fread-pause-after"), 0, INT_MAX, o.readPauseAfter,
                   error) &&
           readInt(parser, QStringLiteral("fread-pause-ms"), 0, day, o.readPauseMs, error) &&
           readInt(parser, QStringLiteral("fread-drop-after"), 0, INT_MAX, o.readDropAfter,
                   error) &&
           readInt(parser, QStringLiteral("delay-ms"), 0, day, b.replyDelayMs, error) &&
           readInt(parser, QStringLiteral("drop-after"), 0, INT_MAX, o.dropAfter, error) &&
           readInt(parser, QStringLiteral("redial-ms"), 0, day, o.redialMs, error);
}

bool readCard(const QCommandLineParser& parser, FleetOptions& o, QString* error) {
    // The line counts allow 0, while channels must be 1 to 99.
    return readInt(parser, QStringLiteral("data-lines"), 0, 10'000'000, o.card.dataLines, error) &&
           readInt(parser, QStringLiteral("recent-lines"), 0, 10'000'000, o.card.recentLines,
                   error) &&
           readInt(parser, QStringLiteral("channels"), 1, 99, o.card.channels, error) &&
           readInt(parser, QStringLiteral("kvx"), 0, 255, o.kvxSensors, error) &&
           readInt(parser, QStringLiteral("measure-every"), 0, 24 * 3600, o.measureSeconds, error);
}

} // namespace

QString FleetOptions::idFor(int index) const {
    // A single id serves every index. Otherwise the id at `index` is used, and an index past the
    // list falls back to "00".
    return ids.size() == 1 ? ids.first() : ids.value(index, QStringLiteral("00"));
}

void FleetOptions::apply(LoggerSession& session) const {
    CardLayout layout = card;
    // With measuring on, the generated old lines get the measuring interval too, so a file's
    // stamps keep one spacing.
    if (measureSeconds > 0) layout.intervalSeconds = measureSeconds; // one rhythm, old and new
    // The layout takes its last stamp from the device clock's current time. It then installs the
    // card into the device's files under the device id, and measurement continues from that stamp
    // with the same channel count.
    layout.lastTime = layout.newest(session.device().clock().now());
    layout.install(session.device().files(), session.device().id());
    session.device().measurement().start(measureSeconds, layout.lastTime, layout.channels,
                                         layout.dataLines);
    session.device().setFileCommandsNeedTerminalMode(fileCommandsNeedTerminalMode);
    session.script().setGlobal(behaviour);
    session.script().setTimeScale(timeScale);
    session.script().setDropAfterCommands(dropAfter);
    // File reads get the global behaviour plus their own faults. --fread-silent adds silence on
    // top of a global --silent. The -1 defaults pass through unchanged when no read fault is
    // given.
    Behaviour read = behaviour;
    read.silent = behaviour.silent || readSilent;
    read.pauseAfterLines = readPauseAfter;
    read.pauseMs = readPauseMs;
    read.dropAfterLines = readDropAfter;
    session.script().setFor(QStringLiteral("fread"), read);
    // Appends get an override only with --fputs-error; the override answers "Fputs ERROR" in place
    // of the normal reply.
    if (appendsFail) {
        Behaviour append = behaviour;
        append.replyInstead = QStringList{QStringLiteral("Fputs ERROR")};
        session.script().setFor(QStringLiteral("Fputs"), append);
    }
    if (kvxSensors >= 0) {
        // The converter handler goes to the device through addHandler, next to the logger's own
        // command families.
        auto kvx = std::make_unique<KvxConverterCommands>(kvxSensors);
        kvx->converter().refuseWrites = kvxRefuseWrites;
        kvx->converter().refusePassword = kvxRefusePassword;
        session.device().addHandler(std::move(kvx));
    }
}

std::optional<QStringList> FleetOptions::expandList(const QString& text) {
    static const QRegularExpression range(QStringLiteral("^(\\d+)-(\\d+)$"));
    QStringList items;
    // Each comma-separated item is trimmed. An empty item, as in "1,,2" or a trailing comma, makes
    // the whole list invalid.
    for (const QString& raw : text.split(QLatin1Char(','))) {
        const QString item = raw.trimmed();
        const QRegularExpressionMatch m = range.match(item);
        if (!m.hasMatch()) {
            if (item.isEmpty()) return std::nullopt;
            // Single items are kept as written and not checked for digits here; readPorts rejects
            // non-numbers later.
            items << item;
            continue;
        }
        const int first = m.captured(1).toInt(), last = m.captured(2).toInt();
        // A reversed range fails, and so does a span over 65535, which bounds the list's length.
        if (last < first || last - first > 65535) return std::nullopt;
        for (int n = first; n <= last; ++n)
            items << QStringLiteral("%1").arg(n, int(m.captured(1).size()), 10, QLatin1Char('0'));
    }
    return items;
}

std::optional<FleetOptions> FleetOptions::parse(const QStringList& arguments, QString* error) {
    QCommandLineParser parser;
    parser.addOptions(optionTable());
    FleetOptions o;
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    o.help = parser.isSet(QStringLiteral("help"));
    // --help returns at once, before any other option is checked.
    if (o.help) return o;
    if (!readPorts(parser, o, error) || !readIds(parser, o, error) ||
        !readBehaviour(parser, o, error) || !readCard(parser, o, error))
        return std::nullopt;
    // An empty --host value keeps the default 127.0.0.1.
    o.host = parser.value(QStringLiteral("host")).isEmpty() ? o.host
                                                            : parser.value(QStringLiteral("host"));
    o.serialPath = parser.value(QStringLiteral("serial"));
    // At least one logger must be served, either over a modem port or over the serial device.
    if (o.ports.isEmpty() && o.serialPath.isEmpty()) {
        *error = QStringLiteral("nothing to play: give --ports, --base with --count, or --serial");
        return std::nullopt;
    }
    return o;
}

QString FleetOptions::helpText() {
    // A separate parser with the same table builds the help; only this one carries the program
    // description.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plays LGX710 loggers with their TCP modems: each modem dials one port of "
                       "the program and answers its command lines. Runs until killed."));
    parser.addOptions(optionTable());
    return parser.helpText();
}

} // namespace lgx::sim
