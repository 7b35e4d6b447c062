/*
 * Makes the first start of the program a local-socket server, and lets later starts hand one
 * regular file to it instead of opening their own window. Start first tries to forward the file.
 * If that fails, it takes a lock file beside the socket, checks again for a live server and only
 * then calls Listen. The server reads newline-ended lines from each client, answers each one with
 * kAnswer and passes lines that decode as UTF-8 to the macro handler. Forward counts only that
 * exact answer as success.
 */
#include "app/desktop/single_instance.h"

#include "app/desktop/dde_handler.h"
#include "platform/regular_file.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringDecoder>

namespace lumeno {

namespace {

constexpr int kLockWaitMs = 5000;
constexpr int kPingMs = 500;
// The reply to every complete line. It is sent before the line is checked, so an invalid line is
// acknowledged but not run. Forward compares the whole line it reads with this value.
const QByteArray kAnswer = "OK\n";

bool ValidUtf8(const QByteArray& bytes)
{
    // Stateless: a sequence cut at the end is an error, not one held over
    // for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

std::string DdeSocketPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Empty when Qt reports no runtime location, and Start then returns false at once.
    return folder.isEmpty() ? std::string() : (folder + "/lumeno-dde").toStdString();
}

TSingleInstance::TSingleInstance(std::string SocketPath, QObject* Parent)
    : QObject(Parent), socketPath_(std::move(SocketPath))
{
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::Listening() const { return server_ && server_->isListening(); }

bool TSingleInstance::Start(const std::string& StartFile)
{
    if (socketPath_.empty())
        return false;
    // Only a regular file is handed over; a folder, an option or anything
    // else starts a program of its own.
    const std::string file = IsRegularFile(StartFile) ? StartFile : std::string();
    if (!file.empty() && Forward(file))
        return true;
    // Two first starts at once: the second waits and then finds the first.
    QLockFile lock(QString::fromStdString(socketPath_) + ".lock");
    // The result is not checked: after at most 5000 ms this start goes on whether or not it holds
    // the lock. The lock is released when Start returns, after Listen.
    lock.tryLock(kLockWaitMs);
    // Checked after the lock, so a start that waited sees the server that the first start set up
    // while holding it.
    if (ServerRunning())
        return !file.empty() && Forward(file);
    Listen();
    return false;
}

bool TSingleInstance::ServerRunning() const
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath_));
    return socket.waitForConnected(kPingMs);
}

void TSingleInstance::Listen()
{
    const QString name = QString::fromStdString(socketPath_);
    QLocalServer::removeServer(name); // a socket left by a start that died
    server_ = new QLocalServer(this);
    // The socket file is limited to the current user.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &TSingleInstance::NewConnection);
    server_->listen(name);
}

bool TSingleInstance::Forward(const std::string& Path, int TimeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath_));
    if (!socket.waitForConnected(TimeoutMs))
        return false;
    socket.write(QByteArray::fromStdString(OpenMacro(Path)) + "\n");
    if (!socket.waitForBytesWritten(TimeoutMs))
        return false;
    // Waits until a whole line is buffered; each wait may take up to TimeoutMs, so the total can
    // exceed it.
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(TimeoutMs))
            return false;
    return socket.readLine() == kAnswer;
}

void TSingleInstance::NewConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadLines(socket); });
        // Read at once as well, because data may already be buffered before the readyRead
        // connection existed.
        ReadLines(socket);
    }
}

void TSingleInstance::ReadLines(QLocalSocket* Socket)
{
    while (Socket->canReadLine()) {
        // With this limit readLine returns at most kMaxMacroLine bytes; a line with no newline in
        // that span is too long and ends the connection.
        QByteArray line = Socket->readLine(kMaxMacroLine + 1);
        if (!line.endsWith('\n')) {
            Socket->abort();
            return;
        }
        line.chop(1);
        Socket->write(kAnswer);
        if (ValidUtf8(line))
            DDEHandler().ExecuteMacro({line.toStdString()});
    }
    // A partial line already larger than the limit can never become valid, so the connection is
    // dropped instead of buffering more.
    if (Socket->bytesAvailable() > kMaxMacroLine)
        Socket->abort();
}

bool StartSingleInstance(const std::string& StartFile)
{
    auto* instance = new TSingleInstance(DdeSocketPath(), QCoreApplication::instance());
    // On false the instance stays parented to the application, listening or not; only a successful
    // hand-over deletes it.
    if (!instance->Start(StartFile))
        return false;
    delete instance;
    return true;
}

} // namespace lumeno
