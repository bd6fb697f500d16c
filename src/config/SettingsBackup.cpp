/*
 * Writes and reads the CSV backup of the device table. walkColumns names the 29 columns once;
 * LineWriter visits it to make a line from a Setup, and LineReader visits it to fill a Setup from
 * a line. A restore decodes the file, splits its lines and parses every record into a separate
 * list before any slot is touched, so one refused line leaves the table as it was.
 * SettingBackup_open then rebuilds the tree and saves Setting.dat.
 */
#include "config/SettingsBackup.h"

#include "common/CodePage.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"

#include <QFile>
#include <QStringDecoder>

namespace lgx::config {

using common::CodePage;

namespace {

// Equals the number of names in kHeader and of visitor calls in walkColumns; a line with another
// count is refused before LineReader indexes into it.
constexpr int kFieldCount = 29;
// A backup is at most 256 lines of about 2.6 KB; anything far larger is not one.
constexpr qint64 kMaxBackupBytes = 8 * 1024 * 1024;

const char kHeader[] =
    "TreeLevel,TreeIndex,TreeParentsIndex,DeviceName,LogID,Communication,COMPORT,Baudrate,Parity,"
    "StopBits,ModemNo,ModemType,Command,CallCMD,DiscntCMD,IP,Port,SchDown,SensorNoCheck,CheckSum,"
    "DeleteDATAAfter,AppendData,intervalMin,DelayMin,KVXCal,SavePath,FileName1,FileName2,"
    "KVXSetPath";

// The one description of the columns, in file order; the writer and the reader both walk it.
// `word` is the one flag written "True"/"False"; the other flags are written "-1"/"0".
template <class Visitor, class S> void walkColumns(Visitor& v, S& s) {
    auto& d = s.DeviceSet;
    v.integer(d.TreeLevel);
    v.integer(d.TreeIndex);
    v.integer(d.TreeParentsIndex);
    v.text(d.DeviceName);
    v.text(d.LogID);
    v.integer(d.Communication);
    auto& p = s.PortSet;
    v.integer(p.COMPORT);
    v.text(p.Baudrate);
    v.text(p.Parity);
    v.text(p.StopBits);
    auto& m = s.ModemSet;
    v.text(m.ModemNo);
    v.text(m.ModemType);
    v.text(m.Command);
    v.text(m.CallCMD);
    v.text(m.DiscntCMD);
    v.text(s.TCPIPSet.IP);
    v.text(s.TCPIPSet.Port);
    auto& c = s.ScheduleSet;
    v.word(c.SchDown);
    v.flag(c.SensorNoCheck);
    v.flag(c.CheckSum);
    v.flag(c.DeleteDATAAfter);
    v.flag(c.AppendData);
    v.integer(c.intervalMin);
    v.integer(c.DelayMin);
    v.flag(c.KVXCal);
    auto& f = s.SaveFileSet;
    v.text(f.SavePath);
    v.text(f.FileName1);
    v.text(f.FileName2);
    v.text(s.KVXSetPath);
}

class LineWriter {
public:
    void integer(int value) { fields << QString::number(value); }
    void text(const QString& value) { fields << value; }
    void word(bool value) { fields << (value ? QStringLiteral("True") : QStringLiteral("False")); }
    void flag(bool value) { fields << (value ? QStringLiteral("-1") : QStringLiteral("0")); }
    QStringList fields;
};

QString recordLine(const Setup& stored) {
    LineWriter w;
    // Texts are cut to their record capacities first, so the backup holds what Setting.dat would.
    const Setup s = fitToRecord(stored);
    walkColumns(w, s);
    return w.fields.join(QLatin1Char(','));
}

// The file as text: a byte-order mark selects the Unicode form, otherwise the ANSI code page.
QString decodeBackup(const QByteArray& bytes) {
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom); // skips the mark itself
        return decoder.decode(bytes);
    }
    return CodePage::decode(bytes);
}

// Lines end at CR LF, LF or CR.
QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch != QLatin1Char('\r') && ch != QLatin1Char('\n')) continue;
        lines << text.mid(start, i - start);
        // A CR followed by LF ends one line: a, CR LF, b, CR LF, CR LF gives a, b and an empty
        // line, which the loop below removes.
        if (ch == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < text.size()) lines << text.mid(start);
    // Only trailing empty lines go; an empty line in the middle stays and is refused for having 1
    // field instead of 29.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Reads the fields of one line in column order; the first field that does not parse is kept
// as the problem.
class LineReader {
public:
    explicit LineReader(const QStringList& fields) : m_fields(fields) {}
    const QString& problem() const { return m_problem; }

    void integer(int& value) {
        const QString& field = next();
        bool ok = false;
        value = field.trimmed().toInt(&ok, 10);
        if (!ok) fail(field, QStringLiteral("숫자가 아님"));
    }
    void text(QString& value) { value = next(); }
    // SchDown is read like the other flags, so -1 and 0 are accepted for it as well as True and
    // False.
    void word(bool& value) { flag(value); }
    void flag(bool& value) {
        const QString& field = next();
        const QString t = field.trimmed();
        bool ok = true;
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            value = true;
        else if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            value = false;
        else
            value = t.toLongLong(&ok, 10) != 0;
        if (!ok) fail(field, QStringLiteral("True/False 또는 숫자가 아님"));
    }

private:
    const QString& next() { return m_fields[m_index++]; }
    void fail(const QString& field, const QString& why) {
        // Only the first failure is kept. m_index has already passed the field, so it is the
        // field's 1-based number: a bad third field reports 3.
        if (m_problem.isEmpty())
            m_problem = QStringLiteral("%1번째 필드 \"%2\": %3").arg(m_index).arg(field, why);
    }
    const QStringList& m_fields;
    qsizetype m_index = 0;
    QString m_problem;
};

RestoreResult refused(int line, const QString& detail) {
    RestoreResult r;
    r.badLine = line;
    r.message =
        QStringLiteral("복원 파일 %1번째 줄을 읽을 수 없습니다. 아무것도 바뀌지 않았습니다.")
            .arg(line);
    r.detail = detail;
    return r;
}

} // namespace

QString backupPath() {
    return common::ProgramFolder::file(QStringLiteral("Setting_BackUp.csv"));
}

QByteArray SettingBackUpText(const DeviceTable& table) {
    const QByteArray crlf("\r\n");
    QByteArray text = QByteArray(kHeader) + crlf;
    for (const Setup& s : table)
        text += CodePage::encode(recordLine(s)) + crlf;
    return text;
}

bool SettingBackUp(const DeviceTable& table) {
    return common::writeFileAtomically(backupPath(), SettingBackUpText(table));
}

QString restoreLogEntry(const RestoreResult& result) {
    QString entry = QStringLiteral("복원 거부: ") + result.message;
    if (!result.detail.isEmpty()) entry += QStringLiteral(" (") + result.detail + QLatin1Char(')');
    return entry;
}

RestoreResult parseBackup(const QByteArray& fileBytes, DeviceTable& table) {
    const QStringList lines = splitLines(decodeBackup(fileBytes));
    const int records = int(qMin<qsizetype>(lines.size() - 1, kNodeCount));
    std::vector<Setup> parsed;
    for (int n = 1; n <= records; ++n) {
        const QStringList fields = lines[n].split(QLatin1Char(','));
        if (fields.size() != kFieldCount)
            return refused(
                n + 1,
                QStringLiteral("필드 %1개 (%2개여야 함)").arg(fields.size()).arg(kFieldCount));
        LineReader reader(fields);
        Setup record;
        walkColumns(reader, record);
        if (!reader.problem().isEmpty()) return refused(n + 1, reader.problem());
        parsed.push_back(fitToRecord(record));
    }
    for (size_t k = 0; k < parsed.size(); ++k) {
        Setup& slot = table[k];
        // The backup has no KVX result columns, so each slot's current values are carried over
        // before the slot is replaced; slots past the last line keep their record.
        parsed[k].SaveFileSet.KVXSavePath = slot.SaveFileSet.KVXSavePath;
        parsed[k].SaveFileSet.KVXFileName = slot.SaveFileSet.KVXFileName;
        slot = parsed[k];
    }
    RestoreResult ok;
    ok.ok = true;
    return ok;
}

RestoreResult SettingBackup_open(const QString& path, DeviceTree& tree, DeviceTable& table) {
    RestoreResult result;
    if (path.isEmpty()) {
        result.ok = true;
    } else {
        QFile file(path);
        // A file above kMaxBackupBytes is refused before reading; since it did open, the detail
        // names the size instead of an open error.
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBackupBytes) {
            result.message =
                QStringLiteral("복원 파일을 읽을 수 없습니다. 아무것도 바뀌지 않았습니다.");
            result.detail = file.isOpen() ? QStringLiteral("파일이 너무 큼") : file.errorString();
            return result;
        }
        result = parseBackup(file.readAll(), table);
        if (!result.ok) return result;
    }
    // Reached with an empty path too, so a cancelled dialog still rebuilds the tree and saves the
    // current table.
    buildTreeFromTable(tree, table);
    result.treeRebuilt = true;
    // treeRebuilt stays true when the save fails; only ok and message report the failure.
    if (!SettingSave(table)) {
        result.ok = false;
        result.message = QStringLiteral("Setting.dat을 저장할 수 없습니다.");
    }
    return result;
}

} // namespace lgx::config
