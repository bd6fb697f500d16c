#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace lgx::wizard {

// The choices of the RUVO3 panel.
struct RuvoChoice {
    bool logger = false; // "RUVO3"
    bool mux = false;    // "Mux"
    QString loggerId;    // "00".."15"
    QString muxId;       // "00".."15"
    QString channel;     // "1".."10"
    QString sensor;      // "MV", "VW", ...
    QString mode;        // "D", "*", "+", "-"
    bool modeEnabled = false;
    QString delay;    // "0S".."60S"
    QString interval; // minutes
};

// Sensors whose mode list is switched off (their lines always say "D").
bool modeEnabledForSensor(const QString& sensor);

struct LineOrError {
    QString line;
    QString error; // a field that must be a number is not
};
// One measurement line: "#R053 * VW 2S;", "#R060 D MV 2S;", "#SC3A D MV 2S;".
LineOrError ruvoLine(const RuvoChoice& choice);

struct RuvoInsert {
    QStringList lines;
    QString message; // shown to the user; the text is unchanged
    QString error;   // for the error handler; "INT" and "END" added before it stay
};
// Adds "INT" and "END" when missing and inserts the line before the last two lines.
RuvoInsert ruvoInsert(const QStringList& text, const RuvoChoice& choice);

// The choices of the KVX panel.
struct KvxChoice {
    QString logId;   // the selected logger's LogID
    QString startId; // "0A (10)"
    QString endId;
    QString type; // "KVX-H", "KVX-V-D", ...
    bool degrees = false;
    bool endFix = false;
    QString delay;
};

// Items of the sensor ID lists: "01 (1)" .. "FF (255)".
QStringList kvxIdItems();
// A sensor ID from a list item or typed text: the hexadecimal digits before its own "(".
std::optional<int> kvxId(const QString& text);
// The logger's digit in converter lines: 0..9, "A".."F" for 10..15, else the LogID text.
QString loggerDigit(const QString& logId);

struct KvxInsert {
    QStringList lines;
    QString message; // "No Sensor": the text keeps only its first line
};
// The whole program for a chain of KVX sensors (the text is replaced).
KvxInsert kvxInsert(const KvxChoice& choice);

} // namespace lgx::wizard
