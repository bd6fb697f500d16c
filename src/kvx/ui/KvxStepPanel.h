#pragma once
#include "kvx/ConverterGroupApply.h"

#include <QFrame>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace lgx::kvx::ui {

// The group panel "pnlKVXStep1": one set of values for every sensor of an ID range. Hidden at
// start; it floats over the KVX tab and follows the mouse while a button is held on it.
class KvxStepPanel : public QFrame {
    Q_OBJECT
public:
    explicit KvxStepPanel(QWidget* parent);

    QComboBox* cbbKVXStartID;
    QComboBox* cbbKVXEndID;
    QCheckBox* ckbKVXGroup;
    QComboBox* cbbGroupNo;
    QCheckBox* ckbKVXType;
    QComboBox* cbbKVXType;
    QCheckBox* ckbKVXLength;
    QComboBox* cbbKVXLength;
    QCheckBox* ckbKVXOption;
    QComboBox* cbbKVXOption;
    QCheckBox* ckbOffset;
    QCheckBox* ckbTunnelAutoH;
    QPushButton* btnKVXGroupApply;
    QPushButton* btnKVXGroupClose;

    // The choices as the "적용" button hands them over.
    GroupApplyRequest request() const;
    // In front, centred on the parent.
    void showCentred();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint m_grab;
};

} // namespace lgx::kvx::ui
