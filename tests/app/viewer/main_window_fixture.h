#pragma once
// A fresh main window per test: private settings, an empty bookmark file
// and a folder of small pictures; message boxes are recorded.

#include "app/common/settings_store.h"
#include "app/viewer/bookmarks.h"
#include "app/viewer/list_rows.h"
#include "app/viewer/main_window.h"
#include "app/viewer/picture_read.h"
#include "imagelib/pg_startup_qt.h"
#include "platform/qt/registry/registry.h"
#include "support/recording_dialogs.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QImage>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace lumeno::test {

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { PGStartupAllFormats(); }

    void SetUp() override
    {
        SetRegistryFolder(registry_.Path().string());
        std::filesystem::remove(BookmarkFilePath());
        Store("Directory", pics_.Path().string());
    }

    void TearDown() override
    {
        FreeForm1();
        SetRegistryFolder("");
        std::filesystem::remove(BookmarkFilePath());
    }

    void Store(const std::string& name, const std::string& value) { TSettingsStore().WriteSetting(name, value); }
    std::string Stored(const std::string& name) { return TSettingsStore().ReadSetting(name, "<none>"); }

    void Picture(const std::string& name, int w = 64, int h = 48, const char* format = nullptr)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(QString::fromStdString(pics_.File(name)), format));
    }

    TForm1& Open(const std::string& startFile = "")
    {
        CreateForm1();
        Form1()->SetStartFile(startFile);
        Form1()->show();
        Drain();
        return *Form1();
    }

    // Pending events run, and the list's rows under way arrive.
    static void Drain()
    {
        if (Form1()) {
            EXPECT_TRUE(WaitForRows(*Form1()->SLV1));
        }
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QStringList Captions() const { return RowTexts(*Form1()->SLV1); }

    void Select(const QStringList& names)
    {
        TFileListView& list = *Form1()->SLV1;
        list.clearSelection();
        for (int row = 0; row < list.Model().Count(); ++row)
            if (names.contains(RowText(list, row)))
                SelectRow(list, row);
        Drain();
    }

    // Writes a red 12 x 10 BMP over Path, an older one of the same size, and
    // gives it back its times: only its change time tells it changed.
    static void RewriteKeepingSizeAndTimes(const std::string& Path)
    {
        struct stat before {};
        ASSERT_EQ(::stat(Path.c_str(), &before), 0);
        QImage other(12, 10, QImage::Format_RGB32);
        other.fill(Qt::red);
        ASSERT_TRUE(other.save(QString::fromStdString(Path), "BMP"));
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), times, 0), 0);
        ASSERT_EQ(std::filesystem::file_size(Path), std::uintmax_t(before.st_size));
    }

    // The file the loader reads ahead; "" for none.
    static std::string AheadPath(const TForm1& form)
    {
        const TPictureRead* ahead = form.Loader().Ahead();
        return ahead ? ahead->Path() : std::string();
    }

    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const TDialogRequest& r : dialogs_.Shown())
            texts.push_back(r.Text);
        return texts;
    }

    TempDir registry_;
    TempDir pics_;
    RecordingDialogs dialogs_;
};

} // namespace lumeno::test
