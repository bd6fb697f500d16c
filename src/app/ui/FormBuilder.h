#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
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

// A row "caption [input] extra suffix" whose caption is the input's buddy.
inline QWidget* captionRow(QWidget* parent, const QString& caption, QWidget* input,
                           const QString& suffix = {}, QWidget* extra = nullptr) {
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* label = captionFor(input, caption, w);
    label->setMinimumWidth(90);
    l->addWidget(label);
    input->setParent(w);
    l->addWidget(input, 1);
    if (extra) {
        extra->setParent(w);
        l->addWidget(extra);
    }
    if (!suffix.isEmpty()) l->addWidget(new QLabel(suffix, w));
    return w;
}

} // namespace lgx::app::ui
