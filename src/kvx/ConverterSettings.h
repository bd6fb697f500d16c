#pragma once
#include <QString>

namespace lgx::kvx {

// Settings of the converter operations. The write-mode password is the one setting of the
// converter's access: the factory value unless "KVXConverter.ini" beside the program names
// another ([Converter] WritePassword=...). The program reads that file, never writes it, and never
// shows the password: lines that carry it go through maskSecrets before they are displayed.
class ConverterSettings {
public:
    static QString password();
    static void setPassword(const QString& password); // empty: back to the factory value
    // Reads "KVXConverter.ini" from the program folder; keeps the current value when absent.
    static void load();
    static QString defaultPassword();
    static QString fileName() { return QStringLiteral("KVXConverter.ini"); }
};

} // namespace lgx::kvx
