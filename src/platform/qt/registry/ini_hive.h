#pragma once
// The text of a hive file, in the INI dialect Qt's settings class reads and
// writes, so files written by earlier versions read the same and ours read
// the same in them: sections and keys escaped as that class escapes them
// ('/' inside a name is '\', other characters outside [A-Za-z0-9_.-] are
// %XX or %UXXXX), written sorted, one blank line between sections, the
// keys outside any section under [General]. A key holds the value's text
// as written; values are decoded when read (quotes, backslash escapes,
// unquoted commas making a list, "@ByteArray(...)", "@String(...)", "@@")
// and encoded when set. Comments and blank lines are not kept, as that
// class never kept them either.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace lumeno {

class TIniHive {
public:
    // Reads text as far as it goes; Complete tells whether every line could
    // be read.
    static TIniHive Parse(QByteArrayView Text, bool& Complete);
    QByteArray Text() const;

    // Names compare without regard to case here, and a section "a\b" lies
    // below "a". The first section, in written order, that is Section or
    // lies below it; none when there is none.
    std::optional<QString> SectionAtOrBelow(const QString& Section) const;
    // The sections that are Section or lie below it; every section for "".
    // The keys outside any section are in none.
    QStringList SectionsAtOrBelow(const QString& Section) const;
    // The first key of the section that is Key, as it is spelled there; Key
    // itself when there is none.
    QString KeySpelled(const QString& Section, const QString& Key) const;
    // The section's keys; a key holding '/' lies below them and is not one.
    QStringList Keys(const QString& Section) const;
    bool Contains(const QString& Section, const QString& Key) const;
    // The value's data: a byte array's bytes, a text's UTF-8, a list's
    // items joined by ','; none for an invalid value.
    std::optional<QByteArray> Data(const QString& Section, const QString& Key) const;

    // Each returns whether the hive changed: false when there was nothing
    // to remove, or the key held that value already.
    bool SetText(const QString& Section, const QString& Key, const QString& Value);
    bool SetBytes(const QString& Section, const QString& Key, const QByteArray& Value);
    bool Remove(const QString& Section, const QString& Key);
    bool RemoveSection(const QString& Section);

private:
    // Names with their case folded, then as spelled.
    using TFoldedNames = std::set<std::pair<QString, QString>>;
    struct TSection {
        // Key -> the value as written.
        std::map<QString, QByteArray> Keys;
        TFoldedNames Folded;
    };

    bool Set(const QString& Section, const QString& Key, const QByteArray& Raw);
    TSection& SectionNamed(const QString& Name);

    // "" holds the keys outside any section. Sorted the way Qt sorts
    // strings, which is the written order.
    std::map<QString, TSection> sections_;
    TFoldedNames foldedSections_;
};

} // namespace lumeno
