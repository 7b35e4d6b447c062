#include "app/desktop/external_editor.h"

#include "app/common/file_types.h"
#include "app/common/settings_store.h"
#include "platform/dialogs.h"

#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumeno {

namespace {

// In the child of a fork: only calls that are safe there, until the exec.
[[noreturn]] void StartGrandchild(char* const* Argv, int Report)
{
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0)
        ::execvp(Argv[0], Argv);
    if (grandchild <= 0) {
        const int error = errno;
        [[maybe_unused]] const ssize_t n = ::write(Report, &error, sizeof error);
    }
    ::_exit(0);
}

} // namespace

// The program runs as a grandchild in a session of its own, so it outlives
// this one and never waits here unreaped; its arguments go as the bytes they
// are, which a file's name need not hold as UTF-8.
bool StartDetached(const std::string& Program, const std::vector<std::string>& Arguments)
{
    std::vector<char*> argv {const_cast<char*>(Program.c_str())};
    for (const std::string& argument : Arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0)
        StartGrandchild(argv.data(), report[1]);
    ::close(report[1]);
    int error = child < 0 ? errno : 0;
    if (child > 0) {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        // The report's end closes with the exec: nothing read is a start.
        if (::read(report[0], &error, sizeof error) != sizeof error)
            error = 0;
    }
    ::close(report[0]);
    return error == 0;
}

std::vector<std::string> EditorCommandLine(const std::string& Editor, const std::string& Path)
{
    std::vector<std::string> command;
    const QFileInfo program(QString::fromStdString(Editor));
    if (program.isFile() && program.isExecutable()) {
        command.push_back(Editor);
    } else {
        for (const QString& part : QProcess::splitCommand(QString::fromStdString(Editor)))
            command.push_back(part.toStdString());
    }
    command.push_back(Path);
    return command;
}

bool EditWithExternalEditor(const std::string& Path, const TSettingsStore& Settings, const TProgramStarter& Start,
                            const std::function<void()>& ShowPreferences)
{
    const TFileType type = FileTypeOf(Path);
    if (type == TFileType::ftNone) {
        std::string extension = FileExtension(Path);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        ShowMessage("File type of ." + extension + " not supported");
        return false;
    }
    const std::string name = FileTypeName(type);
    const std::string editor = Settings.ReadString(name + " Editor");
    if (editor.find_first_not_of(" \t") == std::string::npos) {
        ShowMessage("You need to select a " + name + " editor under File/Set Preferences...");
        if (ShowPreferences)
            ShowPreferences();
        return false;
    }
    const std::vector<std::string> command = EditorCommandLine(editor, Path);
    if (command.size() < 2 || !Start(command.front(), {command.begin() + 1, command.end()})) {
        ShowMessage("Cannot start " + editor);
        return false;
    }
    return true;
}

} // namespace lumeno
