/*
 * Tests TCommands, which builds Qt actions from a table of rows and places each one in a window's
 * menus and in named widgets. A row gives a name, a place string, a text and, optionally, a key, a
 * handler, flags, an enable rule and a short button text. The fixture builds one table and maps
 * "Tools" to a tool bar and "List" to a list. The tests look up menus and actions by name, check
 * where they sit and how keys act, trigger them, and call Update to apply the enable rules.
 */
#include "platform/qt/command_rows.h"

#include <QAction>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace lumeno {
namespace {

// A window with a menu bar, a tool bar and a list showing its actions as its
// menu, built from one small table.
class CommandRows : public ::testing::Test {
protected:
    // The handler captures the name and this, and each run increments runs under that name.
    std::function<void()> Count(const char* Name)
    {
        return [this, Name] { ++runs[Name]; };
    }

    // Members are initialised in declaration order, so window, runs, selected and whenSelected
    // exist before commands, declared last, uses them.
    QMainWindow window;
    QToolBar* tools = window.addToolBar("Tools");
    // The window owns the list, so nothing deletes it separately.
    QListWidget* list = new QListWidget(&window);
    std::map<std::string, int> runs;
    bool selected = false;
    const std::function<bool()> whenSelected = [this] { return selected; };
    // In a place string, "|" separates several places and "/" nests a submenu; "Tools" and "List"
    // name widgets from the map below, and a "-" row makes a separator.
    TCommands commands{window,
                       {
                           {"Open1", "&File", "&Open...", Qt::CTRL | Qt::Key_O, Count("Open1")},
                           {"-", "&File", ""},
                           {"InEditor1", "&File/Edit File", "In Editor", {}, Count("InEditor1")},
                           {"Up1", "&Edit|Tools|List", "Move Up", {}, Count("Up1"), cfNone, whenSelected, "Up"},
                           {"Delete1", "List", "Delete", Qt::Key_Delete, Count("Delete1"), cfNone, whenSelected},
                           {"Fit1", "Tools", "Fit", {}, {}, cfChecked},
                           {"Secret1", "&Edit", "Secret", {}, Count("Secret1"), cfHidden},
                       },
                       {{"Tools", tools}, {"List", list}}};
};

TEST_F(CommandRows, EachCommandSitsInItsPlacesAsOneAction)
{
    QMenu* file = commands.Menu("&File");
    ASSERT_NE(file, nullptr);
    // &File is the first menu on the bar because the first row places its action there.
    EXPECT_EQ(window.menuBar()->actions().first(), file->menuAction());
    EXPECT_EQ(file->title(), "&File");
    QMenu* edit = commands.Menu("&File/Edit File");
    ASSERT_NE(edit, nullptr);
    // The submenu's object name drops "&" and spaces and turns "/" into "_".
    EXPECT_EQ(edit->objectName(), "File_EditFile");
    const QList<QAction*> items = file->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], commands.Action("Open1"));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2], edit->menuAction());
    EXPECT_EQ(edit->actions(), QList<QAction*>{commands.Action("InEditor1")});

    QAction* up = commands.Action("Up1");
    EXPECT_TRUE(commands.Menu("&Edit")->actions().contains(up));
    // Up1 is a single QAction shared by the Edit menu, the list and the tool bar, so enabling it
    // affects every place at once.
    EXPECT_EQ(list->actions(), (QList<QAction*>{up, commands.Action("Delete1")}));
    EXPECT_EQ(tools->actions(), (QList<QAction*>{up, commands.Action("Fit1")}));
    // The tool button takes the row's name as its object name; it shows the short text while the
    // full text becomes its tooltip.
    auto* button = tools->findChild<QToolButton*>("Up1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->defaultAction(), up);
    EXPECT_EQ(button->text(), "Up");
    EXPECT_EQ(button->toolTip(), "Move Up");

    // cfChecked makes the action checkable and starts it checked.
    EXPECT_TRUE(commands.Action("Fit1")->isChecked());
    EXPECT_FALSE(commands.Action("Secret1")->isVisible());
    // Asking for an unknown name gives nullptr.
    EXPECT_EQ(commands.Action("None1"), nullptr);
}

// A menu's key works while the menu is closed; a list's only where the list
// has the focus.
TEST_F(CommandRows, KeysWorkWhereTheirPlacesAre)
{
    QAction* open = commands.Action("Open1");
    EXPECT_EQ(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    // A menu row's action is also added to the window with a window-wide shortcut.
    EXPECT_EQ(open->shortcutContext(), Qt::WindowShortcut);
    EXPECT_TRUE(window.actions().contains(open));
    QAction* remove = commands.Action("Delete1");
    // A row placed only in the list gets a widget-with-children shortcut and is kept off the
    // window.
    EXPECT_EQ(remove->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    EXPECT_FALSE(window.actions().contains(remove));
}

TEST_F(CommandRows, TriggersRunTheHandlersAndUpdateAsksWhenCommandsCanAct)
{
    // Each handler runs once, including the one of the hidden Secret1.
    for (const char* name : {"Open1", "InEditor1", "Up1", "Delete1", "Secret1"})
        commands.Action(name)->trigger();
    EXPECT_EQ(runs, (std::map<std::string, int>{
                        {"Open1", 1}, {"InEditor1", 1}, {"Up1", 1}, {"Delete1", 1}, {"Secret1", 1}}));
    // Fit1 has no handler, yet triggering it still toggles its checked state.
    commands.Action("Fit1")->trigger();
    EXPECT_FALSE(commands.Action("Fit1")->isChecked());

    commands.Action("Open1")->setEnabled(false);
    // Update changes only rows that have a rule; Open1 has none and keeps the state set by hand.
    commands.Update();
    EXPECT_FALSE(commands.Action("Up1")->isEnabled());
    EXPECT_FALSE(commands.Action("Delete1")->isEnabled());
    EXPECT_FALSE(commands.Action("Open1")->isEnabled()) << "a row without a rule stays as set";
    // whenSelected reads selected on each Update, so flipping it enables both rows at the next
    // call.
    selected = true;
    commands.Update();
    EXPECT_TRUE(commands.Action("Up1")->isEnabled());
    EXPECT_TRUE(commands.Action("Delete1")->isEnabled());
}

} // namespace
} // namespace lumeno
