#include "app/ui/Application.h"

#include <QApplication>
#include <QMainWindow>

namespace lgx::app {

int runApplication(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("LGX710_TCP Ver1.6.0 -230608"));
    w.show();
    return app.exec();
}

} // namespace lgx::app
