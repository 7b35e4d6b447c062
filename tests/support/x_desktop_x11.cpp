/*
 * Starts child programs for the tests and a private X desktop built on them. Spawn prepares the
 * child's environment and argument pointers before forking, then the child arranges to die with
 * its parent, changes folder, may silence its output and execs. SpawnAndReadLine appends a pipe's
 * write end to one argument and reads back one line, which is how the constructor learns Xvfb's
 * display number. The constructor then opens a connection, starts openbox and polls the root
 * window until the manager announces itself. Later queries read root and frame properties on that
 * connection with X errors ignored, and Stop kills and reaps each child.
 */
#include "support/x_desktop_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace lumeno::test {

namespace {

// Set by SetTheXDesktop and returned by TheXDesktop; this file never creates or deletes it.
XDesktop* theDesktop = nullptr;

// Their chatter is not the caller's.
void Quiet()
{
    // When /dev/null cannot be opened, the child keeps the output it inherited.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
    }
}

void Unset(std::vector<std::string>& Env, const std::string& Name)
{
    // A prefix test: for Name "DISPLAY" it drops "DISPLAY=:1" but keeps "DISPLAYX=1", and it drops
    // every duplicate.
    std::erase_if(Env, [&](const std::string& pair) { return pair.rfind(Name + "=", 0) == 0; });
}

void Put(std::vector<std::string>& Env, const std::string& Pair)
{
    // Replaces any earlier value of the same name; a Pair without '=' uses the whole string as the
    // name.
    Unset(Env, Pair.substr(0, Pair.find('=')));
    Env.push_back(Pair);
}

// Made before the fork: a child of a process with threads may not allocate.
std::vector<std::string> ChildEnvironment(const ChildProgram& Program)
{
    std::vector<std::string> env;
    for (char** pair = environ; *pair; ++pair)
        env.emplace_back(*pair);
    // Isolated, or with no bus at all when its own could not start.
    Unset(env, "DBUS_SESSION_BUS_ADDRESS");
    // A platform choice inherited from the test process would otherwise keep the program off the
    // given display.
    if (!Program.Display.empty()) {
        Unset(env, "QT_QPA_PLATFORM");
        Put(env, "DISPLAY=" + Program.Display);
    }
    // Applied last, so Program.Env overrides both the inherited values and DISPLAY.
    for (const std::string& pair : Program.Env)
        Put(env, pair);
    return env;
}

// The pointers point into Strings, so they are valid only while Strings lives unchanged; the final
// null ends the list, as execvpe requires.
std::vector<char*> Pointers(const std::vector<std::string>& Strings)
{
    std::vector<char*> pointers;
    for (const std::string& s : Strings)
        pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

std::string ReadLine(int Fd)
{
    std::string line;
    char c = 0;
    for (;;) {
        // One byte at a time, so nothing after the newline is consumed; the line ends at end of
        // file, on an error or at the newline, which is left out.
        const ssize_t got = ::read(Fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1 || c == '\n')
            return line;
        line += c;
    }
}

} // namespace

pid_t Spawn(const ChildProgram& Program)
{
    const std::vector<std::string> env = ChildEnvironment(Program);
    const std::vector<char*> args = Pointers(Program.Argv);
    const std::vector<char*> envp = Pointers(env);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    // The parent gets the child's pid, or -1 when fork failed.
    if (pid != 0)
        return pid;
    // The parent may have died before the signal was asked for.
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent)
        ::_exit(126);
    if (!Program.Folder.empty() && ::chdir(Program.Folder.c_str()) != 0)
        ::_exit(126);
    if (Program.Quiet)
        Quiet();
    ::execvpe(args[0], args.data(), envp.data());
    ::_exit(127);
}

std::string SpawnAndReadLine(ChildProgram Program, std::size_t FdArgument, pid_t& Pid)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        Pid = -1;
        return {};
    }
    // Only the end it writes to reaches the program.
    ::fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
    // With fd 5 and FdArgument 2, Xvfb's "" becomes "5", giving "-displayfd 5".
    Program.Argv[FdArgument] += std::to_string(pipeFds[1]);
    Pid = Spawn(Program);
    ::close(pipeFds[1]);
    const std::string line = Pid > 0 ? ReadLine(pipeFds[0]) : std::string();
    ::close(pipeFds[0]);
    return line;
}

void Stop(pid_t& Pid)
{
    // Also keeps kill off 0 and -1, which would signal whole process groups.
    if (Pid <= 0)
        return;
    ::kill(Pid, SIGTERM);
    ::waitpid(Pid, nullptr, 0);
    Pid = -1;
}

XDesktop::XDesktop()
{
    // Servers starting side by side may race for a display: a few tries.
    for (int attempt = 0; attempt < 3 && !display_; ++attempt) {
        Stop(server_);
        const std::string number = SpawnAndReadLine(
            {.Argv = {"Xvfb", "-displayfd", "", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"},
             .Quiet = true},
            2, server_);
        // A reply of "1" gives ":1"; an empty reply leaves the name empty and the loop retries.
        name_ = number.empty() ? "" : ":" + number;
        if (!name_.empty())
            display_ = XOpenDisplay(name_.c_str());
    }
    if (!display_) {
        fault_ = "Xvfb did not start";
        Stop(server_);
        return;
    }
    wm_ = Spawn({.Argv = {"openbox", "--sm-disable"}, .Display = name_, .Quiet = true});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls every 10 ms, for at most 20 s, until the manager sets _NET_SUPPORTING_WM_CHECK on the
    // root window.
    while (wm_ > 0 && !ManagerRuns()) {
        if (::waitpid(wm_, nullptr, WNOHANG) == wm_ || std::chrono::steady_clock::now() > deadline) {
            fault_ = "openbox did not start";
            // A manager that already exited was reaped just now, so wm_ becomes -1 and Stop skips
            // it; Ok() is then false.
            wm_ = ::waitpid(wm_, nullptr, WNOHANG) == 0 ? wm_ : -1;
            Stop(wm_);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

XDesktop::~XDesktop()
{
    // The manager stops before the connection and server it uses.
    Stop(wm_);
    if (display_)
        XCloseDisplay(display_);
    Stop(server_);
}

bool XDesktop::ManagerRuns() const
{
    return !RootWindows("_NET_SUPPORTING_WM_CHECK").empty();
}

std::vector<unsigned long> XDesktop::RootWindows(const char* Property) const
{
    std::vector<unsigned long> windows;
    if (!display_)
        return windows;
    const Atom property = XInternAtom(display_, Property, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Xlib hands back format-32 items as longs, hence the unsigned long cast.
    if (XGetWindowProperty(display_, DefaultRootWindow(display_), property, 0, 4096, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        windows.assign(ids, ids + count);
    }
    if (data)
        XFree(data);
    return windows;
}

namespace {

int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// Runs Query with X errors ignored: a window gone meanwhile is no reason to
// end the tests.
template <class TQuery> auto IgnoringErrors(Display* display, TQuery Query)
{
    // The first sync sends earlier errors to the previous handler; the second makes Query's own
    // errors arrive while they are ignored.
    XSync(display, False);
    const auto previous = XSetErrorHandler(IgnoreError);
    const auto result = Query();
    XSync(display, False);
    XSetErrorHandler(previous);
    return result;
}

// The four values of the window's _NET_FRAME_EXTENTS: left, right, top, bottom.
bool FrameExtents(Display* display, Window window, long (&extents)[4])
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read =
        XGetWindowProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && count == 4;
    if (read)
        for (int i = 0; i < 4; ++i)
            extents[i] = reinterpret_cast<const long*>(data)[i];
    if (data)
        XFree(data);
    return read;
}

} // namespace

bool XDesktop::Framed(unsigned long Client, Rect& Frame) const
{
    if (!display_)
        return false;
    long extents[4] = {};
    Window root = None, child = None;
    int x = 0, y = 0, rootX = 0, rootY = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    // Example: a client at root (100, 80), 800 x 600, with extents 1, 1, 20, 1 gives a frame at
    // (99, 60), 802 x 621.
    const bool framed = IgnoringErrors(display_, [&] {
        return FrameExtents(display_, Client, extents) &&
               XGetGeometry(display_, Client, &root, &x, &y, &width, &height, &border, &depth) &&
               XTranslateCoordinates(display_, Client, root, 0, 0, &rootX, &rootY, &child);
    });
    if (framed)
        Frame = {rootX - int(extents[0]), rootY - int(extents[2]), int(width) + int(extents[0] + extents[1]),
                 int(height) + int(extents[2] + extents[3])};
    return framed;
}

void XDesktop::MapAgain(unsigned long Client) const
{
    if (display_)
        IgnoringErrors(display_, [&] { return XMapWindow(display_, Client); });
}

XDesktop* TheXDesktop()
{
    return theDesktop;
}
void SetTheXDesktop(XDesktop* Desktop)
{
    theDesktop = Desktop;
}

} // namespace lumeno::test
