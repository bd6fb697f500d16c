#pragma once
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace lgx::app::ui {

// Windows that the program creates at start-up and whose content comes with later work: each has
// its name and caption so the start order and the buttons that show them already hold.
class TfVersionMaker : public QWidget {
    Q_OBJECT
public:
    explicit TfVersionMaker(QWidget* parent = nullptr);
};

// Shown at start-up while the program looks for a newer version; it never blocks the main window.
// Until the version check exists, its one-shot timer simply ends the check ("no upgrade").
class TFm_Update : public QWidget {
    Q_OBJECT
public:
    explicit TFm_Update(QWidget* parent = nullptr);
    QTimer Timer1;
};

} // namespace lgx::app::ui
