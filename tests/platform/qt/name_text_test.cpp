/*
 * Tests NameText, which turns a file name's raw bytes into one line of display text, and
 * LocalFileBytes, which turns a file URL back into the raw bytes of its path.
 */
#include "platform/qt/name_text.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace lumeno {
namespace {

TEST(NameText, BytesThatAreNoUtf8AndControlsShowOnOneLine)
{
    const struct {
        std::string name;
        const char16_t* shown;
    } rows[] = {
        {"photo.jpg", u"photo.jpg"},
        {"\xc3\xa9t\xc3\xa9.png", u"\u00e9t\u00e9.png"},
        {"caf\xe9.jpg", u"caf\uFFFD.jpg"},
        {"\xff\xfe.jpg", u"\uFFFD\uFFFD.jpg"},
        {"line\nbreak\r.jpg", u"line\u23CEbreak\u23CE.jpg"},
        {"tab\tdel\x7f.jpg", u"tab\uFFFDdel\uFFFD.jpg"},
        {"para\xe2\x80\xa9.jpg", u"para\u23CE.jpg"},
    };
    // Valid UTF-8 decodes; each byte that is not UTF-8 becomes U+FFFD; line and paragraph breaks
    // become U+23CE; other controls, tab and DEL included, become U+FFFD.
    for (const auto& row : rows)
        EXPECT_EQ(NameText(row.name), QString::fromUtf16(row.shown)) << row.name;
}

TEST(NameText, AFileUrlGivesTheBytesItsEscapesStandFor)
{
    EXPECT_EQ(LocalFileBytes(QUrl("file:///p%FF/caf%E9%20x.jpg")), "/p\xff/caf\xe9 x.jpg");
    EXPECT_EQ(LocalFileBytes(QUrl::fromLocalFile("/p/\u00e9.jpg")), "/p/\xc3\xa9.jpg");
    // A URL that is not a file URL gives an empty string.
    EXPECT_EQ(LocalFileBytes(QUrl("https://example.com/a.jpg")), "");
}

} // namespace
} // namespace lumeno
