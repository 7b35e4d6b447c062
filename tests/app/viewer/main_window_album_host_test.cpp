/*
 * Checks how the main window's album host serves an album: viewing an entry opens a picture
 * window, and opening an album leaves its tool windows unmade. Each test installs the host first
 * and clears it afterwards, so the album finds it whenever it calls out.
 */
#include "app/viewer/main_window_album_host.h"

#include "app/album/album_fixture.h"
#include "app/album/album_host.h"
#include "app/album/f_album.h"
#include "app/album/frm_pub_wizard.h"
#include "app/common/window_holder.h"
#include "app/thumbs/file_prop_form.h"
#include "app/thumbs/glimpset_form.h"
#include "imagelib/view/pg_image.h"
#include "platform/qt/command_rows.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

class MainWindowAlbumHost : public ::testing::Test {
protected:
    void SetUp() override { InstallMainWindowAlbumHost(); }
    // Clearing the host keeps later tests from reaching a host bound to this one's state.
    void TearDown() override { SetAlbumHost(nullptr); }

    test::TempDir dir;
};

TEST_F(MainWindowAlbumHost, ViewImageShowsTheEntryTurned)
{
    const std::string red = test::WritePicture(dir, "red.jpg", 400, 300, clRed);
    TfAlbum album;
    album.AddEntry({red, "", 1});
    album.SelectIndex(0);
    // The entry's third field is 1 here, and the picture written is 400 wide by 300 high; the
    // window is expected to hold it 300 by 400, its sides swapped.
    album.ViewImageClick();
    TfrmGlimpset* window = nullptr;
    // Takes the last picture window among the top-level widgets, since the host opens it as a
    // window of its own.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* g = qobject_cast<TfrmGlimpset*>(w))
            window = g;
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle().toStdString(), red);
    EXPECT_EQ(window->PGImage1->GetPixelGraphicWidth(), 300);
    EXPECT_EQ(window->PGImage1->GetPixelGraphicHeight(), 400);
    window->close();
}

// Whether a window can be shown is no reason to build it.
TEST_F(MainWindowAlbumHost, OpeningTheAlbumMakesNeitherTheWebWizardNorThePropertiesWindow)
{
    // Deleting any windows made by earlier tests first, so that null afterwards shows the album
    // itself made neither.
    delete MadeWindow<TfrmPubWizard>();
    delete MadeWindow<TfrmFileProp>();
    TfAlbum album;
    album.AddEntry({test::WritePicture(dir, "red.jpg", 40, 30, clRed), "", 0});
    album.SelectIndex(0);
    album.show();
    EXPECT_TRUE(album.Commands().Action("WebAlbum1")->isEnabled());
    EXPECT_TRUE(album.Commands().Action("ImageProperties1")->isEnabled());
    EXPECT_EQ(MadeWindow<TfrmPubWizard>(), nullptr);
    EXPECT_EQ(MadeWindow<TfrmFileProp>(), nullptr);
}

} // namespace
} // namespace lumeno
