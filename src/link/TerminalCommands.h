#pragma once
#include <QString>
#include <QStringList>

namespace lgx::link {

// The command lines the terminal tab composes, and the items of its choice boxes. Pure text: the
// caller sends the line (with CR LF) over the link the operator chose.
class TerminalCommands {
public:
    // ---- items of the choice boxes (in order; the first is the default unless noted)
    static QStringList cbbChNo();        // "1".."10"
    static QStringList cbbMulti();       // "D", "*", "+", "-"
    static QStringList cbbSensorType();  // the first two characters are the code sent
    static QStringList cbbWaitTime();    // default text kDefaultWaitTime, not an item
    static QStringList cbbVWMode();      // "" and "A".."E"
    static QStringList cbbRUVOcommand(); // logger commands, word before ":"
    static QStringList cbbSendKVXID();   // "01".."FF"
    static QStringList cbbSDCardCmd();   // KVX command words with their descriptions
    static QStringList cbbBaudrate();    // "9600", "115200", ""; default kDefaultBaudrate
    static inline const QString kDefaultWaitTime = QStringLiteral("3S");
    static inline const QString kDefaultBaudrate = QStringLiteral("115200");

    // ---- terminal mode of a logger (sent by the transactions around file, program and KVX work)
    static QString terminalModeOpen(const QString& logId) { return terminalMode(logId, 'O'); }
    static QString terminalModeClose(const QString& logId) { return terminalMode(logId, 'C'); }

    // ---- builders
    // The text of a choice item up to its first ":" or blank ("TR:   Time read" -> "TR").
    static QString commandWord(const QString& item);
    // Channel 10 is the logger's next decade: (id + 1) in two digits followed by "0"; any other
    // channel is the id followed by the channel text.
    static QString channelCode(const QString& logId, const QString& channel);
    static QString channelRequest(const QString& logId, const QString& channel,
                                  const QString& multi, const QString& sensorType,
                                  const QString& waitTime, const QString& vwMode);
    // The vibrating-wire mode only applies to a "VW" sensor type; any other type empties it.
    static QString vwModeFor(const QString& sensorType, const QString& vwMode);
    // "TR", "TW" (with the clock "yy MM dd hh mm" of TimeSource), "MO", "MC", "RESET"; any other
    // item gives an empty line.
    static QString loggerCommand(const QString& item, const QString& logId);
    // The logger id 0..15 as one hexadecimal digit; any other id as it is written.
    static QString loggerHexDigit(const QString& logId);
    static QString kvxSensorRequest(const QString& logId, const QString& sensorId,
                                    const QString& commandItem);

private:
    static QString terminalMode(const QString& logId, char action);
};

} // namespace lgx::link
