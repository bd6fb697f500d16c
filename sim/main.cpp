// lgx710-sim: a fleet of simulated LGX710 loggers whose modems dial the program's ports.
#include "sim/Fleet.h"
#include "sim/FleetOptions.h"

#include <QCoreApplication>
#include <QTextStream>

using lgx::sim::Fleet;
using lgx::sim::FleetOptions;

namespace {

QTextStream& out() {
    // One stdout stream serves both the event lines and the banner, so their buffered text stays
    // in order.
    static QTextStream stream(stdout);
    return stream;
}

QString describe(const FleetOptions& o) {
    QStringList parts;
    // For ports 20000 to 20003 this reads "4 modem(s) dialling <host> port(s) 20000..20003". A
    // single id is shown alone and several are joined with commas.
    if (!o.ports.isEmpty()) {
        parts << QStringLiteral("%1 modem(s) dialling %2 port(s) %3..%4, logger id(s) %5")
                     .arg(o.ports.size())
                     .arg(o.host)
                     .arg(o.ports.first())
                     .arg(o.ports.last())
                     .arg(o.ids.size() == 1 ? o.ids.first() : o.ids.join(QLatin1Char(',')));
    }
    if (!o.serialPath.isEmpty())
        parts << QStringLiteral("logger %1 on serial %2").arg(o.idFor(0), o.serialPath);
    const auto& b = o.behaviour;
    parts << QStringLiteral("delay %1 ms x%2, redial %3")
                 .arg(b.replyDelayMs)
                 .arg(o.timeScale)
                 .arg(o.redial ? QString::number(o.redialMs) + QStringLiteral(" ms")
                               : QStringLiteral("off"));
    return parts.join(QStringLiteral("; "));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString error;
    const std::optional<FleetOptions> options = FleetOptions::parse(app.arguments(), &error);
    if (!options) {
        QTextStream(stderr) << "lgx710-sim: " << error << " (--help lists the options)" << Qt::endl;
        // The exit code is 2 for bad arguments, 1 when the fleet cannot be built, and 0 after
        // printing help.
        return 2;
    }
    if (options->help) {
        out() << FleetOptions::helpText();
        return 0;
    }

    Fleet fleet;
    // The handler is connected before build, so any event emitted while building is printed too.
    QObject::connect(&fleet, &Fleet::event, [](const QString& text) { out() << text << Qt::endl; });
    if (!fleet.build(*options, &error)) {
        QTextStream(stderr) << "lgx710-sim: " << error << Qt::endl;
        return 1;
    }
    out() << "lgx710-sim: " << describe(*options) << Qt::endl;
    // The fleet starts only after the banner has been printed.
    fleet.start();
    return app.exec();
}
