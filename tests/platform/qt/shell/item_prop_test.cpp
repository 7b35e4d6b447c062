/*
 * Tests the menus built for shell paths and items. A fixture tree supplies files, and a recording
 * dialog double captures message boxes and answers them. Pick installs a menu tracker that records
 * the offered captions and returns one action in place of showing the menu. Each test calls
 * ItemMenuForPath or ItemMenuForItems with a kind (context menu, properties or named verb), then
 * checks the returned flag, the captions shown, the dialogs raised and what changed on disk.
 */
#include "platform/qt/shell/item_prop.h"

#include "platform/qt/shell/shell_fixture.h"
#include "platform/qt/shell/shell_namespace.h"
#include "support/recording_dialogs.h"
#include "support/test_env.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace lumeno {
namespace {

class ItemMenu : public ::testing::Test {
protected:
    ItemMenu() { dialogs.Reset(); }
    // The tracker's lambda captures this, so it is removed here; otherwise a later menu would call
    // into a destroyed fixture.
    ~ItemMenu() override { SetMenuTracker({}); }

    // Records the captions of the menu and picks the one named (none: dismiss).
    void Pick(const QString& caption)
    {
        // Returning nullptr, as when no caption matches, acts as dismissing the menu; with
        // duplicate captions the last matching action wins.
        SetMenuTracker([this, caption](QMenu& menu, const QPoint&) -> QAction* {
            shown.clear();
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions()) {
                shown << action->text();
                if (action->text() == caption)
                    chosen = action;
            }
            return chosen;
        });
    }

    test::ShellFixture tree;
    test::RecordingDialogs dialogs;
    QStringList shown;
};

TEST_F(ItemMenu, DismissingTheMenuInvokesNothing)
{
    Pick(QString());
    // False because nothing was chosen. With no rename callback, a plain file offers exactly these
    // three captions.
    EXPECT_FALSE(ItemMenuForPath(tree.Home() + "/a/x.jpg", {}, nullptr, imkContextMenu, ""));
    EXPECT_EQ(shown, (QStringList{"&Open", "Move to &Trash", "P&roperties"}));
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(ItemMenu, RenameIsOfferedOnlyWithAnEditorAndRunsIt)
{
    std::shared_ptr<TShellFolder> desktop = GetDesktopFolder();
    TOwnedIdList aList(desktop->ParseDisplayName(tree.Home() + "/a"));
    std::shared_ptr<TShellFolder> a = desktop->BindToObject(aList.get());
    TOwnedIdList x(a->ParseDisplayName("x.jpg"));
    bool renamed = false;
    Pick("Re&name");
    // The trailing callback is the editor: passing it adds Re&name to the menu, and choosing that
    // entry calls it.
    EXPECT_TRUE(ItemMenuForItems(*a, {x.get()}, {}, nullptr, imkContextMenu, "", 0, [&] { renamed = true; }));
    EXPECT_TRUE(renamed);
    EXPECT_TRUE(shown.contains("Re&name"));
}

TEST_F(ItemMenu, PropertiesNeedAPropertySheet)
{
    std::shared_ptr<TShellFolder> desktop = GetDesktopFolder();
    TOwnedIdList controls(GetSpecialFolderLocation(sfControls));
    // The mask 0xFFFFFFFF asks for every attribute flag. The control panel item then yields no
    // Properties dialog and a false result.
    const std::uint32_t attributes = desktop->GetAttributesOf(controls.get(), 0xFFFFFFFF);
    EXPECT_FALSE(ItemMenuForItems(*desktop, {controls.get()}, {}, nullptr, imkProperties, "", attributes));
    EXPECT_TRUE(dialogs.Shown().empty());

    EXPECT_TRUE(ItemMenuForPath(tree.Home() + "/a/x.jpg", {}, nullptr, imkProperties, ""));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_NE(dialogs.Shown()[0].Text.find("Name: x.jpg"), std::string::npos);
    EXPECT_NE(dialogs.Shown()[0].Text.find("Size: 4 bytes"), std::string::npos);
}

TEST_F(ItemMenu, WildcardsTakeEveryMatchingItemAndNamedVerbsRun)
{
    test::ShellFixture::Write(tree.Home() + "/a/w.jpg", "jpeg");
    // The pattern matches w.jpg and x.jpg, and one Properties dialog lists both; y.txt is left
    // out.
    EXPECT_TRUE(ItemMenuForPath(tree.Home() + "/a/*.jpg", {}, nullptr, imkNamedVerb, "properties"));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const std::string text = dialogs.Shown()[0].Text;
    EXPECT_NE(text.find("Name: w.jpg"), std::string::npos);
    EXPECT_NE(text.find("Name: x.jpg"), std::string::npos);
    EXPECT_EQ(text.find("y.txt"), std::string::npos);
    // A pattern matching nothing, or an unknown verb, returns false.
    EXPECT_FALSE(ItemMenuForPath(tree.Home() + "/a/*.png", {}, nullptr, imkNamedVerb, "properties"));
    EXPECT_FALSE(ItemMenuForPath(tree.Home() + "/a/x.jpg", {}, nullptr, imkNamedVerb, "explode"));
}

TEST_F(ItemMenu, TheRootIsAnItemOfTheDesktop)
{
    Pick(QString());
    // "/" resolves to an item of the desktop, so its menu still offers Open.
    EXPECT_FALSE(ItemMenuForPath("/", {}, nullptr, imkContextMenu, ""));
    EXPECT_TRUE(shown.contains("&Open"));
}

// What the trash refuses, the user reads why, and may delete for good.
TEST_F(ItemMenu, AnItemTheTrashRefusesIsExplainedAndDeletedForGoodOnlyOnYes)
{
    const std::string tmpfs = test::NoTmpfsApart();
    // /dev/shm is used only when NoTmpfsApart returns empty, which is also the only case where the
    // folder row runs.
    const test::TempDir shm(tmpfs.empty() ? "/dev/shm" : std::filesystem::temp_directory_path());
    const struct {
        const char* why;
        std::string path;
        const char* reason;
        bool folder;
    } rows[] = {
        // With ".trashinfo" the trash's record of the name passes 255 bytes.
        {"a file", tree.Home() + "/a/" + std::string(246, 'n') + ".jpg", "File name too long", false},
        {"a folder on a tmpfs", shm.File("folder"), "Trashing on system internal mounts is not supported",
         true},
    };
    for (const auto& row : rows) {
        // A folder row is skipped whenever tmpfs is non-empty.
        if (row.folder && !tmpfs.empty())
            continue;
        if (row.folder)
            std::filesystem::create_directory(row.path);
        test::ShellFixture::Write(row.folder ? row.path + "/inner.jpg" : row.path, "jpeg");
        Pick("Move to &Trash");
        // No comes first so the item survives it, and Yes then deletes that same item. The call
        // returns true only on Yes.
        for (const int answer : {mrNo, mrYes}) {
            dialogs.Reset();
            dialogs.Answer(answer);
            EXPECT_EQ(ItemMenuForPath(row.path, {}, nullptr, imkContextMenu, ""), answer == mrYes) << row.why;
            EXPECT_EQ(std::filesystem::exists(row.path), answer == mrNo) << row.why;
            ASSERT_EQ(dialogs.Shown().size(), 1u) << row.why;
            const TDialogRequest asked = dialogs.Shown()[0];
            // An rfind at position 0 checks that the text begins with this prefix.
            EXPECT_EQ(asked.Text.rfind("Error moving " + row.path + " to recycle bin: ", 0), 0u)
                << asked.Text;
            EXPECT_NE(asked.Text.find(row.reason), std::string::npos) << asked.Text;
            EXPECT_NE(asked.Text.find("\n\nPermanently delete it from your disk (can not be restored)?"),
                      std::string::npos)
                << asked.Text;
            EXPECT_EQ(asked.Type, TMsgDlgType::mtConfirmation);
            EXPECT_EQ(asked.Buttons, mbYesNo);
            EXPECT_EQ(asked.DefaultResult, mrNo);
        }
    }
}

TEST_F(ItemMenu, DeleteMovesToTheTrash)
{
    Pick("Move to &Trash");
    EXPECT_TRUE(ItemMenuForPath(tree.Home() + "/a/y.txt", {}, nullptr, imkContextMenu, ""));
    EXPECT_FALSE(std::filesystem::exists(tree.Home() + "/a/y.txt"));
}

} // namespace
} // namespace lumeno
