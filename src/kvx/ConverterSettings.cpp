/*
 * Keeps the write-mode password in a function-local static, set to the default on first use.
 * setPassword replaces it, and load does the same from the INI file beside the program.
 */
#include "kvx/ConverterSettings.h"

#include "common/ProgramFolder.h"

#include <QFileInfo>
#include <QSettings>

namespace lgx::kvx {

namespace {
QString& current() {
    static QString value = ConverterSettings::defaultPassword();
    return value;
}
} // namespace

QString ConverterSettings::defaultPassword() {
    return QStringLiteral("271802618");
}

QString ConverterSettings::password() {
    return current();
}

void ConverterSettings::setPassword(const QString& password) {
    // Surrounding blanks are removed; a blank value goes back to the default.
    current() = password.trimmed().isEmpty() ? defaultPassword() : password.trimmed();
}

void ConverterSettings::load() {
    const QString path = common::ProgramFolder::file(fileName());
    if (!QFileInfo::exists(path)) return;
    QSettings ini(path, QSettings::IniFormat);
    const QString value = ini.value(QStringLiteral("Converter/WritePassword")).toString();
    // A blank entry keeps the current value rather than resetting it.
    if (!value.trimmed().isEmpty()) setPassword(value);
}

} // namespace lgx::kvx
