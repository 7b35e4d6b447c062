#pragma once
// File names and paths are the file system's bytes, which need not be
// UTF-8. What a widget shows of one is made here; what a program does with
// a file always takes the bytes, never the text shown.

#include <QString>

#include <string>
#include <string_view>

class QUrl;

namespace lumeno {

// The text shown for a name or path: bytes that are no UTF-8 show as
// U+FFFD, a line break as the mark U+23CE and other control characters as
// U+FFFD, so that a name stays on one line.
QString NameText(std::string_view Name);

// What a text field that was filled with Shown's text stands for: Shown's
// own bytes while the text is left as it was (the text may not spell them),
// else the text typed.
std::string EditedName(const QString& Text, const std::string& Shown);

// The bytes of the local file a URL names, its percent-escapes taken as
// they are; "" when it names no local file.
std::string LocalFileBytes(const QUrl& Url);

} // namespace lumeno
