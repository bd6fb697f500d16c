#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace lgx::app::ui {

// Creates a widget with its objectName set, the way every control of the windows is made.
template <typename W, typename... Args>
W* named(const QString& name, QWidget* parent, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(name);
    return w;
}

// A caption label that is the buddy of its input, so screen readers announce it.
inline QLabel* captionFor(QWidget* input, const QString& caption, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setBuddy(input);
    input->setAccessibleName(caption);
    return l;
}

inline QLineEdit* edit(const QString& name, QWidget* parent, const QString& text = {}) {
    auto* e = named<QLineEdit>(name, parent);
    e->setText(text);
    return e;
}

inline QCheckBox* check(const QString& name, const QString& caption, QWidget* parent) {
    return named<QCheckBox>(name, parent, caption);
}

inline QComboBox* comboWith(const QString& name, QWidget* parent, const QStringList& items,
                            const QString& text, bool editable = true) {
    auto* c = named<QComboBox>(name, parent);
    c->setEditable(editable);
    c->addItems(items);
    if (editable)
        c->setEditText(text);
    else
        c->setCurrentText(text);
    return c;
}

} // namespace lgx::app::ui
