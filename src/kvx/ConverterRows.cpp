/*
 * Pairs each converter command line with its timing and a reply test, as link::CommandSpec rows.
 * make fills the common label, step, resend and give-up values. The test lambdas judge the last
 * received line: registerReply looks for the register number in brackets and containing for a
 * token, and both reject echoes.
 */
#include "kvx/ConverterRows.h"

#include "kvx/ConverterLines.h"

namespace lgx::kvx::rows {

using link::CommandSpec;

namespace {
const QString kLabel = QStringLiteral("Try Connect ");
const QString k100 = QStringLiteral("[100msec]");
const QString k250 = QStringLiteral("[250msec]");
const QString k300 = QStringLiteral("[300msec]");

// The other values go straight to CommandSpec::row; -1 as resendAfter is used by the rows that the
// header describes as never resending.
CommandSpec make(const QString& line, int stepMs, const QString& stepText, int resendAfter,
                 int giveUpAfter, std::function<bool(const QString&)> test) {
    // The connection check ends a wait at once when the logger's line drops.
    CommandSpec spec =
        CommandSpec::row(true, stepMs, resendAfter, giveUpAfter, {}, kLabel, stepText);
    spec.line = line;
    spec.replyTest = std::move(test);
    return spec;
}

std::function<bool(const QString&)> registerReply(int reg) {
    // The register is captured by value, so the test stays valid after this call returns.
    return [reg](const QString& last) { return isRegisterReply(last, reg); };
}

// The token and the case rule are captured by value; an echo never matches, even when it contains
// the token.
std::function<bool(const QString&)> containing(const QString& token, Qt::CaseSensitivity cs) {
    return [token, cs](const QString& last) { return !isEcho(last) && last.contains(token, cs); };
}
} // namespace

CommandSpec infoRead(const QString& hexId, int reg) {
    return make(readLine(hexId, kConverterDevice, reg), 250, k250, 8, 20, registerReply(reg));
}

CommandSpec modeRead(const QString& line) {
    return make(line, 100, k100, -1, 200, registerReply(kRegAccessMode));
}

CommandSpec leaveWrite(const QString& hexId) {
    return make(leaveWriteLine(hexId), 100, k100, -1, 200, registerReply(kRegAccessMode));
}

CommandSpec password(const QString& hexId, const QString& password) {
    // The password is captured by value. A line repeating it or "[255] Comerr" ends the wait, so a
    // refusal also counts as a reply and the caller has to tell the two apart.
    return make(passwordLine(hexId, password), 100, k100, -1, 200, [password](const QString& l) {
        return !isEcho(l) && (l.contains(password) || l.contains(QLatin1String("[255] Comerr")));
    });
}

CommandSpec powerState(const QString& logId, bool on) {
    return make(powerStateLine(logId), 250, k250, 2, 20,
                containing(on ? QStringLiteral("On") : QStringLiteral("Off"), Qt::CaseSensitive));
}

CommandSpec powerConfigSave(const QString& logId) {
    return make(configSaveLine(logId), 250, k250, 6, 20,
                containing(QStringLiteral("Save"), Qt::CaseSensitive));
}

CommandSpec busWrite(const QString& hexId, int reg, const QString& value) {
    const QString line = writeLine(hexId, kConverterDevice, reg, value);
    // The auto-measure write takes 300 ms steps and resends after 6; every other bus write waits
    // up to 200 steps of 100 ms without resending.
    if (reg == kRegAutoMeasure) return make(line, 300, k300, 6, 15, registerReply(reg));
    return make(line, 100, k100, -1, 200, registerReply(reg));
}

CommandSpec scan(const QString& logId) {
    return make(scanLine(logId), 200, k100, 20, 50,
                containing(QStringLiteral("END"), Qt::CaseSensitive));
}

CommandSpec sensorRead(const QString& hexId, const QString& sensor, int reg) {
    return make(readLine(hexId, sensor, reg), 100, k100, 20, 50, registerReply(reg));
}

CommandSpec sensorWrite(const QString& hexId, const QString& device, int reg,
                        const QString& value) {
    return make(writeLine(hexId, device, reg, value), 100, k100, 20, 50, registerReply(reg));
}

CommandSpec angle(const QString& hexId, const QString& sensor) {
    // Case-insensitive, so "kvx_pa" matches in either letter case.
    return make(angleLine(hexId, sensor), 100, k100, 20, 50,
                containing(QStringLiteral("kvx_pa"), Qt::CaseInsensitive));
}

CommandSpec saveAll(const QString& hexId) {
    // A line with "saveall" ends the wait; an echo of the "#kvx_saveall" line does not.
    return make(saveAllLine(hexId), 100, k100, -1, 200,
                containing(QStringLiteral("saveall"), Qt::CaseSensitive));
}

CommandSpec configSave(const QString& hexId) {
    return make(configSaveLine(hexId), 100, k100, -1, 200,
                containing(QStringLiteral("Save"), Qt::CaseSensitive));
}

} // namespace lgx::kvx::rows
