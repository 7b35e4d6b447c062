/*
 * Plans, writes and describes the files of a web album in one folder. PlanWebOutputs picks each
 * entry's picture and thumbnail names once for the run. ExistingWebTargets lists which of those
 * names, and of the page and background names, are already present. WriteWebAlbumImages writes one
 * entry's pictures and returns "" or the reason it failed. WriteWebAlbumPages or
 * WriteWebAlbumPagesOfWritten then writes the HTML pages last, from the same entries and outputs
 * and one written flag per entry. The entries, outputs and written vectors are parallel: index i
 * of each belongs to the same entry. File names are joined to the folder by plain concatenation.
 */
#include "app/album/web_album.h"

#include "app/album/album_cell.h"
#include "app/common/file_types.h"
#include "app/common/names_and_more.h"
#include "app/common/path_rules.h"
#include "controls/shell/file_utils.h"
#include "imagelib/filters/conv_filter.h"
#include "imagelib/format_registry.h"
#include "platform/path_text.h"
#include "platform/stream.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace lumeno {

namespace {

namespace fs = std::filesystem;

// The name up to its first '.', a leading dot not counting.
std::string Stem(const std::string& name)
{
    // The search starts at index 1, so a leading dot belongs to the name: ".hidden.jpg" gives
    // ".hidden", "a.b.jpg" gives "a", and "notes" stays "notes".
    const std::size_t dot = name.find('.', 1);
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Suffixed(const std::string& stem, int k)
{
    // Example: the stem "a" gives "a.jpg" for k = 1 and "a_3.jpg" for k = 3; every output is named
    // .jpg whatever its source type.
    return stem + (k > 1 ? "_" + std::to_string(k) : std::string()) + ".jpg";
}

// Unknown when the header can't be read or gives a side that is not positive; the picture is then
// decoded whole and never copied unchanged.
struct TSourceSize {
    bool Known = false;
    int Width = 0;
    int Height = 0;
};

TSourceSize FileSize(const std::string& path)
{
    TGraphicInfo info;
    if (!GetGraphicFileInfo(path, 0, info) || info.Width <= 0 || info.Height <= 0)
        return {};
    return {true, info.Width, info.Height};
}

// Loads the picture at the smallest decode that still covers an m x m fit.
std::unique_ptr<TPixelGraphic> LoadCovering(const std::string& path, const TSourceSize& size, int m)
{
    auto image = std::make_unique<TPixelGraphic>();
    image->SetReadWarningAction(pgwaIgnore);
    // Example: a 4000 x 3000 source with m = 96 asks for at least 96 x 72; an m of 0 or an unknown
    // size loads the picture at full size.
    if (size.Known && m > 0) {
        const TPoint cover = WebScaledSize(size.Width, size.Height, m);
        image->LoadFromFileAtLeast(path, cover.X, cover.Y);
    } else {
        image->LoadFromFile(path);
    }
    // A decode that gives no pixels becomes an exception, which WriteWebAlbumImages reports as a
    // load failure.
    if (image->GetWidth() <= 0 || image->GetHeight() <= 0)
        throw Exception("empty picture");
    return image;
}

void SaveJpeg(TPixelGraphic& image, const std::string& fileName)
{
    image.SetSaveColorResWarningAction(pgwaIgnore);
    image.SaveToFile(fileName);
}

// A link at a name the run writes is replaced, never written through.
void DropLink(const std::string& path)
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a link is removed even when its target is
    // missing; errors are ignored, and the write that follows succeeds or fails on its own.
    if (fs::is_symlink(fs::symlink_status(path, ec)))
        fs::remove(path, ec);
}

bool ExistsOrLinks(const std::string& path)
{
    std::error_code ec;
    // Unlike fs::exists on the path, this counts a dangling link, because the run would still
    // replace it.
    return fs::exists(fs::symlink_status(path, ec));
}

// A background given by a bare name is taken to be in the folder already.
bool BackgroundNeedsCopy(const TWebAlbumOptions& o)
{
    const std::string name = WebBackgroundName(o);
    // Example: a background at /home/me/bg.png is copied into another folder; a bare name
    // "bg.png", or a path that resolves to the folder's own bg.png, is not copied, so the file is
    // never copied onto itself.
    return !name.empty() && fs::path(o.BackgroundImage).is_absolute() &&
           ResolvedPath(o.Folder + name) != ResolvedPath(o.BackgroundImage);
}

void CopyWebBackground(const TWebAlbumOptions& o)
{
    if (!BackgroundNeedsCopy(o))
        return;
    const std::string target = o.Folder + WebBackgroundName(o);
    // Any link at the target is removed first, so the copy does not write into the link's target.
    DropLink(target);
    CopyFileTo(o.BackgroundImage, target);
}

void MakeOwnerWritable(const std::string& fileName)
{
    std::error_code ec;
    // Adds owner write and keeps the other permission bits; errors are ignored because the copy
    // itself has already succeeded.
    fs::permissions(fileName, fs::perms::owner_write, fs::perm_options::add, ec);
}

std::string CellLine(const TAlbumEntry& entry, const TWebOutput& output, bool written, int caption)
{
    // An unwritten entry keeps its place in the grid as an empty cell.
    if (!written)
        return "<td align=\"center\"></td>";
    // Names are percent-encoded for the URL and then HTML-escaped for the attribute; the filename
    // caption shows the published name, which may carry a _k suffix.
    std::string line = "<td align=\"center\"><a href=\"" + HtmlEscaped(UrlEncoded(output.Image)) +
                       "\"><img border=\"1\" src=\"" + HtmlEscaped(UrlEncoded(output.Thumbnail)) + "\">";
    if (caption == wcFilename)
        line += "<BR>" + HtmlEscaped(output.Image);
    else if (caption == wcCaption)
        line += "<BR>" + HtmlEscaped(WebCaptionText(entry.Caption));
    return line + "</td>";
}

std::string PageLinks(const std::string& base, int page, int pages)
{
    // Example: page 2 of 3 with the base "p" gives "<p>Page <a href="p_1.html">1</a> 2 <a
    // href="p_3.html">3</a></p>".
    std::string line = "<p>Page";
    for (int i = 1; i <= pages; ++i) {
        if (i == page)
            line += " " + std::to_string(i);
        else
            line += " <a href=\"" + HtmlEscaped(UrlEncoded(WebPageFileName(base, i, pages))) + "\">" +
                    std::to_string(i) + "</a>";
    }
    return line + "</p>";
}

} // namespace

int WebPageCount(int entries, int cols, int rows)
{
    // At least one entry per page, so a zero product never divides by zero; the count rounds up: 7
    // entries at 6 per page give 2, and 0 entries give 0.
    const int perPage = std::max(1, cols * rows);
    return entries / perPage + (entries % perPage ? 1 : 0);
}

std::string PageCountText(int entries, int cols, int rows)
{
    const int pages = WebPageCount(entries, cols, rows);
    return pages == 1 ? "1 page" : std::to_string(pages) + " pages";
}

std::string ColorHex(TColor color)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    // Each channel is written as two hex digits, in red, green, blue order: red 255, green 128,
    // blue 0 gives "FF8000".
    for (const unsigned channel : {GetRValue(color), GetGValue(color), GetBValue(color)}) {
        hex += digits[channel >> 4];
        hex += digits[channel & 15];
    }
    return hex;
}

std::string PageBaseName(const std::string& pageName)
{
    // Unlike Stem, a leading dot counts here: ".html" gives an empty base, which is refused;
    // "myphotos.html" gives "myphotos"; a name without a dot is its own base.
    const std::string base = pageName.substr(0, pageName.find('.'));
    if (base.empty() || base.find('/') != std::string::npos)
        return {};
    return base;
}

std::string WebPageFileName(const std::string& base, int page, int pages)
{
    // Example: "myphotos" gives "myphotos.html" when there is one page and "myphotos_2.html" for
    // page 2 of several.
    return pages > 1 ? base + "_" + std::to_string(page) + ".html" : base + ".html";
}

std::vector<TWebOutput> PlanWebOutputs(const std::vector<TAlbumEntry>& entries, const std::string& folder,
                                       const std::string& reserved)
{
    // Names are compared as the thumbnail batch compares them: links
    // resolved and case folded, so no output lands on a source or on an
    // earlier output through a linked folder or on a case-blind disk.
    std::set<std::string> sources;
    // Every source is collected before any name is chosen, so an output can't take the name of a
    // later entry's source.
    for (const TAlbumEntry& e : entries)
        sources.insert(FoldedPath(e.Path));
    std::set<std::string> written;
    if (!reserved.empty())
        written.insert(FoldedPath(folder + reserved));
    std::vector<TWebOutput> outputs;
    for (const TAlbumEntry& e : entries) {
        const std::string stem = Stem(NameOf(e.Path));
        // Only an unrotated JPEG may keep its own file as its published picture.
        const bool mayKeep = e.Rotation == 0 && FileTypeOf(e.Path) == TFileType::ftJPG;
        TWebOutput out;
        // Tries stem.jpg, stem_2.jpg and so on, taking the picture and its tm_ thumbnail together.
        // Example: two sources named a.jpg in different folders give a.jpg with tm_a.jpg, and
        // a_2.jpg with tm_a_2.jpg. The loop ends because only finitely many names are taken.
        for (int k = 1;; ++k) {
            const std::string name = Suffixed(stem, k);
            const std::string image = FoldedPath(folder + name);
            const std::string thumb = FoldedPath(folder + "tm_" + name);
            // A thumbnail may never land on a source, not even on the entry's own.
            if (written.count(image) || written.count(thumb) || sources.count(thumb))
                continue;
            // Compared resolved rather than folded, so only the very same file counts as the
            // entry's own.
            const bool own = mayKeep && ResolvedPath(folder + name) == ResolvedPath(e.Path);
            // A picture may land on a source only when that source is this entry's own file, which
            // is then kept and not rewritten.
            if (sources.count(image) && !own)
                continue;
            out = {name, "tm_" + name, own};
            written.insert(image);
            written.insert(thumb);
            break;
        }
        outputs.push_back(out);
    }
    return outputs;
}

std::string WebBackgroundName(const TWebAlbumOptions& options)
{
    // Only the file name is used, because the pages refer to the background inside the folder,
    // where it is copied.
    return options.UseBackgroundImage ? NameOf(options.BackgroundImage) : std::string();
}

std::vector<std::string> ExistingWebTargets(const std::vector<TAlbumEntry>& entries,
                                            const std::vector<TWebOutput>& outputs,
                                            const TWebAlbumOptions& options)
{
    std::vector<std::string> names;
    // The background is listed only when it would be copied.
    if (BackgroundNeedsCopy(options))
        names.push_back(WebBackgroundName(options));
    for (const TWebOutput& out : outputs) {
        names.push_back(out.Thumbnail);
        // A kept source is not replaced, so its name is not asked about.
        if (!out.KeepSource)
            names.push_back(out.Image);
    }
    // The pages are named by the full run's page count, which is the naming WritePagesNamedForRun
    // keeps even after a stop.
    const int pages = WebPageCount(int(entries.size()), options.Cols, options.Rows);
    for (int p = 1; p <= pages; ++p)
        names.push_back(WebPageFileName(PageBaseName(options.PageName), p, pages));
    // A name is kept only when it exists or is a link, dangling or not.
    std::erase_if(names, [&](const std::string& name) { return !ExistsOrLinks(options.Folder + name); });
    return names;
}

std::string WebReplaceQuestion(const std::vector<std::string>& names)
{
    const std::string list = NamesAndMore(names, kReplaceNamesShown, ", ");
    // Singular or plural follows the number of names, not how many of them NamesAndMore shows.
    return names.size() == 1 ? list + " already exists. Replace it?" : list + " already exist. Replace them?";
}

TPoint WebScaledSize(int w, int h, int m)
{
    // Fits w x h inside an m x m square, keeping its shape, with sides truncated and at least 1:
    // 4000 x 3000 at m = 96 gives 96 x 72; 100 x 1 at m = 50 gives 50 x 1, since the 0.5 truncates
    // to 0 and is raised to 1. An m below 1 is raised to 1.
    m = std::max(m, 1);
    if (w == h)
        return {m, m};
    if (w > h)
        return {m, std::max(1, int(Trunc(Extended(h) / w * m)))};
    return {std::max(1, int(Trunc(Extended(w) / h * m))), m};
}

std::unique_ptr<TPixelGraphic> ScaleWebImage(TPixelGraphic& source, int m, bool sharpen, int amount)
{
    const TPoint size = WebScaledSize(source.GetWidth(), source.GetHeight(), m);
    // Stretched into a 24-bit picture first, so the result is 24-bit whatever the source's format.
    TPixelGraphic scaled;
    scaled.SetDimensions(size.X, size.Y, pf24Bit);
    scaled.SetStretchMode(smPrecise);
    scaled.StretchFrom(source);
    auto result = std::make_unique<TPixelGraphic>();
    // The sharpening amount comes from the wizard's slider (40..80).
    if (sharpen) {
        TConvFilter filter;
        filter.SetSharpenKernel(dsTent, false, 0.75L, amount);
        result->SetDimensions(size.X, size.Y, pf24Bit);
        result->ApplyFilter(filter, scaled);
    } else {
        result->Assign(&scaled);
    }
    return result;
}

TCodecOptions WebCodecOptions(TCodecOptions Base, const TWebAlbumOptions& options)
{
    // Only quality and progressive display change; everything else is kept from Base.
    Base.JPEGQuality = static_cast<std::uint8_t>(options.ImageQuality);
    Base.JPEGProgressive = options.Progressive;
    return Base;
}

std::string WriteWebAlbumImages(const TAlbumEntry& entry, const TWebOutput& output,
                                const TWebAlbumOptions& options)
{
    const TSourceSize size = FileSize(entry.Path);
    const int m = options.MaxSize;
    // The picture fits when its longer side is within MaxSize; the limit is a square, so rotation
    // does not change the result. Example: 3000 x 2000 with MaxSize 2000 does not fit, while 1800
    // x 1200 does.
    const bool fits = size.Known && std::max(size.Width, size.Height) <= m;
    // A fitting, unrotated JPEG is published byte for byte.
    const bool copy = fits && entry.Rotation == 0 && FileTypeOf(entry.Path) == TFileType::ftJPG;
    // The decode only has to cover what is made from it: the thumbnail when the picture is copied
    // or kept, the whole picture (0) when it fits but is re-encoded, and otherwise the MaxSize
    // fit. Example: a 3000 x 2000 JPEG at MaxSize 2000 is decoded at no less than 2000 x 1333 and
    // saved at that size.
    const int cover = copy || output.KeepSource ? options.ThumbnailSize : fits ? 0 : m;
    std::unique_ptr<TPixelGraphic> image;
    try {
        image = LoadCovering(entry.Path, size, cover);
        // Rotation counts quarter turns and is applied after loading.
        if (entry.Rotation > 0)
            image = RotatedCopy(*image, entry.Rotation * 90);
    } catch (const std::exception& e) {
        return WithReason("Can't load graphic file " + entry.Path, e.what());
    }
    const auto failed = [&](const std::string& name, const std::exception& e) {
        return WithReason("Error writing file: " + options.Folder + name, e.what());
    };
    try {
        // The thumbnail is written first, so a kept source needs nothing more after it.
        DropLink(options.Folder + output.Thumbnail);
        SaveJpeg(*ScaleWebImage(*image, options.ThumbnailSize, options.AutoSharpen, options.SharpeningFactor),
                 options.Folder + output.Thumbnail);
    } catch (const std::exception& e) {
        return failed(output.Thumbnail, e);
    }
    try {
        const std::string target = options.Folder + output.Image;
        // A kept source is itself the published picture, so nothing is written over it.
        if (output.KeepSource)
            return {};
        DropLink(target);
        if (copy) {
            CopyFileTo(entry.Path, target);
            MakeOwnerWritable(target);
        } else if (fits) {
            SaveJpeg(*image, target);
        } else {
            SaveJpeg(*ScaleWebImage(*image, m, options.AutoSharpen, options.SharpeningFactor), target);
        }
    } catch (const std::exception& e) {
        return failed(output.Image, e);
    }
    // "" means both files are in place; FinishRun reads it as written.
    return {};
}

std::string WebCaptionText(const std::string& caption)
{
    // Keeps the text after the last backslash or colon: "C:\pics\beach.jpg" gives "beach.jpg";
    // text with neither is kept whole.
    const std::size_t cut = caption.find_last_of("\\:");
    return cut == std::string::npos ? caption : caption.substr(cut + 1);
}

std::string HtmlEscaped(const std::string& text)
{
    std::string out;
    // Escapes &, <, > and "; every other character, including non-ASCII bytes, passes through
    // unchanged.
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string UrlEncoded(const std::string& name)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // Letters, digits, "-._~" and '/' pass unchanged; every other byte becomes %XX, with each
        // byte of a multi-byte character encoded separately, so a space gives "%20".
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += ch;
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::vector<std::string> WebAlbumPageLines(int page, const std::vector<TAlbumEntry>& entries,
                                           const std::vector<TWebOutput>& outputs,
                                           const std::vector<bool>& written, const TWebAlbumOptions& o)
{
    // page is 1-based; the entries shown on page p start at index (p - 1) x Cols x Rows.
    const int perPage = std::max(1, o.Cols * o.Rows);
    const int pages = WebPageCount(int(entries.size()), o.Cols, o.Rows);
    const std::string base = PageBaseName(o.PageName);
    // The title, header and footer are inserted as typed, without escaping; a background image,
    // when one is set, takes the place of the background colour.
    std::vector<std::string> lines = {
        "<html>",
        "<head>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
        "<meta name=\"GENERATOR\" content=\"Lumeno Internet Glimpset\">",
        "<meta name=\"ProgId\" content=\"Lumeno Document\">",
        "<title>" + o.Title + "</title>",
        "</head>",
        !WebBackgroundName(o).empty()
            ? "<body background=\"" + HtmlEscaped(UrlEncoded(WebBackgroundName(o))) + "\">"
            : "<body bgcolor=\"#" + ColorHex(o.BackgroundColor) + "\">",
        "<div align=\"center\">",
        "<center>",
        "<font color=\"#" + ColorHex(o.TextColor) + "\">",
    };
    // The page links appear only when there are several pages.
    if (pages > 1)
        lines.push_back(PageLinks(base, page, pages));
    lines.push_back("<h1>" + o.Header + "</h1>");
    lines.push_back("<table border=\"" + std::string(o.ShowFrames ? "3" : "0") +
                    "\" width=\"1\" height = \"1\" cellspacing=\"0\" cellpadding=\"12\">");
    std::size_t i = std::size_t(page - 1) * std::size_t(perPage);
    // Every page has Rows rows; rows past the last entry are left without cells.
    for (int r = 0; r < o.Rows; ++r) {
        lines.push_back("<tr>");
        for (int c = 0; c < o.Cols && i < entries.size(); ++c, ++i)
            lines.push_back(CellLine(entries[i], outputs[i], written[i], o.Caption));
        lines.push_back("</tr>");
    }
    // The empty string marks the footer's place, between the table and the closing tags.
    for (const char* tail : {"</table>", "", "</font>", "</center>", "</div>", "</body>", "</html>"})
        lines.push_back(*tail ? std::string(tail) : "<I>" + o.Footer + "</I>");
    return lines;
}

namespace {

// Names the pages as a run of runPages pages names them, the names the user
// was asked to replace. A page links to others only when there are several,
// and then both counts name them alike.
std::string WritePagesNamedForRun(int runPages, const std::vector<TAlbumEntry>& entries,
                                  const std::vector<TWebOutput>& outputs, const std::vector<bool>& written,
                                  const TWebAlbumOptions& options)
{
    // pages counts the entries given, which after a stop may be fewer than the run had, while the
    // names use runPages. Example: a run of 14 entries at 6 per page has 3 pages; if it stops with
    // 5 written, one page is written, named base_1.html.
    const int pages = WebPageCount(int(entries.size()), options.Cols, options.Rows);
    const std::string base = PageBaseName(options.PageName);
    // The background is copied before any page that refers to it.
    CopyWebBackground(options);
    for (int p = 1; p <= pages; ++p) {
        std::string text;
        for (const std::string& line : WebAlbumPageLines(p, entries, outputs, written, options))
            text += line + "\n";
        const std::string page = options.Folder + WebPageFileName(base, p, runPages);
        // Any link at the page's name is removed, so the page replaces the link instead of writing
        // to its target.
        DropLink(page);
        TSafeFileStream stream(page);
        stream.WriteBuffer(text.data(), std::int64_t(text.size()));
        stream.Commit();
    }
    // Returns the first page's name under the run's naming, for opening it and for the stop
    // message.
    return WebPageFileName(base, 1, runPages);
}

} // namespace

std::string WriteWebAlbumPages(const std::vector<TAlbumEntry>& entries,
                               const std::vector<TWebOutput>& outputs, const std::vector<bool>& written,
                               const TWebAlbumOptions& options)
{
    // Unwritten entries are passed along and show as empty cells.
    return WritePagesNamedForRun(WebPageCount(int(entries.size()), options.Cols, options.Rows), entries,
                                 outputs, written, options);
}

std::string WriteWebAlbumPagesOfWritten(const std::vector<TAlbumEntry>& entries,
                                        const std::vector<TWebOutput>& outputs,
                                        const std::vector<bool>& written, const TWebAlbumOptions& options)
{
    std::vector<TAlbumEntry> shown;
    std::vector<TWebOutput> placed;
    // Written entries are packed together in their order, so the pages show no gaps.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (written[i]) {
            shown.push_back(entries[i]);
            placed.push_back(outputs[i]);
        }
    // When nothing was written, no page is written and no background copied, and the empty name
    // tells the caller so.
    if (shown.empty())
        return {};
    return WritePagesNamedForRun(WebPageCount(int(entries.size()), options.Cols, options.Rows), shown, placed,
                                 std::vector<bool>(shown.size(), true), options);
}

std::string WebStoppedText(int published, int total, const std::string& firstPage)
{
    // There are three outcomes: nothing published; pictures published but no page, as when
    // firstPage is empty because a page write failed; or pictures published together with their
    // pages.
    if (published == 0)
        return "Publishing stopped before any picture was published: no page was written";
    const std::string done = "Publishing stopped: " + std::to_string(published) + " of " +
                             std::to_string(total) + " pictures were published";
    if (firstPage.empty())
        return done + ", and no page shows them";
    return done + ", and the pages from " + firstPage + " show them";
}

std::string WebFolderPath(const std::string& typed)
{
    std::string path = typed;
    // Only "~" on its own or "~/…" is expanded, and "~name" is left as typed; with HOME unset the
    // tilde is dropped, so "~/x" becomes "/x".
    if (path == "~" || path.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        path = std::string(home ? home : "") + path.substr(1);
    }
    return JoinPath(path, "");
}

} // namespace lumeno
