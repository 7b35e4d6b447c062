/*
 * Runs Trimmed over a table of text, blank set and expected result: only the listed characters
 * come off, and only at the two ends, so inner blanks and unlisted line breaks stay.
 */
#include "platform/trimmed.h"

#include <gtest/gtest.h>

namespace lumeno {
namespace {

TEST(Trimmed, DropsTheBlanksAroundTheText)
{
    const struct {
        const char* Text;
        const char* Blanks;
        const char* Trimmed;
    } rows[] = {
        {" \ta b\t ", " \t", "a b"},
        {"ab", " \t", "ab"},
        {"", " \t", ""},
        {" \t ", " \t", ""},
        {"\r\n[x]\n", " \t", "\r\n[x]\n"},
        {"\r\n[x] \n", " \t\r\n", "[x]"},
        {"\t7 ", " ", "\t7"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Trimmed(row.Text, row.Blanks), row.Trimmed) << '"' << row.Text << '"';
    EXPECT_EQ(Trimmed(" x "), "x");
}

} // namespace
} // namespace lumeno
