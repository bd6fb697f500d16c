#pragma once
#include "app/RunState.h"

#include <QList>
#include <QObject>
#include <functional>

namespace lgx::test {

// Watches a running transaction through the status bar: counts its wait steps (panel 2) and notes
// at which step each line went out (panel 3). `atStep` lets a test act at a given step.
class StepProbe : public QObject {
public:
    explicit StepProbe(app::RunState& state) {
        connect(&state, &app::RunState::statusChanged, this, [this](int panel, const QString&) {
            if (panel == 3) sendSteps << steps;
            if (panel != 2) return;
            ++steps;
            if (atStep) atStep(steps);
        });
    }
    int steps = 0;
    QList<int> sendSteps;
    std::function<void(int step)> atStep;
};

} // namespace lgx::test
