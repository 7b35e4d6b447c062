/*
 * Holds and paints either a metafile or a raster image, never both: each load replaces the other
 * kind. Painting stretches whichever is held over the whole widget. Picture returns a raster copy,
 * and a metafile is rendered at its own size onto a transparent background.
 */
#include "app/viewer/picture_box.h"

#include "app/common/file_types.h"
#include "platform/exception.h"
#include "platform/fd.h"
#include "platform/regular_file.h"
#include "platform/stream.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <fcntl.h>

namespace lumeno {

TPictureBox::TPictureBox(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

// WMF files go to the metafile loader; everything else is read by Qt. If a load throws, the
// picture held before stays in place, since the members are set only after success.
void TPictureBox::LoadFromFile(const std::string& FileName)
{
    if (FileTypeOf(FileName) == TFileType::ftWMF) {
        auto metafile = std::make_unique<TMetafile>();
        TFileStream stream(FileName, TFileMode::fmOpenRead);
        metafile->LoadFromStream(stream);
        metafile_ = std::move(metafile);
        image_ = QImage();
    } else {
        // Opened by its bytes: a path handed to Qt as text loses a name that
        // is no UTF-8.
        const TFd fd(OpenRegularFile(FileName, O_RDONLY));
        QFile file;
        if (fd.Get() < 0 || !file.open(fd.Get(), QIODevice::ReadOnly))
            throw EFOpenError("Cannot open file " + FileName);
        // The lower-cased extension is passed to the reader as its format hint.
        QImageReader reader(&file, QByteArray::fromStdString(FileExtension(FileName)).toLower());
        QImage image = reader.read();
        if (image.isNull())
            throw Exception("Cannot read " + FileName + ": " + reader.errorString().toStdString());
        image_ = std::move(image);
        metafile_.reset();
    }
    update();
}

QSize TPictureBox::PictureSize() const
{
    if (metafile_)
        return {metafile_->GetWidth(), metafile_->GetHeight()};
    return image_.size();
}

QImage TPictureBox::Picture() const
{
    if (!metafile_)
        return image_;
    const QSize size = PictureSize();
    // A metafile with zero width or height yields a null image.
    if (size.isEmpty())
        return {};
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    metafile_->Play(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return picture;
}

void TPictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (metafile_)
        metafile_->Play(painter, QRectF(rect()));
    else if (!image_.isNull())
        painter.drawImage(rect(), image_);
}

} // namespace lumeno
