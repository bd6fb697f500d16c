// lgx710-kvx: recomputes a logger's KVX result history into a new file.
#include "common/ProgramFolder.h"
#include "config/SettingsFile.h"
#include "kvx/KVXReprocess.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <memory>

namespace {

// Printed with exit code 2 for an unknown option, a missing value or a missing required option.
constexpr const char* kUsage = "usage: lgx710-kvx --home <program folder> --device <name> "
                               "--out <file> [--from <raw data file>]";

// Prefixes the reason with the tool name and returns exit code 1, used for every failure after
// argument parsing.
int failWith(const QString& reason) {
    std::fprintf(stderr, "lgx710-kvx: %s\n", qUtf8Printable(reason));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString home;
    lgx::kvx::ReprocessRequest request;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        // Each option must be followed by a value, so an unknown option, or one given last, prints
        // the usage and exits 2. A repeated option keeps its last value.
        QString* target = nullptr;
        if (args[i] == QLatin1String("--home"))
            target = &home;
        else if (args[i] == QLatin1String("--device"))
            target = &request.device;
        else if (args[i] == QLatin1String("--out"))
            target = &request.out;
        else if (args[i] == QLatin1String("--from"))
            target = &request.from;
        if (!target || i + 1 >= args.size()) {
            std::fprintf(stderr, "%s\n", kUsage);
            return 2;
        }
        *target = args[++i];
    }
    // Only --from is optional; when it is absent, request.from stays empty.
    if (home.isEmpty() || request.device.isEmpty() || request.out.isEmpty()) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    if (!QFileInfo(home).isDir()) return failWith(QStringLiteral("no folder %1").arg(home));
    // Set only after the folder is checked and before SettingOpen, so the settings come from that
    // folder.
    lgx::common::ProgramFolder::setOverride(home);

    auto table = std::make_unique<lgx::config::DeviceTable>();
    const lgx::config::LoadReport load = lgx::config::SettingOpen(*table);
    if (!load.exists) return failWith(QStringLiteral("no Setting.dat in %1").arg(home));

    const lgx::kvx::ReprocessResult r = lgx::kvx::reprocessHistory(*table, request);
    if (!r.ok) return failWith(r.error);
    // On success the report takes four lines, and the written count printed is the converted
    // count.
    const auto& c = r.counts;
    std::printf("read %s\n", qUtf8Printable(r.source));
    std::printf("converted %lld\n", static_cast<long long>(c.converted));
    // The parenthesised breakdown from skippedText is added only when skippedTotal is non-zero.
    std::printf("skipped %lld%s\n", static_cast<long long>(c.skippedTotal()),
                c.skippedTotal()
                    ? qUtf8Printable(QStringLiteral(" (") + c.skippedText() + QLatin1Char(')'))
                    : "");
    std::printf("written %lld lines to %s\n", static_cast<long long>(c.converted),
                qUtf8Printable(request.out));
    return 0;
}
