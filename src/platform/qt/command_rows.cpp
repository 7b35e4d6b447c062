/*
 * Builds QActions from a table of command rows and puts each action into one or more widgets,
 * making menu-bar menus on demand. The constructor drives the whole process. Make turns a row into
 * an action and records it by name. PlaceOf resolves each place, recursing so that parent menus
 * exist before their submenus. The actions_ and menus_ maps then serve Action, Menu and Update.
 */
#include "platform/qt/command_rows.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace lumeno {

TCommands::TCommands(QWidget& Window, std::vector<TCommand> Rows, const std::map<std::string, QWidget*>& Places,
                     Qt::ShortcutContext Context)
    : window_(Window), rows_(std::move(Rows))
{
    for (const TCommand& row : rows_) {
        QAction* action = Make(row);
        bool wholeWindow = false;
        // A place such as "&File|list" adds the same action to both widgets, so one enable or
        // check change shows in each.
        for (const QString& name : QString(row.Place).split('|')) {
            QWidget* place = PlaceOf(name.toStdString(), Places);
            place->addAction(action);
            auto* bar = qobject_cast<QToolBar*>(place);
            if (bar && !action->isSeparator()) {
                bar->widgetForAction(action)->setObjectName(row.Name);
                if (row.ButtonText)
                    action->setIconText(row.ButtonText);
            }
            wholeWindow = wholeWindow || bar || qobject_cast<QMenu*>(place) || place == &window_;
        }
        if (action->shortcut().isEmpty())
            continue;
        // An action whose places are all other widgets fires only while that widget or one of its
        // children has the focus.
        action->setShortcutContext(wholeWindow ? Context : Qt::WidgetWithChildrenShortcut);
        // A menu's key works while the menu is closed.
        if (wholeWindow)
            window_.addAction(action);
    }
}

QWidget* TCommands::PlaceOf(const std::string& Place, const std::map<std::string, QWidget*>& Places)
{
    if (Place.empty())
        return &window_;
    if (const auto it = Places.find(Place); it != Places.end())
        return it->second;
    if (QMenu* made = Menu(Place))
        return made;
    const std::size_t slash = Place.rfind('/');
    const QString title = QString::fromStdString(slash == std::string::npos ? Place : Place.substr(slash + 1));
    // A top-level title needs window_ to be a QMainWindow. A nested path such as "&File/Recent"
    // first finds or builds "&File", then adds "Recent" under it.
    QMenu* menu = slash == std::string::npos
                      ? qobject_cast<QMainWindow*>(&window_)->menuBar()->addMenu(title)
                      : static_cast<QMenu*>(PlaceOf(Place.substr(0, slash), Places))->addMenu(title);
    // For example, "&File/Edit File" becomes "File_EditFile".
    menu->setObjectName(QString::fromStdString(Place).remove('&').remove('.').remove(' ').replace('/', '_'));
    menus_[Place] = menu;
    return menu;
}

QAction* TCommands::Make(const TCommand& Row)
{
    auto* action = new QAction(Row.Caption, &window_);
    // Separators are never stored in actions_, so Action("-") returns nullptr.
    if (std::string(Row.Name) == "-") {
        action->setSeparator(true);
        return action;
    }
    action->setObjectName(Row.Name);
    action->setShortcut(Row.Shortcut);
    // cfChecked alone also makes the action checkable.
    action->setCheckable(Row.Flags & (cfCheckable | cfChecked));
    action->setChecked(Row.Flags & cfChecked);
    action->setVisible(!(Row.Flags & cfHidden));
    action->setEnabled(!(Row.Flags & cfDisabled));
    if (Row.Handler)
        QObject::connect(action, &QAction::triggered, &window_, Row.Handler);
    actions_[Row.Name] = action;
    return action;
}

QAction* TCommands::Action(const std::string& Name) const
{
    const auto it = actions_.find(Name);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* TCommands::Menu(const std::string& Path) const
{
    const auto it = menus_.find(Path);
    return it == menus_.end() ? nullptr : it->second;
}

void TCommands::Update() const
{
    for (const TCommand& row : rows_)
        if (row.Enabled)
            Action(row.Name)->setEnabled(row.Enabled());
}

} // namespace lumeno
