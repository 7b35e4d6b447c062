/*
 * Table tests for the text path helpers: splitting at the last slash, joining with one slash, and
 * adding, stripping or cleaning trailing slashes, "." and ".." segments.
 */
#include "platform/path_text.h"

#include <gtest/gtest.h>

namespace lumeno {
namespace {

TEST(PathText, SplitsAPathAtItsLastSlash)
{
    const struct {
        const char* Path;
        const char* Folder;
        const char* Name;
    } rows[] = {
        {"/a/b.jpg", "/a", "b.jpg"},
        {"/b.jpg", "/", "b.jpg"},
        {"b.jpg", "", "b.jpg"},
        {"/a/b/", "/a/b", ""},
        {"/", "/", ""},
        {"", "", ""},
        {"/a//b.jpg", "/a/", "b.jpg"},
        {"a/.hidden", "a", ".hidden"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FolderOf(row.Path), row.Folder) << row.Path;
        EXPECT_EQ(NameOf(row.Path), row.Name) << row.Path;
        // NameStart is the index where NameOf's result begins; for "/a/b/" it is the length, so
        // substr gives "".
        EXPECT_EQ(std::string(row.Path).substr(NameStart(row.Path)), row.Name) << row.Path;
    }
}

TEST(PathText, JoinsWithOneSlash)
{
    const struct {
        const char* Folder;
        const char* Name;
        const char* Joined;
    } rows[] = {
        {"/a", "b", "/a/b"}, {"/a/", "b", "/a/b"}, {"/", "b", "/b"},
        {"", "b", "b"},      {"/a", "", "/a/"},    {"", "", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(JoinPath(row.Folder, row.Name), row.Joined) << row.Folder << " + " << row.Name;
}

TEST(PathText, TrailingSlashes)
{
    const struct {
        const char* Path;
        const char* Included;
        const char* Without;
        const char* Clean;
    } rows[] = {
        {"/a", "/a/", "/a", "/a"},
        {"/a/", "/a/", "/a", "/a"},
        {"/a//", "/a//", "/a", "/a"},
        {"/", "/", "/", "/"},
        {"//", "//", "/", "/"},
        {"", "/", "", ""},
        {"a/./b/../c/", "a/./b/../c/", "a/./b/../c", "a/c"},
        {"/p//q/.", "/p//q/./", "/p//q/.", "/p/q"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(IncludeTrailingSlash(row.Path), row.Included) << row.Path;
        EXPECT_EQ(WithoutTrailingSlashes(row.Path), row.Without) << row.Path;
        EXPECT_EQ(CleanPath(row.Path), row.Clean) << row.Path;
    }
}

} // namespace
} // namespace lumeno
