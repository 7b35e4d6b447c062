/*
 * Tests that the thumbnail host installed over the main window reports the main window's file mask
 * and folder, and reports a mask of all files while ViewAllFiles1 is checked. It also checks that
 * refilling lists files written after the window opened.
 */
#include "app/viewer/main_window_fixture.h"
#include "app/viewer/main_window_thumbs_host.h"

#include <QAction>

namespace lumeno::test {
namespace {

class MainWindowHost : public MainWindowTest {
protected:
    void TearDown() override
    {
        // The installed host is cleared before the base teardown, so the next test starts with
        // none installed.
        SetThumbsHost(nullptr);
        MainWindowTest::TearDown();
    }
};

TEST_F(MainWindowHost, TakesTheMainWindowsMaskFolderAndList)
{
    Picture("a.png");
    Open();
    InstallMainWindowThumbsHost();
    TThumbsHost* host = ThumbsHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->FileMask(), Form1()->FileMask());
    EXPECT_EQ(host->MainFolder(), Form1()->Folder());
    Form1()->Command("ViewAllFiles1")->setChecked(true);
    EXPECT_EQ(host->FileMask(), "*.*;");
    Form1()->Command("ViewAllFiles1")->setChecked(false);

    Picture("b.png");
    // b.png was written after the list was filled, so only the refill, once drained, can list it
    // beside a.png.
    host->RefillMainList();
    Drain();
    EXPECT_EQ(Captions(), (QStringList{"a.png", "b.png"}));
}

} // namespace
} // namespace lumeno::test
