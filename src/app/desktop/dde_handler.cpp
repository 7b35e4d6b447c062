/*
 * Splits DDE macro text into bracketed commands, queues them in one shared handler object, and
 * passes the whole queue to an installed callback. Commands that arrive before any callback is
 * installed wait in the queue until SetMacroHandler runs. The file also builds an Open command for
 * a path, with the path percent-encoded as a file URL. It can take the file name back out of such
 * a command, turning file URLs into local paths.
 */
#include "app/desktop/dde_handler.h"

#include "platform/qt/name_text.h"
#include "platform/trimmed.h"

#include <QString>
#include <QUrl>

namespace lumeno {

// Cuts at each "][" and keeps the ']' with the left piece: "[A][B]" gives "[A]", then "[B]". Only
// the cut pieces are trimmed; the final piece is pushed as it stands, and empty input pushes one
// empty string.
void SplitMacroCommands(const std::string& Text, std::vector<std::string>& List)
{
    std::string rest = Text;
    for (std::size_t at = rest.find("]["); at != std::string::npos; at = rest.find("][")) {
        List.emplace_back(Trimmed(std::string_view(rest).substr(0, at + 1), " \t\r\n"));
        rest.erase(0, at + 1);
    }
    List.push_back(rest);
}

void TDDEHandler::SetMacroHandler(TMacroHandler Handler)
{
    handler_ = std::move(Handler);
    DispatchCommands();
}

void TDDEHandler::ExecuteMacro(const std::vector<std::string>& Lines)
{
    for (const std::string& line : Lines)
        SplitMacroCommands(line, pending_);
    DispatchCommands();
}

void TDDEHandler::DispatchCommands()
{
    if (!handler_ || pending_.empty())
        return;
    // The queue is moved out and cleared before the call, so commands queued while the handler
    // runs land in an empty queue rather than in the batch being handled.
    const std::vector<std::string> commands = std::move(pending_);
    pending_.clear();
    handler_(commands);
}

TDDEHandler& DDEHandler()
{
    // A function-local static: there is one instance, created on first use.
    static TDDEHandler handler;
    return handler;
}

void InstallDdeMacroHandler(TMacroHandler Handler) { DDEHandler().SetMacroHandler(std::move(Handler)); }

std::string MacroFileName(const std::string& Command)
{
    // Any command not starting with "[Open(" is returned unchanged.
    if (Command.rfind("[Open(", 0) != 0)
        return Command;
    const std::size_t open = Command.find('"');
    if (open == std::string::npos)
        return Command;
    const std::size_t close = Command.find('"', open + 1);
    // Takes the text between the first quote and the next one; with no closing quote, everything
    // after the first quote.
    const std::string text = Command.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    // A file: URL is turned into a local path by LocalFileBytes; if that gives an empty result,
    // the URL text itself is returned.
    if (text.rfind("file:", 0) == 0) {
        const std::string path = LocalFileBytes(QUrl(QString::fromStdString(text)));
        if (!path.empty())
            return path;
    }
    return text;
}

std::string OpenMacro(const std::string& Path)
{
    // Everything but unreserved characters and '/' is encoded, quotes and
    // brackets included, so the command cannot be cut or split; the bytes
    // are encoded as they are, so a name that is no UTF-8 arrives whole.
    const QByteArray path = QByteArray::fromStdString(Path).toPercentEncoding("/");
    return "[Open(\"file://" + path.toStdString() + "\")]";
}

std::string LastMacroFile(const std::vector<std::string>& Commands)
{
    // Only the last command counts; an empty list gives an empty string.
    return Commands.empty() ? std::string() : MacroFileName(Commands.back());
}

} // namespace lumeno
