/*
 * Tests the small file dialogs and the functions that act on their choices: rename, file
 * attributes, add folder and delete folder. The forms only prepare their fields and read back the
 * user's choice. ApplyRename, ApplyFileAttributes, ApplyAddFolder and DeleteFolderCommand do the
 * work on disk and report failures through the global dialogs, which RecordingDialogs captures.
 * Each test gets a temporary folder holding a.jpg and b.jpg.
 */
#include "app/files/dialog_texts.h"
#include "app/files/f_dir_add.h"
#include "app/files/f_rename.h"
#include "app/files/file_attr_form.h"
#include "app/files/file_commands.h"
#include "controls/shell/file_utils.h"
#include "support/test_env.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>

namespace lumeno {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::WriteFileBytes(dir.File("a.jpg"), {'a'});
        test::WriteFileBytes(dir.File("b.jpg"), {'b'});
        // The tests use the folder as a plain string, without a trailing slash.
        folder = dir.Path().string();
    }
    std::vector<std::string> Texts() { return test::DialogTexts(dialogs); }
    test::TempDir dir;
    test::RecordingDialogs dialogs;
    std::string folder;
};

TEST_F(FileDialogs, RenameDialogOffersTheCaption)
{
    TfRename form;
    form.Prepare("a.jpg");
    EXPECT_EQ(form.windowTitle(), "Rename File");
    EXPECT_EQ(form.lOldName->text(), "a.jpg");
    // The new name starts out as the old one, so accepting without typing changes nothing.
    EXPECT_EQ(form.NewName(), "a.jpg");
}

// The message says why, in the system's words.
TEST_F(FileDialogs, RenameClashOrSlashFailsAndKeepsBothFiles)
{
    // Each failure returns nullopt: the target exists, the new name holds a slash, or the source
    // is missing. The messages carry the system's error text in that order.
    EXPECT_EQ(ApplyRename(folder, "a.jpg", "b.jpg"), std::nullopt);
    EXPECT_EQ(ApplyRename(folder, "a.jpg", "../a.jpg"), std::nullopt);
    EXPECT_EQ(ApplyRename(folder, "gone.jpg", "c.jpg"), std::nullopt);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Error changing name: File exists",
                                                 "Error changing name: Invalid argument",
                                                 "Error changing name: No such file or directory"}));
    EXPECT_EQ(test::ReadFileBytes(dir.File("a.jpg")), Bytes{'a'});
    EXPECT_EQ(test::ReadFileBytes(dir.File("b.jpg")), Bytes{'b'});
    // On success, ApplyRename returns the new name.
    EXPECT_EQ(ApplyRename(folder, "a.jpg", "z.jpg"), "z.jpg");
}

TEST_F(FileDialogs, AttributesRoundTripReadOnly)
{
    TFileAttrForm form;
    form.Prepare(folder, "a.jpg");
    EXPECT_EQ(form.windowTitle(), "File attributes");
    EXPECT_EQ(form.FileDirName->text(), "a.jpg");
    EXPECT_EQ(form.FilePathName->text().toStdString(), folder);
    EXPECT_FALSE(form.ChangeDate->text().isEmpty());
    EXPECT_EQ(form.ReadOnly->text(), "&Read Only");
    EXPECT_FALSE(form.ReadOnly->isChecked());
    // Hidden is disabled for a name without a leading dot. A dot name shows it checked, as the
    // next test expects.
    EXPECT_FALSE(form.Hidden->isEnabled());

    form.ReadOnly->setChecked(true);
    EXPECT_TRUE(ApplyFileAttributes(folder, "a.jpg", form.Choice()));
    EXPECT_TRUE(FileGetAttr(dir.File("a.jpg")) & faReadOnly);
    form.Prepare(folder, "a.jpg");
    EXPECT_TRUE(form.ReadOnly->isChecked());
    form.ReadOnly->setChecked(false);
    EXPECT_TRUE(ApplyFileAttributes(folder, "a.jpg", form.Choice()));
    EXPECT_FALSE(FileGetAttr(dir.File("a.jpg")) & faReadOnly);

    // Archive and System are only tried where the form enables them.
    if (form.Archive->isEnabled()) {
        form.Archive->setChecked(true);
        form.System->setChecked(true);
        EXPECT_TRUE(ApplyFileAttributes(folder, "a.jpg", form.Choice()));
        form.Prepare(folder, "a.jpg");
        EXPECT_TRUE(form.Archive->isChecked());
        EXPECT_TRUE(form.System->isChecked());
    }
    EXPECT_TRUE(Texts().empty());

    // A missing file returns false and names the file in its message, without the folder.
    EXPECT_FALSE(ApplyFileAttributes(folder, "gone.jpg", form.Choice()));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Cannot change the attributes of gone.jpg"}));
}

TEST_F(FileDialogs, HiddenFilesShowTheirHiddenBox)
{
    test::WriteFileBytes(dir.File(".secret.jpg"), {'s'});
    TFileAttrForm form;
    form.Prepare(folder, ".secret.jpg");
    EXPECT_TRUE(form.Hidden->isChecked());
    EXPECT_TRUE(ApplyFileAttributes(folder, ".secret.jpg", form.Choice()));
}

TEST_F(FileDialogs, AddFolderMakesItOrSaysWhy)
{
    TfDirAdd form;
    // Text left in the field from earlier must be cleared by Prepare.
    form.NewFolder->setText("old");
    form.Prepare(folder);
    EXPECT_EQ(form.windowTitle(), "Add New Folder");
    // The label shows the parent folder with a trailing slash, so the new name follows it
    // directly.
    EXPECT_EQ(form.Label1->text().toStdString(), folder + "/");
    EXPECT_TRUE(form.NewFolder->text().isEmpty());

    EXPECT_EQ(ApplyAddFolder(folder, "Trip"), dir.File("Trip"));
    EXPECT_TRUE(fs::is_directory(dir.File("Trip")));
    // Creating a folder that already exists fails, and so does a name with a slash inside it. Each
    // message gives the full path.
    EXPECT_EQ(ApplyAddFolder(folder, "Trip"), std::nullopt);
    EXPECT_EQ(ApplyAddFolder(folder, "a/b"), std::nullopt);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Cannot create directory " + dir.File("Trip"),
                                                 "Cannot create directory " + dir.File("a/b")}));
}

TEST_F(FileDialogs, DeleteFolderAsksAndRemovesOnlyAnEmptyOne)
{
    fs::create_directory(dir.File("Empty"));
    fs::create_directory(dir.File("Full"));
    test::WriteFileBytes(dir.File("Full/x.jpg"), {'x'});

    dialogs.Answer(mrNo);
    // A No leaves even an empty folder in place and returns false.
    EXPECT_FALSE(DeleteFolderCommand(dir.File("Empty")));
    EXPECT_TRUE(fs::exists(dir.File("Empty")));

    dialogs.Answer(mrYes);
    EXPECT_TRUE(DeleteFolderCommand(dir.File("Empty")));
    EXPECT_FALSE(fs::exists(dir.File("Empty")));

    // Reset keeps only the full folder's question and its refusal to check.
    dialogs.Reset();
    dialogs.Answer(mrYes);
    EXPECT_FALSE(DeleteFolderCommand(dir.File("Full")));
    EXPECT_TRUE(fs::exists(dir.File("Full/x.jpg")));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Delete folder " + dir.File("Full") + "?",
                                                 "Directory can't be deleted - there might be files in it!"}));
}

} // namespace
} // namespace lumeno
