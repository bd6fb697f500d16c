#pragma once
#include "sim/LoggerSession.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>

namespace lgx::sim {

// Sends responses in the order their commands came, each no sooner than its delay: a slow logger
// answers a second command only after the first.
class ReplyQueue : public QObject {
    Q_OBJECT
public:
    explicit ReplyQueue(QObject* parent = nullptr);

    void push(const Response& response);
    void clear();
    bool isEmpty() const { return m_items.empty(); }

    static QByteArray encode(const QStringList& lines); // each line + CR LF, bytes as received

signals:
    void send(const QByteArray& bytes);
    void drop();

private:
    void release();

    struct Item {
        qint64 due;
        QByteArray bytes;
        bool drop;
    };
    std::deque<Item> m_items;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

} // namespace lgx::sim
