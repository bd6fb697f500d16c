/*
 * Covers two things: switching the NXL-CAN power, and writing the converter box's bus registers.
 * power sends a switch line that expects no reply, waits, confirms the state, then runs a
 * configuration save while following its progress through statusChanged. busRegisterValue turns a
 * field's text into the register value or a problem text. writeBusRegister makes sure write mode
 * is attempted, writes the value, and tells a silent converter apart from one that refuses.
 */
#include "kvx/ConverterBus.h"

#include "app/RunState.h"
#include "kvx/Converter.h"
#include "kvx/ConverterAccess.h"
#include "kvx/ConverterRows.h"
#include "kvx/ConverterTexts.h"
#include "link/TerminalMode.h"

#include <QRegularExpression>
#include <cmath>

namespace lgx::kvx {

namespace {
constexpr int kPowerPauseMs = 500;

bool power(Converter& kvx, int nIndex, bool on, bool messages) {
    const int slot = kvx.slotOf(nIndex);
    // This is called before the slot check, so it runs even for a node that has no slot.
    link::TCP_Terminal_Mode_Close(kvx.state(), nIndex, false);
    if (slot < 0) return false;
    const QString logId = kvx.logId(nIndex);
    // Confirmation comes only from the powerState row below, not from this send.
    kvx.sendOnly(slot, powerLine(logId, on));
    kvx.setProgress(20);
    kvx.pause(kPowerPauseMs);
    kvx.setProgress(20);
    const bool switched = kvx.run(slot, rows::powerState(logId, on));
    // Result is set after each step, so a failure at either the switch or the save leaves it
    // false.
    kvx.state().exchange.Result = switched;
    if (!switched) {
        kvx.message(messages, on ? texts::kPowerOnFailed : texts::kPowerOffFailed);
        kvx.setProgress(0);
        return false;
    }
    kvx.setProgress(40);
    // The bar follows the save's wait: 40 + 1.5 per step.
    const auto connection =
        QObject::connect(&kvx.state(), &app::RunState::statusChanged, &kvx, [&kvx](int panel) {
            if (panel == 2)
                kvx.setProgress(40 + int(std::lround(1.5 * (kvx.state().exchange.Time_Out - 1))));
        });
    const bool saved = kvx.run(slot, rows::powerConfigSave(logId));
    // Disconnecting right after the save keeps later panel-2 updates from moving the bar.
    QObject::disconnect(connection);
    kvx.state().exchange.Result = saved;
    if (!saved) {
        kvx.message(messages, texts::kParameterSaveFailed);
        return false;
    }
    kvx.setProgress(100);
    const QString done = on ? texts::kPowerOnSaved : texts::kPowerOffSaved;
    kvx.status(3, done);
    kvx.message(messages, done);
    return true;
}

std::optional<QString> wholeNumber(const QString& text, int low, int high, const QString& label,
                                   QString* problem) {
    // At most nine digits fit in an int, so toInt cannot overflow before the range test. Leading
    // zeros are dropped by the renumbering, so "007" is sent as "7".
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    const QString t = text.trimmed();
    if (digits.match(t).hasMatch() && t.toInt() >= low && t.toInt() <= high)
        return QString::number(t.toInt());
    *problem = texts::kBadRegisterNumber.arg(label).arg(low).arg(high);
    return std::nullopt;
}

// Writes one bus register and shows how the converter took it.
bool writeBusRegister(Converter& kvx, int slot, int nIndex, int reg, const QString& value,
                      bool messages) {
    // The write is attempted whatever fKVXWriteMode returns; a converter still out of write mode
    // shows up as a refusal below.
    if (!kvx.writeMode(slot)) fKVXWriteMode(kvx, nIndex, false);
    const bool answered =
        kvx.run(slot, rows::busWrite(kvx.hexId(nIndex, HexRule::Table), reg, value));
    if (!answered) {
        kvx.message(messages, texts::kReadFailed);
        return false;
    }
    // Here the converter did answer, but with a refusal, which is reported apart from silence.
    if (isRefusal(kvx.lastLine(slot))) {
        kvx.message(messages, texts::kRefused);
        return false;
    }
    kvx.message(messages, texts::kOk);
    return true;
}
} // namespace

bool NXLCANPowerOn(Converter& kvx, int nIndex, bool ShowMessageFlag) {
    return power(kvx, nIndex, true, ShowMessageFlag);
}

bool TCP_NXLCANPowerOFF(Converter& kvx, int nIndex, bool ShowMessageFlag) {
    return power(kvx, nIndex, false, ShowMessageFlag);
}

bool NXLCANPowerButton(Converter& kvx, int nIndex, bool on) {
    if (kvx.beginButton(nIndex, texts::kNotConnected) < 0) return false;
    kvx.setProgress(0);
    // The busy cursor covers the whole power sequence and is released on every return path.
    Converter::Busy busy(kvx);
    return power(kvx, nIndex, on, true);
}

std::optional<QString> busRegisterValue(int reg, const QString& fieldText, QString* problem) {
    switch (reg) {
    case kRegSerialSpeed: {
        static const QList<int> rates{300,   600,   1200,  2400,  4800,   9600,   14400,
                                      19200, 38400, 56000, 57600, 115200, 128000, 256000};
        static const QRegularExpression digits(QStringLiteral("^\\d{3,6}$"));
        const QString t = fieldText.trimmed();
        // The text must be 3 to 6 digits and one of the listed rates. The value is sent in
        // hundreds by integer division: "115200" becomes "1152", "56000" becomes "560" and "300"
        // becomes "3".
        if (digits.match(t).hasMatch() && rates.contains(t.toInt()))
            return QString::number(t.toInt() / 100);
        *problem = texts::kBadSerialSpeed;
        return std::nullopt;
    }
    case kRegSendInterval:
        return wholeNumber(fieldText, 0, 65535, QStringLiteral("시리얼전송주기"), problem);
    case kRegCanSpeed:
        return wholeNumber(fieldText, 1, 65535, QStringLiteral("CAN 속도"), problem);
    case kRegAutoInterval:
        return wholeNumber(fieldText, 0, 65535, QStringLiteral("자동측정간격"), problem);
    default:
        *problem = QStringLiteral("register %1 is not a bus register").arg(reg);
        return std::nullopt;
    }
}

bool KVXBusRegisterSend(Converter& kvx, int nIndex, int reg, const QString& fieldText) {
    kvx.start();
    kvx.routeToTab();
    QString problem;
    const std::optional<QString> value = busRegisterValue(reg, fieldText, &problem);
    if (!value) {
        kvx.message(true, problem);
        return false;
    }
    const int slot = kvx.slotOf(nIndex);
    // The text is checked before the slot, so a bad entry is reported even when the node has no
    // slot.
    if (slot < 0) return false;
    return writeBusRegister(kvx, slot, nIndex, reg, *value, true);
}

bool TCP_AutoMeasureKVXConverter(Converter& kvx, int nIndex, bool AutoOn, bool ShowmessageFlg) {
    const int slot = kvx.slotOf(nIndex);
    if (slot < 0) return false;
    return writeBusRegister(kvx, slot, nIndex, kRegAutoMeasure,
                            AutoOn ? QStringLiteral("1") : QStringLiteral("0"), ShowmessageFlg);
}

bool KVXAutoMeasureSend(Converter& kvx, int nIndex, const QString& boxText) {
    kvx.start();
    kvx.routeToTab();
    // Any text other than exactly "ON", empty text included, writes "0".
    return TCP_AutoMeasureKVXConverter(kvx, nIndex, boxText == QLatin1String("ON"), true);
}

} // namespace lgx::kvx
