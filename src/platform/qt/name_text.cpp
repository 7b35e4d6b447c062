#include "platform/qt/name_text.h"

#include <QUrl>

namespace lumeno {

namespace {

// A line end shows as U+23CE, another control character as U+FFFD: marks
// the common fonts draw (the control pictures at U+2400 they lack).
QChar VisibleMark(char16_t c)
{
    const bool lineEnd = (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    return lineEnd ? QChar(char16_t(0x23CE)) : control ? QChar(QChar::ReplacementCharacter) : QChar(c);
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
