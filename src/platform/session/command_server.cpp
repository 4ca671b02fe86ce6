#include "command_server.h"

#include "command_socket.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <exception>
#include <unistd.h>

namespace kel::session {

namespace {

// A client that connects and says nothing is dropped after this long.
constexpr int IdleLimitMs = 2000;

} // namespace

CommandServer::CommandServer(Handler handler, QObject* parent)
    : QObject(parent),
      handler_(std::move(handler)),
      server_(std::make_unique<QLocalServer>())
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &CommandServer::accept);
}

CommandServer::~CommandServer() { close(); }

bool CommandServer::listen(const std::string& socketPath)
{
    if (socketPath.empty())
        return false;
    const QString path = QString::fromStdString(socketPath);
    QLocalServer::removeServer(path);
    return server_->listen(path);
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
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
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
    connection->setProperty("kelAnswering", true);
    const QPointer<QLocalSocket> alive(connection);
    Reply reply;
    try {
        reply = handler_(*request);
    } catch (const std::exception& failure) {
        reply = {ReplyKind::Failed, failure.what()};
    }
    if (alive)
        answer(alive, reply);
}

void CommandServer::answer(QLocalSocket* connection, const Reply& reply)
{
    connection->setProperty("kelAnswering", true);
    const std::string line = encodeReply(reply);
    connection->write(line.data(), static_cast<qint64>(line.size()));
    connection->flush();
    connection->disconnectFromServer();
}

} // namespace kel::session
