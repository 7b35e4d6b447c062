#include "platform/qt/name_text.h"

#include <QUrl>

namespace lumeno {

namespace {

// U+2400 and on picture the control characters; U+2424 stands for the
// other line ends.
QChar VisibleMark(char16_t c)
{
    if (c < 0x20)
        return QChar(char16_t(0x2400 + c));
    if (c == 0x7F)
        return QChar(char16_t(0x2421));
    if (c == 0x85 || c == 0x2028 || c == 0x2029)
        return QChar(char16_t(0x2424));
    return QChar(c);
}

} // namespace

QString NameText(std::string_view Name)
{
    QString text = QString::fromUtf8(Name.data(), qsizetype(Name.size()));
    for (QChar& c : text)
        c = VisibleMark(c.unicode());
    return text;
}

std::string EditedName(const QString& Text, const std::string& Shown)
{
    return Text == NameText(Shown) ? Shown : Text.toStdString();
}

std::string LocalFileBytes(const QUrl& Url)
{
    if (!Url.isLocalFile())
        return {};
    // toLocalFile() would decode the escapes as UTF-8 and lose other bytes.
    const QByteArray path = QByteArray::fromPercentEncoding(Url.path(QUrl::FullyEncoded).toLatin1());
    const QString host = Url.host();
    return (host.isEmpty() ? std::string() : "//" + host.toStdString()) + path.toStdString();
}

} // namespace lumeno
