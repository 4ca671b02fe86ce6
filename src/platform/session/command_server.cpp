#include "command_server.h"

#include "command_socket.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

#include <exception>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace kel::session {

namespace {

// A client that connects and says nothing is dropped after this long.
constexpr int IdleLimitMs = 2000;

// The client closed its end: a request that waited (the program was stopped or busy) past the
// client's patience. Whatever it asked for must not happen now, unasked.
bool clientGaveUp(const QLocalSocket& connection)
{
    const auto fd = static_cast<int>(connection.socketDescriptor());
    if (fd < 0 || connection.state() != QLocalSocket::ConnectedState)
        return true;
    pollfd state{fd, POLLRDHUP, 0};
    return ::poll(&state, 1, 0) > 0 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

} // namespace

CommandServer::CommandServer(Handler handler, TimeLimit limit, QObject* parent)
    : QObject(parent),
      handler_(std::move(handler)),
      limit_(std::move(limit)),
      server_(std::make_unique<QLocalServer>())
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &CommandServer::accept);
}

CommandServer::~CommandServer() { close(); }

void CommandServer::listen(const std::string& socketPath)
{
    if (socketPath.empty())
        throw std::runtime_error("no path for the command socket");
    const QString path = QString::fromStdString(socketPath);
    QLocalServer::removeServer(path);
    if (!server_->listen(path))
        throw std::runtime_error(socketPath + ": " + server_->errorString().toStdString());
}

void CommandServer::close()
{
    if (server_->isListening())
        server_->close(); // removes the socket file too
}

void CommandServer::accept()
{
    while (QLocalSocket* connection = server_->nextPendingConnection()) {
        connection->setParent(this);
        // A connection whose request runs stays until it is answered, however early its client
        // goes: the request may pump events for long, and must not find it deleted under it.
        connect(connection, &QLocalSocket::disconnected, connection, [connection] {
            if (!connection->property("kelRunning").toBool())
                connection->deleteLater();
        });
        if (peerUserId(static_cast<int>(connection->socketDescriptor())) != static_cast<long>(::geteuid())) {
            connection->abort();
            connection->deleteLater();
            continue;
        }
        connection->setReadBufferSize(MaxRequestBytes);
        connect(connection, &QLocalSocket::readyRead, this, [this, connection] { read(connection); });
        QTimer::singleShot(IdleLimitMs, connection, [connection] {
            if (connection->property("kelAnswering").toBool())
                return;
            connection->abort();
            connection->deleteLater();
        });
        if (connection->bytesAvailable() > 0)
            read(connection);
    }
}

void CommandServer::read(QLocalSocket* connection)
{
    if (connection->property("kelAnswering").toBool())
        return;
    if (!connection->canReadLine()) {
        if (connection->bytesAvailable() >= static_cast<qint64>(MaxRequestBytes))
            answer(connection, {ReplyKind::Refused, "request too long"});
        return;
    }
    QByteArray line = connection->readLine(MaxRequestBytes + 1);
    line.chop(1);
    const std::optional<Request> request =
        decodeRequest(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
    if (!request) {
        answer(connection, {ReplyKind::Refused, "unknown request"});
        return;
    }
    if (clientGaveUp(*connection)) {
        // Its command has already told the user that the request was not taken on.
        connection->abort();
        connection->deleteLater();
        return;
    }
    connection->setProperty("kelAnswering", true);
    connection->setProperty("kelRunning", true);
    const std::string accepted = encodeAccepted(limit_(*request));
    connection->write(accepted.data(), static_cast<qint64>(accepted.size()));
    connection->flush();
    // Run from the event loop, not inside the socket's own signal, which must not be on the
    // stack while the request pumps events.
    QTimer::singleShot(0, this, [this, connection, taken = *request] { run(connection, taken); });
}

void CommandServer::run(QLocalSocket* connection, Request request)
{
    Reply reply;
    try {
        reply = handler_(request);
    } catch (const std::exception& failure) {
        reply = {ReplyKind::Failed, failure.what()};
    }
    connection->setProperty("kelRunning", false);
    answer(connection, reply);
}

void CommandServer::answer(QLocalSocket* connection, const Reply& reply)
{
    connection->setProperty("kelAnswering", true);
    const std::string line = encodeReply(reply);
    connection->write(line.data(), static_cast<qint64>(line.size()));
    connection->flush();
    connection->disconnectFromServer();
    if (connection->state() == QLocalSocket::UnconnectedState)
        connection->deleteLater(); // its client went while the request ran: no signal is to come
}

} // namespace kel::session
