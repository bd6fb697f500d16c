#pragma once
#include <QAbstractTableModel>
#include <array>
#include <optional>
#include <vector>

namespace lgx::kvx {

// The sensor table of the KVX tab as a model: 255 rows, one per sensor found on the bus, and 13
// columns (row number, selection box, ID decimal, ID hex, registers 1..7, "Tor" box, unused).
// The ID columns are read-only; register cells hold what the converter answered or are unread
// (shown empty) when a read failed or the value was not understood, so no value of another sensor
// or an earlier scan is ever sent for them. Edited cells are checked: a register value must be a
// number (group 0..16; a type from the list) without blanks or line ends.
class SensorTable : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kRows = 255;
    static constexpr int kColumns = 13;
    enum Column {
        ColNo = 0,
        ColSelect = 1,
        ColIdDec = 2,
        ColIdHex = 3,
        ColGroup = 4, // register 1; registers 1..7 are columns 4..10
        ColType = 5,
        ColLength = 6,
        ColR2Init = 10,
        ColTor = 11,
        ColUnused = 12,
    };
    static int columnOfRegister(int reg) { return ColGroup + reg - 1; }
    static int registerOfColumn(int column) { return column - ColGroup + 1; }
    enum Role { UnreadRole = Qt::UserRole + 1 };

    explicit SensorTable(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Type names of column 5 (its drop-down list) and their codes.
    static const QStringList& typeNames();
    static int typeCode(const QString& typeText); // "H" 1, "V" 2, Tunnel_H 3, Tunnel_V 4, else 0
    // Register 2 as read ("00".."04") as its name; nullopt for any other value.
    static std::optional<QString> typeName(const QString& value);
    // Why `text` cannot stand in register column `column` (empty when it can).
    static QString cellProblem(int column, const QString& text);

    // Row index 0..254 (table row 1..255).
    bool isFilled(int row) const;
    int filledRows() const; // rows from the first on up to the first empty one
    int sensorId(int row) const { return m_rows.at(row).id; }
    QString address(int row) const; // characters 3 and 4 of the ID(Hex) cell
    bool isSelected(int row) const { return m_rows.at(row).selected; }
    // The checked rows from the first on, up to the first empty one.
    QList<int> checkedRows() const;
    std::optional<QString> value(int row, int reg) const { return m_rows.at(row).regs.at(reg - 1); }
    QString text(int row, int column) const;

    void clearAll();
    void clearRowsFrom(int row); // rows `row`..254 emptied
    // Row `row` becomes sensor `id`: number, IDs, unchecked boxes, every register unread. With
    // `keepSameSensor` a row that already held this sensor keeps its register values.
    void setSensor(int row, int id, bool keepSameSensor = false);
    // Stores a register value as the converter answered it; register 2 is decoded (an unknown
    // value leaves the cell unread).
    void setRegister(int row, int reg, const QString& value);
    void markUnread(int row, int reg);
    void setSelected(int row, bool selected);
    // The header box: every filled row takes the state, every other row is unchecked.
    void setAllSelected(bool selected);
    // A clicked cell selects and checks its row (clicking never unchecks).
    void clickRow(int row);
    int currentRow() const { return m_current; }

signals:
    void currentRowChanged(int row);

private:
    struct Row {
        int id = 0; // 0: empty row
        bool selected = false;
        bool tor = false;
        std::array<std::optional<QString>, 7> regs{};
    };
    void rowChanged(int row);
    std::vector<Row> m_rows;
    int m_current = -1;
};

} // namespace lgx::kvx
