#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>

namespace lgx::test {

// A small HTTP/1.1 server on 127.0.0.1 (a free port) that answers GET requests from a table of
// paths, for download tests against a real socket. A path may answer normally, with a status other
// than 200, with a body cut short (announced longer than sent, or without a length), or never.
// With a TLS configuration it speaks HTTPS.
class HttpTestServer : public QObject {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        qint64 announced = -1;  // Content-Length sent; -1: the body's size
        bool withLength = true; // false: no Content-Length, the body ends when the server closes
        bool silent = false;    // reads the request, never answers
    };

    explicit HttpTestServer(QObject* parent = nullptr);
    explicit HttpTestServer(const QSslConfiguration& tls, QObject* parent = nullptr);
    bool listening() const { return m_server->isListening(); }
    quint16 port() const { return m_server->serverPort(); }
    void answer(const QString& path, const Answer& a) { m_answers.insert(path, a); }
    QString url(const QString& path) const;
    int requests(const QString& path) const { return m_requests.value(path); }

private:
    void start(QTcpServer* server);
    void onConnection();
    void onReadable(QTcpSocket* socket);

    QTcpServer* m_server = nullptr;
    bool m_tls = false;
    QHash<QString, Answer> m_answers;
    QHash<QString, int> m_requests;
};

} // namespace lgx::test
