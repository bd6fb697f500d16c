#include "app/ui/PlaceholderWindows.h"

#include <QVBoxLayout>

namespace lgx::app::ui {
namespace {
void frame(QWidget* w, const QString& name, const QString& caption, QSize size) {
    w->setObjectName(name);
    w->setWindowTitle(caption);
    w->resize(size);
}
} // namespace

TfProgWizard::TfProgWizard(QWidget* parent) : QWidget(parent, Qt::Window) {
    frame(this, QStringLiteral("fProgWizard"), QStringLiteral("PROG Make Wizard"), {800, 600});
}

TfKVXChart::TfKVXChart(QWidget* parent) : QWidget(parent, Qt::Window) {
    frame(this, QStringLiteral("fKVXChart"), QStringLiteral("KVX ChartView"), {1000, 700});
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("pnlTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addStretch(1);
}

void TfKVXChart::setTitlePanel(const QString& text) {
    m_title->setText(text);
}

} // namespace lgx::app::ui
