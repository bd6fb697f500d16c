#pragma once
#include <QString>
#include <QStringList>

namespace lgx::link {

// The serial ports this machine lists, sorted by name (a pty is not listed: it is typed).
QStringList listedSerialPorts();

// The device a stored port names here: for "COMn" the n-th listed port (from 1), for an existing
// "/dev/..." path the path itself; empty when it names no device, since "COMn" opens nothing on
// this platform.
QString deviceOfStoredPort(const QString& stored, const QStringList& listed);

// The port text a record takes from the box: "COMn" when the box shows the n-th listed port,
// otherwise the box text as typed.
QString storedPortOfBox(const QString& boxText, const QStringList& listed);

} // namespace lgx::link
