/*
 * Copies the picture of the viewer that Kind names to the clipboard, and returns false when that
 * viewer is absent or empty. Animation puts the GIF's bitmap on the clipboard, Box copies Image1,
 * and any other kind uses the pixel graphic's own CopyToClipboard.
 */
#include "app/desktop/clipboard_copy.h"

#include "controls/media/gif_image.h"
#include "imagelib/pixel_graphic.h"
#include "imagelib/view/pg_image.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace lumeno {

bool CopyShownPicture(TShowKind Kind, TGIFImage* GIFImage1, const QImage* Image1, TPGImage* PGImage1)
{
    if (Kind == TShowKind::Animation) {
        const QImage* frame = GIFImage1 ? GIFImage1->GetBitmap() : nullptr;
        if (!frame || frame->isNull())
            return false;
        QGuiApplication::clipboard()->setImage(*frame);
        return true;
    }
    if (Kind == TShowKind::Box) {
        if (!Image1 || Image1->isNull())
            return false;
        QGuiApplication::clipboard()->setImage(*Image1);
        return true;
    }
    // Both the view and the graphic it holds must be present and non-empty.
    if (!PGImage1 || PGImage1->GetEmpty())
        return false;
    TPixelGraphic* picture = PGImage1->GetPixelGraphic();
    if (!picture || picture->GetEmpty())
        return false;
    picture->CopyToClipboard();
    return true;
}

} // namespace lumeno
