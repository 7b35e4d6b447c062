// File names are the file system's bytes: a name that is no UTF-8, and two
// names that show alike, each lead the main window to their own file.

#include "app/desktop/dde_handler.h"
#include "app/files/f_rename.h"
#include "app/common/main_list_host.h"
#include "app/viewer/main_window_fixture.h"
#include "app/viewer/main_window_links.h"
#include "app/viewer/picture_box.h"
#include "app/viewer/tool_switch.h"
#include "controls/media/dcavi_play.h"
#include "controls/shell/system_tree_view.h"
#include "imagelib/view/pg_image.h"
#include "support/avi_clip.h"

#include <QAction>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <map>
#include <set>
#include <sys/stat.h>

namespace lumeno {
namespace {

namespace fs = std::filesystem;

// A name that is no UTF-8, the name whose valid text shows the same, bytes
// that lead nothing, and a line break.
const std::string kLatin1 = "caf\xe9.jpg";
const std::string kLookAlike = "caf\xef\xbf\xbd.jpg";
const std::string kNoLead = "\xff\xfe.jpg";
const std::string kBreak = "line\nbreak.jpg";

class NameBytes : public test::MainWindowTest {
protected:
    void TearDown() override
    {
        delete fRename();
        MainWindowTest::TearDown();
    }

    // A picture whose width tells the files apart, given its name with
    // POSIX calls, bytes as they are.
    void OddPicture(const std::string& Name, int Width)
    {
        Picture("made.jpg", Width, 20);
        ASSERT_EQ(std::rename(pics_.File("made.jpg").c_str(), pics_.File(Name).c_str()), 0);
    }

    TForm1& OpenWithAll()
    {
        OddPicture(kLatin1, 11);
        OddPicture(kLookAlike, 12);
        OddPicture(kNoLead, 13);
        OddPicture(kBreak, 14);
        TForm1& form = Open();
        LinkMainWindow(form);
        return form;
    }

    // Selects the row of the file, as the file windows ask the main window to.
    void SelectFile(const std::string& Name)
    {
        ASSERT_TRUE(MainListHost()->SelectAndShow(Name)) << Name;
        Drain();
    }

    bool Exists(const std::string& Name) const { return fs::exists(pics_.File(Name)); }
};

TEST_F(NameBytes, EveryFileIsListedAndItsNameShownOnOneLine)
{
    OpenWithAll();
    QStringList shown = Captions();
    shown.sort();
    EXPECT_EQ(shown,
              (QStringList{QString::fromUtf8("caf\uFFFD.jpg"), QString::fromUtf8("caf\uFFFD.jpg"),
                           QString::fromUtf8("line\u23CEbreak.jpg"), QString::fromUtf8("\uFFFD\uFFFD.jpg")}));
}

// Each row opens its own file: the picture shown is the one of its width.
TEST_F(NameBytes, EachRowShowsItsOwnFile)
{
    TForm1& form = OpenWithAll();
    const std::map<std::string, int> widths{{pics_.File(kLatin1), 11},
                                            {pics_.File(kLookAlike), 12},
                                            {pics_.File(kNoLead), 13},
                                            {pics_.File(kBreak), 14}};
    std::set<std::string> shown;
    for (int i = 0; i < form.SLV1->Model().Count(); ++i) {
        form.SLV1->clearSelection();
        test::SelectRow(*form.SLV1, i);
        Drain();
        const std::string path = form.CurrentFile();
        ASSERT_TRUE(widths.count(path)) << i << ": " << path;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return form.PGImage1->GetPixelGraphicWidth() == widths.at(path); }, 5000))
            << path;
        shown.insert(path);
    }
    EXPECT_EQ(shown.size(), widths.size());
    EXPECT_TRUE(Texts().empty());
}

// F2 renames the file of the row, not its look-alike; left as shown, the
// name stays the file's own.
TEST_F(NameBytes, RenameActsOnTheRowsOwnFile)
{
    TForm1& form = OpenWithAll();
    const struct {
        std::string name;
        const char* typed; // nullptr: OK with the text as shown
        std::string after;
    } rows[] = {
        {kLatin1, "cafe.jpg", "cafe.jpg"},
        {kLookAlike, "other.jpg", "other.jpg"},
        {kNoLead, nullptr, kNoLead},
        {kBreak, nullptr, kBreak},
    };
    for (const auto& row : rows) {
        dialogs_.Reset();
        SelectFile(row.name);
        QTimer::singleShot(0, [&] {
            if (row.typed)
                fRename()->Edit1->setText(row.typed);
            fRename()->accept();
        });
        form.Command("RenameFile1")->trigger();
        EXPECT_TRUE(Texts().empty()) << row.name;
        EXPECT_TRUE(Exists(row.after)) << row.name;
        EXPECT_EQ(Exists(row.name), row.after == row.name) << row.name;
    }
    EXPECT_TRUE(Exists("cafe.jpg"));
    EXPECT_TRUE(Exists("other.jpg"));
    EXPECT_EQ(form.SLV1->Model().Count(), 4);
    // The renamed rows lead to their new names.
    SelectFile("cafe.jpg");
    EXPECT_EQ(test::SelectedTexts(*form.SLV1), QStringList{"cafe.jpg"});
}

// Deleting a row's file, to the trash or for good, leaves the look-alike.
TEST_F(NameBytes, DeleteActsOnTheRowsOwnFile)
{
    TForm1& form = OpenWithAll();
    const struct {
        std::string name;
        int mode;
    } rows[] = {{kLatin1, 0}, {kLookAlike, 1}, {kNoLead, 0}, {kBreak, 1}};
    std::vector<std::string> left{kLatin1, kLookAlike, kNoLead, kBreak};
    for (const auto& row : rows) {
        dialogs_.Reset();
        form.SetDeletionChoices(row.mode, false);
        SelectFile(row.name);
        ASSERT_EQ(form.SLV1->SelectedRows().size(), 1u) << row.name;
        form.DeleteFile1Click();
        Drain();
        EXPECT_TRUE(Texts().empty()) << row.name;
        std::erase(left, row.name);
        EXPECT_FALSE(Exists(row.name)) << row.name;
        for (const std::string& other : left)
            EXPECT_TRUE(Exists(other)) << row.name << " took " << other;
        EXPECT_EQ(form.SLV1->Model().Count(), int(left.size()));
    }
}

TEST_F(NameBytes, AFolderWithSuchANameIsListedWhenTheTreeEntersIt)
{
    const std::string folder = pics_.File("dir\xe9");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    Picture("made.jpg", 15, 20);
    ASSERT_EQ(std::rename(pics_.File("made.jpg").c_str(), (folder + "/" + kLatin1).c_str()), 0);
    TForm1& form = Open();
    LinkMainWindow(form);
    form.STV1->SetSelection(folder);
    Drain();
    EXPECT_EQ(form.Folder(), folder);
    EXPECT_EQ(form.ListedFolder(), folder);
    ASSERT_EQ(form.SLV1->Model().Count(), 1);
    EXPECT_EQ(MainListHost()->ListCaptions(), std::vector<std::string>{kLatin1});
}

// "lumeno NAME" and a name handed over to the running program open the file
// named, not one whose name reads alike.
TEST_F(NameBytes, TheCommandLineAndTheRunningProgramOpenTheFileNamed)
{
    OddPicture(kLatin1, 11);
    OddPicture(kLookAlike, 12);
    const std::string start = ParseArguments({kLatin1.c_str()}, pics_.Path().c_str()).StartFile;
    EXPECT_EQ(start, pics_.File(kLatin1));
    TForm1& form = Open(start);
    EXPECT_EQ(form.CurrentFile(), pics_.File(kLatin1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.PGImage1->GetPixelGraphicWidth() == 11; }, 5000));

    OddPicture(kNoLead, 13);
    form.LumenoDdeServerExecuteMacro({OpenMacro(pics_.File(kNoLead))});
    EXPECT_EQ(form.CurrentFile(), pics_.File(kNoLead));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.PGImage1->GetPixelGraphicWidth() == 13; }, 5000));
    EXPECT_TRUE(Texts().empty());
}

// The viewers that read a file themselves, the icon box and the clip
// player, open it by its bytes too.
TEST_F(NameBytes, IconsAndClipsAreOpenedByTheirBytes)
{
    Picture("made.ico", 16, 16, "ICO");
    ASSERT_EQ(std::rename(pics_.File("made.ico").c_str(), pics_.File("icon\xe9.ico").c_str()), 0);
    test::AviClip clip;
    clip.Write(pics_.File("clip\xe9.avi"));
    TForm1& form = Open();
    form.ShowFile(pics_.File("icon\xe9.ico"));
    Drain();
    EXPECT_TRUE(form.Image1->isVisible());
    EXPECT_EQ(form.Image1->PictureSize(), QSize(16, 16));
    form.ShowFile(pics_.File("clip\xe9.avi"));
    Drain();
    EXPECT_TRUE(form.AVIPlay1->IsOpen());
    EXPECT_TRUE(Texts().empty());
}

// Files a file manager drops arrive by the bytes of their URLs.
TEST_F(NameBytes, FilesDroppedFromAFileManagerAreMovedAsThemselves)
{
    TForm1& form = Open();
    LinkMainWindow(form);
    test::TempDir elsewhere;
    test::WriteFileBytes(elsewhere.File(kLatin1), {'1'});
    QMimeData data;
    data.setData("text/uri-list",
                 "file://" + QByteArray::fromStdString(elsewhere.File(kLatin1)).toPercentEncoding("/") +
                     "\r\n");
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The window's own handler, as the application's dispatch reaches it
    // for a real drop.
    static_cast<QObject&>(form).event(&drop);
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(Exists(kLatin1));
    EXPECT_FALSE(fs::exists(elsewhere.File(kLatin1)));
}

} // namespace
} // namespace lumeno
