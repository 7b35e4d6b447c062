/*
 * Tests the macro commands that carry file opens from one start of the program to another, the DDE
 * handler that holds commands until a handler is set, and TSingleInstance, where the first start
 * listens on a local socket and a later start given a regular file forwards it and returns true so
 * it can end. The SingleInstance fixture installs a handler on the shared DDEHandler() that
 * records the last file of each delivered batch, and removes it afterwards. Second starts run on
 * another thread through std::async, while the test thread keeps the Qt event loop running in
 * qWaitFor so the listening side can accept and deliver.
 */
#include "app/desktop/dde_handler.h"
#include "app/desktop/single_instance.h"
#include "support/test_env.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <future>

#include <sys/stat.h>
#include <unistd.h>

namespace lumeno {
namespace {

TEST(MacroCommands, SplitAtBracketPairs)
{
    std::vector<std::string> list;
    // Splitting happens at bracket pairs, and each piece keeps its brackets.
    SplitMacroCommands("[Open(\"a.jpg\")][Open(\"b.jpg\")]", list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], "[Open(\"a.jpg\")]");
    EXPECT_EQ(list[1], "[Open(\"b.jpg\")]");
    list.clear();
    SplitMacroCommands("[Close]", list);
    EXPECT_EQ(list, std::vector<std::string>{"[Close]"});
}

TEST(MacroCommands, TwoOpensShowTheSecondAndOtherCommandsPassAsTheyAre)
{
    // When every command is an Open, the last file is returned; if the last command is anything
    // else, that command is returned as it is; an empty list gives "".
    EXPECT_EQ(LastMacroFile({"[Open(\"/p/a.jpg\")]", "[Open(\"/p/b.jpg\")]"}), "/p/b.jpg");
    EXPECT_EQ(LastMacroFile({"[Open(\"/p/a.jpg\")]", "[Print]"}), "[Print]");
    EXPECT_EQ(LastMacroFile({}), "");
}

TEST(MacroCommands, OpenMacroKeepsQuotesBracketsAndLineEndsInside)
{
    // The path holds a quote, brackets, a line end, a percent sign and a non-ASCII letter, any of
    // which could break naive splitting.
    const std::string path = "/p/odd \"name\"][x\n%20é.jpg";
    const std::string macro = OpenMacro(path);
    // No raw line end may appear, since the socket protocol ends each command at a line end.
    EXPECT_EQ(macro.find('\n'), std::string::npos);
    std::vector<std::string> list;
    SplitMacroCommands(macro, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(MacroFileName(list[0]), path);
    EXPECT_EQ(MacroFileName("[Open(\"/plain/path.jpg\")]"), "/plain/path.jpg");
}

// A path that is no UTF-8 is carried as its bytes, in the usual shape.
TEST(MacroCommands, APathThatIsNoUtf8ArrivesWhole)
{
    const std::string path = "/p/caf\xe9 \xff.jpg";
    const std::string macro = OpenMacro(path);
    // The path travels as a file URL with every special byte percent-escaped in upper-case hex,
    // including the space as %20.
    EXPECT_EQ(macro, "[Open(\"file:///p/caf%E9%20%FF.jpg\")]");
    EXPECT_EQ(MacroFileName(macro), path);
    // Valid UTF-8 is escaped byte by byte too, so both kinds of name take the same shape.
    EXPECT_EQ(OpenMacro("/p/\xc3\xa9.jpg"), "[Open(\"file:///p/%C3%A9.jpg\")]");
}

TEST(MacroCommands, CommandsWaitForTheHandler)
{
    TDDEHandler handler;
    // With no handler set yet, both commands are held in Pending(); SetMacroHandler delivers them
    // in one call, and later commands go straight to the handler.
    handler.ExecuteMacro({"[Open(\"a.jpg\")][Open(\"b.jpg\")]"});
    EXPECT_EQ(handler.Pending().size(), 2u);
    std::vector<std::string> received;
    handler.SetMacroHandler([&](const std::vector<std::string>& commands) { received = commands; });
    EXPECT_EQ(received.size(), 2u);
    EXPECT_TRUE(handler.Pending().empty());
    handler.ExecuteMacro({"[Open(\"c.jpg\")]"});
    EXPECT_EQ(received, std::vector<std::string>{"[Open(\"c.jpg\")]"});
}

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        // shown gains one entry for each delivered batch.
        DDEHandler().SetMacroHandler([this](const std::vector<std::string>& commands) {
            shown.push_back(LastMacroFile(commands));
        });
    }
    // DDEHandler() is shared across tests, so the handler, which captures this fixture, must be
    // removed.
    void TearDown() override { DDEHandler().SetMacroHandler(nullptr); }

    // A second start in its own thread, as a second process would be.
    std::future<bool> SecondStart(const std::string& file)
    {
        // file is captured by value because the thread runs on after SecondStart returns; the
        // result is Start's answer, true when the file was handed over.
        return std::async(std::launch::async, [this, file] {
            TSingleInstance second(socket);
            return second.Start(file);
        });
    }
    bool Wait(std::future<bool>& result)
    {
        // A zero-timeout wait_for polls the future while qWaitFor runs the event loop, which the
        // first instance needs in order to accept the connection.
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
        return result.get();
    }

    test::TempDir dir;
    // Each test gets its own socket path inside its temporary folder.
    std::string socket = dir.File("dde");
    std::vector<std::string> shown;
};

TEST_F(SingleInstance, ASecondStartWithAFileForwardsItAndEnds)
{
    TSingleInstance first(socket);
    // The first start finds no server, becomes one and returns false, so it keeps running.
    EXPECT_FALSE(first.Start({}));
    ASSERT_TRUE(first.Listening());
    const std::string odd = dir.File("a \"b\"][c.jpg");
    test::WriteFileBytes(odd, {1});
    auto result = SecondStart(odd);
    EXPECT_TRUE(Wait(result));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 5000));
    EXPECT_EQ(shown, std::vector<std::string>{odd});

    auto plain = SecondStart({});
    EXPECT_FALSE(Wait(plain)) << "a start without a file runs on its own";

    // A name that is no UTF-8 reaches the running program as itself.
    const std::string latin1 = dir.File("caf\xe9.jpg");
    test::WriteFileBytes(latin1, {1});
    auto bytes = SecondStart(latin1);
    EXPECT_TRUE(Wait(bytes));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2; }, 5000));
    EXPECT_EQ(shown.back(), latin1);
}

TEST_F(SingleInstance, OnlyARegularFileIsHandedOver)
{
    TSingleInstance first(socket);
    first.Start({});
    // A directory, an option, a missing file and a FIFO named like an image are all refused: Start
    // returns false and nothing is shown.
    ASSERT_EQ(::mkfifo(dir.File("pipe.jpg").c_str(), 0600), 0);
    for (const std::string& argument :
         {dir.Path().string(), std::string("--help"), dir.File("missing.jpg"), dir.File("pipe.jpg")}) {
        auto result = SecondStart(argument);
        EXPECT_FALSE(Wait(result)) << argument;
    }
    // A short wait gives any stray message time to arrive before the check.
    QTest::qWait(50);
    EXPECT_TRUE(shown.empty());
}

TEST_F(SingleInstance, NoServerOrAStaleSocketMakesThisStartTheServer)
{
    {
        // This instance is destroyed at once, and a plain file is then written at the socket path.
        TSingleInstance gone(socket);
        gone.Start({});
    }
    test::WriteFileBytes(socket, {1}); // left behind by a start that died
    TSingleInstance first(socket);
    // With no live server, a start even with a file returns false and takes over as the server.
    EXPECT_FALSE(first.Start(dir.File("x.jpg")));
    EXPECT_TRUE(first.Listening());
}

TEST_F(SingleInstance, TheSocketLivesInAPrivateFolderOrNowhere)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    // The runtime folder does not exist, yet DdeSocketPath must still give a folder that exists,
    // belongs to this user and gives no read or write access to group or others.
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir.File("none")));
    const QFileInfo folder(QFileInfo(QString::fromStdString(DdeSocketPath())).path());
    EXPECT_TRUE(folder.isDir());
    EXPECT_EQ(folder.ownerId(), ::getuid());
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);
    // The saved variable is restored, or removed if it was unset, so later tests see the same
    // environment.
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);

    // An empty socket path means no server and no forwarding: Start returns false, nothing
    // listens, and no ".lock" file is left in the working folder.
    TSingleInstance alone("");
    EXPECT_FALSE(alone.Start(dir.File("x.jpg")));
    EXPECT_FALSE(alone.Listening());
    EXPECT_FALSE(QFileInfo::exists(".lock"));
}

TEST_F(SingleInstance, OverlongAndBrokenLinesAreDropped)
{
    TSingleInstance first(socket);
    first.Start({});
    auto sent = std::async(std::launch::async, [this] {
        QLocalSocket client;
        client.connectToServer(QString::fromStdString(socket));
        client.waitForConnected(2000);
        // Three bad lines are sent: bytes that are no text, a line ending inside a character, and
        // a line longer than kMaxMacroLine.
        client.write(QByteArray("[Open(\"\xff\xfe.jpg\")]\n"));
        client.write(QByteArray("[Open(\"/cut.jpg\")]\xE2\x82\n")); // ends inside a character
        client.write(QByteArray(kMaxMacroLine + 10, 'x') + "\n");
        client.waitForBytesWritten(2000);
        client.waitForDisconnected(3000);
        // Only a connection the server has closed ends in UnconnectedState within the timeouts.
        return client.state() == QLocalSocket::UnconnectedState;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
    EXPECT_TRUE(sent.get()) << "the server hangs up on an overlong line";
    EXPECT_TRUE(shown.empty());
}

} // namespace
} // namespace lumeno
