/*
 * Moves the converter behind a logger between write and read mode, and records the outcome in
 * Converter's write-mode flag for that slot. Both functions read the access register first.
 * fKVXWriteMode sends the password only when the mode is not already "1". fKVXReadMode writes the
 * register back only when it reads "1". A transaction that gets no answer clears the flag, so the
 * next write checks the mode again before sending anything.
 */
#include "kvx/ConverterAccess.h"

#include "kvx/Converter.h"
#include "kvx/ConverterRows.h"
#include "kvx/ConverterSettings.h"
#include "kvx/ConverterTexts.h"

namespace lgx::kvx {

namespace {
// Applies the mode character of a register-254 reply: "1" write mode, "0" read mode, anything
// else leaves the mode as it was.
void applyMode(Converter& kvx, int slot) {
    // A missing reply character or one that is neither '1' nor '0' leaves the stored flag as it
    // was.
    const std::optional<QChar> c = modeChar(kvx.lastLine(slot));
    if (c == QLatin1Char('1')) kvx.setWriteMode(slot, true);
    if (c == QLatin1Char('0')) kvx.setWriteMode(slot, false);
}
} // namespace

bool fKVXWriteMode(Converter& kvx, int nIndex, bool nShowMsgFlg) {
    kvx.start();
    if (nIndex < 0) return false;
    const QString id = kvx.hexId(nIndex, HexRule::Table);
    const int slot = kvx.slotOf(nIndex);
    if (slot < 0) return false;
    if (!kvx.run(slot, rows::modeRead(modeReadLine(id)))) {
        kvx.setWriteMode(slot, false);
        kvx.message(nShowMsgFlg, texts::kWriteModeError);
        return false;
    }
    applyMode(kvx, slot);
    // The converter already reports write mode, so no password goes out.
    if (kvx.writeMode(slot)) return true;

    const QString password = ConverterSettings::password();
    if (!kvx.run(slot, rows::password(id, password))) {
        kvx.setWriteMode(slot, false);
        kvx.message(nShowMsgFlg, texts::kWriteModeError);
        return false;
    }
    const QString reply = kvx.lastLine(slot);
    // The reply must echo the password and must not contain "[255] Comerr"; either failure counts
    // as a write-mode error.
    if (reply.contains(QLatin1String("[255] Comerr")) || !reply.contains(password)) {
        kvx.setWriteMode(slot, false);
        kvx.message(nShowMsgFlg, texts::kWriteModeError);
        return false;
    }
    kvx.setWriteMode(slot, true);
    return true;
}

bool fKVXReadMode(Converter& kvx, int nIndex, bool nShowMsgFlg) {
    kvx.start();
    if (nIndex < 0) return false;
    const QString id = kvx.hexId(nIndex, HexRule::Table);
    const int slot = kvx.slotOf(nIndex);
    if (slot < 0) return false;
    bool answered = kvx.run(slot, rows::modeRead(readLine(id, kConverterDevice, kRegAccessMode)));
    if (answered) {
        applyMode(kvx, slot);
        if (kvx.writeMode(slot)) {
            // The reply to leaving write mode goes through applyMode again. If it still reads '1',
            // readMode below is false and the read-mode error is shown.
            answered = kvx.run(slot, rows::leaveWrite(id));
            if (answered) applyMode(kvx, slot);
        }
    }
    if (!answered) {
        // The mode is not known: the next write reads it again before anything is written.
        kvx.setWriteMode(slot, false);
        kvx.message(nShowMsgFlg, texts::kWriteModeFailed);
        return false;
    }
    const bool readMode = !kvx.writeMode(slot);
    kvx.message(nShowMsgFlg, readMode ? texts::kReadModeSet : texts::kReadModeError);
    return readMode;
}

bool KVXConvEditMode(Converter& kvx, int nIndex) {
    const int slot = kvx.beginButton(nIndex, texts::kNotConnectedEdit);
    if (slot < 0) return false;
    // A held flag is trusted without any traffic to the converter. Otherwise write mode is tried
    // with its messages suppressed.
    return kvx.writeMode(slot) || fKVXWriteMode(kvx, nIndex, false);
}

} // namespace lgx::kvx
