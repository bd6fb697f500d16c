#pragma once
#include "kvx/Converter.h"

#include <QStringList>

namespace lgx::kvx {

// Logger program lines reading the sensors of every group in use, for the program wizard:
// per group its displacement (or angle) lines, the second axis when asked, the temperatures,
// then the last sensor's temperature and voltage, "INT 60M;" and "END". `problem` is "No Group"
// or "No Sensor" when there is nothing to write (then no lines).
struct ProgLines {
    QStringList lines;
    QString problem;
};
ProgLines KVXProgLines(const QString& hexId, const QList<UseGroupItem>& groups,
                       const SensorTable& table, bool twoAxes, bool mm);

// The "PROG작성" button: the lines for the converter box's group list and the sensor table of
// node `nIndex` (rule-A hex ID), the problem shown as a message. The page appends the lines to
// the wizard text.
QStringList KVXProg(Converter& kvx, int nIndex, bool twoAxes, bool mm);

} // namespace lgx::kvx
