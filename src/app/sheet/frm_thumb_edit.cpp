/*
 * Implements the Glimpset Creator window: a list of dropped image paths, a preview of the built
 * sheet, and a status bar with a size panel and a message panel. A TSheetBuilder does the
 * building; its callbacks update the panels and report errors, and its completion callback puts
 * the sheet into PGImage1. Saving runs on the save_ worker through StartSaveOnWorker. SetSaving
 * turns panel 1 into a gauge and disables both save commands until SaveDone runs. Escape, Clear
 * All and a hide that is not spontaneous each stop a build, and Escape also stops a save.
 */
#include "app/sheet/frm_thumb_edit.h"

#include "app/common/file_types.h"
#include "app/common/list_drag.h"
#include "app/common/name_cells.h"
#include "app/common/save_on_worker.h"
#include "app/common/window_holder.h"
#include "app/sheet/frm_glimpset_options.h"
#include "app/sheet/sheet_builder.h"
#include "app/thumbs/file_prop_form.h"
#include "app/thumbs/glimpset_form.h"
#include "controls/shell/dfs_gauge_attrs.h"
#include "controls/shell/dfs_status_bar.h"
#include "controls/shell/dfs_status_panel.h"
#include "controls/shell/dfs_status_panels.h"
#include "imagelib/pixel_graphic.h"
#include "imagelib/view/pg_image.h"
#include "imagelib/view/pg_save_dialog.h"
#include "platform/dialogs.h"
#include "platform/qt/asking_window.h"
#include "platform/qt/window_placement.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lumeno {

// Returns the instance kept by HeldWindow, so dropped files and the shown sheet persist between
// showings.
TfrmThumbEdit* frmThumbEdit()
{
    return HeldWindow<TfrmThumbEdit>();
}

TfrmThumbEdit::TfrmThumbEdit(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), PGSaveDialog1([this](const QString& Folder) {
          // The factory passed to PGSaveDialog1 builds a save dialog for the given folder with an
          // overwrite prompt.
          auto* dialog = new TPGSaveDialog(this, Folder);
          dialog->setObjectName(QStringLiteral("PGSaveDialog1"));
          dialog->setWindowTitle(QStringLiteral("Save Glimpset"));
          dialog->SetOptions(ofOverwritePrompt | ofHideReadOnly | ofShareAware);
          return dialog;
      })
{
    setObjectName(QStringLiteral("frmThumbEdit"));
    setWindowTitle(QStringLiteral("Glimpset Creator"));
    setAcceptDrops(true);
    resize(760, 520);

    StatusBar1 = new TdfsStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Panel 0 (spSheetSize) starts 160 wide for the size text. Panel 1 (spMessage) shows messages
    // and, during a save, the gauge that SetSaving switches on.
    StatusBar1->Panels().Add().SetWidth(160);
    StatusBar1->Panels().Add().SetText("Drag and drop files from the Thumbnail Explorer");

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // The list itself refuses drops, so drops on it reach this window's dropEvent; its viewport
    // filter handles only the context menu.
    ListBox1->setAcceptDrops(false);
    ListBox1->setMaximumWidth(240);
    ListBox1->viewport()->installEventFilter(this);
    PGImage1 = new TPGImage(this);
    PGImage1->setObjectName(QStringLiteral("PGImage1"));
    PGImage1->SetCenter(true);
    CreateMenus();

    auto* body = new QHBoxLayout;
    body->addWidget(ListBox1, 1);
    body->addWidget(PGImage1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(CreateToolPanel());
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &TfrmThumbEdit::EscapePressed);
    save_.KeepOpen(this);
    builder_ = std::make_unique<TSheetBuilder>();
    builder_->OnSize = [this](int width, int height) {
        const std::string text = "Glimpset size : " + std::to_string(width) + " X " + std::to_string(height);
        SetPanel(spSheetSize, text);
        // The 160 pixels were measured for a narrower font than most of ours.
        TdfsStatusPanel& panel = StatusBar1->Panels()[spSheetSize];
        // The panel only grows: 6 pixels are added to the measured text width, and a smaller
        // result keeps the current width.
        panel.SetWidth(std::max(panel.Width(), StatusBar1->TextWidth(QString::fromStdString(text)) + 6));
    };
    builder_->OnProcessing = [this](int number, int count) {
        SetPanel(spMessage, "Processing " + std::to_string(number) + " of " + std::to_string(count));
    };
    builder_->OnError = [this](const std::string& message) {
        // Cells come from the pool's hand-over, not from an event of ours.
        const TAskingWindow asking(this);
        ShowMessage(message);
    };
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TfrmThumbEdit::UpdateItemCommands);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TfrmThumbEdit::ViewImage1Click);
    // Run once here so that, on the empty list, the item commands start out disabled.
    UpdateItemCommands();
}

TfrmThumbEdit::~TfrmThumbEdit() = default;

void TfrmThumbEdit::CreateMenus()
{
    MainMenu1 = new QMenuBar(this);
    QMenu* file = MainMenu1->addMenu(QStringLiteral("&File"));
    GenerateGlimpset1 = file->addAction(QStringLiteral("&Generate Glimpset"), this, &TfrmThumbEdit::GenerateGlimpset1Click);
    SaveAs1 = file->addAction(QStringLiteral("Save &As..."), this, &TfrmThumbEdit::SaveAs1Click);
    file->addSeparator();
    Close1 = file->addAction(QStringLiteral("&Close"), this, &QWidget::close);

    PopupMenu1 = new QMenu(this);
    ViewImage1 = PopupMenu1->addAction(QStringLiteral("View Image..."), this, &TfrmThumbEdit::ViewImage1Click);
    ImageProperties1 = PopupMenu1->addAction(QStringLiteral("Image Properties..."), this,
                                             &TfrmThumbEdit::ImageProperties1Click);
    DeleteSelectedItem1 = PopupMenu1->addAction(QStringLiteral("Delete Selected Item"), this,
                                                &TfrmThumbEdit::DeleteSelectedItem1Click);
    ClearAllItems1 = PopupMenu1->addAction(QStringLiteral("Clear All Items"), this, &TfrmThumbEdit::ClearAllItems1Click);
}

QWidget* TfrmThumbEdit::CreateToolPanel()
{
    auto* panel = new QWidget(this);
    sbKAR = new QToolButton(panel);
    sbKAR->setObjectName(QStringLiteral("sbKAR"));
    sbKAR->setText(QStringLiteral("Stretch To Fit"));
    sbKAR->setCheckable(true);
    btnSave = new QPushButton(QStringLiteral("Save to File..."), panel);
    btnOptions = new QPushButton(QStringLiteral("Options"), panel);
    btnMakeGlimpset = new QPushButton(QStringLiteral("Generate Glimpset"), panel);
    btnMakeGlimpset->setObjectName(QStringLiteral("btnMakeGlimpset"));
    connect(sbKAR, &QToolButton::toggled, this, &TfrmThumbEdit::sbKARClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmThumbEdit::SaveAs1Click);
    connect(btnOptions, &QPushButton::clicked, this, &TfrmThumbEdit::btnOptionsClick);
    connect(btnMakeGlimpset, &QPushButton::clicked, this, &TfrmThumbEdit::GenerateGlimpset1Click);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{sbKAR, btnSave, btnOptions, btnMakeGlimpset})
        row->addWidget(w);
    row->addStretch(1);
    return panel;
}

void TfrmThumbEdit::UpdateItemCommands()
{
    // Viewing, properties and deleting need a selection; Clear All is left enabled.
    const bool selected = !ListBox1->selectedItems().isEmpty();
    for (QAction* action : {ViewImage1, ImageProperties1, DeleteSelectedItem1})
        action->setEnabled(selected);
}

std::string TfrmThumbEdit::SelectedPath() const
{
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    // Only the first selected row is used; the empty string means no selection, and every caller
    // treats it as nothing to do.
    return selected.isEmpty() ? std::string() : NameCell(*selected.front());
}

void TfrmThumbEdit::ViewImage1Click()
{
    const std::string path = SelectedPath();
    if (!path.empty())
        ShowGlimpset(path, this, false);
}

void TfrmThumbEdit::ImageProperties1Click()
{
    const std::string path = SelectedPath();
    if (path.empty())
        return;
    ShowImageProperties(path);
}

void TfrmThumbEdit::AddFiles(const std::vector<std::string>& paths)
{
    // Non-picture paths are skipped silently, and the list is appended to rather than replaced.
    for (const std::string& path : paths)
        if (IsPictureFile(path)) {
            auto* item = new QListWidgetItem(ListBox1);
            SetNameCell(*item, path);
        }
}

void TfrmThumbEdit::GenerateGlimpset1Click()
{
    if (ListBox1->count() == 0) {
        ShowMessage("You must drag some images into the listbox first!");
        return;
    }
    std::vector<std::string> files;
    // Files are passed in list order, and the options are read from the options window at the
    // moment the build starts.
    for (int i = 0; i < ListBox1->count(); ++i)
        files.push_back(NameCell(*ListBox1->item(i)));
    // The busy cursor is cleared again by BuildDone, by StopBuild, or right here when Start throws
    // ESheetError.
    setCursor(Qt::BusyCursor);
    try {
        builder_->Start(frmGlimpsetOptions()->Options(), files,
                        [this](std::unique_ptr<TPixelGraphic> sheet) { BuildDone(std::move(sheet)); });
    } catch (const ESheetError& e) {
        unsetCursor();
        ShowMessage(e.what());
    }
}

void TfrmThumbEdit::BuildDone(std::unique_ptr<TPixelGraphic> sheet)
{
    PGImage1->SetPixelGraphic(std::move(sheet));
    unsetCursor();
}

bool TfrmThumbEdit::Building() const
{
    return builder_->Running();
}

void TfrmThumbEdit::StopBuild()
{
    builder_->Stop();
    unsetCursor();
}

void TfrmThumbEdit::EscapePressed()
{
    // Escape does nothing unless a build or a save is running.
    if (!Building() && !Saving())
        return;
    // Both jobs are stopped whichever one is running. SetSaving(false) resets the gauge and
    // re-enables saving at once.
    StopBuild();
    save_.Stop();
    SetSaving(false);
    SetPanel(spMessage, "Stopped by user!");
}

void TfrmThumbEdit::SetPanel(int index, const std::string& text)
{
    StatusBar1->Panels()[index].SetText(text);
}

void TfrmThumbEdit::SaveAs1Click()
{
    // With no sheet shown there is nothing to save, so no dialog opens.
    if (PGImage1->GetEmpty())
        return;
    // The dialog answers asynchronously, and the file name is read only if it was accepted.
    PGSaveDialog1->ExecuteAsync([this](bool accepted) {
        if (accepted)
            SaveSheet(PGSaveDialog1->GetFileName());
    });
}

void TfrmThumbEdit::SaveSheet(const std::string& fileName)
{
    try {
        // Saving mode is entered only when StartSaveOnWorker reports a start. An exception thrown
        // while starting is shown as an error, and the save commands stay enabled.
        if (StartSaveOnWorker(
                save_, *PGImage1, fileName,
                [this](int percent) { StatusBar1->Panels()[1].GaugeAttrs().SetPosition(percent); },
                [this](std::exception_ptr error) { SaveDone(error); }))
            SetSaving(true);
    } catch (const std::exception& e) {
        MessageDlg(e.what(), TMsgDlgType::mtError, mbOK);
    }
}

void TfrmThumbEdit::SetSaving(bool saving)
{
    TdfsStatusPanel& panel = StatusBar1->Panels()[1];
    // The gauge goes back to 0 both when a save starts and when it ends.
    panel.SetPanelType(saving ? sptGauge : sptNormal);
    panel.GaugeAttrs().SetPosition(0);
    SaveAs1->setEnabled(!saving);
    btnSave->setEnabled(!saving);
}

void TfrmThumbEdit::SaveDone(std::exception_ptr error)
{
    SetSaving(false);
    // A null exception pointer means the save finished without error.
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // The outcome comes from the worker's hand-over, not from an event of ours.
        const TAskingWindow asking(this);
        MessageDlg(e.what(), TMsgDlgType::mtError, mbOK);
    }
}

void TfrmThumbEdit::DeleteSelectedItem1Click()
{
    // Deleting the items removes them from the list; the commands are then refreshed because the
    // selection is gone.
    qDeleteAll(ListBox1->selectedItems());
    UpdateItemCommands();
}

void TfrmThumbEdit::ClearAllItems1Click()
{
    // Any running build is stopped first; then the list and the shown sheet are both emptied.
    StopBuild();
    ListBox1->clear();
    PGImage1->SetPixelGraphic(nullptr);
    UpdateItemCommands();
}

void TfrmThumbEdit::sbKARClick()
{
    // Checked sets sAlwaysKAR, unchecked sets sNeverKAR.
    PGImage1->SetStretch(sbKAR->isChecked() ? sAlwaysKAR : sNeverKAR);
}

void TfrmThumbEdit::btnOptionsClick()
{
    ShowBeside(*frmGlimpsetOptions(), this);
}

void TfrmThumbEdit::dragEnterEvent(QDragEnterEvent* event)
{
    // Only data that decodes as a list drag is accepted, so other drags never reach dropEvent.
    if (DecodeListDrag(event->mimeData()))
        event->acceptProposedAction();
}

bool TfrmThumbEdit::ListDragDrop(const QMimeData* data)
{
    const std::optional<TListDrag> drag = DecodeListDrag(data);
    if (drag)
        AddFiles(drag->Paths());
    return drag.has_value();
}

void TfrmThumbEdit::dropEvent(QDropEvent* event)
{
    if (ListDragDrop(event->mimeData()))
        event->acceptProposedAction();
}

void TfrmThumbEdit::hideEvent(QHideEvent* event)
{
    // Minimising is a spontaneous hide: the build goes on.
    if (!event->spontaneous())
        StopBuild();
    // The options window is hidden together with this one whenever MadeWindow returns it.
    if (TfrmGlimpsetOptions* options = MadeWindow<TfrmGlimpsetOptions>())
        options->hide();
    QWidget::hideEvent(event);
}

bool TfrmThumbEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Only context menu events on the list's viewport are handled here; the commands are refreshed
    // just before the popup so they match the current selection.
    if (watched == ListBox1->viewport() && event->type() == QEvent::ContextMenu) {
        UpdateItemCommands();
        PopupMenu1->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lumeno
