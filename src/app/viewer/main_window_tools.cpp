// The image editor as the main window opens it, and its host.

#include "app/common/window_holder.h"
#include "app/editor/editor_host.h"
#include "app/editor/frm_acquire.h"
#include "app/thumbs/thumbnails_form.h"
#include "app/viewer/main_window.h"
#include "app/viewer/screen_cursors.h"
#include "imagelib/twain/pg_twain.h"
#include "platform/dialogs.h"
#include "platform/exception.h"
#include "platform/qt/wait_cursor.h"

#include <QDir>

namespace lumeno {

namespace {

// Lets the editor reach the listed folder, the thumbnail window's folder, TWAIN, a zoom cursor and
// help through the form.
class TMainEditorHost : public TEditorHost {
public:
    explicit TMainEditorHost(TForm1& Form) : form_(Form) {}

    std::string TreeFolder() const override { return form_.ListedFolder(); }
    std::string ThumbFolder() const override
    {
        const TfrmThumbnails* thumbs = MadeWindow<TfrmThumbnails>();
        // The home folder is used when no thumbnail window has been made.
        return thumbs ? thumbs->Folder() : QDir::homePath().toStdString();
    }
    bool TwainPresent() const override { return PGTwain().TWAIN_IsAvailable(); }
    QCursor ZoomCursor() const override { return ScreenCursor(5); }
    void ShowHelp(int Context) const override { form_.ShowHelpContext(Context); }

private:
    TForm1& form_;
};

} // namespace

void TForm1::InstallEditorHost()
{
    // The form owns the host; the editor is given only its pointer.
    editorHost_ = std::make_unique<TMainEditorHost>(*this);
    SetEditorHost(editorHost_.get());
}

void TForm1::InLumeno1Click()
{
    const std::string path = SelectedPath();
    if (path.empty())
        return;
    TWaitCursor wait;
    // An error while opening the editor is reported with the path and the reason instead of being
    // passed on.
    try {
        frmAcquire()->EditFile(path);
    } catch (const std::exception& e) {
        ShowMessage(WithReason("Can not edit " + path, e.what()));
    }
}

} // namespace lumeno
