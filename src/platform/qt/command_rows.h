#pragma once
// A window's commands as rows of one table: the action's name, where it
// sits, its caption, key and handler, and when it can act. One builder makes
// the actions and puts each in its places.

#include <QKeySequence>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace lumeno {

enum TCommandFlag : unsigned {
    cfNone = 0,
    cfCheckable = 1,
    cfChecked = 2, // checkable, and checked at start
    cfHidden = 4,
    cfDisabled = 8, // off until the window turns it on
};

struct TCommand {
    const char* Name; // objectName of the action; "-" a separator
    // Where it sits, places joined by '|': a place the window names, else a
    // menu path of the menu bar ("&File/Edit File"); "" the window itself,
    // for a command with a key alone.
    const char* Place;
    const char* Caption; // menu text, or a tool button's hint
    QKeySequence Shortcut = {};
    std::function<void()> Handler = {};
    unsigned Flags = cfNone;
    // When the command can act, asked by TCommands::Update; without it the
    // action stays as the window sets it.
    std::function<bool()> Enabled = {};
    // What a tool bar's button shows, where the caption is too long.
    const char* ButtonText = nullptr;
};

class TCommands {
public:
    // Makes the actions of Rows on Window, in table order. A place is one of
    // Places (a popup menu, a tool bar, a list showing its actions as its
    // menu), else a menu of Window's menu bar made on first use:
    // "&File/Edit File" lies in "&File". A tool bar's button takes its row's
    // name. A key works in the whole window (Context) when its action sits in
    // a menu, on a tool bar or on the window, else where its place has the
    // focus.
    TCommands(QWidget& Window, std::vector<TCommand> Rows, const std::map<std::string, QWidget*>& Places = {},
              Qt::ShortcutContext Context = Qt::WindowShortcut);

    QWidget& Window() const { return window_; }
    const std::vector<TCommand>& Rows() const { return rows_; }
    // nullptr when no row has that name.
    QAction* Action(const std::string& Name) const;
    // A menu the builder made for a path of the rows.
    QMenu* Menu(const std::string& Path) const;
    // Enables each command whose row says when it can act.
    void Update() const;

private:
    QWidget* PlaceOf(const std::string& Place, const std::map<std::string, QWidget*>& Places);
    QAction* Make(const TCommand& Row);

    QWidget& window_;
    std::vector<TCommand> rows_;
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> menus_;
};

} // namespace lumeno
