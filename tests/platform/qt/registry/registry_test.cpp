/*
 * Tests a registry kept as INI hive files, one for each root key, in a folder set by
 * SetRegistryFolder. TRegistry opens keys by backslash paths, relative to the open key unless they
 * start with a backslash, and reads, writes and deletes the values in them. TRegIniFile shows a
 * key as an INI file whose sections are its subkeys. The tests check that reads create nothing,
 * that names ignore case, that a damaged hive is copied aside before its first replacement, and
 * that failed writes raise ERegistryException and leave the file as it was. They also check that
 * files match QSettings' INI format byte for byte and read as QSettings reads them, and that a
 * large hive is parsed once.
 */
#include "platform/qt/registry/reg_ini_file.h"
#include "platform/qt/registry/registry.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace lumeno {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Each test gets its own hive folder in a fresh temporary directory.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { SetRegistryFolder(dir_.File("hives")); }
    // An empty folder brings back the default place, as the first test shows.
    void TearDown() override { SetRegistryFolder(""); }

    // The current-user hive's file name in whatever folder is set at the time.
    std::string UserHive() const { return HiveFileName(HKEY_CURRENT_USER); }

    test::TempDir dir_;
};

TEST_F(RegistryTest, HivesLiveUnderTheConfigFolderByDefault)
{
    SetRegistryFolder("");
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    // The default folder is lumeno below XDG_CONFIG_HOME, with one file for each root, named after
    // that root.
    EXPECT_EQ(HiveFileName(HKEY_CURRENT_USER), config + "/lumeno/current_user.ini");
    EXPECT_EQ(HiveFileName(HKEY_CLASSES_ROOT), config + "/lumeno/classes_root.ini");
}

TEST_F(RegistryTest, ValuesRoundTripThroughTheHiveFile)
{
    {
        // This object is gone before the reading one is made, so the reads see only what the first
        // object wrote to the hive.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Orvella\\LumenoTrial", true));
        reg.WriteString("BG Color", "-1");
        reg.WriteString("", "default value");
        reg.WriteInteger("Width", 620);
        // The blob holds a zero, a 0xFF, a newline and an '=', none of which can stand as they are
        // in an INI line.
        const unsigned char blob[] = {0, 1, 0xFF, '\n', '='};
        reg.WriteBinaryData("Blob", blob, sizeof blob);
        // Names holding '/', '%' and '@', and a bare "@", must stay apart from each other and from
        // the default value "".
        reg.WriteString("a/b%c@", "odd name");
        reg.WriteString("@", "at");
    }
    TRegistry reg;
    EXPECT_EQ(reg.CurrentPath(), "");
    // A new object starts at the root with an empty path; a leading backslash means a path from
    // the root, and it is not kept in CurrentPath.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Orvella\\LumenoTrial", false));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Orvella\\LumenoTrial");
    EXPECT_EQ(reg.ReadString("BG Color"), "-1");
    EXPECT_EQ(reg.ReadString(""), "default value");
    EXPECT_EQ(reg.ReadInteger("Width"), 620);
    EXPECT_EQ(reg.ReadString("a/b%c@"), "odd name");
    EXPECT_EQ(reg.ReadString("@"), "at");
    unsigned char blob[8] = {};
    ASSERT_EQ(reg.GetDataSize("Blob"), 5);
    EXPECT_EQ(reg.ReadBinaryData("Blob", blob, sizeof blob), 5);
    EXPECT_EQ(blob[2], 0xFF);
    // A buffer smaller than the data raises an exception instead of taking part of it.
    EXPECT_THROW(reg.ReadBinaryData("Blob", blob, 4), ERegistryException);
    EXPECT_THAT(reg.GetValueNames(), UnorderedElementsAre("BG Color", "", "Width", "Blob", "a/b%c@", "@"));
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Orvella\\LumenoTrial", true));
    reg.WriteString("Left", "1");
    // The path matches the keys already written whatever its case, so CurrentPath keeps the first
    // spelling.
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\orvella\\Other", true));
    reg.WriteString("LEFT", "2");
    EXPECT_EQ(reg.CurrentPath(), "Software\\Orvella\\Other");
    ASSERT_TRUE(reg.OpenKey("\\software\\orvella\\lumenotrial", false));
    // Writing "left" replaces the value first written as "Left"; one value remains, under its
    // first spelling.
    reg.WriteString("left", "3");
    EXPECT_EQ(reg.ReadString("LEFT"), "3");
    EXPECT_THAT(reg.GetValueNames(), ElementsAre("Left"));
    // After CloseKey the next path without a leading backslash is taken from the root.
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey("Software", false));
    EXPECT_THAT(reg.GetKeyNames(), ElementsAre("Orvella"));
    ASSERT_TRUE(reg.OpenKey("Orvella", false)); // relative to the open key
    EXPECT_THAT(reg.GetKeyNames(), UnorderedElementsAre("LumenoTrial", "Other"));
}

TEST_F(RegistryTest, ReadingCreatesNothing)
{
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("Software\\Missing", false));
    EXPECT_FALSE(reg.KeyExists("Software"));
    // A missing string reads as "", but a missing integer raises, and GetDataSize gives −1.
    EXPECT_EQ(reg.ReadString("x"), "");
    EXPECT_FALSE(reg.ValueExists("x"));
    EXPECT_EQ(reg.GetDataSize("x"), -1);
    EXPECT_THROW(reg.ReadInteger("x"), ERegistryException);
    TRegIniFile ini("Software\\Missing");
    EXPECT_EQ(ini.ReadString("", "Left", "7"), "7");
    EXPECT_EQ(ini.ReadInteger("Position", "Left", 7), 7);
    // Opening with the create flag only promises the key: it appears with
    // its first value.
    EXPECT_TRUE(reg.OpenKey("Software\\Promised", true));
    // None of the reads above, and not the create-flag open either, wrote a file or even made the
    // hives folder.
    EXPECT_FALSE(fs::exists(UserHive()));
    EXPECT_FALSE(fs::exists(dir_.File("hives")));
}

TEST_F(RegistryTest, DeletingKeysAndValues)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("JPGFile\\shell\\open", true));
    reg.WriteString("ddeexec", "value beside a subkey of the same name");
    ASSERT_TRUE(reg.OpenKey("ddeexec", true));
    reg.WriteString("", "[Open(\"%1\")]");
    ASSERT_TRUE(reg.OpenKey("topic", true));
    reg.WriteString("", "Macros");
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey("JPGFileX", true));
    reg.WriteString("", "sibling with a common prefix");
    reg.CloseKey();

    // Deleting a key takes its subkeys with it, but not the value of the same name in its parent.
    EXPECT_TRUE(reg.DeleteKey("JPGFile\\shell\\open\\ddeexec"));
    EXPECT_FALSE(reg.KeyExists("JPGFile\\shell\\open\\ddeexec\\topic"));
    ASSERT_TRUE(reg.OpenKey("JPGFile\\shell\\open", false));
    EXPECT_EQ(reg.ReadString("ddeexec"), "value beside a subkey of the same name");
    // DeleteValue ignores case and says false when the value is already gone.
    EXPECT_TRUE(reg.DeleteValue("DDEEXEC"));
    EXPECT_FALSE(reg.DeleteValue("ddeexec"));
    // A key exists only while some value is below it: removing the last one removes JPGFile and
    // its subkeys.
    EXPECT_FALSE(reg.KeyExists("\\JPGFile")); // no values left below it
    // JPGFileX survives, so deleting JPGFile does not match keys by prefix.
    EXPECT_TRUE(reg.KeyExists("\\JPGFileX"));
    EXPECT_FALSE(reg.DeleteKey("\\Nothing"));
    // The root itself cannot be deleted.
    EXPECT_FALSE(reg.DeleteKey("\\"));
}

// Writing into HKEY_CLASSES_ROOT makes only its own file; SetRootKey moves an existing object onto
// another hive.
TEST_F(RegistryTest, RootsAreSeparateHives)
{
    TRegistry classes(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(classes.OpenKey(".JPG", true));
    classes.WriteString("", "JPGFile");
    TRegistry user;
    EXPECT_FALSE(user.KeyExists(".JPG"));
    user.SetRootKey(HKEY_CLASSES_ROOT);
    EXPECT_TRUE(user.KeyExists(".jpg"));
    EXPECT_TRUE(fs::exists(HiveFileName(HKEY_CLASSES_ROOT)));
    EXPECT_FALSE(fs::exists(UserHive()));
}

TEST_F(RegistryTest, IniFacadeSectionsAndNumbers)
{
    TRegIniFile ini("Software\\Lumeno\\PageSetupForm");
    // The section names a subkey of the key the object was made with; the section "" is that key
    // itself.
    ini.WriteInteger("Position", "Left", -12);
    ini.WriteString("Position", "WindowState", "MAXIMIZED");
    ini.WriteBool("Values", "Check", true);
    ini.WriteBool("Values", "Other", false);
    ini.WriteString("", "Top level", "x");
    ini.WriteString("Values", "Count", "12abc");

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Lumeno\\PageSetupForm\\Values", false));
    // Booleans are stored as the strings "1" and "0".
    EXPECT_EQ(reg.ReadString("Check"), "1");
    EXPECT_EQ(reg.ReadString("Other"), "0");

    EXPECT_EQ(ini.ReadInteger("Position", "Left", 0), -12);
    // "12abc" is not a whole number, so the default comes back.
    EXPECT_EQ(ini.ReadInteger("Values", "Count", 5), 5);
    EXPECT_TRUE(ini.ReadBool("Values", "Check", false));
    EXPECT_FALSE(ini.ReadBool("Values", "Other", true));
    EXPECT_TRUE(ini.ReadBool("Values", "Missing", true));
    EXPECT_EQ(ini.ReadString("", "Top level", ""), "x");
    // Erasing a section removes only that subkey; the Position section is kept.
    ini.EraseSection("Values");
    EXPECT_FALSE(ini.ReadBool("Values", "Check", false));
    EXPECT_EQ(ini.ReadString("Position", "WindowState", ""), "MAXIMIZED");
}

TEST_F(RegistryTest, DamagedHiveReadsWhatItCanAndIsKeptAside)
{
    fs::create_directories(dir_.File("hives"));
    // The first section reads; Height is not a number, and a section header without its ']' is
    // followed by bytes that are not text.
    const std::string damaged = "[Software%5COrvella%5CLumenoTrial]\nWidth=800\nHeight=abc\n"
                                "[Software%5COrvella\n\x01\x02\xff\xfe garbage\n";
    test::WriteFileBytes(UserHive(), {damaged.begin(), damaged.end()});

    TRegIniFile ini("Software\\Orvella\\LumenoTrial");
    EXPECT_EQ(ini.ReadInteger("", "Width", 620), 800);
    EXPECT_EQ(ini.ReadInteger("", "Height", 460), 460);
    EXPECT_EQ(ini.ReadString("", "Directory", "c:\\"), "c:\\");
    // The first write copies the damaged bytes, unchanged, to a file beside the hive named
    // .corrupt before it replaces the hive.
    ini.WriteString("", "Directory", "/home");

    EXPECT_EQ(test::ReadFileBytes(UserHive() + ".corrupt"),
              std::vector<unsigned char>(damaged.begin(), damaged.end()));
    // A new object reads both the value kept from the damaged file and the one just written.
    TRegIniFile again("Software\\Orvella\\LumenoTrial");
    EXPECT_EQ(again.ReadInteger("", "Width", 620), 800);
    EXPECT_EQ(again.ReadString("", "Directory", ""), "/home");
}

// The program reads through one object and writes through another later:
// the damaged file is still kept aside before it is replaced.
TEST_F(RegistryTest, DamagedHiveIsKeptAsideWhenALaterObjectWrites)
{
    fs::create_directories(dir_.File("hives"));
    const std::string damaged = "[Software%5COrvella%5CLumenoTrial]\nWidth=800\n[Software%5COrvella\n\x01 junk\n";
    test::WriteFileBytes(UserHive(), {damaged.begin(), damaged.end()});
    {
        // This object only reads and is gone before the writer is made.
        TRegIniFile reader("Software\\Orvella\\LumenoTrial");
        EXPECT_EQ(reader.ReadInteger("", "Width", 620), 800);
    }
    TRegIniFile writer("Software\\Orvella\\LumenoTrial");
    writer.WriteString("", "Directory", "/home");
    EXPECT_EQ(test::ReadFileBytes(UserHive() + ".corrupt"),
              std::vector<unsigned char>(damaged.begin(), damaged.end()));
    writer.WriteString("", "Directory", "/tmp");
    // After the repair the hive is whole, so a second write does not copy it aside again.
    EXPECT_FALSE(fs::exists(UserHive() + ".corrupt.1")) << "a repaired file is not kept again";
}

TEST_F(RegistryTest, UnwritableHiveRaises)
{
    test::WriteFileBytes(dir_.File("plain"), {'x'});
    // The folder cannot be made below a regular file, so opening with the create flag fails and a
    // write raises.
    SetRegistryFolder(dir_.File("plain") + "/hives"); // a folder below a file
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("Software\\Orvella", true));
    TRegIniFile ini("Software\\Orvella");
    EXPECT_THROW(ini.WriteString("", "Left", "1"), ERegistryException);

    // A hive that cannot be replaced (here a folder stands in its place).
    SetRegistryFolder(dir_.File("hives"));
    // A folder with the hive's name stands where the file would be replaced.
    fs::create_directories(UserHive());
    TRegIniFile blocked("Software\\Orvella");
    EXPECT_THROW(blocked.WriteString("", "Left", "1"), ERegistryException);
}

// A hive the user may write but not read reads as empty: a write would
// replace all its settings by one.
TEST_F(RegistryTest, AHiveThatCannotBeReadIsNotReplaced)
{
    // The lambda returns 0 only when the write raised the permission message and the hive's bytes
    // are unchanged; 1 means mkdtemp failed, 2 that nothing was raised, 3 another message, 4 a
    // changed file.
    const int fault = test::RunUnprivileged([] {
        char folder[] = "/tmp/lumeno-hive-XXXXXX";
        if (!::mkdtemp(folder))
            return 1;
        SetRegistryFolder(folder);
        const std::string text = "[Software%5COrvella]\nWidth=800\n";
        const std::string hive = HiveFileName(HKEY_CURRENT_USER);
        test::WriteFileBytes(hive, std::vector<unsigned char>(text.begin(), text.end()));
        // Write-only: the file exists but cannot be read.
        fs::permissions(hive, fs::perms::owner_write);
        int result = 2;
        try {
            TRegIniFile("Software\\Orvella").WriteString("", "Left", "1");
        } catch (const ERegistryException& e) {
            result = std::string(e.what()) == "Cannot write the registry file " + hive + ": Permission denied"
                         ? 0
                         : 3;
        }
        // Made readable again only so its bytes can be compared.
        fs::permissions(hive, fs::perms::owner_read);
        if (result == 0 && test::ReadFileBytes(hive) != std::vector<unsigned char>(text.begin(), text.end()))
            result = 4;
        fs::remove_all(folder);
        return result;
    });
    EXPECT_EQ(fault, 0);
}

// What the settings class of Qt, which wrote the hives before, reads as a
// value's data: a byte array's bytes, a list's items joined by ','.
std::optional<std::string> QtData(const std::string& File, const QString& Key)
{
    // Key is the section and the name joined by '/', the form QSettings takes.
    const QVariant value = QSettings(QString::fromStdString(File), QSettings::IniFormat).value(Key);
    // A missing value, or one stored as @Invalid(), gives no data.
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().toStdString();
    // Items are joined by ',' with no spaces, so the text a, b ,"c, d" gives "a,b,c, d".
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',').toStdString();
    return value.toString().toStdString();
}

// Opens without the create flag; a missing key or a GetDataSize below zero means no value, and
// anything else is read as a string, binary data included.
std::optional<std::string> OurData(const std::string& KeyPath, const std::string& Name)
{
    TRegistry reg;
    if (!reg.OpenKey(KeyPath, false) || reg.GetDataSize(Name) < 0)
        return std::nullopt;
    return reg.ReadString(Name);
}

// One value written both through TRegistry and through QSettings, with the key each needs.
struct THiveValue {
    std::string KeyPath;
    std::string Name;
    QString QtKey; // the same value's key for Qt's settings class
    std::string Data;
    // Written with WriteBinaryData here and as a QByteArray for QSettings.
    bool Binary = false;
};

// The rows hold what the INI format must escape or quote: commas, quotes and semicolons, spaces at
// both ends, control characters, non-ASCII text, '@' at the start of a name or path, the empty
// name (QSettings' "@"), '/' and '%' (percent escapes), a NUL, an empty string and binary bytes,
// and a key named General.
const THiveValue kHiveValues[] = {
    {"Software\\Orvella\\LumenoTrial", "Width", "Software\\Orvella\\LumenoTrial/Width", "620"},
    {"Software\\Orvella\\LumenoTrial", "Directory", "Software\\Orvella\\LumenoTrial/Directory", "c:\\"},
    {"Software\\Orvella\\LumenoTrial", "JPG Editor", "Software\\Orvella\\LumenoTrial/JPG Editor",
     "/opt/my apps/gimp, \"2.10\"; x=y"},
    {"Software\\Orvella\\LumenoTrial", "Caption", "Software\\Orvella\\LumenoTrial/Caption",
     " spaces around "},
    {"Software\\Orvella\\LumenoTrial", "Lines", "Software\\Orvella\\LumenoTrial/Lines",
     "one\ntwo\tthree\r\x01"
     "1\x7f"},
    {"Software\\Orvella\\LumenoTrial", "Grüße €", "Software\\Orvella\\LumenoTrial/Grüße €", "Ünïcödé ✓ 𝄞"},
    {"Software\\Orvella\\LumenoTrial", "@", "Software\\Orvella\\LumenoTrial/%40", "@at the start"},
    {"Software\\Orvella\\LumenoTrial", "", "Software\\Orvella\\LumenoTrial/@", "the default value"},
    {"Software\\Orvella\\LumenoTrial", "a/b%c=d;e[f]", "Software\\Orvella\\LumenoTrial/a%2Fb%25c=d;e[f]",
     "odd"},
    {"Software\\Orvella\\LumenoTrial", "Nul", "Software\\Orvella\\LumenoTrial/Nul", std::string("a\0b1", 4)},
    {"Software\\Orvella\\LumenoTrial", "Empty", "Software\\Orvella\\LumenoTrial/Empty", ""},
    {"Software\\Orvella\\LumenoTrial", "Blob", "Software\\Orvella\\LumenoTrial/Blob",
     std::string("\0\x01\xff\n=9)\\a", 10), true},
    {"Software\\Lumeno\\Page Setup Form\\Position", "Left",
     "Software\\Lumeno\\Page Setup Form\\Position/Left", "-12"},
    {"General", "Key", "General/Key", "in a section named like the keys outside any"},
    {".JPG", "", ".JPG/@", "JPGFile"},
    {"JPGFile\\shell\\open\\command", "", "JPGFile\\shell\\open\\command/@", "/usr/bin/lumeno \"%1\""},
    {"@Home\\Ünï Cödé", "x", "%40Home\\Ünï Cödé/x", "y"},
};

// Files written before read the same, and other programs reading the hives
// read what that class wrote: the same bytes.
TEST_F(RegistryTest, HivesAreWrittenAsQtsSettingsClassWroteThem)
{
    // QSettings writes its file in a folder of its own; its destructor at the end of the block
    // writes the file.
    const std::string qtFile = dir_.File("qt/current_user.ini");
    {
        QSettings qt(QString::fromStdString(qtFile), QSettings::IniFormat);
        for (const THiveValue& row : kHiveValues) {
            const QByteArray bytes = QByteArray::fromStdString(row.Data);
            qt.setValue(row.QtKey, row.Binary ? QVariant(bytes) : QVariant(QString::fromUtf8(bytes)));
        }
    }
    for (const THiveValue& row : kHiveValues) {
        TRegistry reg;
        // Each row goes through a fresh object, opened with the create flag.
        ASSERT_TRUE(reg.OpenKey(row.KeyPath, true));
        if (row.Binary)
            reg.WriteBinaryData(row.Name, row.Data.data(), int(row.Data.size()));
        else
            reg.WriteString(row.Name, row.Data);
    }
    // The two files must match byte for byte.
    EXPECT_EQ(test::ReadFileBytes(UserHive()), test::ReadFileBytes(qtFile));

    // Pointing the registry at QSettings' folder makes our classes read the file it wrote.
    SetRegistryFolder(dir_.File("qt"));
    for (const THiveValue& row : kHiveValues)
        EXPECT_EQ(OurData(row.KeyPath, row.Name), row.Data) << row.KeyPath << " " << row.Name;
}

// Written by hand, or by another program: read as that class read it, and
// what our next write keeps reads the same there.
TEST_F(RegistryTest, HandWrittenHivesReadAsBefore)
{
    // A Data of nullopt means the value must read as absent.
    struct TRow {
        const char* Text;
        const char* KeyPath;
        const char* Name;
        std::optional<std::string> Data;
    };
    // Rows cover a BOM and CRLF ends, comments and spaces around sections and names, lists,
    // backslash line joins, quoted newlines, escapes (an unknown \q gives nothing), a doubled '@',
    // a byte array, @Invalid(), a section given twice where the later value wins, [%General]
    // against QSettings' own [General], a name holding a backslash, and lines without a name.
    const TRow rows[] = {
        {"\xef\xbb\xbf[Software%5COrvella]\r\nWidth=620\r\nHeight=460\r\n", "Software\\Orvella", "Height",
         "460"},
        {"; a comment\n\n  [ Software%5COrvella ]  \n  Width  =  620  ; why\n", "Software\\Orvella", "Width",
         "620"},
        {"[Software%5COrvella]\nList=a, b ,\"c, d\"\n", "Software\\Orvella", "List", "a,b,c, d"},
        {"[Software%5COrvella]\nLong=first \\\n second\n", "Software\\Orvella", "Long", "first  second"},
        {"[Software%5COrvella]\nQuoted=\"two\nlines\"\n", "Software\\Orvella", "Quoted", "two\nlines"},
        {"[Software%5COrvella]\nEscapes=\\x41\\102\\?\\q\n", "Software\\Orvella", "Escapes", "AB?"},
        {"[Software%5COrvella]\nAt=@@x\nBytes=@ByteArray(b)\n", "Software\\Orvella", "At", "@x"},
        {"[Software%5COrvella]\nBytes=\"@ByteArray(\\0\\xff)\"\n", "Software\\Orvella", "Bytes",
         std::string("\0\xff", 2)},
        {"[Software%5COrvella]\nGone=@Invalid()\n", "Software\\Orvella", "Gone", std::nullopt},
        {"[Software%5COrvella]\nTwice=1\n[Other]\nx=1\n[Software%5COrvella]\nTwice=2\n", "Software\\Orvella",
         "Twice", "2"},
        {"[%General]\nKey=in General\n[General]\nOutside=1\n", "General", "Key", "in General"},
        {"[Software]\nOrvella\\Deeper=1\nkey=2\n", "Software", "key", "2"},
        {"[Software%5COrvella]\nBroken\n=no name\nAfter=1\n", "Software\\Orvella", "After", "1"},
    };
    int n = 0;
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Text);
        // Each row gets its own folder, so no hive carries over into the next row.
        SetRegistryFolder(dir_.File("hand" + std::to_string(++n)));
        fs::create_directories(RegistryFolder());
        test::WriteFileBytes(UserHive(),
                             std::vector<unsigned char>(row.Text, row.Text + std::strlen(row.Text)));
        const std::string original = dir_.File("original" + std::to_string(n) + ".ini");
        // The untouched copy is the file QSettings reads as the expected answer.
        fs::copy_file(UserHive(), original);
        EXPECT_EQ(QtData(original, QString::fromStdString(std::string(row.KeyPath) + "/" + row.Name)),
                  row.Data);
        EXPECT_EQ(OurData(row.KeyPath, row.Name), row.Data);

        // After our write, QSettings reading our file must find every key of the original with the
        // same value, plus Added, and no others.
        TRegIniFile("Software\\Orvella").WriteString("", "Added", "new");
        QSettings before(QString::fromStdString(original), QSettings::IniFormat);
        QSettings after(QString::fromStdString(UserHive()), QSettings::IniFormat);
        before.setValue("Software\\Orvella/Added", "new");
        for (const QString& key : before.allKeys())
            EXPECT_EQ(after.value(key), before.value(key)) << key.toStdString();
        EXPECT_EQ(after.allKeys(), before.allKeys());
    }
}

// Fills the disk that holds File's folder, then frees Pages pages of 4 KiB.
void FillLeaving(const std::string& File, int Pages)
{
    // Writes 4 KiB blocks until the disk is full, flushing each one so a full disk shows as a
    // failed stream and ends the loop, then shrinks the filler by Pages × 4096 bytes; Pages 2
    // frees 8192 bytes.
    const std::string filler = fs::path(File).parent_path() / "filler";
    fs::remove(filler);
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(4096, 'x');
        while (out.write(block.data(), block.size()))
            out.flush();
    }
    fs::resize_file(filler, fs::file_size(filler) - 4096 * std::uintmax_t(Pages));
}

// How a write into a settings file ended: written, or refused with the
// reason; and what the file holds: the old bytes, the new ones, or others.
std::string WriteOnFullDisk(const std::string& File, const std::vector<unsigned char>& Before,
                            const std::vector<unsigned char>& After, const std::string& Name,
                            const std::string& Value)
{
    // The outcome is "written" or the exception's text; then the file's bytes are compared with
    // the old and the new contents.
    std::string outcome;
    try {
        TRegIniFile("Software\\Orvella\\LumenoTrial").WriteString("", Name, Value);
        outcome = "written";
    } catch (const ERegistryException& e) {
        outcome = e.what();
    }
    const std::vector<unsigned char> held = test::ReadFileBytes(File);
    return outcome + (held == Before ? ", old file kept" : held == After ? ", new file whole" : ", file cut");
}

// On a nearly full disk the settings file lost its last line while the
// write said it had succeeded, and every later write built on the cut file.
TEST_F(RegistryTest, AFullDiskNeverCutsTheSettingsFile)
{
    const std::string hives = dir_.File("hives");
    fs::create_directories(hives);
    // OnAFullDisk gives no report when it could not run the lambda, and the test is then skipped.
    const std::optional<std::string> report = test::OnAFullDisk(hives, [&] {
        TRegIniFile settings("Software\\Orvella\\LumenoTrial");
        // 170 settings of 100 letters each make a file of several pages.
        for (int i = 0; i < 170; ++i)
            settings.WriteString("", "Setting " + std::to_string(i), std::string(100, 'a' + i % 26));
        const std::vector<unsigned char> before = test::ReadFileBytes(UserHive());
        // The new line comes first, so the file's last line, a setting of
        // 114 bytes, is the one that crosses into the file's last page.
        const std::string header = "[Software%5COrvella%5CLumenoTrial]\n";
        // The length of "Directory=" and the newline, the added line without its value.
        const std::size_t line = std::string("Directory=\n").size();
        // The new size ends 50 bytes into a page: if before plus 11 were 18000, 18000 % 4096 =
        // 1616, (4146 − 1616) % 4096 = 2530, so size = 20530, which is 5 × 4096 + 50.
        const std::size_t size = before.size() + line + (4096 + 50 - (before.size() + line) % 4096) % 4096;
        // The value fills the line out exactly to that size: the '/' and size − before − 12 'p's.
        const std::string value = "/" + std::string(size - before.size() - line - 1, 'p');
        std::vector<unsigned char> after(before);
        const std::string added = "Directory=" + value + "\n";
        after.insert(after.begin() + header.size(), added.begin(), added.end());
        std::string lines;
        // Room for all of the file but its last page, then for all of it
        // and a small file more.
        for (const int pages : {int(size / 4096), int(size / 4096) + 1}) {
            fs::remove(hives + "/filler");
            test::WriteFileBytes(UserHive(), before);
            FillLeaving(UserHive(), pages);
            // With size 20530, 5 pages free 20480 bytes, short of the new file's last page, and 6
            // free 24576, enough for all of it; the labels read 0 and 1.
            lines += std::to_string(pages - int(size / 4096)) + ": " +
                     WriteOnFullDisk(UserHive(), before, after, "Directory", value) + "\n";
        }
        // The folder listing shows that no temporary or set-aside file was left behind: only the
        // hive and the filler.
        std::set<std::string> files;
        for (const auto& entry : fs::directory_iterator(hives))
            files.insert(entry.path().filename().string());
        for (const std::string& file : files)
            lines += file + "\n";
        return lines;
    });
    if (!report)
        GTEST_SKIP() << "no file system may be mounted here";
    // With too little room the write raises with the ENOSPC text and the old bytes stay; with room
    // it succeeds and the file is whole.
    EXPECT_EQ(*report, "0: Cannot write the registry file " + UserHive() + ": " + std::strerror(ENOSPC) +
                           ", old file kept\n"
                           "1: written, new file whole\n"
                           "current_user.ini\nfiller\n");
}

// A large settings file was parsed again for every value read.
TEST_F(RegistryTest, ALargeHiveIsReadOnce)
{
    fs::create_directories(dir_.File("hives"));
    {
        std::ofstream hive(UserHive(), std::ios::binary);
        hive << "[Software%5COrvella%5CLumenoTrial]\n";
        // Two hundred thousand quoted values, each with a comma, make a hive that is slow to
        // parse.
        for (int i = 0; i < 200000; ++i)
            hive << "Value" << i << "=\"some text, with a comma\"\n";
    }
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(TRegIniFile("Software\\Orvella\\LumenoTrial").ReadString("", "Value7", ""),
              "some text, with a comma");
    // The first read's time, which includes parsing the file; restart also starts the count for
    // the twenty reads.
    const qint64 first = clock.restart();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(
            TRegIniFile("Software\\Orvella\\LumenoTrial").ReadInteger("", "Value" + std::to_string(i), 5), 5);
    // Twenty new objects reading in less time than the first read means they did not parse the
    // file again.
    EXPECT_LT(clock.elapsed(), first) << "twenty reads took longer than the first, which read the file";
}

} // namespace
} // namespace lumeno
