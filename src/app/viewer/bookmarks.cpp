/*
 * Reads and writes the bookmark file, which holds one folder per line. ReadBookmarks refuses files
 * larger than kMaxBookmarkFileSize and reports read failures as EBookmarkFile; ReadBookmarksOrNone
 * turns those errors into an empty list. WriteBookmarks applies the same size limit before
 * creating the folder and writing through TSafeFileStream, with Commit as the last step.
 * BookmarkableFolder rejects names with line breaks, which this format cannot hold.
 */
#include "app/viewer/bookmarks.h"

#include "platform/exception.h"
#include "platform/stream.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace lumeno {

namespace {

std::string TooLarge(const std::string& Path)
{
    // The shift turns the byte limit into whole megabytes, for example 1048576 becomes 1.
    return "The bookmark file " + Path + " is larger than " + std::to_string(kMaxBookmarkFileSize >> 20) +
           " MB";
}

} // namespace

std::string BookmarkFilePath()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require, and the home
    // default is used instead.
    if (data && *data == '/')
        return std::string(data) + "/lumeno/bookmrks.dat";
    return QDir::homePath().toStdString() + "/.local/share/lumeno/bookmrks.dat";
}

std::vector<std::string> ReadBookmarks(const std::string& Path)
{
    struct stat st {};
    // A file that does not exist means no bookmarks, not an error.
    if (stat(Path.c_str(), &st) != 0)
        return {};
    std::string text;
    std::int64_t size = 0;
    try {
        TFileStream in(Path, TFileMode::fmOpenRead);
        size = in.GetSize();
        if (size <= kMaxBookmarkFileSize) {
            text.resize(std::size_t(size));
            in.ReadBuffer(text.data(), size);
        }
    } catch (const std::exception& e) {
        throw EBookmarkFile(WithReason("The bookmark file " + Path + " cannot be read", e.what()));
    }
    // This throw sits outside the try, so the message is not wrapped as a read failure.
    if (size > kMaxBookmarkFileSize)
        throw EBookmarkFile(TooLarge(Path));
    std::vector<std::string> folders;
    for (std::size_t pos = 0; pos < text.size();) {
        // Splits on either CR or LF. For example, "a\r\nb" gives "a", then an empty piece that is
        // skipped, then "b".
        const std::size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
        if (end > pos)
            folders.push_back(text.substr(pos, end - pos));
        // At the last line, end equals text.size(), so pos passes the end and the loop stops.
        pos = end + 1;
    }
    return folders;
}

std::vector<std::string> ReadBookmarksOrNone(const std::string& Path)
{
    try {
        return ReadBookmarks(Path);
    } catch (const EBookmarkFile&) {
        return {};
    }
}

void WriteBookmarks(const std::string& Path, const std::vector<std::string>& Folders)
{
    std::string text;
    for (const std::string& folder : Folders)
        text += folder + '\n';
    // A file the reader would refuse would empty the menu from then on.
    if (std::int64_t(text.size()) > kMaxBookmarkFileSize)
        throw EBookmarkFile(TooLarge(Path) + "; the bookmarks were not changed");
    // Creates the file's folder, the path up to its last slash, when it is missing.
    QDir().mkpath(QString::fromStdString(Path).section('/', 0, -2));
    TSafeFileStream out(Path);
    out.WriteBuffer(text.data(), std::int64_t(text.size()));
    out.Commit();
}

bool BookmarkableFolder(const std::string& Folder)
{
    return Folder.find_first_of("\r\n") == std::string::npos;
}

} // namespace lumeno
