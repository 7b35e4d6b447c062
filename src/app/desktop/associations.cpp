/*
 * Registers an image extension in two ways: as TRegistry keys under HKEY_CLASSES_ROOT (type name,
 * open command, DDE exec, default icon), and as freedesktop files (the application's desktop
 * entry, the defaults group of mimeapps.list, and a 48-pixel icon). The key-file helpers read
 * single lines: they strip CR and leading blanks, then find group headers, keys and values.
 * RegisterImageType reads both desktop files first, then writes the registry keys, then the files,
 * and finally starts update-desktop-database when it is found. Every failure surfaces as
 * ERegistryError.
 */
#include "app/desktop/associations.h"

#include "app/desktop/dde_handler.h"
#include "platform/qt/registry/registry.h"
#include "platform/stream.h"
#include "platform/trimmed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string_view>

namespace lumeno {

namespace {

// The mimeapps.list group whose keys name the default applications for each MIME type.
constexpr std::string_view kDefaultsGroup = "Default Applications";

std::string CannotCreateKey(const std::string& key)
{
    return "Cannot create key " + key +
           ", the user account may not have the required rights to create registry keys under HKEY_CLASSES_ROOT.";
}

// A key appears with its first value, so a value that cannot be written is a
// key that cannot be created.
void SetDefault(TRegistry& registry, const std::string& key, const std::string& value)
{
    // An empty name writes the key's default value.
    OpenOrCreateKey(registry, key);
    try {
        registry.WriteString("", value);
    } catch (const ERegistryException&) {
        throw ERegistryError(CannotCreateKey(key));
    }
    // Closed after each write, so the next SetDefault opens its own key afresh.
    registry.CloseKey();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    // getline splits at '\n': a final line without a newline still counts, a trailing newline adds
    // no empty line, and CRs stay on their lines.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A line of a key file as the desktop reads it: blanks before it and the
// CR of a CR LF line end do not count.
std::string_view KeyFileContent(std::string_view Line)
{
    if (Line.ends_with('\r'))
        Line.remove_suffix(1);
    const std::size_t first = Line.find_first_not_of(" \t");
    // A line of only blanks gives an empty view.
    return first == std::string_view::npos ? std::string_view() : Line.substr(first);
}

// The group a line "[name]" opens; blanks may follow the bracket.
std::optional<std::string_view> GroupOf(std::string_view Line)
{
    const std::string_view content = KeyFileContent(Line);
    const std::size_t close = content.find(']');
    if (!content.starts_with('[') || close == std::string_view::npos ||
        !Trimmed(content.substr(close + 1)).empty())
        return std::nullopt;
    // "[Default Applications]  " gives "Default Applications"; "[a]b" and "[a" give none.
    return content.substr(1, close - 1);
}

// The key of a line "key = value"; none for comments and group lines.
std::optional<std::string_view> KeyOf(std::string_view Line)
{
    const std::string_view content = KeyFileContent(Line);
    const std::size_t equals = content.find('=');
    // "#a=b" is a comment and "[x]" a group, so neither has a key.
    if (content.starts_with('#') || content.starts_with('[') || equals == std::string_view::npos)
        return std::nullopt;
    // "  image/png = a.desktop;" gives "image/png".
    return Trimmed(content.substr(0, equals));
}

std::string ValueOf(std::string_view Line)
{
    const std::string_view content = KeyFileContent(Line);
    // Only called on lines that KeyOf accepted, so an '=' is always present.
    return std::string(Trimmed(content.substr(content.find('=') + 1)));
}

std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    std::istringstream in(text);
    // Empty items are dropped, so "a;;b;" gives {a, b}.
    for (std::string item; std::getline(in, item, ';');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

std::string JoinList(const std::vector<std::string>& items)
{
    std::string text;
    // Each item ends with ';', so {a, b} gives "a;b;", as desktop lists are written.
    for (const std::string& item : items)
        text += item + ";";
    return text;
}

// A missing file reads as empty; one that exists but cannot be read stops
// the registration, since writing it back would drop the user's lines.
std::string ReadText(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    // A directory or a file that cannot be opened throws rather than reading as empty.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw ERegistryError("Cannot read " + path.toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ERegistryError("Cannot read " + path.toStdString());
    return bytes.toStdString();
}

void WriteText(const QString& path, const std::string& text)
{
    try {
        // Missing parent folders are created first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The text is committed only after the whole buffer is written; any std::exception along
        // the way becomes an ERegistryError naming the path.
        TSafeFileStream stream(path.toStdString());
        stream.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
        stream.Commit();
    } catch (const std::exception& e) {
        throw ERegistryError("Cannot write " + path.toStdString() + ": " + e.what());
    }
}

// A plain picture-frame icon, so the desktop has something of ours to show.
void WriteIcon(const QString& path)
{
    // An existing icon is kept as it is and never redrawn.
    if (QFile::exists(path))
        return;
    QImage icon(48, 48, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(140, 0, 0));
    painter.setPen(Qt::NoPen);
    // A dark red rounded frame, a pale canvas inside it, and a green hill shape along the canvas's
    // bottom edge.
    painter.drawRoundedRect(2, 6, 44, 36, 5, 5);
    painter.setBrush(QColor(254, 255, 230));
    painter.drawRect(7, 11, 34, 26);
    painter.setBrush(QColor(40, 120, 40));
    painter.drawPolygon(QPolygon({QPoint(7, 37), QPoint(20, 20), QPoint(30, 31), QPoint(35, 26), QPoint(41, 37)}));
    painter.end();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!icon.save(path, "PNG"))
        throw ERegistryError("Cannot write " + path.toStdString());
}

// $XDG_DATA_HOME or $XDG_CONFIG_HOME, as the desktop reads them.
QString XdgFolder(const char* variable, QStandardPaths::StandardLocation fallback)
{
    const QString folder = qEnvironmentVariable(variable);
    // An unset or empty variable falls back to Qt's writable location.
    return folder.isEmpty() ? QStandardPaths::writableLocation(fallback) : folder;
}

} // namespace

void OpenOrCreateKey(TRegistry& Registry, const std::string& Key)
{
    // A key that OpenKey cannot open or create is reported as a rights problem.
    if (!Registry.OpenKey(Key, true))
        throw ERegistryError(CannotCreateKey(Key));
}

void RegisterFileType(const std::string& ExtensionKey, const std::string& TypeName, const std::string& Description,
                      const std::string& Command, const std::string& Verb)
{
    TRegistry registry(HKEY_CLASSES_ROOT);
    // ".png" maps to "pngFile", the type name describes the type, and shell\Verb\command holds the
    // command line.
    SetDefault(registry, ExtensionKey, TypeName);
    SetDefault(registry, TypeName, Description);
    SetDefault(registry, TypeName + "\\shell\\" + Verb + "\\command", Command);
}

void RegisterDdeExec(const std::string& TypeName, const std::string& Verb, const std::string& Topic,
                     const std::string& Macro, const std::string& Application)
{
    TRegistry registry(HKEY_CLASSES_ROOT);
    const std::string key = TypeName + "\\shell\\" + Verb + "\\ddeexec";
    // The DDE macro is the ddeexec key's default value; the Application and topic subkeys name the
    // server.
    SetDefault(registry, key, Macro);
    SetDefault(registry, key + "\\Application", Application);
    SetDefault(registry, key + "\\topic", Topic);
}

void RegisterFileCommand(const std::string& ExtensionKey, const std::string& TypeName,
                         const std::string& Description, const std::string& Arguments, const std::string& Verb)
{
    // Empty Arguments defaults to a quoted "%1"; the program path itself is not quoted.
    const std::string arguments = Arguments.empty() ? "\"%1\"" : Arguments;
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    RegisterFileType(ExtensionKey, TypeName, Description, program + " " + arguments, Verb);
}

void RegisterDdeCommand(const std::string& TypeName, const std::string& Verb, const std::string& Macro)
{
    // The topic comes from TDDEHandler and the application name from Qt.
    RegisterDdeExec(TypeName, Verb, TDDEHandler::GetTopicName(), Macro,
                    QCoreApplication::applicationName().toStdString());
}

void RegisterDefaultIcon(const std::string& TypeName, const std::string& ProgramPath, int IconIndex)
{
    TRegistry registry(HKEY_CLASSES_ROOT);
    // For example "/usr/bin/lumeno,0" for IconIndex 0.
    SetDefault(registry, TypeName + "\\DefaultIcon", ProgramPath + "," + std::to_string(IconIndex));
}

// The desktop-entry rule: an argument is quoted only when it holds a
// reserved character (quoted ones confuse xdg-mime's program lookup);
// inside quotes " ` $ \ take a backslash, and the value's own escaping
// doubles every backslash; % is always doubled.
std::string DesktopExecProgram(const std::string& ProgramPath)
{
    // Any of these characters forces the whole path into quotes.
    const bool quote = ProgramPath.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
    std::string text;
    for (char c : ProgramPath) {
        // For "/opt/a$b" the '$' gets two backslashes, giving "\"/opt/a\\\\$b\""; a backslash gets
        // two here and two more below, four in all.
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            text += "\\\\";
        // A newline also forces quotes and is written as backslash-n.
        if (c == '\n')
            text += "\\n";
        else if (c == '\\')
            text += "\\\\";
        else
            text += c;
        // "/a%b" becomes "/a%%b", unquoted, since % alone does not force quotes.
        if (c == '%')
            text += '%';
    }
    return quote ? "\"" + text + "\"" : text;
}

std::string DesktopEntryText(const std::string& ProgramPath, const std::vector<std::string>& MimeTypes)
{
    // Exec passes one file through %f; the MimeType list ends with ';'.
    return "[Desktop Entry]\nType=Application\nName=Lumeno\nComment=Image viewer, organiser and editor\n"
           "Exec=" + DesktopExecProgram(ProgramPath) + " %f\nIcon=lumeno\nTerminal=false\n"
           "Categories=Graphics;Viewer;\nMimeType=" + JoinList(MimeTypes) + "\n";
}

std::vector<std::string> DesktopEntryMimeTypes(const std::string& Text)
{
    for (const std::string& line : Lines(Text))
        if (line.rfind("MimeType=", 0) == 0)
            return SplitList(line.substr(9));
    return {};
}

std::string MimeAppsWithDefaults(const std::string& Text, const std::vector<std::string>& MimeTypes,
                                 const std::string& DesktopId)
{
    std::vector<std::string> lines = Lines(Text);
    // Lines of ours end as the file's do.
    const std::string end = !lines.empty() && lines.front().ends_with('\r') ? "\r" : "";
    const auto isDefaults = [](const std::string& l) { return GroupOf(l) == kDefaultsGroup; };
    auto section = std::find_if(lines.begin(), lines.end(), isDefaults);
    if (section == lines.end()) {
        // A blank line is added before the new group unless the file already ends with one.
        if (!lines.empty() && !KeyFileContent(lines.back()).empty())
            lines.push_back(end);
        lines.push_back("[" + std::string(kDefaultsGroup) + "]" + end);
        // The section now points at the freshly added header.
        section = lines.end() - 1;
    }
    // Recomputed for each type because inserts shift the lines after them.
    const auto sectionEnd = [&] {
        return std::find_if(section + 1, lines.end(),
                            [](const std::string& l) { return GroupOf(l).has_value(); });
    };
    for (const std::string& mime : MimeTypes) {
        const auto groupEnd = sectionEnd();
        const auto found =
            std::find_if(section + 1, groupEnd, [&](const std::string& l) { return KeyOf(l) == mime; });
        // Ours comes first and the others keep their order, so "a.desktop;b.desktop;" with
        // DesktopId b.desktop becomes "b.desktop;a.desktop;".
        std::vector<std::string> apps{DesktopId};
        if (found != groupEnd) {
            for (const std::string& app : SplitList(ValueOf(*found)))
                if (app != DesktopId)
                    apps.push_back(app);
            *found = mime + "=" + JoinList(apps) + (found->ends_with('\r') ? "\r" : "");
        } else {
            // The new key goes at the end of the group, before the next header or the end of the
            // file.
            const auto at = lines.insert(groupEnd, mime + "=" + JoinList(apps) + end);
            // The insert invalidated the iterator, so the header is found again, searching only up
            // to the inserted line.
            section = std::find_if(lines.begin(), at, isDefaults);
        }
    }
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::vector<std::string> MimeTypesOfExtension(const std::string& Extension)
{
    const QList<QMimeType> types =
        QMimeDatabase().mimeTypesForFileName("x." + QString::fromStdString(Extension).toLower());
    std::vector<std::string> names;
    for (const QMimeType& type : types)
        names.push_back(type.name().toStdString());
    return names;
}

void RegisterImageType(const std::string& Extension, const std::string& ProgramPath)
{
    // Both desktop files are read before anything is written, so one that
    // cannot be read changes nothing.
    const QString dataHome = XdgFolder("XDG_DATA_HOME", QStandardPaths::GenericDataLocation);
    const QString configHome = XdgFolder("XDG_CONFIG_HOME", QStandardPaths::GenericConfigLocation);
    const QString entryPath = dataHome + "/applications/" + kDesktopId;
    const QString mimeApps = configHome + "/mimeapps.list";
    // A read failure here throws before any registry key or file has changed.
    const std::string entryText = ReadText(entryPath);
    const std::string mimeAppsText = ReadText(mimeApps);

    // "png" gives ".png", "pngFile" and "png File".
    const std::string typeName = Extension + "File";
    RegisterFileCommand("." + Extension, typeName, Extension + " File", "\"%1\"", "open");
    RegisterDdeCommand(typeName, "open", "[Open(\"%1\")]");
    RegisterDefaultIcon(typeName, ProgramPath, 0);

    // Only this extension's types become defaults, while the entry also keeps the types it already
    // listed.
    const std::vector<std::string> added = MimeTypesOfExtension(Extension);
    std::vector<std::string> mimeTypes = DesktopEntryMimeTypes(entryText);
    for (const std::string& mime : added)
        if (std::find(mimeTypes.begin(), mimeTypes.end(), mime) == mimeTypes.end())
            mimeTypes.push_back(mime);
    // The entry is rewritten whole; of the old text only its MimeType list is carried over.
    WriteText(entryPath, DesktopEntryText(ProgramPath, mimeTypes));
    WriteText(mimeApps, MimeAppsWithDefaults(mimeAppsText, added, kDesktopId));
    WriteIcon(dataHome + "/icons/hicolor/48x48/apps/lumeno.png");
    // Started detached and not waited for; skipped when it is not on the path.
    const QString updater = QStandardPaths::findExecutable("update-desktop-database");
    if (!updater.isEmpty())
        QProcess::startDetached(updater, {dataHome + "/applications"});
}

} // namespace lumeno
