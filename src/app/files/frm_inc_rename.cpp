/*
 * Hosts the incremental rename window, where a list of file paths is renamed in order to one new
 * name followed by a rising number. Entries come from the main window's selection when it opens,
 * from list drags of picture files, or from importing the main list's folder. Each row stores its
 * path through the name-cell helpers. RenameClick confirms, passes the paths to RunIncRename,
 * writes each returned path back into the row at the same index, and then asks the main list host
 * to refresh.
 */
#include "app/files/frm_inc_rename.h"

#include "app/common/file_types.h"
#include "app/common/help.h"
#include "app/common/list_drag.h"
#include "app/common/main_list_host.h"
#include "app/common/name_cells.h"
#include "app/common/window_holder.h"
#include "app/files/inc_rename.h"
#include "platform/dialogs.h"
#include "platform/path_text.h"
#include "platform/qt/wait_cursor.h"
#include "platform/qt/window_placement.h"

#include <QDropEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace lumeno {

// Returns the held instance; its list survives between showings only until OpenFromMainWindow
// clears it.
TfrmIncRename* frmIncRename() { return HeldWindow<TfrmIncRename>(); }

TfrmIncRename::~TfrmIncRename() = default;

// A top-level window kept above others rather than a modal dialog, so the main window stays usable
// while it is open.
TfrmIncRename::TfrmIncRename(QWidget* Parent) : QWidget(Parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName("frmIncRename");
    setWindowTitle("Incremental File Rename");
    resize(460, 360);

    lbRenameFiles = new QListWidget(this);
    lbRenameFiles->setObjectName("lbRenameFiles");
    lbRenameFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbRenameFiles->setAcceptDrops(true);
    // Drag and drop events are delivered to the viewport, so both the drop flag and the event
    // filter are set there as well.
    lbRenameFiles->viewport()->setAcceptDrops(true);
    lbRenameFiles->viewport()->installEventFilter(this);
    lbRenameFiles->setContextMenuPolicy(Qt::CustomContextMenu);

    txtNewName = new QLineEdit("NewName", this);
    txtNewName->setObjectName("txtNewName");
    // The start number's typed length sets the padding width, so "001" numbers files 001, 002 and
    // so on.
    txtNumber = new QLineEdit("001", this);
    txtNumber->setObjectName("txtNumber");
    txtNumber->setMaxLength(5);
    // Only digits are accepted, at most five of them; the field can still be left empty, which
    // RenameClick checks for.
    txtNumber->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), txtNumber));
    txtNumber->setMaximumWidth(80);
    auto* fields = new QFormLayout;
    fields->addRow("New name:", txtNewName);
    fields->addRow("Start number:", txtNumber);

    btnRename = new QPushButton("Rename", this);
    btnRename->setObjectName("btnRename");
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnHelp = new QPushButton("Help", this);
    btnHelp->setObjectName("btnHelp");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnRename);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbRenameFiles, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    BuildPopup();
    connect(btnRename, &QPushButton::clicked, this, &TfrmIncRename::RenameClick);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelp(hcIncrementalRename); });
}

void TfrmIncRename::BuildPopup()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    connect(PopupMenu1->addAction("Clear All"), &QAction::triggered, this, &TfrmIncRename::ClearAll);
    connect(PopupMenu1->addAction("Delete Selected"), &QAction::triggered, this, &TfrmIncRename::DeleteSelected);
    connect(PopupMenu1->addAction("Import Current Directory"), &QAction::triggered, this,
            &TfrmIncRename::ImportCurrentDirectory);
    connect(PopupMenu1->addAction("Close"), &QAction::triggered, this, &QWidget::close);
    connect(lbRenameFiles, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { PopupMenu1->popup(lbRenameFiles->viewport()->mapToGlobal(Pos)); });
}

bool TfrmIncRename::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type type = Event->type();
    // Drag enter and move are taken only for the program's own list drags; other data goes to the
    // base filter and is not accepted here.
    if (type == QEvent::DragEnter || type == QEvent::DragMove) {
        auto* drag = static_cast<QDropEvent*>(Event);
        if (CarriesListDrag(drag->mimeData())) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (type == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(Event);
        drop->acceptProposedAction();
        DropFiles(drop->mimeData());
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

std::vector<std::string> TfrmIncRename::Entries() const
{
    std::vector<std::string> entries;
    // Reads each row's stored path in list order, which is also the numbering order.
    for (int i = 0; i < lbRenameFiles->count(); ++i)
        entries.push_back(NameCell(*lbRenameFiles->item(i)));
    return entries;
}

void TfrmIncRename::AddEntry(const std::string& Path)
{
    auto* item = new QListWidgetItem;
    SetNameCell(*item, Path);
    lbRenameFiles->addItem(item);
}

void TfrmIncRename::OpenFromMainWindow(const QWidget* MainWindow)
{
    // Every opening starts from an empty list.
    lbRenameFiles->clear();
    TMainListHost* host = MainListHost();
    const std::string folder = host ? host->Folder() : std::string();
    if (!folder.empty()) {
        const std::vector<std::string> selected = host->SelectedCaptions();
        // Only a selection of two or more files is copied in; a single selected file leaves the
        // list empty.
        if (selected.size() > 1)
            for (const std::string& caption : selected)
                AddEntry(JoinPath(folder, caption));
    }
    ShowBeside(*this, MainWindow);
}

void TfrmIncRename::DropFiles(const QMimeData* Data)
{
    const std::optional<TListDrag> drag = DecodeListDrag(Data);
    if (!drag)
        return;
    // Only files that IsPictureFile accepts are added, and nothing checks for repeats, so a file
    // dropped twice appears twice.
    for (const std::string& path : drag->Paths())
        if (IsPictureFile(path))
            AddEntry(path);
}

void TfrmIncRename::ImportCurrentDirectory()
{
    TMainListHost* host = MainListHost();
    const std::string folder = host ? host->Folder() : std::string();
    if (folder.empty())
        return;
    // Import appends every caption of the main list to the current entries, without the picture
    // filter that drops use.
    for (const std::string& caption : host->ListCaptions())
        AddEntry(JoinPath(folder, caption));
}

// Deleting a QListWidgetItem also removes it from its list.
void TfrmIncRename::DeleteSelected() { qDeleteAll(lbRenameFiles->selectedItems()); }

void TfrmIncRename::ClearAll() { lbRenameFiles->clear(); }

void TfrmIncRename::RenameClick()
{
    const std::vector<std::string> entries = Entries();
    if (entries.empty())
        return;
    // The start number stays a string because its length, and not just its value, decides the
    // padding.
    const std::string start = txtNumber->text().toStdString();
    if (start.empty()) {
        ShowMessage("Enter a start number");
        return;
    }
    if (MessageDlg("Ready to rename " + std::to_string(entries.size()) + " files.  Proceed?",
                   TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
        return;
    std::vector<std::string> renamed;
    {
        TWaitCursor wait;
        renamed = RunIncRename(entries, txtNewName->text().toStdString(), start);
    }
    // RunIncRename returns one result per entry in the same order, so row i gets entry i's new
    // path or its error-marked old path.
    for (int i = 0; i < static_cast<int>(renamed.size()); ++i)
        SetNameCell(*lbRenameFiles->item(i), renamed[static_cast<std::size_t>(i)]);
    // The main list is refreshed only when a host exists, so it shows the new names.
    if (TMainListHost* host = MainListHost())
        host->Update1Click();
}

} // namespace lumeno
