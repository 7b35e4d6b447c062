/*
 * Moves files dropped from outside into the folder the main list shows. It collects one problem
 * text for each file that TransferFile reports on. Afterwards it tells all the problems in a
 * single message, refills the list and reselects what was selected before.
 */
#include "app/files/dropped_files.h"

#include "app/common/main_list_host.h"
#include "app/common/names_and_more.h"
#include "app/files/file_transfer.h"
#include "platform/dialogs.h"
#include "platform/path_text.h"
#include "platform/qt/wait_cursor.h"

namespace lumeno {

namespace {

// A drop of a thousand files may leave hundreds where they are: one box
// tells about them all.
constexpr std::size_t kProblemsShown = 5;

// No problems show nothing, and one problem shows as it is. With several, the message gives a
// count and the first kProblemsShown reasons: 3 problems out of 10 dropped files read "3 of 10
// files were not moved:" followed by the reasons.
void TellProblems(const std::vector<std::string>& problems, std::size_t dropped)
{
    if (problems.size() == 1)
        ShowMessage(problems.front());
    else if (problems.size() > 1)
        ShowMessage(std::to_string(problems.size()) + " of " + std::to_string(dropped) + " files were not moved:\n" +
                    NamesAndMore(problems, kProblemsShown, "\n"));
}

} // namespace

void MoveDroppedFiles(const std::vector<std::string>& Paths, TMainListHost& Host)
{
    const std::string folder = Host.Folder();
    if (folder.empty())
        return;
    // Taken before moving anything, because Refill rebuilds the list. Only the first selected
    // caption is selected again.
    const std::vector<std::string> selected = Host.SelectedCaptions();
    std::vector<std::string> problems;
    {
        // The block scope ends the wait cursor before any message box opens.
        TWaitCursor wait;
        for (const std::string& dropped : Paths) {
            // A path such as "/a/b/" becomes "/a/b" before NameOf takes its last part as the name
            // to move to.
            const std::string path = WithoutTrailingSlashes(dropped);
            if (auto problem = TransferFile(path, JoinPath(folder, NameOf(path)), TTransferMode::Move, path))
                problems.push_back(std::move(*problem));
        }
    }
    TellProblems(problems, Paths.size());
    Host.Refill();
    if (!selected.empty())
        Host.SelectAndShow(selected.front());
}

} // namespace lumeno
