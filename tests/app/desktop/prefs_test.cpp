/*
 * Tests the preferences dialog and the code that associates image types with the program. The
 * Preferences fixture points the registry store and the XDG data and config homes at temporary
 * folders, so settings, registry keys, the desktop entry, the icon and mimeapps.list are written
 * only there, and TearDown resets the registry folder. Form tests drive TfPrefs: open loads stored
 * settings into its controls, BitBtn1 writes them back and reports the deletion mode, CancelBtn
 * writes nothing, and Button1 asks before it registers the checked types. Free-function tests
 * check how Exec is quoted in desktop entries and how MimeAppsWithDefaults rewrites the Default
 * Applications group. Failure tests expect ERegistryError naming the key or file, with
 * registration stopped before the desktop entry is written.
 */
#include "app/common/settings_store.h"
#include "app/desktop/associations.h"
#include "app/desktop/prefs_form.h"
#include "app/thumbs/screenshot.h"
#include "platform/qt/registry/registry.h"
#include "support/recording_dialogs.h"
#include "support/test_env.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace lumeno {
namespace {

// The file's bytes are copied into the string unchanged, with no decoding or line-end conversion.
std::string ReadText(const std::string& path)
{
    const auto bytes = test::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

class Preferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry folder and the environment must be set before a test builds its form, since
        // the form reads settings from them.
        SetRegistryFolder(registry.Path().string());
        ::setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    }
    void TearDown() override { SetRegistryFolder(""); }

    std::string ClassesValue(const std::string& key)
    {
        TRegistry reg(HKEY_CLASSES_ROOT);
        if (!reg.OpenKey(key, false))
            return "<none>";
        return reg.ReadString("");
    }

    test::TempDir registry;
    test::TempDir data;
    test::TempDir config;
    // RecordingDialogs lets a test choose the answer to the next question with Answer and read
    // what was shown with Shown.
    test::RecordingDialogs dialogs;
};

TEST_F(Preferences, OkStoresTypesEditorsAndDeletionMode)
{
    TfPrefs form;
    int appliedMode = -1;
    // appliedMode starts at -1, so a value of 1 later proves the callback ran with the stored
    // mode.
    form.OnApplied = [&](int mode, bool) { appliedMode = mode; };
    // Settings are written after the form is built but before open, which shows that open is what
    // loads them.
    TSettingsStore().WriteSetting("Deletions", "1");
    TSettingsStore().WriteSetting("GIF Editor", "/usr/bin/gimp");
    form.open();
    // Edits[1] shows the value stored under "GIF Editor".
    EXPECT_EQ(form.Edits[1]->text(), "/usr/bin/gimp");
    EXPECT_EQ(form.DeletionType->checkedId(), 1) << "the stored mode is shown, so OK keeps it";
    EXPECT_TRUE(form.cbConfirmDeletions->isChecked());
    // Button1 is visible only while the first page is current, as the switch to page 1 below
    // shows.
    EXPECT_TRUE(form.Button1->isVisible());
    test::SaveScreenshot(&form, "prefs_editors");
    form.PageControl1->setCurrentIndex(1);
    EXPECT_FALSE(form.Button1->isVisible());
    test::SaveScreenshot(&form, "prefs_deletions");
    form.PageControl1->setCurrentIndex(0);

    // FileTypes holds one digit per box in box order, so clearing box 5 gives "1111101111", with
    // the 0 at index 5.
    form.TypeBoxes[5]->setChecked(false); // AVI
    form.Edits[9]->setText("/opt/tif tool/edit");
    form.cbConfirmDeletions->setChecked(false);
    form.BitBtn1->click();
    const TSettingsStore store;
    EXPECT_EQ(store.ReadString("FileTypes"), "1111101111");
    EXPECT_EQ(store.ReadString("TIF Editor"), "/opt/tif tool/edit");
    // The stored mode was shown on open, so OK writes the same "1" back.
    EXPECT_EQ(store.ReadString("Deletions"), "1");
    EXPECT_EQ(store.ReadString("Confirm Deletions"), "0");
    EXPECT_EQ(appliedMode, 1);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(Preferences, DamagedDeletionValuesShowTheTrashAndTheQuestion)
{
    TfPrefs form;
    // "2" is out of range for both settings; open falls back to mode 0 with confirmation checked,
    // and OK then writes "0" and "1".
    TSettingsStore().WriteSetting("Deletions", "2");
    TSettingsStore().WriteSetting("Confirm Deletions", "2");
    form.open();
    EXPECT_EQ(form.DeletionType->checkedId(), 0);
    EXPECT_TRUE(form.cbConfirmDeletions->isChecked());
    form.BitBtn1->click();
    EXPECT_EQ(TSettingsStore().ReadString("Deletions"), "0");
    EXPECT_EQ(TSettingsStore().ReadString("Confirm Deletions"), "1");
}

TEST_F(Preferences, CancelChangesNothingAndLocateFillsItsEdit)
{
    TfPrefs form;
    form.open();
    form.TypeBoxes[0]->setChecked(false);
    // LocateClick(3) fills Edits[2], so the locate index is one more than the edit's index.
    form.LocateClick(3);
    ASSERT_TRUE(form.OD1->isVisible());
    // The edit is filled from fileSelected, not from how the dialog closes, so it keeps the path
    // even though the dialog is rejected.
    emit form.OD1->fileSelected("/usr/bin/bmp-editor");
    form.OD1->reject();
    EXPECT_EQ(form.Edits[2]->text(), "/usr/bin/bmp-editor");
    form.CancelBtn->click();
    // Cancel leaves the defaults in place: all ten types on and no BMP editor.
    EXPECT_EQ(TSettingsStore().ReadString("FileTypes"), "1111111111");
    EXPECT_EQ(TSettingsStore().ReadString("BMP Editor"), "");
}

TEST_F(Preferences, AssociateAsksThenWritesKeysDesktopEntryAndDefaults)
{
    // The list starts with an Added Associations group, and a Default Applications group with
    // existing JPEG and text entries is appended below, so the test can check what is kept.
    test::WriteFileBytes(config.File("mimeapps.list"),
                         {'[', 'A', 'd', 'd', 'e', 'd', ' ', 'A', 's', 's', 'o', 'c', 'i', 'a', 't', 'i', 'o', 'n',
                          's', ']', '\n', 'x', '=', 'y', '\n'});
    {
        std::string text = ReadText(config.File("mimeapps.list"));
        text += "\n[Default Applications]\nimage/jpeg=gimp.desktop;\ntext/plain=gedit.desktop;\n";
        test::WriteFileBytes(config.File("mimeapps.list"), std::vector<unsigned char>(text.begin(), text.end()));
    }
    TfPrefs form;
    form.open();
    for (int i = 0; i < 10; ++i)
        form.TypeBoxes[i]->setChecked(i == 0 || i == 7); // JPG and PNG
    // With the answer No, nothing is registered, so .JPG stays absent.
    dialogs.Answer(mrNo);
    form.Button1->click();
    EXPECT_EQ(dialogs.Shown().back().Text, "Would you like to associate the selected file types with Lumeno?");
    EXPECT_EQ(ClassesValue(".JPG"), "<none>");

    dialogs.Answer(mrYes);
    form.Button1->click();
    // The layout is an extension key naming the class "JPGFile", a class key holding its
    // description, an open command passing "%1" quoted, a ddeexec macro and topic, and a
    // DefaultIcon with index 0.
    EXPECT_EQ(ClassesValue(".JPG"), "JPGFile");
    EXPECT_EQ(ClassesValue("JPGFile"), "JPG File");
    EXPECT_NE(ClassesValue("PNGFile\\shell\\open\\command").find(" \"%1\""), std::string::npos);
    EXPECT_EQ(ClassesValue("PNGFile\\shell\\open\\ddeexec"), "[Open(\"%1\")]");
    EXPECT_EQ(ClassesValue("PNGFile\\shell\\open\\ddeexec\\topic"), "Macros");
    EXPECT_NE(ClassesValue("PNGFile\\DefaultIcon").find(",0"), std::string::npos);

    const std::string entry = ReadText(data.File("applications/lumeno.desktop"));
    // The desktop entry lists only the checked types, in box order.
    EXPECT_NE(entry.find("MimeType=image/jpeg;image/png;"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Icon=lumeno"), std::string::npos);
    const std::string apps = ReadText(config.File("mimeapps.list"));
    // The program is put in front of the existing JPEG default, PNG gets a new line, and the
    // untouched text entry and the other group are kept.
    EXPECT_NE(apps.find("image/jpeg=lumeno.desktop;gimp.desktop;"), std::string::npos) << apps;
    EXPECT_NE(apps.find("image/png=lumeno.desktop;"), std::string::npos);
    EXPECT_NE(apps.find("text/plain=gedit.desktop;"), std::string::npos);
    EXPECT_NE(apps.find("[Added Associations]\nx=y"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(data.File("icons/hicolor/48x48/apps/lumeno.png")));

    // Associating again only adds: nothing doubles.
    form.Button1->click();
    const std::string again = ReadText(config.File("mimeapps.list"));
    // find and rfind agree only when the text occurs once, so a second association must not
    // prepend the program again.
    EXPECT_EQ(again.find("lumeno.desktop;gimp"), again.rfind("lumeno.desktop;gimp"));
}

TEST(MimeApps, DesktopEntryQuotesTheProgramOnlyWhereItsPathNeedsIt)
{
    // The path has a space, a quote and a percent sign: the space forces quotes, the quote is
    // escaped with a backslash that is then doubled, and the percent becomes "%%".
    const std::string text = DesktopEntryText("/opt/my apps/lu\"m%eno", {"image/gif"});
    EXPECT_NE(text.find("Exec=\"/opt/my apps/lu\\\\\"m%%eno\" %f"), std::string::npos) << text;
    // A path without special characters stays bare, so tools that take the first word of Exec
    // still see the program.
    EXPECT_EQ(DesktopExecProgram("/usr/bin/lumeno"), "/usr/bin/lumeno");
    EXPECT_EQ(DesktopExecProgram("/opt/100%/lumeno"), "/opt/100%%/lumeno");
    // Inside quotes a backslash is escaped once for the quoted argument and once more for the
    // string value, so one backslash becomes four.
    EXPECT_EQ(DesktopExecProgram("/a\\b"), "\"/a\\\\\\\\b\"");
    // An apostrophe forces quotes but is not escaped.
    EXPECT_EQ(DesktopExecProgram("/it's/lumeno"), "\"/it's/lumeno\"");
    EXPECT_EQ(DesktopEntryMimeTypes(text), std::vector<std::string>{"image/gif"});
    // Empty input gives a new group holding just the one line.
    EXPECT_EQ(MimeAppsWithDefaults("", {"image/png"}, "lumeno.desktop"),
              "[Default Applications]\nimage/png=lumeno.desktop;\n");
}

// A list read with CR LF line ends, a group header with blanks about it, or
// "key = value" got a second defaults group or a second key on the next
// write: they are read as the desktop reads them, other lines kept as they
// are.
TEST(MimeApps, DefaultsAreFoundAsTheDesktopReadsThem)
{
    // Each row pairs a list as read with the exact text the rewrite must produce.
    struct TRow {
        const char* Text;
        const char* Written;
    };
    // Row by row: CR LF ends are kept; a missing group is appended after a blank line using CR LF;
    // headers with blanks around them are still found; a value without a trailing semicolon gets
    // one; "key = value" is found, but only the rewritten key loses its spaces; a commented key is
    // skipped and the new key goes at the end of the group, before the next header even if it is
    // indented, leaving the other group's key alone.
    const TRow rows[] = {
        {"[Default Applications]\r\nimage/jpeg=gimp.desktop;\r\ntext/plain=gedit.desktop;\r\n",
         "[Default "
         "Applications]\r\nimage/jpeg=lumeno.desktop;gimp.desktop;\r\ntext/plain=gedit.desktop;\r\n"},
        {"[Added Associations]\r\nx=y\r\n",
         "[Added Associations]\r\nx=y\r\n\r\n[Default Applications]\r\nimage/jpeg=lumeno.desktop;\r\n"},
        {"[Default Applications] \nimage/jpeg=gimp.desktop;\n",
         "[Default Applications] \nimage/jpeg=lumeno.desktop;gimp.desktop;\n"},
        {"  [Default Applications]\t\nimage/jpeg=gimp.desktop\n",
         "  [Default Applications]\t\nimage/jpeg=lumeno.desktop;gimp.desktop;\n"},
        {"[Default Applications]\nimage/jpeg = gimp.desktop;\ntext/plain = gedit.desktop;\n",
         "[Default Applications]\nimage/jpeg=lumeno.desktop;gimp.desktop;\ntext/plain = gedit.desktop;\n"},
        {"[Default Applications]\n#image/jpeg=old.desktop;\nimage/png=a.desktop;\n  [Other]\nimage/jpeg=b;\n",
         "[Default "
         "Applications]\n#image/jpeg=old.desktop;\nimage/png=a.desktop;\nimage/jpeg=lumeno.desktop;\n"
         "  [Other]\nimage/jpeg=b;\n"},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(MimeAppsWithDefaults(row.Text, {"image/jpeg"}, "lumeno.desktop"), row.Written) << row.Text;
}

TEST_F(Preferences, UnwritableClassesRootStopsWithTheKeyNamed)
{
    // A folder where the hive file should be makes writing the registry fail.
    std::filesystem::create_directories(HiveFileName(HKEY_CLASSES_ROOT)); // a folder in the hive's place
    try {
        RegisterImageType("JPG", "/usr/bin/lumeno");
        FAIL() << "no error";
    } catch (const ERegistryError& e) {
        EXPECT_STREQ(e.what(), "Cannot create key .JPG, the user account may not have the required rights to "
                               "create registry keys under HKEY_CLASSES_ROOT.");
    }
    // No desktop entry exists afterwards, so the registry failure stops registration before the
    // entry is written.
    EXPECT_FALSE(std::filesystem::exists(data.File("applications/lumeno.desktop"))) << "registration stopped";
}

TEST_F(Preferences, UnreadableMimeAppsRaisesNamingTheFileAndChangesNothing)
{
    // A folder in place of the list makes reading it fail, and the checks below show this happens
    // before any registry key or desktop entry is written.
    std::filesystem::create_directories(config.File("mimeapps.list")); // a folder in its place
    try {
        RegisterImageType("GIF", "/usr/bin/lumeno");
        FAIL() << "no error";
    } catch (const ERegistryError& e) {
        EXPECT_NE(std::string(e.what()).find("mimeapps.list"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ClassesValue(".GIF"), "<none>");
    EXPECT_FALSE(std::filesystem::exists(data.File("applications/lumeno.desktop")));
}

// A mimeapps.list the user may not read is not replaced by our two lines.
TEST_F(Preferences, MimeAppsTheUserCannotReadIsKept)
{
    // The lambda returns 0 on success, 1 if the folder cannot be made, 2 if nothing is raised, 3
    // if the message lacks the path, and 4 if the file changed; it runs unprivileged because a
    // privileged account can read files regardless of their mode bits.
    const int fault = test::RunUnprivileged([] {
        char folder[] = "/tmp/lumeno-assoc-XXXXXX";
        if (!::mkdtemp(folder))
            return 1;
        const std::string root = folder;
        std::filesystem::create_directories(root + "/config");
        const std::string list = root + "/config/mimeapps.list";
        const std::string text = "[Default Applications]\nimage/gif=gimp.desktop;\n";
        test::WriteFileBytes(list, std::vector<unsigned char>(text.begin(), text.end()));
        // With no permission bits the owner cannot read the list either.
        std::filesystem::permissions(list, std::filesystem::perms::none);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        SetRegistryFolder(root + "/registry");
        int result = 2;
        try {
            RegisterImageType("GIF", "/usr/bin/lumeno");
        } catch (const ERegistryError& e) {
            result = std::string(e.what()).find(list) == std::string::npos ? 3 : 0;
        }
        // Read access is restored so the contents can be compared and the folder removed.
        std::filesystem::permissions(list, std::filesystem::perms::owner_read);
        if (result == 0 && ReadText(list) != text)
            result = 4;
        // The folder is removed whatever the result, before returning.
        std::filesystem::remove_all(root);
        return result;
    });
    EXPECT_EQ(fault, 0);
}

// Debian's xdg-mime takes the first word of Exec as the program: a quoted
// path made it pass over our entry for the next program that takes JPEGs.
TEST_F(Preferences, XdgMimeNamesUsAsTheDefault)
{
    if (!test::HaveTool("xdg-mime"))
        GTEST_SKIP() << "xdg-mime is not installed";
    // This folder serves as XDG_DATA_DIRS, holding another application that claims image/jpeg and
    // a system defaults list that names it.
    test::TempDir system;
    std::filesystem::create_directories(system.File("applications"));
    const std::string other = "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\n"
                              "MimeType=image/jpeg;\n";
    test::WriteFileBytes(system.File("applications/other.desktop"),
                         std::vector<unsigned char>(other.begin(), other.end()));
    const std::string defaults = "[Default Applications]\nimage/jpeg=other.desktop\n";
    test::WriteFileBytes(system.File("applications/defaults.list"),
                         std::vector<unsigned char>(defaults.begin(), defaults.end()));
    RegisterImageType("JPG", "/bin/true");
    // The desktop-session variables are removed so the answer does not depend on the desktop the
    // tests run under.
    const std::string answer = test::RunOutput(
        "env -u XDG_CURRENT_DESKTOP -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID XDG_CONFIG_HOME='" +
        config.Path().string() + "' XDG_DATA_HOME='" + data.Path().string() + "' XDG_DATA_DIRS='" +
        system.Path().string() + "' xdg-mime query default image/jpeg");
    // The user's mimeapps.list written by the registration must win over the system defaults.
    EXPECT_EQ(answer, "lumeno.desktop\n");
}

} // namespace
} // namespace lumeno
