/*
 * Loopback HTTP responder for tests: each accepted socket keeps its bytes in a dynamic property
 * until the header block ends, then answers once from the path table and closes. Unlisted paths
 * get 404, and every request is counted per path, silent ones included.
 */
#include "support/HttpTestServer.h"

#include <QSslServer>
#include <QTcpSocket>

namespace lgx::test {

HttpTestServer::HttpTestServer(QObject* parent) : QObject(parent) {
    start(new QTcpServer(this));
}

HttpTestServer::HttpTestServer(const QSslConfiguration& tls, QObject* parent) : QObject(parent) {
    auto* server = new QSslServer(this);
    server->setSslConfiguration(tls);
    m_tls = true;
    start(server);
}

void HttpTestServer::start(QTcpServer* server) {
    m_server = server;
    // pendingConnectionAvailable comes after the TLS handshake on a QSslServer.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &HttpTestServer::onConnection);
    // Port 0 lets the system pick a free port, which port() reads back.
    m_server->listen(QHostAddress::LocalHost, 0);
}

QString HttpTestServer::url(const QString& path) const {
    return QStringLiteral("%1://%2:%3%4")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"),
             m_tls ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1"))
        .arg(port())
        .arg(path);
}

void HttpTestServer::onConnection() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes may already be waiting when the socket is handed over, before its readyRead was
        // connected.
        if (socket->bytesAvailable() > 0) onReadable(socket);
    }
}

void HttpTestServer::onReadable(QTcpSocket* socket) {
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    // The answered flag keeps it to one response per socket even if more bytes follow the blank
    // line.
    if (!request.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
    socket->setProperty("answered", true);
    const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
    // The path is the second word of the request line, e.g. GET /a.bin HTTP/1.1 gives /a.bin.
    const QString path = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
    m_requests[path] += 1;
    const Answer a = m_answers.value(path, Answer{404, "not here", -1, true, false});
    if (a.silent) return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) +
                      (a.status == 200   ? " OK"
                       : a.status == 404 ? " Not Found"
                                         : " Error") +
                      "\r\nConnection: close\r\n";
    if (a.withLength)
        head += "Content-Length: " +
                QByteArray::number(a.announced >= 0 ? a.announced : a.body.size()) + "\r\n";
    socket->write(head + "\r\n" + a.body);
    socket->disconnectFromHost(); // after the written bytes went out
}

} // namespace lgx::test
