#pragma once
// Builders shared by the config suites: records, tables and trees of a given shape, and a compact
// text form of a tree ("A(B(C,D),E),F(G)") to compare shapes in one line.
#include "config/DeviceTree.h"
#include "config/SettingsFile.h"

#include <QStringList>

namespace lgx::test {

inline config::Setup loggerRecord(const QString& name,
                                  const QString& port = QStringLiteral("20005")) {
    config::Setup s;
    s.DeviceSet.DeviceName = name;
    s.DeviceSet.LogID = QStringLiteral("01");
    s.DeviceSet.Communication = 3;
    s.ModemSet.ModemType = QStringLiteral("MTX-415-TCP");
    s.ModemSet.CallCMD = port;
    s.ScheduleSet.intervalMin = 30;
    s.ScheduleSet.DelayMin = 5;
    s.SaveFileSet.FileName1 = name;
    s.SaveFileSet.FileName2 = name + QStringLiteral("_backup");
    return s;
}

// Slot k holds names[k] at levels[k]; the other slots are unused.
inline config::DeviceTable tableOf(const QStringList& names, const QList<int>& levels) {
    config::DeviceTable table;
    for (auto& slot : table)
        slot = config::unusedRecord();
    for (int k = 0; k < names.size(); ++k) {
        table[size_t(k)] = loggerRecord(names[k]);
        table[size_t(k)].DeviceSet.TreeLevel = levels[k];
    }
    return table;
}

inline QString shapeOf(const config::DeviceNode::List& nodes) {
    QStringList parts;
    for (const auto& node : nodes)
        parts << node->text + (node->hasChildren()
                                   ? QLatin1Char('(') + shapeOf(node->children) + QLatin1Char(')')
                                   : QString());
    return parts.join(QLatin1Char(','));
}

inline QString shapeOf(const config::DeviceTree& tree) {
    return shapeOf(tree.roots());
}

// A full tree of 255 nodes: 15 sites of 16 loggers each.
inline void fillFullTree(config::DeviceTree& tree) {
    for (int site = 0; site < 15; ++site) {
        auto* s = tree.appendSibling(nullptr, QStringLiteral("Site%1").arg(site),
                                     loggerRecord(QStringLiteral("Site%1").arg(site)));
        for (int i = 0; i < 16; ++i) {
            const QString name = QStringLiteral("L%1_%2").arg(site).arg(i);
            tree.appendChild(s, name,
                             loggerRecord(name, QString::number(20001 + (site * 16 + i) % 254)));
        }
    }
}

} // namespace lgx::test
