// Lumeno: start-up in the program's fixed order, then the event loop.

#include "app/common/view_fit.h"
#include "app/desktop/single_instance.h"
#include "app/viewer/main_window.h"
#include "app/viewer/main_window_links.h"
#include "app/viewer/picture_read.h"
#include "app/viewer/splash_form.h"
#include "app/viewer/tool_switch.h"
#include "imagelib/pg_startup.h"
#include "imagelib/pg_startup_qt.h"
#include "imagelib/view/pg_cursors.h"
#include "platform/qt/application.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/quit_signals.h"

#include <QApplication>

#include <cstdio>
#include <memory>

using namespace lumeno;

namespace {

void StartImageLibrary()
{
    PGStartupAllFormats();
    PGCreateCursors();
}

} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TQtDialogs dialogs;
    SetDialogs(&dialogs);
    StartImageLibrary();
    const TStartRequest request = ParseCommandLine(argc, argv);
    const TToolTable& tools = ToolWindows();
    const auto tool = tools.find(request.Tool);
    if (!request.Tool.empty() && tool == tools.end()) {
        std::fprintf(stderr, "lumeno: unknown tool \"%s\"\n", request.Tool.c_str());
        return 2;
    }
    // A start with one file while Lumeno runs hands the file over; otherwise
    // this start listens before any window exists.
    if (request.Tool.empty() && StartSingleInstance(request.StartFile)) {
        PGShutdown();
        SetDialogs(nullptr);
        return 0;
    }

    // The start file's picture is read while the windows are made, at the
    // size the panel the settings promise will show it; the view's
    // background is black.
    std::unique_ptr<TPictureRead> first;
    if (tool == tools.end() && !request.StartFile.empty() &&
        ShowKindOf(request.StartFile) == TShowKind::Still)
        first = std::make_unique<TPictureRead>(request.StartFile, TForm1::StoredPanelBound(), clBlack);

    auto* splash = new TfrmSplashForm;
    splash->show();
    splash->repaint();

    QApplication::setApplicationName("Lumeno");
    CreateMainWindow();
    // By now the splash has been mapped: paint it before the main window's
    // work begins.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    QWidget* ending = Form1();
    if (tool != tools.end()) {
        ending = StartToolAlone(tool->second, request.ToolFiles);
    } else {
        Form1()->SetStartFile(request.StartFile);
        Form1()->Loader().AdoptRead(std::move(first));
        Form1()->show();
    }
    const TQuitSignals quitSignals(ending);
    const int result = app.exec();
    // The other windows went as the application quit.
    FreeForm1();
    PGShutdown();
    SetDialogs(nullptr);
    return result;
}
