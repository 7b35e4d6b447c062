// Bookmark file, version texts and the command-line rule.

#include "app/viewer/bookmarks.h"
#include "app/viewer/tool_switch.h"
#include "app/viewer/version_info.h"
#include "support/test_env.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace lumeno {
namespace {

// Reading before the file exists gives an empty list. The bytes then mix a CRLF line, an LF line
// and a last line with no line break, and all three become entries. The spaces and "&" in "/b & c"
// stay as plain text. Writing the list back ends every entry with one LF, so "/a\r\n" comes back
// as "/a\n".
TEST(Bookmarks, ReadsLfAndCrLfAndWritesLf)
{
    test::TempDir dir;
    const std::string path = dir.File("bookmrks.dat");
    EXPECT_EQ(ReadBookmarks(path), std::vector<std::string>{});
    test::WriteFileBytes(path, {'/', 'a', '\r', '\n', '/', 'b', ' ', '&', ' ', 'c', '\n', '/', 'd'});
    const auto folders = ReadBookmarks(path);
    EXPECT_EQ(folders, (std::vector<std::string>{"/a", "/b & c", "/d"}));
    WriteBookmarks(path, folders);
    const auto bytes = test::ReadFileBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "/a\n/b & c\n/d\n");
}

// A folder at the bookmark path cannot be read. ReadBookmarks reports this by throwing
// EBookmarkFile, while ReadBookmarksOrNone swallows the failure and returns an empty list.
TEST(Bookmarks, AFileThatCannotBeReadIsNoEmptyList)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir.File("bookmrks.dat"));
    EXPECT_THROW(ReadBookmarks(dir.File("bookmrks.dat")), EBookmarkFile);
    EXPECT_EQ(ReadBookmarksOrNone(dir.File("bookmrks.dat")), std::vector<std::string>{});
}

// A file of exactly kMaxBookmarkFileSize bytes is still read. One more byte, the appended newline,
// crosses the limit, and ReadBookmarks must then throw the size message instead of returning.
TEST(Bookmarks, AFileOverTheSizeLimitIsRefused)
{
    test::TempDir dir;
    const std::string path = dir.File("bookmrks.dat");
    std::vector<unsigned char> bytes(std::size_t(kMaxBookmarkFileSize), 'a');
    bytes[0] = '/';
    test::WriteFileBytes(path, bytes);
    // The whole file is one line starting with "/" and has no line break, so it yields a single
    // entry.
    EXPECT_EQ(ReadBookmarks(path).size(), 1u);
    bytes.push_back('\n');
    test::WriteFileBytes(path, bytes);
    try {
        ReadBookmarks(path);
        ADD_FAILURE() << "a file over the limit was read";
    } catch (const EBookmarkFile& e) {
        EXPECT_EQ(std::string(e.what()), "The bookmark file " + path + " is larger than 1 MB");
    }
}

// The message embeds the lower-level open error after "cannot be read: ", so it names both the
// bookmark file and why that path could not be opened.
TEST(Bookmarks, AFileThatCannotBeReadSaysWhy)
{
    test::TempDir dir;
    const std::string path = dir.File("bookmrks.dat");
    std::filesystem::create_directory(path);
    try {
        ReadBookmarks(path);
        ADD_FAILURE() << "a folder was read";
    } catch (const EBookmarkFile& e) {
        EXPECT_EQ(std::string(e.what()), "The bookmark file " + path + " cannot be read: Cannot open file " +
                                             path + ". It is not a plain file");
    }
}

// The first check depends on the FileVersion value recorded for the build. A missing value gives
// the bare program name, and so does a malformed one such as "7.8.0.", whose last field is empty.
TEST(VersionInfo, LabelsFromTheRecordedValues)
{
    EXPECT_EQ(VersionLabel(VersionValue("FileVersion")), "Version 7.8.0.0");
    EXPECT_EQ(VersionLabel(std::nullopt), "Lumeno");
    EXPECT_EQ(VersionLabel(std::string("7.8.0.")), "Lumeno");
    EXPECT_EQ(VersionLabel(std::string("1.0.0.0")), "Version 1.0.0.0");
    EXPECT_EQ(CopyrightLabel(std::string("(c) 2026")), "Copyright (c) Orvella Software");
    EXPECT_EQ(CopyrightLabel(VersionValue("LegalCopyright")), *VersionValue("LegalCopyright"));
}

// A single plain argument becomes StartFile, joined to the start folder and normalised, so
// "/x/../y/a.jpg" gives "/y/a.jpg". After "--tool NAME", every later argument goes to ToolFiles,
// made absolute the same way, and StartFile stays empty.
TEST(Arguments, OneFileIsMadeAbsoluteTwoCountAsNoneToolsTakeTheRest)
{
    EXPECT_EQ(ParseArguments({"pics/a.jpg"}, "/home/u").StartFile, "/home/u/pics/a.jpg");
    EXPECT_EQ(ParseArguments({"/x/../y/a.jpg"}, "/home/u").StartFile, "/y/a.jpg");
    // An argument and a start folder are bytes that need not be UTF-8.
    EXPECT_EQ(ParseArguments({"caf\xe9.jpg"}, "/home/u\xff").StartFile, "/home/u\xff/caf\xe9.jpg");
    // Two plain arguments open nothing, not even the first.
    EXPECT_EQ(ParseArguments({"a.jpg", "b.jpg"}, "/home/u").StartFile, "");
    EXPECT_EQ(ParseArguments({}, "/home/u").StartFile, "");
    // The message names the first file as the one kept and lists the rest, comma-separated, as
    // left out.
    EXPECT_EQ(OneFileTaken("album", {"a.alb", "b.alb", "c.alb"}),
              "--tool album takes one file: a.alb is taken, b.alb, c.alb are left out");
    const TStartRequest tool = ParseArguments({"--tool", "convert", "a.jpg", "b.jpg"}, "/home/u");
    EXPECT_EQ(tool.Tool, "convert");
    EXPECT_EQ(tool.ToolFiles, (std::vector<std::string>{"/home/u/a.jpg", "/home/u/b.jpg"}));
    EXPECT_EQ(tool.StartFile, "");
    // A tool's file keeps its bytes; with the working folder gone, a relative
    // name is resolved against nothing.
    EXPECT_EQ(ParseArguments({"--tool", "editor", "caf\xe9.jpg"}, "/home/u").ToolFiles,
              std::vector<std::string>{"/home/u/caf\xe9.jpg"});
    // An empty start folder means a relative name cannot be resolved. As a start file it gives an
    // empty StartFile, and among tool files it is dropped while absolute names are kept.
    EXPECT_EQ(ParseArguments({"a.jpg"}, "").StartFile, "");
    EXPECT_EQ(ParseArguments({"/x/a.jpg"}, "").StartFile, "/x/a.jpg");
    EXPECT_TRUE(ParseArguments({"--tool", "sheet", "a.jpg", "/x/b.jpg"}, "").ToolFiles ==
                std::vector<std::string>{"/x/b.jpg"});
}

} // namespace
} // namespace lumeno
