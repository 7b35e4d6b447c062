#pragma once
// "--tool NAME [FILES]": one tool window shown on its own.

#include <functional>
#include <map>
#include <string>
#include <vector>

class QWidget;

namespace lumeno {

// Tool name -> shows that window with the files given after the name, and
// returns it.
using TToolTable = std::map<std::string, std::function<QWidget*(const std::vector<std::string>& Files)>>;

struct TStartRequest {
    std::string Tool;       // "" when no tool was asked for
    std::vector<std::string> ToolFiles;  // the files after the tool's name, absolute, as bytes
    std::string StartFile;  // the one file argument, absolute, as the file system's bytes; "" for none
};

// The tool windows by name: "editor [file]", "convert file", "album
// [file.alb]", "webwizard file.alb" and "sheet files...". Their windows must
// exist.
const TToolTable& ToolWindows();

// What a tool that takes one file says when given more: the first is taken
// and the others are named as left out.
std::string OneFileTaken(const std::string& Tool, const std::vector<std::string>& Files);

// Shows a tool on its own: the program ends when that window closes, and
// only then.
QWidget* StartToolAlone(const TToolTable::mapped_type& Tool, const std::vector<std::string>& Files);

// Reads the arguments after the program name. One argument, and a tool's
// files, are made absolute against StartDir; two or more count as none. A
// relative one is dropped when StartDir is not absolute (the working folder
// is gone), so that no file routine resolves it against another folder.
TStartRequest ParseArguments(const std::vector<std::string>& Arguments, const std::string& StartDir);
// The same for the program's own arguments, once the application has taken
// its options out of them: read as the bytes they are, since a file's name
// need not be UTF-8.
TStartRequest ParseCommandLine(int Argc, char** Argv);

} // namespace lumeno
