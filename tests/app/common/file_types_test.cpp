/*
 * Checks how file names map to types, and how list drags are packed into mime data and read back.
 * FileTypeOf judges only the text after the last dot of the name's last path part, ignoring case.
 * FileTypeName and IsPictureFile both build on the type that FileTypeOf returns. EncodeListDrag
 * and DecodeListDrag share one mime type of their own. DecodeListDrag also accepts local file URLs
 * from a file manager and keeps only the local ones.
 */
#include "app/common/file_types.h"
#include "app/common/list_drag.h"

#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

namespace lumeno {

TEST(FileTypes, ExtensionsMapToTheTenTypes)
{
    EXPECT_EQ(FileTypeOf("a.jpg"), TFileType::ftJPG);
    // Neither the case nor the folder part matters: "/x/A.JPEG" still gives the JPEG type, as
    // "a.jpg" does.
    EXPECT_EQ(FileTypeOf("/x/A.JPEG"), TFileType::ftJPG);
    EXPECT_EQ(FileTypeOf("a.Jpe"), TFileType::ftJPG);
    EXPECT_EQ(FileTypeOf("scan.tiff"), TFileType::ftTIF);
    EXPECT_EQ(FileTypeOf("clip.avi"), TFileType::ftAVI);
    // Only the last dot counts, so "my.photo.png" is a PNG and not a "photo" file.
    EXPECT_EQ(FileTypeOf("my.photo.png"), TFileType::ftPNG);
    EXPECT_STREQ(FileTypeName(FileTypeOf("a.tga")), "TGA");
}

TEST(FileTypes, PartialAndMissingExtensionsAreNoType)
{
    // An extension must match a whole known one; "if" and "jp" are only the ends or starts of
    // longer ones and give no type.
    EXPECT_EQ(FileTypeOf("x.if"), TFileType::ftNone);
    EXPECT_EQ(FileTypeOf("x.jp"), TFileType::ftNone);
    EXPECT_EQ(FileTypeOf("x.jpg.xyz"), TFileType::ftNone);
    // A name that begins with its only dot has no extension, so ".jpg" gets no type, while
    // ".hidden.png" below still has "png".
    EXPECT_EQ(FileTypeOf(".jpg"), TFileType::ftNone);
    // A dot in a folder name is never taken as the file's extension.
    EXPECT_EQ(FileTypeOf("/photos.2019/readme"), TFileType::ftNone);
    EXPECT_EQ(FileExtension("/a.b/.hidden"), "");
    EXPECT_EQ(FileExtension("/a/.hidden.png"), "png");
    EXPECT_STREQ(FileTypeName(TFileType::ftNone), "");
}

TEST(ListDrag, RoundTripsAndRejectsForeignData)
{
    // A drag carries a folder, its bare names and a tag; Paths joins the folder and each name with
    // a slash, keeping spaces as they are.
    std::unique_ptr<QMimeData> data(EncodeListDrag({"/pics", {"a.jpg", "b c.png"}, 1}));
    const auto drag = DecodeListDrag(data.get());
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->Tag, 1);
    EXPECT_EQ(drag->Paths(), (std::vector<std::string>{"/pics/a.jpg", "/pics/b c.png"}));

    QMimeData foreign;
    foreign.setText("/pics/a.jpg");
    EXPECT_FALSE(DecodeListDrag(&foreign));
    QMimeData damaged;
    // Data under the drag's own mime type that cannot be read as a whole drag decodes to nothing,
    // not to a partial list.
    damaged.setData(ListDragMimeType, QByteArray("\x01", 1));
    EXPECT_FALSE(DecodeListDrag(&damaged));
}

TEST(ListDrag, FilesOfAFileManagerAreTakenAsAListDrag)
{
    QMimeData oneFolder;
    // Both files lie in one folder, so the decoded drag holds that folder and the bare names, with
    // tag 0 for a drop from outside.
    oneFolder.setUrls({QUrl::fromLocalFile("/pics/a.jpg"), QUrl::fromLocalFile("/pics/b c.png")});
    const auto drag = DecodeListDrag(&oneFolder);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->Folder, "/pics");
    EXPECT_EQ(drag->Names, (std::vector<std::string>{"a.jpg", "b c.png"}));
    EXPECT_EQ(drag->Tag, 0);
    EXPECT_TRUE(CarriesListDrag(&oneFolder));

    QMimeData twoFolders;
    twoFolders.setUrls({QUrl::fromLocalFile("/pics/a.jpg"), QUrl::fromLocalFile("/other/b.png"),
                        QUrl("https://example.com/c.jpg")});
    // Files from two folders still decode as one drag; the remote URL is dropped, and Paths gives
    // the local paths in their order.
    EXPECT_EQ(DecodeListDrag(&twoFolders)->Paths(),
              (std::vector<std::string>{"/pics/a.jpg", "/other/b.png"}));

    QMimeData remote;
    remote.setUrls({QUrl("https://example.com/c.jpg")});
    EXPECT_FALSE(DecodeListDrag(&remote));
    EXPECT_FALSE(CarriesListDrag(&remote));
}

// Two names that show alike, and one that is no UTF-8, stay apart and whole.
TEST(ListDrag, NamesKeepTheFileSystemsBytes)
{
    // The third name holds a newline, which must come back inside the name and not split it.
    const std::vector<std::string> names{"caf\xe9.jpg", "caf\xef\xbf\xbd.jpg", "a\nb.png"};
    std::unique_ptr<QMimeData> data(EncodeListDrag({"/p\xff", names, 2}));
    const auto drag = DecodeListDrag(data.get());
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->Folder, "/p\xff");
    EXPECT_EQ(drag->Names, names);

    QMimeData files;
    // Percent escapes in a URI list are turned back into raw bytes, so the paths equal the byte
    // strings used for encoding above.
    files.setData("text/uri-list", "file:///p%FF/caf%E9.jpg\r\nfile:///p%FF/caf%EF%BF%BD.jpg\r\n");
    const auto dropped = DecodeListDrag(&files);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->Paths(),
              (std::vector<std::string>{"/p\xff/caf\xe9.jpg", "/p\xff/caf\xef\xbf\xbd.jpg"}));
}

TEST(FileTypes, PicturesAreEveryTypeButVideo)
{
    EXPECT_TRUE(IsPictureFile("/a/x.jpeg"));
    EXPECT_TRUE(IsPictureFile("/a/x.JPG"));
    EXPECT_TRUE(IsPictureFile("/a/x.tiff"));
    EXPECT_TRUE(IsPictureFile("/a/x.wmf"));
    EXPECT_FALSE(IsPictureFile("/a/x.if"));
    EXPECT_FALSE(IsPictureFile("/a/x.xyz"));
    // Video is the one known type that is not a picture.
    EXPECT_FALSE(IsPictureFile("/a/x.avi"));
    EXPECT_FALSE(IsPictureFile("/a/.jpg"));
}

} // namespace lumeno
