/*
 * Reads the converter's bus registers and its sixteen group registers into the converter box, one
 * command row at a time through kvx.run. Each value is taken from kvx.lastLine(slot) right after
 * its run. TCP_ReadKVX_ConvInfo finds the slot, walks a table of box fields through readField,
 * then runs readGroups. infoUpdated follows every change, so the box shows partial results while
 * the read goes on. ConverterInformation closes terminal mode before the read starts.
 */
#include "kvx/ConverterInfoRead.h"

#include "kvx/Converter.h"
#include "kvx/ConverterRows.h"
#include "kvx/ConverterTexts.h"
#include "link/TerminalMode.h"

namespace lgx::kvx {

namespace {
// One register of the box: the register number, the progress value set after its reply, the
// ConverterInfo member it fills (null for the auto-measure register) and the text appended to the
// value.
struct BoxField {
    int reg;
    int progress;
    QString ConverterInfo::*field;
    QString suffix;
};

// Registers 242..246 into the box; the auto-measure box (245) is handled apart.
bool readField(Converter& kvx, int slot, const QString& id, const BoxField& f) {
    // A failed run leaves the progress and the box untouched; the caller picks the message.
    if (!kvx.run(slot, rows::infoRead(id, f.reg))) return false;
    kvx.setProgress(f.progress);
    const QString value = replyValue(kvx.lastLine(slot));
    if (f.field) {
        // The suffix turns a reply "96" of register 242 into "9600" in the box.
        kvx.info().*f.field = value + f.suffix;
    } else if (value == QLatin1String("0") || value == QLatin1String("1")) {
        kvx.info().cbbAutoMeasure =
            value == QLatin1String("1") ? QStringLiteral("ON") : QStringLiteral("OFF");
    }
    kvx.infoUpdated();
    return true;
}

bool readGroups(Converter& kvx, int slot, const QString& id) {
    // The list is cleared first, so a read that stops midway shows only the groups read so far.
    kvx.info().clbUseGroup.clear();
    kvx.infoUpdated();
    for (int g = 1; g <= 16; ++g) {
        if (!kvx.run(slot, rows::infoRead(id, groupTypeRegister(g)))) return false;
        const QString type = replyValue(kvx.lastLine(slot));
        QString mode;
        // The mode register is read only for a used group, so an unused group costs one run and
        // keeps an empty mode.
        if (isUsedGroupType(type)) {
            if (!kvx.run(slot, rows::infoRead(id, groupModeRegister(g)))) return false;
            mode = replyValue(kvx.lastLine(slot));
        }
        kvx.info().clbUseGroup << useGroupItem(g, type, mode);
        kvx.infoUpdated();
    }
    return true;
}
} // namespace

bool isUsedGroupType(const QString& type) {
    return type == QLatin1String("01") || type == QLatin1String("02") ||
           type == QLatin1String("03");
}

UseGroupItem useGroupItem(int g, const QString& type, const QString& mode) {
    const QString head = QStringLiteral("Group") + QString::number(g);
    if (!isUsedGroupType(type)) return {head + QStringLiteral("[Not Used]"), false};
    static const QStringList marks{QStringLiteral("[H]"), QStringLiteral("[V]"),
                                   QStringLiteral("[T]")};
    static const QStringList modes{QStringLiteral(" Normal Mode"), QStringLiteral(" Mode 2"),
                                   QStringLiteral(" Mode 3"), QStringLiteral(" Mode 4")};
    // "02" gives 2 and " Mode 2"; "12" or "2" gives 0 and falls to " Mode(12)" or " Mode(2)".
    const int m = mode.size() == 2 && mode.startsWith(QLatin1Char('0')) ? mode.mid(1).toInt() : 0;
    const QString modeText =
        m >= 1 && m <= 4 ? modes.at(m - 1) : QStringLiteral(" Mode(") + mode + QLatin1Char(')');
    // isUsedGroupType has already limited the type to "01".."03", so mid(1) gives 1..3 and the
    // index stays in marks: "02" gives "[V]".
    return {head + marks.at(type.mid(1).toInt() - 1) + modeText, true};
}

bool TCP_ReadKVX_ConvInfo(Converter& kvx, int nIndex, bool ShowmessageFlg) {
    Converter::Busy busy(kvx);
    const QString id = kvx.hexId(nIndex, HexRule::Table);
    const int slot = kvx.slotOf(nIndex);
    // A negative slot means no link for the node, so nothing is read.
    if (slot < 0) {
        kvx.message(ShowmessageFlg, texts::kInfoUnreadable);
        return false;
    }
    // The order sets the progress steps 30..90 and decides which register ends the read. Only a
    // failure on register 246 shows kReadFailed.
    const BoxField fields[] = {
        {kRegSerialSpeed, 30, &ConverterInfo::edt233Baudrate, QStringLiteral("00")},
        {kRegSendInterval, 50, &ConverterInfo::edtAutoInterval, {}},
        {kRegCanSpeed, 70, &ConverterInfo::edtCANSpeed, {}},
        {kRegAutoMeasure, 80, nullptr, {}},
        {kRegAutoInterval, 90, &ConverterInfo::edtAutoMeasureInt, {}},
    };
    for (const BoxField& f : fields) {
        if (!readField(kvx, slot, id, f)) {
            kvx.message(ShowmessageFlg,
                        f.reg == kRegAutoInterval ? texts::kReadFailed : texts::kInfoUnreadable);
            return false;
        }
    }
    if (!readGroups(kvx, slot, id)) {
        kvx.message(ShowmessageFlg, texts::kInfoUnreadable);
        return false;
    }
    // 100 is shown while the message is up, then the bar goes back to 0.
    kvx.setProgress(100);
    kvx.message(ShowmessageFlg, texts::kInfoDone);
    kvx.setProgress(0);
    return true;
}

bool ConverterInformation(Converter& kvx, int nIndex) {
    if (kvx.beginButton(nIndex, texts::kNotConnected) < 0) return false;
    kvx.setProgress(0);
    // Terminal mode must be closed before converter rows are sent; progress moves to 10 only once
    // that succeeded.
    if (!link::TCP_Terminal_Mode_Close(kvx.state(), nIndex, false)) return false;
    kvx.setProgress(10);
    return TCP_ReadKVX_ConvInfo(kvx, nIndex, true);
}

} // namespace lgx::kvx
