#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace lgx::app {
class RunState;
}

namespace lgx::link {

class SerialLink;

// The terminal tab's repeated send: a line sent `ED_SenderCount` times, `Ed_Interval` ms apart,
// to the selected logger's TCP connection or to the serial port. A stop request ends it before
// the next repetition.
class TerminalSender : public QObject {
    Q_OBJECT
    Q_PROPERTY(int LB_SenderCount READ senderCount NOTIFY senderCountChanged)
public:
    explicit TerminalSender(app::RunState& state, SerialLink* serial = nullptr,
                            QObject* parent = nullptr);

    // Texts of the count and interval fields, read as numbers at each send.
    QString ED_SenderCount = QStringLiteral("1");
    QString Ed_Interval = QStringLiteral("500");
    static int sendCount(const QString& countText);       // 1 when not a number
    static int sendInterval(const QString& intervalText); // 500 when not a number
    static QByteArray lineBytes(const QString& text, bool cr, bool lf);

    // The running count: 0 before the first send, then 1, 2, ...
    int senderCount() const { return m_count; }
    int senderTotal() const { return m_total; }

    // Repeated send to the connection of the selected node's client slot; replies go to the
    // terminal pane (`RxTypeIndex` := 4). Ends early when a send fails (no live connection).
    // Returns the number of lines sent.
    int TCPSendmessage(const QString& text, bool cr, bool lf);
    // Repeated send over the serial port in the ANSI code page; nothing when the port is closed.
    int TerminalSendmessage(const QString& text, bool cr, bool lf);

    void setSerialLink(SerialLink* serial) { m_serial = serial; }

signals:
    void senderCountChanged(int count, int total);

private:
    int repeat(const QString& text, bool cr, bool lf, const std::function<void()>& clearReply,
               const std::function<bool(const QByteArray&)>& send);
    void setCount(int count, int total);

    app::RunState& m_state;
    QPointer<SerialLink> m_serial;
    int m_count = 0;
    int m_total = 0;
};

} // namespace lgx::link
