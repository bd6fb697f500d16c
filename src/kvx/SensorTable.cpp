/*
 * Holds the 255 sensor rows as a fixed vector of Row records and exposes them to a view as a table
 * model. A row with id 0 counts as empty, and only filled rows get check boxes and editable
 * register cells. Register values are optional strings: an empty optional shows as an empty cell
 * and is reported through UnreadRole. The scan code fills rows with setSensor, setRegister and
 * markUnread. Edits from the view go through setData and are checked by cellProblem. Each change
 * emits dataChanged over the cells it touched.
 */
#include "kvx/SensorTable.h"

#include "kvx/ConverterLines.h"

#include <QRegularExpression>

namespace lgx::kvx {

namespace {
// There is one header per column; the unnamed entries are the row number, the selection box and
// the unused last column.
const QStringList kHeaders{{},
                           {},
                           QStringLiteral("ID(Dec)"),
                           QStringLiteral("ID(Hex)"),
                           QStringLiteral("Group"),
                           QStringLiteral("Type"),
                           QStringLiteral("Length"),
                           QStringLiteral("P1_Init"),
                           QStringLiteral("P2_Init"),
                           QStringLiteral("R1_Init"),
                           QStringLiteral("R2_Init"),
                           QStringLiteral("Tor"),
                           {}};

bool isCheckColumn(int column) {
    return column == SensorTable::ColSelect || column == SensorTable::ColTor;
}
// Columns 4..10 hold registers 1..7, so registerOfColumn(4) is 1 and registerOfColumn(10) is 7.
bool isRegisterColumn(int column) {
    return column >= SensorTable::ColGroup && column <= SensorTable::ColR2Init;
}
} // namespace

SensorTable::SensorTable(QObject* parent) : QAbstractTableModel(parent), m_rows(kRows) {}

int SensorTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kRows;
}

int SensorTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

const QStringList& SensorTable::typeNames() {
    static const QStringList names{QStringLiteral("Not Used"), QStringLiteral("H"),
                                   QStringLiteral("V"), QStringLiteral("Tunnel_H"),
                                   QStringLiteral("Tunnel_V")};
    return names;
}

int SensorTable::typeCode(const QString& typeText) {
    if (typeText == QLatin1String("H")) return 1;
    if (typeText == QLatin1String("V")) return 2;
    // Tunnel types match by contains, so any text holding "Tunnel_H" gives 3, while "H" and "V"
    // must match exactly.
    if (typeText.contains(QLatin1String("Tunnel_H"))) return 3;
    if (typeText.contains(QLatin1String("Tunnel_V"))) return 4;
    return 0;
}

std::optional<QString> SensorTable::typeName(const QString& value) {
    static const QStringList codes{QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"),
                                   QStringLiteral("03"), QStringLiteral("04")};
    // The position of the code in the list is the position of its name; "03" gives "Tunnel_H",
    // while "3" is not found and gives nullopt.
    const qsizetype i = codes.indexOf(value);
    if (i < 0) return std::nullopt;
    return typeNames().at(i);
}

QString SensorTable::cellProblem(int column, const QString& text) {
    // A number is an optional sign, digits, and an optional point followed by digits, so "1.",
    // ".5" and "1e3" are rejected.
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+(\\.\\d+)?$"));
    static const QRegularExpression group(QStringLiteral("^\\d{1,2}$"));
    if (column == ColType)
        return typeNames().contains(text) ? QString() : QStringLiteral("type not in the list");
    if (column == ColGroup)
        return group.match(text).hasMatch() && text.toInt() <= 16 ? QString()
                                                                  : QStringLiteral("group");
    if (column == ColLength)
        return number.match(text).hasMatch() && text.toDouble() >= 0 && text.toDouble() <= 65535
                   ? QString()
                   : QStringLiteral("length");
    // The remaining register columns, registers 4..7, only need to be a number.
    return number.match(text).hasMatch() ? QString() : QStringLiteral("not a number");
}

bool SensorTable::isFilled(int row) const {
    return row >= 0 && row < kRows && m_rows[row].id != 0;
}

int SensorTable::filledRows() const {
    int n = 0;
    // Counting stops at the first empty row, so a filled row after a gap is not counted.
    while (n < kRows && isFilled(n))
        ++n;
    return n;
}

QList<int> SensorTable::checkedRows() const {
    QList<int> rows;
    // This stops at the same first empty row, so a selected row after a gap never appears in the
    // list.
    for (int row = 0; row < filledRows(); ++row) {
        if (m_rows[row].selected) rows << row;
    }
    return rows;
}

QString SensorTable::address(int row) const {
    return isFilled(row) ? sensorAddress(m_rows[row].id) : QString();
}

QString SensorTable::text(int row, int column) const {
    const Row& r = m_rows.at(row);
    // An empty row shows nothing in any column, including the row number.
    if (r.id == 0) return {};
    switch (column) {
    case ColNo:
        return QString::number(row + 1);
    case ColIdDec:
        return QString::number(r.id);
    case ColIdHex:
        return QStringLiteral("0x") + sensorAddress(r.id);
    default:
        if (isRegisterColumn(column))
            return r.regs[registerOfColumn(column) - 1].value_or(QString());
        return {};
    }
}

QVariant SensorTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row(), column = index.column();
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    // Empty rows return no check state, so no box is drawn for them.
    if (role == Qt::CheckStateRole && isCheckColumn(column) && isFilled(row)) {
        const bool on = column == ColSelect ? m_rows[row].selected : m_rows[row].tor;
        return on ? Qt::Checked : Qt::Unchecked;
    }
    if (role == UnreadRole)
        return isFilled(row) && isRegisterColumn(column) &&
               !m_rows[row].regs[registerOfColumn(column) - 1].has_value();
    if (role == Qt::DisplayRole || role == Qt::EditRole) return text(row, column);
    return {};
}

bool SensorTable::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Edits of empty rows are refused for every role.
    if (!index.isValid() || !isFilled(index.row())) return false;
    const int row = index.row(), column = index.column();
    if (role == Qt::CheckStateRole && isCheckColumn(column)) {
        // Any state other than Qt::Checked, including partially checked, unchecks the box.
        const bool on = value.toInt() == Qt::Checked;
        (column == ColSelect ? m_rows[row].selected : m_rows[row].tor) = on;
        emit dataChanged(index, index);
        return true;
    }
    if (role != Qt::EditRole || !isRegisterColumn(column)) return false;
    const QString text = value.toString();
    // Text that cellProblem rejects is refused and the old value stays.
    if (!cellProblem(column, text).isEmpty()) return false;
    m_rows[row].regs[registerOfColumn(column) - 1] = text;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags SensorTable::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Empty rows stay selectable but get neither check boxes nor editing.
    if (!isFilled(index.row())) return f;
    if (isCheckColumn(index.column())) f |= Qt::ItemIsUserCheckable;
    if (isRegisterColumn(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

QVariant SensorTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kColumns)
        return kHeaders.at(section);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void SensorTable::rowChanged(int row) {
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

void SensorTable::clearAll() {
    clearRowsFrom(0);
}

void SensorTable::clearRowsFrom(int row) {
    // A negative start is treated as 0, and a start at 255 or beyond does nothing.
    if (row < 0) row = 0;
    if (row >= kRows) return;
    for (int r = row; r < kRows; ++r)
        m_rows[r] = Row{};
    emit dataChanged(index(row, 0), index(kRows - 1, kColumns - 1));
}

void SensorTable::setSensor(int row, int id, bool keepSameSensor) {
    // The old row is copied before the reset so its registers can be taken over when the same
    // sensor returns. Selection and Tor always restart unchecked.
    const Row old = m_rows.at(row);
    m_rows[row] = Row{};
    m_rows[row].id = id;
    if (keepSameSensor && old.id == id) m_rows[row].regs = old.regs;
    rowChanged(row);
}

void SensorTable::setRegister(int row, int reg, const QString& value) {
    // at throws std::out_of_range for a row outside 0..254 or a register outside 1..7.
    std::optional<QString>& cell = m_rows.at(row).regs.at(reg - 1);
    // Register 2 goes through typeName, so an unknown code leaves the cell unread; every other
    // register stores the reply as it came.
    cell = reg == 2 ? typeName(value) : std::optional<QString>(value);
    rowChanged(row);
}

void SensorTable::markUnread(int row, int reg) {
    m_rows.at(row).regs.at(reg - 1).reset();
    rowChanged(row);
}

void SensorTable::setSelected(int row, bool selected) {
    if (!isFilled(row)) return;
    m_rows[row].selected = selected;
    rowChanged(row);
}

void SensorTable::setAllSelected(bool selected) {
    for (int r = 0; r < kRows; ++r)
        m_rows[r].selected = selected && m_rows[r].id != 0;
    emit dataChanged(index(0, ColSelect), index(kRows - 1, ColSelect));
}

void SensorTable::clickRow(int row) {
    if (row < 0 || row >= kRows) return;
    m_current = row;
    // Clicking an empty row only moves the current row and checks nothing.
    if (isFilled(row)) setSelected(row, true);
    emit currentRowChanged(row);
}

} // namespace lgx::kvx
