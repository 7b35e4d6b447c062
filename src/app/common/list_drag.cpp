/*
 * Moves a file list's drag between windows as one MIME format: EncodeListDrag writes the folder
 * bytes, the list of name bytes and the tag, in that order, into a QDataStream, and DecodeListDrag
 * reads them back in the same order. When that format is absent, the drag's local file URLs are
 * turned into the same TListDrag, so receivers handle both kinds alike. CarriesListDrag answers
 * the drop question by the same two tests.
 */
#include "app/common/list_drag.h"

#include "platform/path_text.h"
#include "platform/qt/name_text.h"

#include <QDataStream>
#include <QIODevice>
#include <QList>
#include <QMimeData>
#include <QUrl>

namespace lumeno {

std::vector<std::string> TListDrag::Paths() const
{
    std::vector<std::string> paths;
    // JoinPath puts the separator between folder and name, as the header states.
    for (const std::string& name : Names)
        paths.push_back(JoinPath(Folder, name));
    return paths;
}

QMimeData* EncodeListDrag(const TListDrag& Drag)
{
    QList<QByteArray> names;
    for (const std::string& name : Drag.Names)
        names << QByteArray::fromStdString(name);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The field order here must match the read order in DecodeListDrag.
    out << QByteArray::fromStdString(Drag.Folder) << names << qint32(Drag.Tag);
    auto* data = new QMimeData;
    data->setData(ListDragMimeType, bytes);
    return data;
}

namespace {

std::optional<TListDrag> LocalFilesDrag(const QMimeData& Data)
{
    std::vector<std::string> paths;
    for (const QUrl& url : Data.urls()) {
        // URLs that are not local files give an empty path and are skipped.
        const std::string path = LocalFileBytes(url);
        if (!path.empty())
            paths.push_back(CleanPath(path));
    }
    if (paths.empty())
        return std::nullopt;
    TListDrag drag;
    // The folder starts as the first file's folder and falls back to "/" once any file lies
    // elsewhere; once "/", it stays "/".
    drag.Folder = FolderOf(paths.front());
    for (const std::string& path : paths)
        if (FolderOf(path) != drag.Folder)
            drag.Folder = "/";
    // Drops the folder and the separator after it, e.g. /a/x.jpg and /a/y.jpg give Folder /a, skip
    // 3, names x.jpg and y.jpg; /a/x.jpg and /b/y.jpg give Folder "/", skip 1, names a/x.jpg and
    // b/y.jpg.
    const std::size_t skip = drag.Folder == "/" ? 1 : drag.Folder.size() + 1;
    for (const std::string& path : paths)
        drag.Names.push_back(path.substr(skip));
    return drag;
}

} // namespace

bool CarriesListDrag(const QMimeData* Data)
{
    // The own format is tested first; otherwise at least one local file URL must be present.
    return Data && (Data->hasFormat(ListDragMimeType) || LocalFilesDrag(*Data));
}

std::optional<TListDrag> DecodeListDrag(const QMimeData* Data)
{
    if (!Data)
        return std::nullopt;
    if (!Data->hasFormat(ListDragMimeType))
        return LocalFilesDrag(*Data);
    QDataStream in(Data->data(ListDragMimeType));
    QByteArray folder;
    QList<QByteArray> names;
    qint32 tag = 0;
    in >> folder >> names >> tag;
    // A truncated or damaged payload sets the stream's status, and the drag is then refused as a
    // whole.
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    TListDrag drag;
    drag.Folder = folder.toStdString();
    for (const QByteArray& name : names)
        drag.Names.push_back(name.toStdString());
    drag.Tag = tag;
    return drag;
}

} // namespace lumeno
