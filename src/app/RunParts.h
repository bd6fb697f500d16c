#pragma once
#include "common/LineList.h"
#include "config/Setup.h"
#include "link/Transport.h"

#include <QPointer>
#include <QString>
#include <array>

// The small parts that together make the run state (see RunState.h). Plain data on the main thread;
// a module that needs one part can take it alone.
namespace lgx::app {

using config::kSlotCount;

// The node table: one settings record per tree node, and the node whose settings are shown.
struct NodeTable {
    std::array<config::Setup, config::kNodeCount> DeviceInfo{};
    int Selected_index = -1;

    static bool inRange(int index) { return index >= 0 && index < config::kNodeCount; }
};

// The per-slot tables, indexed by client slot (port - Default_Port). Check a slot with inRange
// before indexing.
struct SlotTable {
    int Default_Port = 20000;
    std::array<QPointer<link::Transport>, kSlotCount> ClientAContext{};
    std::array<bool, kSlotCount> Client_Connect_flg{};
    std::array<int, kSlotCount> Client_Connect_Cnt{};
    std::array<int, kSlotCount> Client_DisConnect_Cnt{};
    std::array<QString, kSlotCount> ClientBuff{};
    std::array<qint64, kSlotCount> FileSize{};
    std::array<qint64, kSlotCount> FileSizeChk{};
    std::array<QString, kSlotCount> SchDown1{};
    std::array<QString, kSlotCount> SchDown2{};
    std::array<int, kSlotCount> NoiseLines{}; // lines the receive path dropped as modem noise

    static bool inRange(int slot) { return slot >= 0 && slot < kSlotCount; }
    int slotOfPort(int port) const { return port - Default_Port; }
    bool connected(int slot) const { return inRange(slot) && Client_Connect_flg[slot]; }
};

// The scalars that steer the command exchange: the step counter of the running wait, where
// received lines go, and the scratch values the command families share.
struct ExchangeState {
    int Time_Out = 0;
    int RxTypeIndex = 0;
    int FsizeIndex = 0;
    bool ConnectChange_flg = false;
    bool Result = false;
    QString FileNamesearch;
    QString FileNamesearch1;
    int ProgramCommand = 0;
    QString Buff;
    QString BuffTemp;
    std::array<QString, 50> KVX_RX_StringArray{};
    int KVX_RX_CNT = 0;
    bool KVXWriteMode = false;
    bool groupListClick_flg = false;
};

// The text panes that received lines are routed to; the widgets only show them.
struct TextPanes {
    common::LineList Memo_RX_Buff{QStringLiteral("Memo_RX_Buff")};
    common::LineList mmoDown2{QStringLiteral("mmoDown2")};
    common::LineList mmoKVX_RX{QStringLiteral("mmoKVX_RX")};
    common::LineList mmoRxTemp{QStringLiteral("mmoRxTemp")};
    common::LineList Memo_RX_PROG{QStringLiteral("Memo_RX_PROG")};
    common::LineList mmoDown1{QStringLiteral("mmoDown1")};

    // The pane of receive route 1, 2, 3, 4, 11 or 21 (RxTypeIndex); nullptr for any other value.
    common::LineList* forRoute(int route);
};

} // namespace lgx::app
