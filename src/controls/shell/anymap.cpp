/*
 * Picks a decoder for an image file from its file-name mask and loads the result into this QImage.
 * BMP and ICO go through Qt's image reader on a descriptor opened by OpenRegularFile. WMF and EMF
 * metafiles are played onto a white raster. GIF, TIFF, CDR and PCX use the program's own loader
 * classes, each read from a TFileStream. IsAnymapFile applies the same mask table, so a name that
 * it accepts gets a decoder here.
 */
#include "controls/shell/anymap.h"

#include "controls/shell/cdr_map.h"
#include "controls/shell/file_masks.h"
#include "controls/shell/gifmap.h"
#include "controls/shell/pcxmap.h"
#include "controls/shell/tifmap.h"
#include "platform/fd.h"
#include "platform/path_text.h"
#include "platform/qt/metafile/metafile.h"
#include "platform/regular_file.h"
#include "platform/stream.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <array>
#include <fcntl.h>

namespace lumeno {

namespace {

// None marks a name that no mask matches; Metafile covers both the .wmf and the .emf masks.
enum class TAnyKind { None, Bmp, Ico, Metafile, Gif, Tif, Cdr, Pcx };

// The masks follow the program's rule: "*.tif" also takes ".tiff".
constexpr std::array<std::pair<const char*, TAnyKind>, 8> Kinds{{{"*.bmp", TAnyKind::Bmp},
                                                                 {"*.ico", TAnyKind::Ico},
                                                                 {"*.wmf", TAnyKind::Metafile},
                                                                 {"*.emf", TAnyKind::Metafile},
                                                                 {"*.gif", TAnyKind::Gif},
                                                                 {"*.tif", TAnyKind::Tif},
                                                                 {"*.cdr", TAnyKind::Cdr},
                                                                 {"*.pcx", TAnyKind::Pcx}}};

// The masks are tried against NameOf(fileName) in table order, and the first match decides the
// kind.
TAnyKind KindOf(const std::string& fileName)
{
    const std::string name = NameOf(fileName);
    for (const auto& [mask, kind] : Kinds)
        if (MatchesMask(name, mask))
            return kind;
    return TAnyKind::None;
}

// Each custom loader decodes from a read-only file stream and is then returned as the QImage it
// converts to.
template <class TLoader> QImage Load(const std::string& fileName)
{
    TFileStream stream(fileName, TFileMode::fmOpenRead);
    TLoader loader;
    loader.LoadFromStream(stream);
    return loader;
}

// A metafile drawn at its own size on white.
QImage LoadMetafile(const std::string& fileName)
{
    TFileStream stream(fileName, TFileMode::fmOpenRead);
    TMetafile metafile;
    metafile.LoadFromStream(stream);
    // A metafile with no area, or wider or taller than 4096 pixels, gives a null image instead of
    // a raster.
    if (metafile.GetWidth() <= 0 || metafile.GetHeight() <= 0 || metafile.GetWidth() > 4096 ||
        metafile.GetHeight() > 4096)
        return {};
    QImage image(metafile.GetWidth(), metafile.GetHeight(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    metafile.Play(painter, QRectF(image.rect()));
    return image;
}

// Qt reads the file opened here, so a pipe is turned away, not waited on.
QImage LoadWithQt(const std::string& fileName, const char* format)
{
    const TFd fd(OpenRegularFile(fileName, O_RDONLY));
    QFile file;
    // An open failure, or a descriptor that QFile cannot take, gives a null image.
    if (fd.Get() < 0 || !file.open(fd.Get(), QIODevice::ReadOnly))
        return {};
    return QImageReader(&file, format).read();
}

} // namespace

bool IsAnymapFile(const std::string& fileName)
{
    return KindOf(fileName) != TAnyKind::None;
}

void TAnymap::LoadFromFile(const std::string& fileName)
{
    QImage image;
    switch (KindOf(fileName)) {
    // An unknown kind leaves `image` null.
    case TAnyKind::None:
        break;
    case TAnyKind::Bmp:
        image = LoadWithQt(fileName, "BMP");
        break;
    case TAnyKind::Ico:
        image = LoadWithQt(fileName, "ICO");
        break;
    case TAnyKind::Metafile:
        image = LoadMetafile(fileName);
        break;
    case TAnyKind::Gif:
        image = Load<TGifmap>(fileName);
        break;
    case TAnyKind::Tif:
        image = Load<TTifmap>(fileName);
        break;
    case TAnyKind::Cdr:
        image = Load<TCdrMap>(fileName);
        break;
    case TAnyKind::Pcx:
        image = Load<TPcxmap>(fileName);
        break;
    }
    // The base image is always replaced, so a failed or unknown load clears any picture loaded
    // before.
    QImage::operator=(image);
}

} // namespace lumeno
