#pragma once
// The running copy's end of the command socket: accepts this user's connections only, reads one
// bounded request line from each, hands it to the program and writes back its reply.

#include "command_protocol.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace kel::session {

class CommandServer final : public QObject {
    Q_OBJECT
public:
    // Called on the event loop for each valid request; may pump events (a capture shows its
    // preview), during which further requests are answered too.
    using Handler = std::function<Reply(Request)>;
    // The longest the handler may take for a request; the client is told before it runs.
    using TimeLimit = std::function<std::chrono::seconds(Request)>;

    CommandServer(Handler handler, TimeLimit limit, QObject* parent = nullptr);
    ~CommandServer() override;

    // Listens at `socketPath`, replacing a socket left by a copy that died. Only the holder of the
    // instance lock may call this. Throws std::runtime_error saying why when it cannot listen.
    void listen(const std::string& socketPath);
    // Stops listening and removes the socket.
    void close();

private:
    void accept();
    void read(QLocalSocket* connection);
    void run(QLocalSocket* connection, Request request);
    void answer(QLocalSocket* connection, const Reply& reply);

    Handler handler_;
    TimeLimit limit_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace kel::session
