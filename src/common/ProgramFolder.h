#pragma once
#include <QString>

namespace lgx::common {

// "Beside the program": the executable's folder, or the folder named by LGX710_HOME when set.
// Always returned with a trailing '/'.
class ProgramFolder {
public:
    static QString path();
    static QString file(const QString& name) { return path() + name; }
    static void setOverride(const QString& folder); // empty: back to the default
};

} // namespace lgx::common
