/*
 * Works out numbered target names and renames a list of files to them without replacing files that
 * already exist.
 */
#include "app/files/inc_rename.h"

#include "app/common/file_types.h"
#include "platform/move_no_replace.h"
#include "platform/path_text.h"

#include <cstdio>
#include <cstdlib>

namespace lumeno {

std::string IncRenameNumber(long Number, int Width)
{
    char text[48];
    // Width and precision are equal, so the number is zero-padded to Width digits: 7 at width 3
    // gives "007". Longer numbers print in full: 1234 stays "1234".
    std::snprintf(text, sizeof text, "%*.*ld", Width, Width, Number);
    return text;
}

std::string IncRenameTarget(const std::string& Entry, const std::string& NewName, long Number, int Width)
{
    const std::string ext = FileExtension(NameOf(Entry));
    // The target keeps the entry's folder and extension: dir/a.jpg with NewName Trip, number 12
    // and width 3 becomes dir/Trip_012.jpg.
    return JoinPath(FolderOf(Entry), NewName + "_" + IncRenameNumber(Number, Width) + (ext.empty() ? "" : "." + ext));
}

std::vector<std::string> RunIncRename(const std::vector<std::string>& Entries, const std::string& NewName,
                                      const std::string& Start)
{
    // The width is the typed length, so "001" gives width 3 while strtol reads the value 1.
    const int width = static_cast<int>(Start.size());
    long number = std::strtol(Start.c_str(), nullptr, 10);
    std::vector<std::string> result;
    result.reserve(Entries.size());
    for (const std::string& entry : Entries) {
        const std::string target = IncRenameTarget(entry, NewName, number++, width);
        // A NewName containing '/' fails every entry without renaming anything. An entry already
        // at its target counts as done; otherwise RenameNoReplace must return 0.
        const bool ok = NewName.find('/') == std::string::npos && (target == entry || RenameNoReplace(entry, target) == 0);
        // A failed entry keeps its old path behind IncRenameErrorMark, and the number still
        // advances, so later files keep their positions.
        result.push_back(ok ? target : IncRenameErrorMark + entry);
    }
    return result;
}

} // namespace lumeno
