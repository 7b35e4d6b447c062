/*
 * Turns the program's arguments into a start request and, for "--tool", maps each tool name to a
 * function that shows that tool's window with the given files. ParseCommandLine drops the program
 * name and resolves arguments against the working folder through ParseArguments. Tools that take
 * one file are wrapped by OneFile, which shows the first file and then names the rest as left out;
 * "sheet" gets every file. StartToolAlone runs one table entry and ends the program when that
 * window is destroyed.
 */
#include "app/viewer/tool_switch.h"

#include "app/album/f_album.h"
#include "app/album/frm_pub_wizard.h"
#include "app/common/names_and_more.h"
#include "app/converter/frm_convert.h"
#include "app/editor/frm_acquire.h"
#include "app/sheet/frm_thumb_edit.h"
#include "platform/dialogs.h"
#include "platform/path_text.h"
#include "platform/qt/asking_window.h"

#include <QApplication>

#include <algorithm>
#include <filesystem>

namespace lumeno {

namespace {

// Passed to NamesAndMore as its limit on how many left-out files are named.
constexpr std::size_t kLeftOutShown = 20;

// The editor alone says itself why its file could not be read.
void EditToolFile(const std::string& Path)
{
    // EditFile's error text reaches the user as a message; exceptions not derived from
    // std::exception are not caught here.
    try {
        frmAcquire()->EditFile(Path);
    } catch (const std::exception& e) {
        ShowMessage(e.what());
    }
}

// The argument against the start folder, without "." and ".." parts; ""
// when that gives no absolute path.
std::string AbsoluteArgument(const std::string& Argument, const std::string& StartDir)
{
    // With StartDir "/home/x", "../a.jpg" gives "/home/a.jpg", and an absolute "/tmp/b.jpg"
    // replaces StartDir under operator/. When StartDir is "" a relative argument stays relative
    // and the check below drops it.
    const std::string path = CleanPath((std::filesystem::path(StartDir) / Argument).string());
    return path.starts_with('/') ? path : std::string();
}

// A tool of one file: shown with the first, saying so when there are more.
TToolTable::mapped_type OneFile(const std::string& Tool,
                                const std::function<QWidget*(const std::string& File)>& Show)
{
    // Tool and Show are captured by value because the lambda is kept in the static table long
    // after this call returns.
    return [Tool, Show](const std::vector<std::string>& Files) {
        // An empty list still shows the tool, with "" as its file.
        QWidget* window = Show(Files.empty() ? std::string() : Files.front());
        if (Files.size() > 1) {
            // The message comes after Show, so the tool's window already exists while it is on
            // screen.
            const TAskingWindow asking(window);
            ShowMessage(OneFileTaken(Tool, Files));
        }
        return window;
    };
}

} // namespace

std::string OneFileTaken(const std::string& Tool, const std::vector<std::string>& Files)
{
    // The min keeps begin() + 1 valid for an empty list. For {"/a", "/b", "/c"}, left is {"/b",
    // "/c"}, giving "/a is taken, … are left out".
    const std::vector<std::string> left(Files.begin() + std::min<std::size_t>(Files.size(), 1), Files.end());
    return "--tool " + Tool + " takes one file: " + (Files.empty() ? std::string() : Files.front()) + " is taken, " +
           NamesAndMore(left, kLeftOutShown, ", ") + (left.size() == 1 ? " is" : " are") + " left out";
}

const TToolTable& ToolWindows()
{
    // Built once, on the first call; the window getters run only when an entry is called, not when
    // the table is made.
    static const TToolTable tools = {
        {"editor", OneFile("editor",
                           [](const std::string& File) -> QWidget* {
                               // Without a file the editor is just shown; either way the same
                               // window is returned.
                               if (File.empty())
                                   frmAcquire()->show();
                               else
                                   EditToolFile(File);
                               return frmAcquire();
                           })},
        {"convert", OneFile("convert",
                            [](const std::string& File) -> QWidget* {
                                // Convert takes "" as its source when no file was given.
                                frmConvert()->SetSourceFileName(File);
                                frmConvert()->show();
                                return frmConvert();
                            })},
        {"album", OneFile("album",
                          [](const std::string& File) -> QWidget* {
                              ShowAlbumTool(File);
                              return fAlbum();
                          })},
        {"webwizard", OneFile("webwizard",
                              [](const std::string& File) -> QWidget* {
                                  ShowWebWizardTool(File);
                                  return frmPubWizard();
                              })},
        {"sheet",
         [](const std::vector<std::string>& Files) -> QWidget* {
             // Every file is passed, an empty list included, so this tool never gives the one-file
             // message.
             frmThumbEdit()->AddFiles(Files);
             frmThumbEdit()->show();
             return frmThumbEdit();
         }},
    };
    return tools;
}

QWidget* StartToolAlone(const TToolTable::mapped_type& Tool, const std::vector<std::string>& Files)
{
    // The entry must return a window; it is dereferenced without a check.
    QWidget* window = Tool(Files);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Qt ends the program when the last ordinary window closes, and the
    // editor is a tool window: closing a dialog of it would end the program.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // With WA_DeleteOnClose, closing the window destroys it, and destroyed then quits the
    // application.
    QObject::connect(window, &QObject::destroyed, qApp, &QCoreApplication::quit);
    return window;
}

TStartRequest ParseArguments(const std::vector<std::string>& Arguments, const std::string& StartDir)
{
    TStartRequest request;
    if (!Arguments.empty() && Arguments.front() == "--tool") {
        // "--tool" with nothing after it leaves Tool as "".
        request.Tool = Arguments.size() > 1 ? Arguments[1] : std::string();
        // Files that give no absolute path are dropped silently, so ToolFiles can be shorter than
        // the arguments.
        for (std::size_t i = 2; i < Arguments.size(); ++i)
            if (std::string file = AbsoluteArgument(Arguments[i], StartDir); !file.empty())
                request.ToolFiles.push_back(std::move(file));
        return request;
    }
    // Only exactly one argument sets StartFile; none, or two or more, leave it "".
    if (Arguments.size() == 1)
        request.StartFile = AbsoluteArgument(Arguments.front(), StartDir);
    return request;
}

TStartRequest ParseCommandLine(int Argc, char** Argv)
{
    std::error_code ec;
    // The error_code overload does not throw: on failure it yields an empty path, so relative
    // arguments are then dropped.
    const std::string here = std::filesystem::current_path(ec).string();
    // The min skips Argv[0] and keeps the range valid when Argc is 0.
    return ParseArguments(std::vector<std::string>(Argv + std::min(Argc, 1), Argv + Argc), here);
}

} // namespace lumeno
