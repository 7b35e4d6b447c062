/*
 * Gives the album windows their view of the rest of the program. InstallMainWindowAlbumHost
 * registers one TProgramHost through SetAlbumHost. Its overrides answer the album from the main
 * window's file list, open a picture in a new TfrmGlimpset window and show a file's properties.
 */
#include "app/viewer/main_window_album_host.h"

#include "app/album/album_cell.h"
#include "app/album/album_host.h"
#include "app/album/f_album.h"
#include "app/thumbs/exif_form.h"
#include "app/thumbs/file_prop_form.h"
#include "app/thumbs/glimpset_form.h"
#include "app/viewer/file_list_model.h"
#include "app/viewer/file_list_view.h"
#include "app/viewer/main_window.h"
#include "imagelib/view/pg_image.h"
#include "platform/qt/name_text.h"

namespace lumeno {

namespace {

// The program's windows.
class TProgramHost : public TAlbumHost {
public:
    // A main window that is not shown (a tool started alone) lists nothing.
    bool HasFileList() const override { return Form1() && Form1()->SLV1 && Form1()->isVisible(); }
    std::vector<std::string> FileListPaths() const override
    {
        // Empty when no main window is shown; otherwise one path per row, in the model's row
        // order, each built by RowPath.
        std::vector<std::string> paths;
        if (!HasFileList())
            return paths;
        for (int row = 0; row < Form1()->SLV1->Model().Count(); ++row)
            paths.push_back(Form1()->RowPath(row));
        return paths;
    }

    bool CanViewImage() const override { return true; }
    void ViewImage(const std::string& path, int rotation) override
    {
        // NewGlimpset can give nullptr, and then nothing is shown.
        TfrmGlimpset* window = NewGlimpset(path, fAlbum());
        if (!window)
            return;
        window->setWindowTitle(NameText(path));
        // rotation counts quarter turns, so 1 gives a 90-degree copy and 3 a 270-degree one; zero
        // keeps the loaded picture as it is.
        if (rotation != 0) {
            // The window shows the file as it is; the entry is seen turned.
            window->PGImage1->SetPixelGraphic(RotatedCopy(*window->PGImage1->GetPixelGraphic(), rotation * 90),
                                              path);
            // A turned copy can swap width and height, so the window is fitted to it again.
            window->FitToPicture();
        }
        ShowGlimpsetWindow(*window, false);
    }

    bool CanShowProperties() const override { return true; }
    void ShowProperties(const std::string& path) override { ShowImageProperties(path); }

    TExifDateReader ExifDateReader() const override { return &TfrmEXIF::GetExifDateTime; }
};

} // namespace

void InstallMainWindowAlbumHost()
{
    // A function-local static, so the host lives until the program ends and a repeated call
    // registers the same object again.
    static TProgramHost host;
    SetAlbumHost(&host);
}

} // namespace lumeno
