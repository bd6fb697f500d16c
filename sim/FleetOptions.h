#pragma once
#include "sim/Behaviour.h"
#include "sim/CardLayout.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace lgx::sim {

class LoggerSession;

// The fleet as the command line of lgx710-sim describes it.
struct FleetOptions {
    QString host = QStringLiteral("127.0.0.1");
    QList<quint16> ports;
    QStringList ids{QStringLiteral("00")}; // one for every port, or one per port
    QString serialPath;
    Behaviour behaviour;
    double timeScale = 1.0;
    int dropAfter = 0;
    // Faults of file reads ("fread") and appends ("Fputs"); -1: none.
    int readPauseAfter = -1;
    int readPauseMs = 0;
    int readDropAfter = -1;
    bool readSilent = false;
    bool appendsFail = false;
    bool redial = true;
    int redialMs = 3000;
    bool fileCommandsNeedTerminalMode = false;
    int kvxSensors = -1; // >= 0: an NXL-CAN logger with a KVX converter and this many sensors
    bool kvxRefuseWrites = false;
    bool kvxRefusePassword = false;
    bool verbose = false;
    bool help = false;
    CardLayout card;
    int measureSeconds = 0; // a new data line every this many seconds of the logger clock; 0 off

    QString idFor(int index) const;
    // Gives a new session this fleet's card, behaviour and time scale.
    void apply(LoggerSession& session) const;

    // `arguments` as main() gets them (the program name first). nullopt with `error` set when the
    // line cannot be used.
    static std::optional<FleetOptions> parse(const QStringList& arguments, QString* error);
    static QString helpText();
    // "20001-20003,20010" -> 20001, 20002, 20003, 20010; a range keeps the width of its start
    // ("00-03" -> 00, 01, 02, 03). nullopt when an item is malformed.
    static std::optional<QStringList> expandList(const QString& text);
};

} // namespace lgx::sim
