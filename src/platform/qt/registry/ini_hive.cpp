/*
 * Parse runs NextLine over the text, turns each section header into a prefix, and splits each key
 * line at its first unquoted '='. It stores the value's bytes undecoded through Set. Text writes
 * sections and keys back in map order with escaped names. Values are decoded only in Data, through
 * Decode and DataOf, and encoded only in SetText and SetBytes, through EscapedText. Each TSection
 * pairs its key map with a set of case-folded names, as foldedSections_ does for sections_. Set,
 * Remove and RemoveSection keep each pair in step, and the case-blind lookups read only the folded
 * sets.
 */
#include "platform/qt/registry/ini_hive.h"

namespace lumeno {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsSpace(char c)
{
    return IsBlank(c) || c == '\n' || c == '\r';
}

int DigitValue(char16_t c, int base)
{
    // 16 stands for "not a hex digit", so the single check against base rejects it along with
    // digits too large for the base: '8' in base 8 gives -1.
    int value = 16;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

char HexDigit(unsigned value)
{
    // Only the low four bits count, so callers pass shifted values unmasked.
    return "0123456789ABCDEF"[value & 15];
}

bool IsPlainKeyCharacter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// The letter that stands for c after a backslash, or 0.
char EscapeLetter(char16_t c)
{
    switch (c) {
    case '\a':
        return 'a';
    case '\b':
        return 'b';
    case '\f':
        return 'f';
    case '\n':
        return 'n';
    case '\r':
        return 'r';
    case '\t':
        return 't';
    case '\v':
        return 'v';
    case '"':
        return '"';
    case '\\':
        return '\\';
    default:
        return 0;
    }
}

// The character a letter after a backslash stands for, or 0.
char EscapedCharacter(char letter)
{
    switch (letter) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    // '?' and '\'' are accepted when read but never written, since EscapeLetter has no letter for
    // them.
    case '"':
    case '?':
    case '\'':
    case '\\':
        return letter;
    default:
        return 0;
    }
}

// The next line from Pos: blanks before it and ';' comments are skipped; a
// line goes on past a line end inside quotes or after a backslash, and ends
// before a ';' outside quotes. Equals is the line's first '=' outside
// quotes, or -1.
bool NextLine(QByteArrayView Text, qsizetype& Pos, QByteArrayView& Line, qsizetype& Equals)
{
    const qsizetype size = Text.size();
    qsizetype start = Pos;
    // Blanks and empty lines are skipped, so an empty Line only happens at the end of Text, which
    // is what ends Parse's loop.
    while (start < size && IsSpace(Text[start]))
        ++start;
    qsizetype i = start;
    bool quoted = false;
    Equals = -1;
    while (i < size) {
        const char c = Text[i++];
        if (c == '=' && !quoted && Equals < 0) {
            // Counted from start, so Line.first(Equals) is the name even after comment lines moved
            // start.
            Equals = i - 1 - start;
        } else if ((c == '\n' || c == '\r') && !quoted) {
            --i;
            break;
        } else if (c == '\\' && i < size) {
            // The escaped character is taken whatever it is, so an escaped quote does not toggle
            // quoted and an escaped line end keeps the line going. A CR LF or LF CR pair is
            // consumed together.
            const char escaped = Text[i++];
            if (i < size && ((escaped == '\n' && Text[i] == '\r') || (escaped == '\r' && Text[i] == '\n')))
                ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && i == start + 1) {
            // A ';' as a line's first character makes a comment: the rest of it and the following
            // blanks are skipped, and the line starts again after them.
            while (i < size && Text[i] != '\n' && Text[i] != '\r')
                ++i;
            while (i < size && IsSpace(Text[i]))
                ++i;
            start = i;
        } else if (c == ';' && !quoted) {
            // Pos stays on the ';', so the next call meets it first and skips it as a comment:
            // "a=1 ; n\nb=2" gives "a=1 " and then "b=2".
            --i;
            break;
        }
    }
    Pos = i;
    Line = Text.sliced(start, i - start);
    return !Line.isEmpty();
}

QString UnescapedKey(QByteArrayView Raw)
{
    const QString text = QString::fromUtf8(Raw);
    // Without '%' or '\' there is nothing to undo.
    if (!Raw.contains('%') && !Raw.contains('\\'))
        return text;
    QString key;
    key.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\\') {
            key += u'/';
            ++i;
            continue;
        }
        // "%UXXXX" takes four hex digits and "%XX" takes two; a '%' without enough valid digits
        // stays a literal '%'. Example: "a%20b\c" reads "a b/c".
        const bool wide = c == u'%' && i + 1 < text.size() && text[i + 1] == u'U';
        const qsizetype first = i + (wide ? 2 : 1);
        const qsizetype digits = wide ? 4 : 2;
        bool ok = false;
        ushort code = 0;
        if (c == u'%' && first + digits <= text.size())
            code = QStringView(text).sliced(first, digits).toUShort(&ok, 16);
        key += ok ? QChar(code) : c;
        i = ok ? first + digits : i + 1;
    }
    return key;
}

void AppendEscapedKey(const QString& Key, QByteArray& Out)
{
    for (const QChar qc : Key) {
        const char16_t c = qc.unicode();
        // Inverse of UnescapedKey: a character up to 0xFF becomes '%' and two uppercase hex
        // digits, and a wider UTF-16 unit becomes "%U" and four. So ' ' is "%20", 0xE9 is "%E9",
        // and 0x20AC is "%U20AC".
        if (c == '/') {
            Out += '\\';
        } else if (IsPlainKeyCharacter(c)) {
            Out += char(c);
        } else if (c <= 0xFF) {
            Out += '%';
            Out += HexDigit(c >> 4);
            Out += HexDigit(c);
        } else {
            Out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                Out += HexDigit(c >> shift);
        }
    }
}

QByteArray SectionHeader(const QString& Name)
{
    QByteArray escaped;
    AppendEscapedKey(Name, escaped);
    // The section "" holds the keys outside any section.
    if (escaped.isEmpty())
        return "[General]";
    // A real section whose escaped name is "general", in any case, is written "[%General]",
    // because SectionPrefix reads a plain "[General]" as no section.
    if (escaped.compare("general", Qt::CaseInsensitive) == 0)
        return "[%General]";
    return '[' + escaped + ']';
}

// The section a line "[name]" opens, as the prefix of its keys.
QString SectionPrefix(QByteArrayView Line, bool& Complete)
{
    qsizetype end = Line.indexOf(']');
    // A header without ']' marks the text incomplete but still opens a section, named by the rest
    // of the line.
    if (end < 0) {
        Complete = false;
        end = Line.size();
    }
    const QByteArrayView name = Line.sliced(1, end - 1).trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return {};
    // Drops the '%' that SectionHeader adds; the rest is taken as written, not unescaped.
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(name.sliced(1)) + u'/';
    return UnescapedKey(name) + u'/';
}

QByteArray EscapedText(const QString& Text)
{
    // The encoded forms hold Latin-1 bytes, written as escapes above 0x7E.
    const bool utf8 = !(Text.startsWith(QLatin1StringView("@ByteArray(")) ||
                        Text.startsWith(QLatin1StringView("@Variant(")) ||
                        Text.startsWith(QLatin1StringView("@DateTime(")));
    QByteArray out;
    QString plain;
    const auto flush = [&] {
        out += plain.toUtf8();
        plain.clear();
    };
    const auto escape = [&](const QByteArray& code) {
        flush();
        out += code;
    };
    bool quote = false;
    // A digit after a numeric escape would be read as part of it.
    bool hexFollows = false;
    for (const QChar qc : Text) {
        const char16_t c = qc.unicode();
        // Any ';', ',' or '=' quotes the whole value, since an unquoted ';' would start a comment
        // when read and an unquoted ',' would split a list.
        quote = quote || c == ';' || c == ',' || c == '=';
        // Example: "\x1" followed by 'A' would read back as the single character 0x1A, so the 'A'
        // goes out as "\x41". The continue leaves hexFollows set, so each digit of a run is
        // escaped.
        if (hexFollows && DigitValue(c, 16) >= 0) {
            escape("\\x" + QByteArray::number(c, 16));
            continue;
        }
        hexFollows = false;
        const char letter = EscapeLetter(c);
        if (c == 0) {
            escape("\\0");
            hexFollows = true;
        } else if (letter) {
            escape(QByteArray("\\") + letter);
        } else if (c <= 0x1F || (c >= 0x7F && !utf8)) {
            // Control characters become hex escapes. In encoded forms, so does every character
            // from 0x7F up, which keeps those forms' written text ASCII.
            escape("\\x" + QByteArray::number(c, 16));
            hexFollows = true;
        } else if (utf8) {
            plain += qc;
        } else {
            // In an encoded form, each remaining character, all below 0x7F here, is written as one
            // byte.
            escape(QByteArray(1, char(c)));
        }
    }
    flush();
    // Leading or trailing spaces need quotes, because Decode drops unquoted blanks at both ends.
    if (quote || out.startsWith(' ') || out.endsWith(' '))
        out = '"' + out + '"';
    return out;
}

void ChopBlanks(QString& Text, qsizetype Keep)
{
    // Keep is where the last escape or quote ended, so blanks produced by those stay. "a\x20  "
    // decodes as "a ": the escaped space is kept and the two written after it are dropped.
    while (Text.size() > Keep && (Text.back() == u' ' || Text.back() == u'\t'))
        Text.chop(1);
}

// Reads a number escape's digits from I; false when the text ended in them.
bool NumberEscape(QByteArrayView Raw, qsizetype& I, int Base, char16_t Value, QString& Out)
{
    // Digits accumulate in 16 bits and wrap past 0xFFFF. In octal, "\101" gives 1, then 8, then
    // 65, which is 'A'.
    for (int digit; I < Raw.size() && (digit = DigitValue(uchar(Raw[I]), Base)) >= 0; ++I)
        Value = char16_t(Value * Base + digit);
    Out += QChar(Value);
    return I < Raw.size();
}

// Reads the escape at the backslash at I; false when the text ended in it.
bool Escape(QByteArrayView Raw, qsizetype& I, QString& Out)
{
    if (++I >= Raw.size())
        return false;
    const char c = Raw[I++];
    if (const char named = EscapedCharacter(c)) {
        Out += QLatin1Char(named);
        return true;
    }
    if (c == 'x') {
        if (I >= Raw.size())
            return false;
        // A "\x" with no hex digit after it is dropped and adds nothing.
        return DigitValue(uchar(Raw[I]), 16) < 0 || NumberEscape(Raw, I, 16, 0, Out);
    }
    if (DigitValue(uchar(c), 8) >= 0)
        return NumberEscape(Raw, I, 8, char16_t(c - '0'), Out);
    // A backslash before a line end joins the lines; any other character
    // after one is dropped.
    if ((c == '\n' || c == '\r') && I < Raw.size() && (Raw[I] == '\n' || Raw[I] == '\r') && Raw[I] != c)
        ++I;
    return true;
}

struct TDecoded {
    QString Text;
    QStringList Items;
    bool List = false;
};

// A written value: quotes keep blanks and commas, backslashes escape, and
// an unquoted comma makes a list; unquoted blanks around items are dropped.
TDecoded Decode(QByteArrayView Raw)
{
    TDecoded value;
    QString& current = value.Text;
    bool inQuotes = false;
    // quoted records that the current item had quotes anywhere, which keeps its trailing blanks;
    // inQuotes is whether the scan is inside quotes now.
    bool quoted = false;
    qsizetype i = 0;
    qsizetype keep = 0;
    const auto skipBlanks = [&] {
        while (i < Raw.size() && IsBlank(Raw[i]))
            ++i;
        keep = current.size();
    };
    skipBlanks();
    bool ended = false;
    while (i < Raw.size() && !ended) {
        const char c = Raw[i];
        if (c == '\\') {
            // Text that ends inside an escape stops the scan.
            ended = !Escape(Raw, i, current);
            keep = current.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            // Blanks after a closing quote are skipped, and keep moves past the quoted part.
            if (!inQuotes)
                skipBlanks();
        } else if (c == ',' && !inQuotes) {
            // Example: `a , "b " ,c` gives the items "a", "b " and "c".
            if (!quoted)
                ChopBlanks(current, keep);
            value.Items.append(current);
            value.List = true;
            current.clear();
            quoted = false;
            ++i;
            skipBlanks();
        } else {
            qsizetype end = i + 1;
            // A plain run stops at every backslash, quote and comma, so the branches above see
            // each of them. A comma inside quotes comes back here and starts the next run.
            while (end < Raw.size() && Raw[end] != '\\' && Raw[end] != '"' && Raw[end] != ',')
                ++end;
            current += QString::fromUtf8(Raw.sliced(i, end - i));
            i = end;
        }
    }
    if (!ended && !quoted)
        ChopBlanks(current, keep);
    // Adds a list's last item; a value with no unquoted comma stays in Text alone.
    if (value.List)
        value.Items.append(current);
    return value;
}

bool IsForm(const QString& Text, const char* Prefix)
{
    return Text.startsWith(QLatin1StringView(Prefix)) && Text.endsWith(u')');
}

std::optional<QByteArray> DataOf(const TDecoded& Value)
{
    if (Value.List) {
        // Qt reads a list holding an encoded item as a list of values,
        // which gives no text.
        QStringList items = Value.Items;
        for (QString& item : items) {
            // An item with a single leading '@' makes the whole value empty data rather than none.
            // Items starting "@@" lose their first '@'.
            if (item.startsWith(u'@') && !item.startsWith(QLatin1StringView("@@")))
                return QByteArray("");
            if (item.startsWith(u'@'))
                item.remove(0, 1);
        }
        return items.join(u',').toUtf8();
    }
    const QString& text = Value.Text;
    // 11 and 8 are the lengths of "@ByteArray(" and "@String(". A byte array's text turns back
    // into bytes one Latin-1 character each, matching SetBytes.
    if (IsForm(text, "@ByteArray("))
        return text.sliced(11).chopped(1).toLatin1();
    if (IsForm(text, "@String("))
        return text.sliced(8).chopped(1).toUtf8();
    if (text == QLatin1StringView("@Invalid()"))
        return std::nullopt;
    // Any other text, other '@' forms included, gives its UTF-8. "@@x" gives "@x", undoing the
    // mark SetText adds.
    return (text.startsWith(QLatin1StringView("@@")) ? text.sliced(1) : text).toUtf8();
}

} // namespace

TIniHive TIniHive::Parse(QByteArrayView Text, bool& Complete)
{
    TIniHive hive;
    Complete = true;
    // A leading UTF-8 byte order mark is dropped.
    if (Text.startsWith("\xef\xbb\xbf"))
        Text = Text.sliced(3);
    // The current section's name and '/', or nothing outside any section;
    // and the section its keys go to, when that is the section itself.
    QString prefix;
    std::optional<QString> section;
    qsizetype pos = 0;
    QByteArrayView line;
    qsizetype equals = -1;
    while (NextLine(Text, pos, line, equals)) {
        if (line.startsWith('[')) {
            prefix = SectionPrefix(line, Complete);
            section.reset();
            // Only a section name without a '/' of its own (no escaped '\' in its header) takes
            // keys directly, so those keys keep any '/' they hold.
            if (!prefix.isEmpty() && prefix.indexOf(u'/') == prefix.size() - 1)
                section = prefix.chopped(1);
            continue;
        }
        if (equals < 0) {
            // A line without '=' marks the text incomplete and is otherwise dropped.
            Complete = false;
            continue;
        }
        // Only the blanks after '=' go here; trailing blanks stay in the raw value for Decode to
        // judge.
        QByteArrayView raw = line.sliced(equals + 1);
        while (!raw.isEmpty() && IsBlank(raw.front()))
            raw = raw.sliced(1);
        const QString name = UnescapedKey(line.first(equals).trimmed());
        if (section) {
            hive.Set(*section, name, raw.toByteArray());
            continue;
        }
        // A '\' in a name goes one level down: the key belongs to the
        // section its first part names.
        const QString key = prefix + name;
        const qsizetype slash = key.indexOf(u'/');
        // Example: under "[a\b]", "c=1" makes "a/b/c" and is stored as key "b/c" of section "a".
        // Outside any section, "x\y=1" becomes key "y" of "x". A repeated key keeps the later
        // value through Set.
        hive.Set(slash < 0 ? QString() : key.left(slash), key.sliced(slash + 1), raw.toByteArray());
    }
    return hive;
}

QByteArray TIniHive::Text() const
{
    QByteArray out;
    for (const auto& [name, section] : sections_) {
        // Sections are separated by one blank line. "" sorts first, so [General], when present,
        // leads.
        if (!out.isEmpty())
            out += '\n';
        out += SectionHeader(name);
        out += '\n';
        for (const auto& [key, raw] : section.Keys) {
            AppendEscapedKey(key, out);
            out += '=';
            out += raw;
            out += '\n';
        }
    }
    return out;
}

std::optional<QString> TIniHive::SectionAtOrBelow(const QString& Section) const
{
    const QString folded = Section.toCaseFolded();
    // Pairs sort by folded name and then by spelling, so an empty spelling finds the first
    // spelling of an exact match.
    auto at = foldedSections_.lower_bound({folded, QString()});
    if (at != foldedSections_.end() && at->first == folded)
        return at->second;
    // A second search is needed because names such as "a!" sort between "a" and "a\b". This one
    // goes straight to the first folded name that begins "a\".
    const QString below = folded + u'\\';
    at = foldedSections_.lower_bound({below, QString()});
    if (at != foldedSections_.end() && at->first.startsWith(below))
        return at->second;
    return std::nullopt;
}

QStringList TIniHive::SectionsAtOrBelow(const QString& Section) const
{
    const QString folded = Section.toCaseFolded();
    const QString below = folded + u'\\';
    QStringList names;
    // For "", the test below never holds, so every listed section is returned. "" itself is never
    // in foldedSections_, so the keys outside any section are not.
    for (auto at = foldedSections_.lower_bound({folded, QString()}); at != foldedSections_.end(); ++at) {
        if (!folded.isEmpty() && at->first != folded && !at->first.startsWith(below)) {
            // Names beginning with the prefix are contiguous, so the first later name without it
            // ends the search. For "a", the names "a", "a\b" and "a\c" are taken, "a!" is skipped,
            // and "ab" stops the search.
            if (at->first > below)
                break;
            continue; // between the section and those below it, as "a!" lies between "a" and "a\b"
        }
        names.append(at->second);
    }
    return names;
}

QString TIniHive::KeySpelled(const QString& Section, const QString& Key) const
{
    // The section is matched by its exact spelling; only the key is matched without case. Where
    // several spellings fold alike, the lowest-sorting one is returned.
    const auto section = sections_.find(Section);
    if (section == sections_.end())
        return Key;
    const QString folded = Key.toCaseFolded();
    const auto at = section->second.Folded.lower_bound({folded, QString()});
    return at != section->second.Folded.end() && at->first == folded ? at->second : Key;
}

QStringList TIniHive::Keys(const QString& Section) const
{
    QStringList names;
    const auto section = sections_.find(Section);
    if (section != sections_.end())
        for (const auto& entry : section->second.Keys)
            if (!entry.first.contains(u'/'))
                names.append(entry.first);
    return names;
}

bool TIniHive::Contains(const QString& Section, const QString& Key) const
{
    const auto section = sections_.find(Section);
    return section != sections_.end() && section->second.Keys.count(Key) != 0;
}

std::optional<QByteArray> TIniHive::Data(const QString& Section, const QString& Key) const
{
    const auto section = sections_.find(Section);
    if (section == sections_.end())
        return std::nullopt;
    const auto value = section->second.Keys.find(Key);
    if (value == section->second.Keys.end())
        return std::nullopt;
    // Every read decodes again, since the hive holds only the text as written.
    return DataOf(Decode(value->second));
}

TIniHive::TSection& TIniHive::SectionNamed(const QString& Name)
{
    const auto [section, added] = sections_.try_emplace(Name);
    // "" never enters the folded set, which keeps the keys outside any section out of the
    // case-blind section lookups.
    if (added && !Name.isEmpty())
        foldedSections_.emplace(Name.toCaseFolded(), Name);
    return section->second;
}

bool TIniHive::Set(const QString& Section, const QString& Key, const QByteArray& Raw)
{
    TSection& section = SectionNamed(Section);
    // Files are written sorted: most keys read go last.
    if (section.Keys.empty() || section.Keys.rbegin()->first < Key) {
        section.Keys.emplace_hint(section.Keys.end(), Key, Raw);
        section.Folded.emplace_hint(section.Folded.end(), Key.toCaseFolded(), Key);
        return true;
    }
    const auto [held, added] = section.Keys.try_emplace(Key, Raw);
    if (added)
        section.Folded.emplace(Key.toCaseFolded(), Key);
    // A new key returns true, an identical raw text returns false, and a different one is replaced
    // and returns true. Raw is compared as written, so two spellings of one value count as a
    // change.
    if (added || held->second == Raw)
        return added;
    held->second = Raw;
    return true;
}

bool TIniHive::SetText(const QString& Section, const QString& Key, const QString& Value)
{
    // A text that would read as an encoded form is marked by a second '@'.
    QString form = Value;
    // A text holding a NUL is wrapped as "@String(...)", which DataOf unwraps. Otherwise a leading
    // '@' is doubled: "@x" is stored as "@@x" and reads back as "@x".
    if (Value.contains(QChar(0)))
        form = QLatin1StringView("@String(") + Value + u')';
    else if (Value.startsWith(u'@'))
        form.prepend(u'@');
    return Set(Section, Key, EscapedText(form));
}

bool TIniHive::SetBytes(const QString& Section, const QString& Key, const QByteArray& Value)
{
    // Each byte becomes one Latin-1 character. EscapedText, seeing the "@ByteArray(" form, escapes
    // control bytes and those from 0x7F up, and DataOf turns the characters back into the same
    // bytes.
    return Set(Section, Key, EscapedText(QLatin1StringView("@ByteArray(") + QLatin1StringView(Value) + u')'));
}

bool TIniHive::Remove(const QString& Section, const QString& Key)
{
    const auto section = sections_.find(Section);
    // Only the key's exact spelling matches.
    if (section == sections_.end() || section->second.Keys.erase(Key) == 0)
        return false;
    section->second.Folded.erase({Key.toCaseFolded(), Key});
    // A section left without keys is dropped, so Text writes no empty header.
    if (section->second.Keys.empty())
        RemoveSection(Section);
    return true;
}

bool TIniHive::RemoveSection(const QString& Section)
{
    // Only the exact name goes; sections below it, such as "a\b" for "a", stay.
    foldedSections_.erase({Section.toCaseFolded(), Section});
    return sections_.erase(Section) != 0;
}

} // namespace lumeno
