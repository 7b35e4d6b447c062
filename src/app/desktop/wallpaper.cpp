/*
 * Sets or removes the desktop wallpaper on Linux desktops from three string values: a file, a tile
 * flag and a style, in the form the registry-style settings use. PlanWallpaper runs first and asks
 * the user whether a non-BMP file may be converted. RunWallpaperJob then converts if needed,
 * stores the values under Control Panel and hands them to a backend. DesktopWallpaperBackend picks
 * the backend from a colon-separated desktop list. Each backend turns ModeOf's mode into its
 * desktop's commands through a replaceable command runner, by default RunCommand.
 */
#include "app/desktop/wallpaper.h"

#include "app/common/file_types.h"
#include "imagelib/pixel_graphic.h"
#include "platform/dialogs.h"
#include "platform/path_text.h"
#include "platform/qt/registry/reg_ini_file.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace lumeno {

namespace {

constexpr int kCommandTimeoutMs = 10000;
constexpr const char* kCannotSet = "The wallpaper could not be set on this desktop";
constexpr const char* kCannotRemove = "The wallpaper could not be removed on this desktop";

// The order matters: every backend indexes a four-entry table with static_cast<int> of this value.
enum class TMode { None, Centered, Tiled, Stretched };

// Removal wins over the flags, and Tile wins over Style. A file with Tile "1" and Style "2" is
// Tiled; Tile "0" with Style "2" is Stretched; any other Style is Centered.
TMode ModeOf(const TWallpaperValues& values)
{
    if (values.File == kNoWallpaper)
        return TMode::None;
    if (values.Tile == "1")
        return TMode::Tiled;
    return values.Style == "2" ? TMode::Stretched : TMode::Centered;
}

std::string Upper(std::string text)
{
    // The cast to unsigned char keeps bytes above 0x7f from reaching toupper as negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

} // namespace

// A file name is data, never script: every character that could end the
// literal or the line is escaped.
std::string ScriptStringLiteral(const std::string& Text)
{
    // Backslash and quote get a backslash in front, control bytes and DEL become \xHH, and bytes
    // from 0x80 up pass unchanged. For example, a'b followed by a newline becomes 'a\'b\x0a'.
    std::string literal = "'";
    for (unsigned char c : Text) {
        if (c == '\\' || c == '\'')
            literal += '\\';
        if (c < 0x20 || c == 0x7f) {
            static const char hex[] = "0123456789abcdef";
            literal += "\\x";
            literal += hex[c >> 4];
            literal += hex[c & 15];
        } else {
            literal += static_cast<char>(c);
        }
    }
    return literal + "'";
}

namespace {

class TCommandBackend : public TWallpaperBackend {
public:
    explicit TCommandBackend(TCommandRunner runner) : run_(std::move(runner)) {}

protected:
    // Success means the runner reported exit status 0.
    bool Run(const std::string& program, const std::vector<std::string>& arguments)
    {
        return run_(program, arguments).Status == 0;
    }
    TCommandResult Query(const std::string& program, const std::vector<std::string>& arguments)
    {
        return run_(program, arguments);
    }

private:
    TCommandRunner run_;
};

// GNOME, Cinnamon and MATE: one settings schema each.
class TGSettingsBackend : public TCommandBackend {
public:
    TGSettingsBackend(TCommandRunner runner, std::string schema, bool plainPath)
        : TCommandBackend(std::move(runner)), schema_(std::move(schema)), plainPath_(plainPath)
    {
    }
    bool Apply(const TWallpaperValues& values) override
    {
        // gsettings option names in TMode order; a tiled picture uses the option named wallpaper.
        static const char* const options[] = {"none", "centered", "wallpaper", "stretched"};
        const TMode mode = ModeOf(values);
        const std::string option = options[static_cast<int>(mode)];
        // The plain-path schema stores a file name rather than a URI. On removal the name is
        // emptied and the options are set to none.
        if (plainPath_)
            return Run("gsettings", {"set", schema_, "picture-filename", mode == TMode::None ? "" : values.File}) &&
                   Run("gsettings", {"set", schema_, "picture-options", option});
        // On removal the URI is left as it was and only the options change to none.
        if (mode != TMode::None) {
            const std::string uri = QUrl::fromLocalFile(QString::fromStdString(values.File)).toString().toStdString();
            if (!Run("gsettings", {"set", schema_, "picture-uri", uri}))
                return false;
            Run("gsettings", {"set", schema_, "picture-uri-dark", uri}); // only newer desktops have it
        }
        return Run("gsettings", {"set", schema_, "picture-options", option});
    }

private:
    std::string schema_;
    bool plainPath_;
};

// XFCE: every monitor's and workspace's image properties.
class TXfceBackend : public TCommandBackend {
public:
    using TCommandBackend::TCommandBackend;
    bool Apply(const TWallpaperValues& values) override
    {
        // Lists every property of the desktop channel, one per line, then sets each one whose name
        // ends in /last-image or /image-style.
        const TCommandResult list = Query("xfconf-query", {"-c", "xfce4-desktop", "-l"});
        if (list.Status != 0)
            return false;
        static const char* const styles[] = {"0", "1", "2", "3"};
        const std::string style = styles[static_cast<int>(ModeOf(values))];
        bool any = false;
        std::istringstream in(list.Output);
        for (std::string property; std::getline(in, property);) {
            const auto endsWith = [&](const std::string& tail) {
                return property.size() >= tail.size() && property.compare(property.size() - tail.size(), tail.size(), tail) == 0;
            };
            // On removal no image is written; only the style becomes "0".
            if (endsWith("/last-image") && ModeOf(values) != TMode::None) {
                // A failure returns at once, possibly after properties of other monitors were
                // already changed.
                if (!Run("xfconf-query", {"-c", "xfce4-desktop", "-p", property, "-s", values.File}))
                    return false;
                any = true;
            } else if (endsWith("/image-style")) {
                if (!Run("xfconf-query", {"-c", "xfce4-desktop", "-p", property, "-s", style}))
                    return false;
                any = true;
            }
        }
        // Also false when the list held no matching property.
        return any;
    }
};

// Plasma: its scripting interface over the session bus.
class TPlasmaBackend : public TCommandBackend {
public:
    using TCommandBackend::TCommandBackend;
    bool Apply(const TWallpaperValues& values) override
    {
        // Indexed by TMode, so None and Centered write the same value.
        static const char* const fills[] = {"6", "6", "3", "0"};
        const TMode mode = ModeOf(values);
        // Removal writes an empty Image. Otherwise the value is a percent-encoded file URI, quoted
        // by ScriptStringLiteral so that the path cannot end the script's string.
        const std::string uri = mode == TMode::None
                                    ? std::string()
                                    : QUrl::fromLocalFile(QString::fromStdString(values.File)).toEncoded().toStdString();
        const std::string script =
            "var all = desktops(); for (var i = 0; i < all.length; i++) { var d = all[i]; "
            "d.wallpaperPlugin = 'org.kde.image'; d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General']; "
            "d.writeConfig('Image', " + ScriptStringLiteral(uri) + "); d.writeConfig('FillMode', " +
            fills[static_cast<int>(mode)] + "); }";
        // The whole script goes as one string argument, and dbus-send's exit status decides the
        // result.
        return Run("dbus-send", {"--session", "--type=method_call", "--dest=org.kde.plasmashell", "/PlasmaShell",
                                 "org.kde.PlasmaShell.evaluateScript", "string:" + script});
    }
};

// LXQt and LXDE: the desktop's file manager draws the wallpaper.
class TPcmanfmBackend : public TCommandBackend {
public:
    TPcmanfmBackend(TCommandRunner runner, std::string program)
        : TCommandBackend(std::move(runner)), program_(std::move(program))
    {
    }
    bool Apply(const TWallpaperValues& values) override
    {
        static const char* const modes[] = {"color", "center", "tile", "stretch"};
        const TMode mode = ModeOf(values);
        // Removal only switches to plain colour mode; no picture argument is passed.
        if (mode == TMode::None)
            return Run(program_, {"--wallpaper-mode=color"});
        return Run(program_, {"--set-wallpaper=" + values.File, std::string("--wallpaper-mode=") + modes[static_cast<int>(mode)]});
    }

private:
    std::string program_;
};

// Upper-cases the list, splits it on ':' and compares whole parts. "ubuntu:GNOME" yields UBUNTU
// and GNOME, so "GNOME" matches but "GNOM" does not.
bool Contains(const std::string& desktops, const char* name)
{
    std::istringstream in(Upper(desktops));
    for (std::string part; std::getline(in, part, ':');)
        if (part == name)
            return true;
    return false;
}

} // namespace

// Tile and Style are the strings ModeOf reads: Tiled sets Tile "1", Stretched sets Style "2", and
// Centered leaves both "0".
TWallpaperValues WallpaperValues(TWallpaperCommand Command, const std::string& Path)
{
    switch (Command) {
    case TWallpaperCommand::Centered:
        return {Path, "0", "0"};
    case TWallpaperCommand::Tiled:
        return {Path, "1", "0"};
    case TWallpaperCommand::Stretched:
        return {Path, "0", "2"};
    case TWallpaperCommand::Remove:
        break;
    }
    // Remove, and any value not named in the switch, clear the file.
    return {kNoWallpaper, "0", "0"};
}

std::string WallpaperBitmapName(const std::string& Path)
{
    // Cuts the path at the first dot found from one past NameStart(Path), so a dot at that start
    // position itself is skipped, then appends .bmp. With no such dot the whole path gets .bmp.
    const std::size_t dot = Path.find('.', NameStart(Path) + 1);
    return Path.substr(0, dot == std::string::npos ? std::string::npos : dot) + ".bmp";
}

TCommandResult RunCommand(const std::string& Program, const std::vector<std::string>& Arguments)
{
    // Looks the program up on the search path; a missing program yields a default result without
    // starting anything.
    const QString program = QStandardPaths::findExecutable(QString::fromStdString(Program));
    if (program.isEmpty())
        return {};
    QStringList arguments;
    for (const std::string& argument : Arguments)
        arguments << QString::fromStdString(argument);
    QProcess process;
    process.start(program, arguments);
    // A command still running after kCommandTimeoutMs is killed, given one more second to end, and
    // reported as a default result.
    if (!process.waitForFinished(kCommandTimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    // A crash gives a default result. Otherwise the exit code and standard output are returned;
    // standard error is not read.
    if (process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput().toStdString()};
}

std::unique_ptr<TWallpaperBackend> DesktopWallpaperBackend(const std::string& CurrentDesktop, TCommandRunner Runner)
{
    // The first match wins, so a list such as "Budgie:GNOME" gets the GNOME schema. A list with
    // none of these names gets nullptr.
    if (Contains(CurrentDesktop, "GNOME") || Contains(CurrentDesktop, "UNITY") || Contains(CurrentDesktop, "BUDGIE"))
        return std::make_unique<TGSettingsBackend>(std::move(Runner), "org.gnome.desktop.background", false);
    if (Contains(CurrentDesktop, "X-CINNAMON") || Contains(CurrentDesktop, "CINNAMON"))
        return std::make_unique<TGSettingsBackend>(std::move(Runner), "org.cinnamon.desktop.background", false);
    if (Contains(CurrentDesktop, "MATE"))
        return std::make_unique<TGSettingsBackend>(std::move(Runner), "org.mate.background", true);
    if (Contains(CurrentDesktop, "XFCE"))
        return std::make_unique<TXfceBackend>(std::move(Runner));
    if (Contains(CurrentDesktop, "KDE"))
        return std::make_unique<TPlasmaBackend>(std::move(Runner));
    if (Contains(CurrentDesktop, "LXQT"))
        return std::make_unique<TPcmanfmBackend>(std::move(Runner), "pcmanfm-qt");
    if (Contains(CurrentDesktop, "LXDE"))
        return std::make_unique<TPcmanfmBackend>(std::move(Runner), "pcmanfm");
    return nullptr;
}

std::optional<TWallpaperJob> PlanWallpaper(const std::string& File, const std::string& Tile,
                                           const std::string& Style, bool HaveBackend)
{
    // Without a backend nothing is written: the error is shown here and no job is made.
    if (!HaveBackend) {
        MessageDlg(File == kNoWallpaper ? kCannotRemove : kCannotSet, TMsgDlgType::mtError, mbOK);
        return std::nullopt;
    }
    // Removal and BMP files go through unchanged, with an empty Source so that RunWallpaperJob
    // converts nothing.
    if (File == kNoWallpaper || FileTypeOf(File) == TFileType::ftBMP)
        return TWallpaperJob{{}, {File, Tile, Style}};
    if (MessageDlg("I need a BMP (bitmap) file to set the wallpaper. Can I create a new bitmap file and store it "
                   "in the current directory to proceed?",
                   TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
        return std::nullopt;
    const std::string bitmap = WallpaperBitmapName(File);
    // By its bytes: the name taken as text could miss a file that is there.
    std::error_code ec;
    if (std::filesystem::exists(bitmap, ec) &&
        MessageDlg("file " + bitmap + " already exists. Replace it?", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
        return std::nullopt;
    // The job converts File into the bitmap and applies the bitmap's name with the given Tile and
    // Style.
    return TWallpaperJob{File, {bitmap, Tile, Style}};
}

TWallpaperOutcome RunWallpaperJob(const TWallpaperJob& Job, TWallpaperBackend& Backend)
{
    TWallpaperOutcome outcome;
    // A failed conversion returns before anything is stored or applied.
    if (!Job.Source.empty()) {
        try {
            TPixelGraphic picture;
            picture.SetReadWarningAction(pgwaIgnore);
            picture.LoadFromFile(Job.Source);
            picture.SaveToFile(Job.Values.File);
        } catch (const std::exception& e) {
            outcome.Error = e.what();
            return outcome;
        }
        // Created stays true even when the backend fails afterwards.
        outcome.Created = true;
    }
    // The values are stored whether or not the backend then succeeds.
    TRegIniFile desktop("Control Panel");
    desktop.WriteString("desktop", "Wallpaper", Job.Values.File);
    desktop.WriteString("desktop", "TileWallpaper", Job.Values.Tile);
    desktop.WriteString("desktop", "WallpaperStyle", Job.Values.Style);
    if (!Backend.Apply(Job.Values))
        outcome.Error = Job.Values.File == kNoWallpaper ? kCannotRemove : kCannotSet;
    return outcome;
}

} // namespace lumeno
