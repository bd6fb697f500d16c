#pragma once
#include "sim/CommandHandler.h"

#include <QDateTime>

namespace lgx::sim {

// "#T" + id + " R" reads the clock, "#T" + id + " W yy mm dd hh mm" sets it (a trailing ";" as the
// terminal builders send it is accepted). Lines for another id are heard and ignored.
class ClockCommands : public CommandHandler {
public:
    std::optional<QStringList> handle(const QString& line, LoggerDevice& device) override;

    // "Time Read 23 06 08 14 30 00": the two-digit year stands at characters 11 and 12.
    static QString readReply(const QDateTime& time);
    // "Time Set 23 06 08 14 30 00": the year stands at characters 10 and 11.
    static QString setReply(const QDateTime& time);
    // The same reply with its year written "08", as some loggers with a flat clock battery do.
    static QString withYear08(const QString& reply);

private:
    static std::optional<QDateTime> parseSetTime(const QString& fields);
};

} // namespace lgx::sim
