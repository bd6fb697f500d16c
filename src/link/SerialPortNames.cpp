/*
 * Maps stored "COMn" port texts to and from the sorted list of ports this system reports, where n
 * is the list index plus one.
 */
#include "link/SerialPortNames.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>

namespace lgx::link {

QStringList listedSerialPorts() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.portName();
    names.sort();
    return names;
}

QString deviceOfStoredPort(const QString& stored, const QStringList& listed) {
    if (stored.startsWith(QLatin1String("/dev/")))
        return QFileInfo::exists(stored) ? stored : QString();
    // Matched case-insensitively after trimming. With listed {ttyS0, ttyUSB0}, "com2" gives
    // ttyUSB0, while "COM0" or "COM3" gives empty.
    static const QRegularExpression com(QStringLiteral("^COM([0-9]+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(stored.trimmed());
    if (!m.hasMatch()) return {};
    const int n = m.captured(1).toInt();
    return n >= 1 && n <= listed.size() ? listed.at(n - 1) : QString();
}

QString storedPortOfBox(const QString& boxText, const QStringList& listed) {
    const int at = int(listed.indexOf(boxText));
    // The inverse for listed names; box text that is not listed is stored exactly as typed.
    return at >= 0 ? QStringLiteral("COM") + QString::number(at + 1) : boxText;
}

} // namespace lgx::link
