#pragma once
#include <QLabel>
#include <QWidget>

namespace lgx::app::ui {

// Windows that the program creates at start-up and whose content comes with later work: each has
// its name and caption so the start order and the buttons that show them already hold.
class TfProgWizard : public QWidget {
    Q_OBJECT
public:
    explicit TfProgWizard(QWidget* parent = nullptr);
};

class TfKVXChart : public QWidget {
    Q_OBJECT
public:
    explicit TfKVXChart(QWidget* parent = nullptr);
    void setTitlePanel(const QString& text);
    QLabel* titlePanel() const { return m_title; }

private:
    QLabel* m_title;
};

} // namespace lgx::app::ui
