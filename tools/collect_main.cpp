// lgx710-collect: collects a program folder without a window (server, schedule, KVX calculation,
// collection journal), as a system service or once from cron.
#include "common/ProgramFolder.h"
#include "common/TimeSource.h"
#include "config/SettingsFile.h"
#include "journal/Collector.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// Printed to stderr, with exit code 2, whenever parse fails.
constexpr const char* kUsage =
    "usage: lgx710-collect --home <program folder> [--once [--wait <seconds>]] [--status]\n"
    "       [--base <base port, 20000>] [--address <local address>] [--kvx-keep-raw]";

// Self-pipe: the signal handler writes into [1] and a QSocketNotifier in the event loop watches
// [0]. Both stay -1 until installSignals succeeds.
int g_signalPipe[2] = {-1, -1};

// SIGTERM/SIGINT only write a byte; the event loop reads it and ends the collection cleanly.
void onSignal(int) {
    // write is async-signal-safe, unlike touching Qt objects from inside the handler; a failed
    // write is ignored.
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// Returns false if the pipe or either sigaction call fails. The notifier is parented to parent,
// which owns it.
bool installSignals(QObject* parent, const std::function<void()>& handler) {
    if (::pipe(g_signalPipe) != 0) return false;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [handler] {
        char byte = 0;
        // Reading the byte empties the pipe, so the notifier does not fire again for the same
        // signal; each signal runs handler once.
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &byte, 1);
        handler();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 &&
           ::sigaction(SIGINT, &action, nullptr) == 0;
}

void print(FILE* to, const QString& line) {
    std::fprintf(to, "%s\n", qUtf8Printable(line));
    // Flushing after each line keeps output in order and visible at once when stdout is a pipe or
    // a log rather than a terminal.
    std::fflush(to);
}

struct Args {
    lgx::journal::Collector::Options options;
    bool once = false;
    bool status = false;
    // Default wait for --once: 60 seconds, passed to runOnce as 60000 ms.
    int waitSeconds = 60;
};

bool parse(const QStringList& args, Args* out) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // A value option given as the last argument fails hasValue, falls into the else branch and
        // makes parse return false.
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--once")) {
            out->once = true;
        } else if (a == QLatin1String("--status")) {
            out->status = true;
        } else if (a == QLatin1String("--kvx-keep-raw")) {
            out->options.keepKvxRawFile = true;
        } else if (a == QLatin1String("--home") && hasValue) {
            out->options.home = args[++i];
        } else if (a == QLatin1String("--address") && hasValue) {
            out->options.address = args[++i];
        } else if ((a == QLatin1String("--wait") || a == QLatin1String("--base")) && hasValue) {
            // --wait and --base need a non-negative integer, so "--wait -5" or "--base x" fails
            // the whole parse.
            bool ok = false;
            const int value = args[++i].toInt(&ok);
            if (!ok || value < 0) return false;
            (a == QLatin1String("--wait") ? out->waitSeconds : out->options.basePort) = value;
        } else {
            return false;
        }
    }
    // --home is the only required option; all others keep their defaults when absent.
    return !out->options.home.isEmpty();
}

int printStatus(const QString& home) {
    // Must come before SettingOpen so that the settings are read from the given folder.
    lgx::common::ProgramFolder::setOverride(home);
    auto table = std::make_unique<lgx::config::DeviceTable>();
    if (!lgx::config::SettingOpen(*table).exists) {
        print(stderr, QStringLiteral("lgx710-collect: no Setting.dat in ") + home);
        return 1;
    }
    // No journal yet (nothing collected so far): every scheduled logger is listed as never heard,
    // and the status look creates no file in the folder.
    lgx::journal::CollectionJournal journal({});
    // The journal is opened only when its file exists; a journal that is present but unreadable
    // ends with exit code 1.
    if (QFileInfo::exists(journal.defaultPath()) && !journal.open()) {
        print(stderr,
              QStringLiteral("lgx710-collect: cannot read the journal ") + journal.defaultPath());
        return 1;
    }
    std::fputs(qUtf8Printable(lgx::journal::CollectionJournal::statusTable(
                   journal.status(*table, lgx::common::TimeSource::now()))),
               stdout);
    return 0;
}

} // namespace

// Exit codes: 2 for bad arguments or a missing folder, 3 when the collector cannot start, and 1
// for a status with no settings or a --once run that did not save everything. Otherwise the result
// is 0 or the event loop's return value.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Args args;
    if (!parse(app.arguments().mid(1), &args)) {
        print(stderr, QString::fromLatin1(kUsage));
        return 2;
    }
    if (!QFileInfo(args.options.home).isDir()) {
        print(stderr, QStringLiteral("lgx710-collect: no folder ") + args.options.home);
        return 2;
    }
    // --status returns before a Collector is built, so no collection starts.
    if (args.status) return printStatus(args.options.home);

    lgx::journal::Collector collector(args.options);
    QObject::connect(&collector, &lgx::journal::Collector::logLine,
                     [](const QString& line) { print(stdout, line); });
    // A signal only asks the collector to end; the loop quits later, when the collector emits
    // finished.
    installSignals(&app, [&collector] { collector.requestEnd(); });
    QString error;
    if (!collector.start(&error)) {
        print(stderr, QStringLiteral("lgx710-collect: ") + error);
        return 3;
    }
    if (args.once) {
        // runOnce takes milliseconds, so --wait 90 becomes 90000.
        const bool allSaved = collector.runOnce(args.waitSeconds * 1000);
        if (!collector.onceProblem().isEmpty())
            print(stderr, QStringLiteral("lgx710-collect: ") + collector.onceProblem());
        print(stdout, QStringLiteral("lgx710-collect: ") + collector.onceSummary());
        return allSaved ? 0 : 1;
    }
    // Connected before startSchedule, so a finished signal emitted at any point after that quits
    // the loop.
    QObject::connect(&collector, &lgx::journal::Collector::finished, &app, &QCoreApplication::quit);
    collector.startSchedule();
    return app.exec();
}
