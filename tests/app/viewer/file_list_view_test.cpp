// The main list is read on a worker: what happens before its rows arrive,
// and what waits for them.

#include "app/common/file_list.h"
#include "app/viewer/main_window_fixture.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/system_tree_view.h"
#include "imagelib/view/pg_image.h"

#include <QAction>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace lumeno::test {
namespace {

// The list's reading, held until the test lets it go: the rows a test sees
// arrive exactly when it says.
class HeldReading {
public:
    HeldReading()
    {
        TFileListView::SetLister([this](const std::string& Folder, const std::string& Mask,
                                        const std::function<void()>& Check) {
            ++started_;
            while (!released_) {
                Check();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return ListFolderFiles(Folder, Mask);
        });
    }
    ~HeldReading() { TFileListView::SetLister({}); }
    HeldReading(const HeldReading&) = delete;
    HeldReading& operator=(const HeldReading&) = delete;

    void Release() { released_ = true; }
    int Started() const { return started_; }

private:
    std::atomic<bool> released_ = false;
    std::atomic<int> started_ = 0;
};

class FileListReading : public MainWindowTest {
protected:
    // The main window started on a file, its list still being read.
    TForm1& OpenHeld(const std::string& StartFile)
    {
        CreateForm1();
        Form1()->SetStartFile(StartFile);
        Form1()->show();
        EXPECT_TRUE(
            QTest::qWaitFor([] { return Form1()->Loader().LoadCount() == 1 && !Form1()->Loader().Pending(); }));
        return *Form1();
    }

    static std::string Status(int Panel) { return Form1()->SB1->Panels()[Panel].Text(); }
};

TEST_F(FileListReading, TheStartFileIsShownBeforeItsFolderIsListedAndItsRowSelectedOnceItIs)
{
    for (const char* name : {"c.png", "a.png", "b.png"})
        Picture(name, 20, 10);
    HeldReading held;
    TForm1& form = OpenHeld(pics_.File("b.png"));
    EXPECT_EQ(Status(TForm1::spPicture), " b.png  (20 x 10)");
    EXPECT_TRUE(form.PGImage1->isVisible());
    EXPECT_TRUE(form.SLV1->Filling());
    EXPECT_TRUE(Captions().isEmpty());
    // The keys go to the list from the start.
    EXPECT_EQ(form.focusWidget(), form.SLV1);

    held.Release();
    Drain();
    EXPECT_EQ(Captions(), (QStringList{"a.png", "b.png", "c.png"}));
    EXPECT_EQ(Status(TForm1::spCount), "3 files");
    EXPECT_EQ(SelectedTexts(*form.SLV1), QStringList{"b.png"});
    EXPECT_EQ(CurrentText(*form.SLV1), "b.png");
    EXPECT_EQ(form.Loader().LoadCount(), 1);
    EXPECT_TRUE(Texts().empty());
}

// The tree selects the start file's folder once its files are listed; a
// close before then stores that folder all the same.
TEST_F(FileListReading, TheTreeFollowsTheStartFolderEvenWhenTheWindowClosesFirst)
{
    Picture("a.png");
    Store("Directory", "/");
    const struct {
        const char* why;
        bool listed;
    } rows[] = {{"listed", true}, {"closed first", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        HeldReading held;
        TForm1& form = OpenHeld(pics_.File("a.png"));
        EXPECT_NE(form.Folder(), pics_.Path().string());
        if (row.listed) {
            held.Release();
            Drain();
            EXPECT_EQ(form.Folder(), pics_.Path().string());
        }
        form.close();
        EXPECT_EQ(Stored("Directory"), pics_.Path().string());
        FreeForm1();
        Store("Directory", "/");
    }
}

// A step asked for while the folder is read is taken from the start file's
// row once the rows are there, in the order they are listed in.
TEST_F(FileListReading, AStepBeforeTheRowsArriveGoesToTheStartFilesNeighbour)
{
    for (const char* name : {"c.png", "a.png", "b.png", "d.png"})
        Picture(name, 20, 10);
    const struct {
        const char* step;
        std::function<void(TForm1&)> take;
        QString shown;
    } rows[] = {
        {"Down", [](TForm1& form) { QTest::keyClick(form.SLV1, Qt::Key_Down); }, "c.png"},
        {"Up", [](TForm1& form) { QTest::keyClick(form.SLV1, Qt::Key_Up); }, "a.png"},
        {"Down twice",
         [](TForm1& form) {
             QTest::keyClick(form.SLV1, Qt::Key_Down);
             QTest::keyClick(form.SLV1, Qt::Key_Down);
         },
         "d.png"},
        {"End", [](TForm1& form) { QTest::keyClick(form.SLV1, Qt::Key_End); }, "d.png"},
        {"Next Image", [](TForm1& form) { form.NextImageButtonClick(); }, "c.png"},
        {"Previous Image", [](TForm1& form) { form.PreviousImageButtonClick(); }, "a.png"},
        {"Down in a list sorted by name downwards",
         [](TForm1& form) {
             form.SLV1ColumnClick(0);
             QTest::keyClick(form.SLV1, Qt::Key_Down);
         },
         "a.png"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        HeldReading held;
        TForm1& form = OpenHeld(pics_.File("b.png"));
        row.take(form);
        EXPECT_EQ(form.CurrentFile(), pics_.File("b.png"));
        held.Release();
        Drain();
        EXPECT_EQ(SelectedTexts(*form.SLV1), QStringList{row.shown});
        EXPECT_EQ(CurrentText(*form.SLV1), row.shown);
        EXPECT_EQ(form.CurrentFile(), form.ItemPath(row.shown.toStdString()));
        EXPECT_EQ(Status(TForm1::spPicture), " " + row.shown.toStdString() + "  (20 x 10)");
        FreeForm1();
    }
    EXPECT_TRUE(Texts().empty());
}

// Another folder chosen while one is read: the first one's rows never come,
// nor what waited for them, though its files are named alike.
TEST_F(FileListReading, AnotherFolderWhileTheListIsReadDropsTheFirstOnesRows)
{
    for (const char* name : {"a.png", "b.png", "c.png"})
        Picture(name);
    TempDir other;
    QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(other.File("b.png")));
    QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(other.File("z.png")));
    HeldReading held;
    CreateForm1();
    TForm1& form = *Form1();
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.Started() == 1; }));
    ASSERT_EQ(form.ListedFolder(), pics_.Path().string());
    form.SelectFileInList(pics_.File("b.png"));
    form.STV1->SetSelection(other.Path().string());
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.Started() == 2; }));
    EXPECT_EQ(form.ListedFolder(), other.Path().string());
    EXPECT_TRUE(Captions().isEmpty());

    held.Release();
    Drain();
    EXPECT_EQ(Captions(), (QStringList{"b.png", "z.png"}));
    EXPECT_EQ(Status(TForm1::spCount), "2 files");
    EXPECT_TRUE(SelectedTexts(*form.SLV1).isEmpty());
    EXPECT_EQ(form.CurrentFile(), "");
}

// A refill of the folder listed keeps its rows until the new ones are read,
// and a column chosen meanwhile orders them.
TEST_F(FileListReading, ARefillKeepsTheRowsUntilTheNewOnesArriveInTheOrderChosenMeanwhile)
{
    Picture("a.png");
    Picture("b.png");
    TForm1& form = Open();
    ASSERT_EQ(Captions(), (QStringList{"a.png", "b.png"}));
    HeldReading held;
    Picture("c.png");
    form.Update1Click();
    ASSERT_TRUE(form.SLV1->Filling());
    EXPECT_EQ(Captions(), (QStringList{"a.png", "b.png"}));
    form.SLV1ColumnClick(0);
    held.Release();
    Drain();
    EXPECT_EQ(Captions(), (QStringList{"c.png", "b.png", "a.png"}));
    EXPECT_EQ(Status(TForm1::spCount), "3 files");
}

} // namespace
} // namespace lumeno::test
