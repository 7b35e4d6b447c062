/*
 * Opens a standalone window that shows one image file, sized to the picture when it fits on
 * screen. NewGlimpset creates the window under the caller's top-level window and on the caller's
 * screen, then loads the file. If loading throws, it deletes the window and reports the exception.
 * ShowGlimpset then places the window beside its parent, modal or not. The window deletes itself
 * when closed.
 */
#include "app/thumbs/glimpset_form.h"

#include "imagelib/view/pg_image.h"
#include "platform/path_text.h"
#include "platform/qt/application.h"
#include "platform/qt/name_text.h"
#include "platform/qt/window_placement.h"

#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace lumeno {

// Uses the picture size only when it is smaller than the available size in both directions;
// otherwise it uses ViewSize. It then adds the border and caps the result. For example, an 800×600
// picture with 1920×1040 available gives 800×600 plus kGlimpsetBorder each way, capped at
// 1920×1040.
QSize GlimpsetClientSize(QSize Picture, QSize ViewSize, QSize Available)
{
    QSize client = (Picture.width() < Available.width() && Picture.height() < Available.height()) ? Picture : ViewSize;
    client += QSize(kGlimpsetBorder, kGlimpsetBorder);
    return client.boundedTo(Available);
}

TfrmGlimpset::TfrmGlimpset(QWidget* Parent) : QWidget(Parent, Qt::Window), PGImage1(new TPGImage(this))
{
    setObjectName("frmGlimpset");
    // Closing deletes the window, so a pointer returned by ShowGlimpset must not be used after the
    // window is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    PGImage1->setObjectName("PGImage1");
    PGImage1->SetUseThread(false);
    PGImage1->SetReadWarningAction(pgwaIgnore);
    PGImage1->SetCenter(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PGImage1);
}

void TfrmGlimpset::LoadFile(const std::string& Path)
{
    setWindowTitle(NameText(NameOf(Path)));
    PGImage1->SetFileName(Path);
    FitToPicture();
}

void TfrmGlimpset::FitToPicture()
{
    QScreen* screen = this->screen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    const QSize picture(PGImage1->GetPixelGraphicWidth(), PGImage1->GetPixelGraphicHeight());
    // The frame margins are taken off the available size because resize sets only the client area,
    // and the frame must fit on screen too.
    resize(GlimpsetClientSize(picture, kGlimpsetViewSize, available.shrunkBy(FrameMargins(*this))));
}

TfrmGlimpset* NewGlimpset(const std::string& Path, QWidget* Caller)
{
    auto* window = new TfrmGlimpset(Caller ? Caller->window() : nullptr);
    if (Caller && Caller->screen())
        window->setScreen(Caller->screen());
    try {
        window->LoadFile(Path);
    } catch (const std::exception& e) {
        // The window was never shown, so close would not delete it; it is deleted here and the
        // caller gets nullptr.
        delete window;
        TApplication::ShowException(e);
        return nullptr;
    }
    return window;
}

void ShowGlimpsetWindow(TfrmGlimpset& Window, bool Modal)
{
    Window.setWindowModality(Modal ? Qt::ApplicationModal : Qt::NonModal);
    ShowBeside(Window, Window.parentWidget());
}

TfrmGlimpset* ShowGlimpset(const std::string& Path, QWidget* Caller, bool Modal)
{
    TfrmGlimpset* window = NewGlimpset(Path, Caller);
    if (window)
        ShowGlimpsetWindow(*window, Modal);
    return window;
}

} // namespace lumeno
