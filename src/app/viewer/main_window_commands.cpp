// Menus, popup menus, toolbar and keys of the main window, built from the
// command table.

#include "app/viewer/command_table.h"
#include "app/viewer/file_list_view.h"
#include "app/viewer/main_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace lumeno {

namespace {

// Pairs toolbar command names with standard style icons. DressToolBar looks up each name with
// Command and uses the result at once, so every name here must be a command placed on the toolbar.
const std::pair<const char*, QStyle::StandardPixmap> ButtonIcons[] = {
    {"PreviousImageButton", QStyle::SP_ArrowLeft},
    {"NextImageButton", QStyle::SP_ArrowRight},
    {"LumenoBtn", QStyle::SP_MediaPlay},
    {"MoveButton", QStyle::SP_FileDialogToParent},
    {"tbAcquire", QStyle::SP_DesktopIcon},
    {"tbPhotoAlbum", QStyle::SP_DirOpenIcon},
    {"ToolButton1", QStyle::SP_BrowserReload},
    {"SearchButton", QStyle::SP_FileDialogContentsView},
    {"tbGlimpset", QStyle::SP_FileDialogListView},
    {"ToolButton5", QStyle::SP_FileDialogDetailedView},
    {"SetColor", QStyle::SP_DialogResetButton},
    {"AutoZoom", QStyle::SP_TitleBarMaxButton},
};

// A widget that takes a typed '+' or '-' as text: an edit, a spin box, or an
// item editor (which lives on its view's viewport).
bool EditsText(const QWidget* Widget)
{
    if (qobject_cast<const QLineEdit*>(Widget) || qobject_cast<const QAbstractSpinBox*>(Widget) ||
        qobject_cast<const QTextEdit*>(Widget) || qobject_cast<const QPlainTextEdit*>(Widget))
        return true;
    // An item view's editor is a direct child of the view's viewport, and the viewport is a child
    // of the view. The walk checks, for the widget and each ancestor, whether its parent is the
    // viewport of its grandparent view. For example, a cell editor's parent is the viewport, whose
    // parent is the table view.
    for (const QWidget* child = Widget; child && child->parentWidget(); child = child->parentWidget()) {
        const auto* view = qobject_cast<const QAbstractItemView*>(child->parentWidget()->parentWidget());
        if (view && child->parentWidget() == view->viewport())
            return true;
    }
    return false;
}

} // namespace

void TForm1::BuildCommands()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    ToolBar1 = addToolBar("ToolBar1");
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    menuBar()->setObjectName("MainMenu1");
    // TCommands fills the menu bar, the two popups and the toolbar from the command table. The map
    // names those containers, so they must exist before this call.
    commands_ = std::make_unique<TCommands>(
        *this, CommandTable(*this),
        std::map<std::string, QWidget*>{{"Popup1", PopupMenu1}, {"Popup2", PopupMenu2}, {"Toolbar", ToolBar1}});
    // Command states are refreshed just before the first popup opens, so its enabled items reflect
    // that moment.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { commands_->Update(); });
    Bookmarks1 = commands_->Menu("&Bookmarks");
    Bookmarks1->setObjectName("Bookmarks1");
    // Dressing needs the toolbar buttons, which exist only once TCommands has placed the commands.
    DressToolBar();
    // The keypad keys are looked at before the focused control, which would
    // take them as typed text.
    qApp->installEventFilter(this);
}

void TForm1::EnableCommand(const char* Name, bool Enabled)
{
    if (QAction* action = Command(Name))
        action->setEnabled(Enabled);
}

void TForm1::DressToolBar()
{
    for (const auto& [name, icon] : ButtonIcons) {
        QAction* action = Command(name);
        action->setIcon(style()->standardIcon(icon));
        QWidget* button = ToolBar1->widgetForAction(action);
        button->setFixedSize(24, 24);
        button->setFocusPolicy(Qt::TabFocus);
    }
    UpDown1 = new QSpinBox(ToolBar1);
    UpDown1->setObjectName("UpDown1");
    UpDown1->setRange(1, 60);
    UpDown1->setValue(4);
    // Stepping up at 60 stays at 60 instead of wrapping to 1.
    UpDown1->setWrapping(false);
    UpDown1->setFixedWidth(44);
    // The spin box's own line edit takes the name Seconds and is made read-only, so no digits can
    // be typed into it.
    Seconds = UpDown1->findChild<QLineEdit*>();
    Seconds->setObjectName("Seconds");
    Seconds->setReadOnly(true);
    connect(UpDown1, &QSpinBox::valueChanged, this, &TForm1::UpDown1Click);
    ToolBar1->insertWidget(Command("LumenoBtn"), UpDown1);
    // These lookups depend on the toolbar buttons carrying their commands' object names. A name
    // that is not found leaves its member nullptr.
    PreviousImageButton = ToolBar1->findChild<QToolButton*>("PreviousImageButton");
    NextImageButton = ToolBar1->findChild<QToolButton*>("NextImageButton");
    LumenoBtn = ToolBar1->findChild<QToolButton*>("LumenoBtn");
    MoveButton = ToolBar1->findChild<QToolButton*>("MoveButton");
    tbAcquire = ToolBar1->findChild<QToolButton*>("tbAcquire");
    tbPhotoAlbum = ToolBar1->findChild<QToolButton*>("tbPhotoAlbum");
    ToolButton1 = ToolBar1->findChild<QToolButton*>("ToolButton1");
    SearchButton = ToolBar1->findChild<QToolButton*>("SearchButton");
    tbGlimpset = ToolBar1->findChild<QToolButton*>("tbGlimpset");
    ToolButton5 = ToolBar1->findChild<QToolButton*>("ToolButton5");
    SetColor = ToolBar1->findChild<QToolButton*>("SetColor");
    AutoZoom = ToolBar1->findChild<QToolButton*>("AutoZoom");
}

bool TForm1::KeypadZoom(QObject* Watched, QEvent* Event)
{
    // Only key presses aimed at widgets of this window are examined; all other events pass on
    // untouched.
    if (Event->type() != QEvent::KeyPress || !Watched->isWidgetType() ||
        static_cast<QWidget*>(Watched)->window() != this)
        return false;
    const auto* key = static_cast<QKeyEvent*>(Event);
    // The modifiers must be exactly the keypad flag. Shift or Ctrl with keypad + does not zoom,
    // and neither does the main keyboard's +.
    if (key->modifiers() != Qt::KeypadModifier || (key->key() != Qt::Key_Plus && key->key() != Qt::Key_Minus))
        return false;
    // A focused text editor keeps the key as typed text.
    if (const QWidget* focus = QApplication::focusWidget(); focus && EditsText(focus))
        return false;
    Command(key->key() == Qt::Key_Plus ? "ZoomIn1" : "ZoomOut1")->trigger();
    // Returning true consumes the event, so the focused widget never receives it.
    return true;
}

void TForm1::keyPressEvent(QKeyEvent* Event)
{
    // Plain F10 moves focus to the menu bar and opens its first menu. The key is consumed even
    // when the menu bar has no menus.
    if (Event->key() == Qt::Key_F10 && Event->modifiers() == Qt::NoModifier) {
        const QList<QAction*> menus = menuBar()->actions();
        if (!menus.isEmpty()) {
            menuBar()->setFocus(Qt::MenuBarFocusReason);
            menuBar()->setActiveAction(menus.first());
        }
        return;
    }
    QMainWindow::keyPressEvent(Event);
}

} // namespace lumeno
