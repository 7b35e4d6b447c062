// Where the main window's companion windows open.

#include "platform/qt/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

const QRect Screen(0, 0, 1920, 1080);

TEST(WindowPlacement, BesideTheOwnerWhenThereIsRoomElseCentredBelowItsMenus)
{
    // Right of it, then left of it, top edges level.
    EXPECT_EQ(PlaceBeside({100, 100, 800, 600}, {339, 600}, Screen), QPoint(900, 100));
    EXPECT_EQ(PlaceBeside({1500, 0, 400, 300}, {520, 420}, Screen), QPoint(980, 0));
    // A maximised owner: centred on it.
    EXPECT_EQ(PlaceBeside(Screen, {339, 600}, Screen), QPoint(790, 239));
    // A low owner: centred across, but below its title and menu bars.
    EXPECT_EQ(PlaceBeside({0, 0, 1920, 200}, {520, 420}, Screen), QPoint(699, 50));
    // Kept on the screen, and a window larger than it shows its top-left.
    EXPECT_EQ(PlaceBeside({0, 700, 1900, 380}, {400, 500}, Screen), QPoint(749, 580));
    EXPECT_EQ(PlaceBeside(Screen, {2500, 1500}, Screen), QPoint(0, 0));
    const QRect second(1920, 0, 1280, 1024);
    EXPECT_EQ(PlaceBeside({1920, 0, 800, 700}, {339, 600}, second), QPoint(2720, 0));
}

TEST(WindowPlacement, ADialogThatAsksIsCentredOverItsOwnerOnTheScreen)
{
    EXPECT_EQ(PlaceOver({100, 100, 800, 600}, {340, 120}, Screen), QPoint(330, 340));
    // Kept on the screen, and a window larger than it shows its top-left.
    EXPECT_EQ(PlaceOver({1700, 900, 400, 300}, {340, 120}, Screen), QPoint(1580, 960));
    EXPECT_EQ(PlaceOver({-50, -50, 100, 100}, {340, 120}, Screen), QPoint(0, 0));
    EXPECT_EQ(PlaceOver(Screen, {2500, 1500}, Screen), QPoint(0, 0));
}

TEST(WindowPlacement, OnlyTheFirstShowingIsPlaced)
{
    QWidget owner;
    owner.setGeometry(20, 30, 200, 150);
    owner.show();
    QWidget window;
    window.resize(100, 80);
    PlaceBesideOnce(window, owner);
    EXPECT_EQ(window.pos(), QPoint(owner.frameGeometry().right() + 1, owner.frameGeometry().top()));
    window.show();
    window.move(5, 400);
    window.hide();
    PlaceBesideOnce(window, owner);
    EXPECT_EQ(window.pos(), QPoint(5, 400));
}

// A window never shown nor sized is placed at the size its showing gives
// it, not at a default size: it once opened centred over its owner where
// it fitted beside it.
TEST(WindowPlacement, AWindowIsPlacedAtTheSizeItShowsWith)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setGeometry(screen.left() + 20, screen.top() + 30, screen.width() / 2, 150);
    owner.show();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* content = new QWidget;
    content->setFixedSize(screen.width() / 4, 100);
    layout->addWidget(content);
    PlaceBesideOnce(window, owner);
    EXPECT_EQ(window.pos(), QPoint(owner.frameGeometry().right() + 1, owner.frameGeometry().top()));
    window.show();
    EXPECT_EQ(window.size(), window.sizeHint());
    EXPECT_LE(window.frameGeometry().right(), screen.right());
}

} // namespace
} // namespace lumeno
