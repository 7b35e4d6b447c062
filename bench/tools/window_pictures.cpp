// Pictures of windows in states that are hard to catch on a screen, for
// looking at them: the thumbnail-sheet creator while it builds and once
// built, its options window with the font list open, and a font combo's
// popup with its hint. The windows are painted where they stand on an
// imagined screen, offscreen.
//   lumeno_window_pictures FOLDER

#include "app/sheet/frm_glimpset_options.h"
#include "app/sheet/frm_thumb_edit.h"
#include "controls/kit/fc_font_combo.h"
#include "imagelib/pg_startup.h"
#include "imagelib/pixel_graphic.h"
#include "platform/qt/application.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace lumeno;

// Grabs each window and paints it on a fixed background at its own top-left position. Windows are
// painted in list order, so popups listed later cover the windows they belong to.
QImage ScreenOf(std::initializer_list<QWidget*> windows, QSize size)
{
    QImage screen(size, QImage::Format_RGB32);
    screen.fill(QColor(0, 96, 128));
    QPainter painter(&screen);
    for (QWidget* window : windows)
        painter.drawPixmap(window->geometry().topLeft(), window->grab());
    return screen;
}

// This program's own event loop runs until Done holds or 30 s have passed.
bool RunUntil(const std::function<bool()>& Done)
{
    // Events are processed in slices of at most 50 ms. Done is checked once more after the loop,
    // so a condition that becomes true at the deadline still counts as met.
    QElapsedTimer clock;
    clock.start();
    while (!Done() && !clock.hasExpired(30000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return Done();
}

// Keeps the event loop turning for Ms milliseconds, so pending layouts and repaints land before a
// window is grabbed.
void Settle(int Ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!clock.hasExpired(Ms))
        QCoreApplication::processEvents(QEventLoop::AllEvents, Ms);
}

std::string Photo(const QDir& Folder, int Index)
{
    TPixelGraphic image;
    // Odd indices give 120 x 200 portraits and even ones give 200 x 130 landscapes. Red is 40 *
    // Index, so Index 3 gives 120; with the seven photos made below, it reaches at most 240 and
    // stays within a byte.
    image.SetDimensions(Index % 2 ? 120 : 200, Index % 2 ? 200 : 130, pf24Bit);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            image.SetPixelColor(x, y, RGB(40 * Index, x, y));
    const std::string path = Folder.filePath(QString("photo_%1.bmp").arg(Index)).toStdString();
    image.SaveToFile(path);
    return path;
}

bool SheetPictures(const QDir& Out, const QDir& Work)
{
    TPixelGraphic tile;
    // A 24 x 24 background tile whose red runs from 200 to 223 and whose blue runs from 216 to
    // 235.
    tile.SetDimensions(24, 24, pf24Bit);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            tile.SetPixelColor(x, y, RGB(200 + (x + y) % 24, 220, 235 - (x * y) % 20));
    tile.SaveToFile(Work.filePath("tile.bmp").toStdString());
    TfrmThumbEdit* creator = frmThumbEdit();
    TfrmGlimpsetOptions* options = frmGlimpsetOptions();
    // The options are set before any sheet is generated, so every sheet below uses the tile, a
    // title, the footer and 4 columns.
    options->cbUseBGImage->setChecked(true);
    options->eBGImage->setText(Work.filePath("tile.bmp"));
    options->cbTitle->setChecked(true);
    options->cbFooter->setChecked(true);
    options->eFooter->setText("Holiday 2026");
    options->udCols->setValue(4);
    std::vector<std::string> files;
    for (int i = 0; i < 7; ++i)
        files.push_back(Photo(Work, i));

    bool saved = true;
    creator->move(20, 20);
    creator->resize(900, 560);
    creator->show();
    // A long list while it is built: the workers run ahead, one turn of the
    // event loop takes in what they made.
    for (int i = 0; i < 8; ++i)
        creator->AddFiles(files);
    // Eight copies of the seven files make 56 items, so the build is still going when the picture
    // is taken.
    creator->GenerateGlimpset1Click();
    QThread::msleep(300);
    QCoreApplication::processEvents();
    // Each failed save clears saved, but the remaining pictures are still taken.
    saved &= ScreenOf({creator}, QSize(940, 600)).save(Out.filePath("sheet_creator_building.png"));
    if (!RunUntil([creator] { return !creator->Building(); }))
        return false;
    // The sbKAR check is turned on for the long sheet's picture and off again before the short
    // sheet is built.
    creator->sbKAR->setChecked(true);
    Settle(100);
    saved &= ScreenOf({creator}, QSize(940, 600)).save(Out.filePath("sheet_creator_built_long.png"));

    // The list is emptied and the seven files are added once, giving the short sheet.
    creator->ClearAllItems1Click();
    creator->sbKAR->setChecked(false);
    creator->AddFiles(files);
    creator->GenerateGlimpset1Click();
    if (!RunUntil([creator] { return !creator->Building(); }))
        return false;
    Settle(100);
    saved &= ScreenOf({creator}, QSize(940, 600)).save(Out.filePath("sheet_creator.png"));

    options->move(60, 40);
    options->show();
    // Made active, so that the window is grabbed as the active one.
    QApplication::setActiveWindow(options);
    saved &= ScreenOf({options}, QSize(600, 520)).save(Out.filePath("sheet_options_basic.png"));
    // Tab 3 is switched to, and the window is given time to lay it out, before fcbTitle is focused
    // and dropped down.
    options->findChild<QTabWidget*>()->setCurrentIndex(3);
    Settle(50);
    options->fcbTitle->setFocus();
    options->fcbTitle->DropDown();
    Settle(50);
    // The dropped-down panel is grabbed separately and painted over the options window, so both
    // appear in the picture.
    saved &= ScreenOf({options, options->fcbTitle->Panel()}, QSize(600, 520))
                 .save(Out.filePath("sheet_options.png"));
    // The popup is closed before the windows are deleted.
    options->fcbTitle->CloseUp(false);
    delete creator;
    delete options;
    return saved;
}

bool FontComboPicture(const QDir& Out)
{
    QWidget form;
    form.resize(300, 200);
    form.move(40, 40);
    // The form on the stack is the combo's parent, so both are destroyed when the function
    // returns.
    auto* combo = new TfcFontCombo(&form);
    combo->setGeometry(10, 10, 180, 24);
    form.show();
    QApplication::setActiveWindow(&form);
    combo->setFocus();
    combo->SetImmediateHints(true);
    combo->SetRecentFonts({"DejaVu Serif", "Liberation Mono", "No Such Font"});
    combo->DropDown();
    TfcTreeNode* sans = combo->Items().FindNode("DejaVu Sans", false);
    // Falls back to Root(5) when no node named DejaVu Sans is found, so something is always
    // selected before the grab.
    combo->TreeView()->SetSelected(sans ? sans : combo->Items().Root(5));
    const bool saved = ScreenOf({&form, combo->Panel(), combo->FontHint()}, QSize(520, 360))
                           .save(Out.filePath("font_combo_popup.png"));
    combo->CloseUp(false);
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumeno_window_pictures FOLDER\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Settings paths point to Qt's test locations, so the windows read and write no user settings.
    QStandardPaths::setTestModeEnabled(true);
    TApplication app(argc, argv);
    // The Fusion style keeps the pictures the same whatever the desktop's theme is.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    PGStartup();
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir work;
    if (!out.exists() || !work.isValid()) {
        std::fprintf(stderr, "lumeno_window_pictures: no folder %s\n", argv[1]);
        return 1;
    }
    // Because of the short-circuit, the font-combo picture is taken only if every sheet picture
    // was saved.
    const bool saved = SheetPictures(out, QDir(work.path())) && FontComboPicture(out);
    PGShutdown();
    return saved ? 0 : 1;
}
