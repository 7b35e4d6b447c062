/*
 * A QFileDialog forced to Qt's own widgets, with a preview pane and a format-info pane added as an
 * extra grid column. Each change of the name field stops the current preview, clears the info and
 * restarts a 150 ms single-shot timer. When the timer fires, StartPreview reads the format info
 * and starts a paint thread. That thread posts events tagged with a generation number, and
 * customEvent drops any that are out of date. Execute and ExecuteAsync wrap the dialog's run
 * between BeginExecute, which builds the filter, file mode and starting name, and EndExecute,
 * which stores the filter index and the chosen files.
 */
#include "imagelib/view/pg_open_dialog.h"

#include "imagelib/pg_messages.h"
#include "imagelib/view/create_open_save_dialog_paint_pg_thread.h"
#include "imagelib/view/pg_paint_events.h"
#include "imagelib/view/pg_preview_boxes.h"
#include "platform/dialogs.h"
#include "platform/qt/form_show.h"

#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QListView>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace lumeno {

namespace {

// "*.*" means every file, also those without a dot.
QString QtPatterns(QString Patterns)
{
    // Example: "*.png; *.jpg" becomes "*.png *.jpg".
    Patterns.replace(QStringLiteral("; "), QStringLiteral(" ")).replace(QLatin1Char(';'), QLatin1Char(' '));
    return Patterns == QStringLiteral("*.*") ? QStringLiteral("*") : Patterns;
}

} // namespace

QSize DialogUnitsToPixels(const QFontMetrics& Metrics, int X, int Y)
{
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The 52 letters divided by 26 give twice the average width, so (n+1)/2 rounds it. Example: an
    // advance of 364 gives 14, then 7. X=92 then gives 92*7/4 = 161 pixels, and Y=85 at a height
    // of 16 gives 170.
    const int baseX = (Metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    return {X * baseX / 4, Y * Metrics.height() / 8};
}

std::string FirstSelectedFile(std::string Text)
{
    // Example: "\"a.png\" \"b.png\"" is cut to "\"a.png" and then loses its one quote, giving
    // "a.png". An unquoted single name is returned unchanged.
    const auto several = Text.find("\" \"");
    if (several != std::string::npos)
        Text.erase(several);
    const auto quote = Text.find('"');
    if (quote != std::string::npos)
        Text.erase(quote, 1);
    return Text;
}

std::string FilterEntryText(const TFileFormatReaderWriter& Entry)
{
    std::string upper = Entry.Extension;
    // Each char is cast to unsigned char, because passing a negative char to toupper is undefined.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    // Example: extension "png" gives "PNG - <description>|*.png|".
    return upper + " - " + Entry.Description + "|*." + Entry.Extension + "|";
}

QStringList PGNameFilters(const std::string& Filter)
{
    const QStringList parts = QString::fromStdString(Filter).split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in text/pattern pairs, and a last part without a partner is dropped.
    // Example: "Images|*.png; *.jpg|All|*.*" gives "Images (*.png *.jpg)" and "All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], QtPatterns(parts[i + 1]));
    return filters;
}

TPGOpenDialog::TPGOpenDialog(QWidget* Parent, const QString& Folder) : QFileDialog(Parent, QString(), Folder)
{
    // The named children that findChild looks for later exist only in Qt's own dialog.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    FProgressClockBkColor = palette().color(QPalette::Button);
    FProgressClockLineColor = palette().color(QPalette::Dark);
    // An idle thread exists from the start, so StopPreview can always terminate and wait on it.
    FThread = std::make_unique<TCreateOpenSaveDialogPaintPGThread>(true);
    FTimer = new QTimer(this);
    FTimer->setSingleShot(true);
    // Restarted on every change, so a preview starts only after 150 ms without input.
    FTimer->setInterval(150);
    connect(FTimer, &QTimer::timeout, this, &TPGOpenDialog::StartPreview);
    BuildPanes();
    // The list writes every selection into the name field, several files
    // as quoted names.
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(edit, &QLineEdit::textChanged, this, &TPGOpenDialog::SelectionChanged);
    if (auto* model = findChild<QFileSystemModel*>())
        connect(model, &QFileSystemModel::directoryLoaded, this, &TPGOpenDialog::FitListColumns);
    OnFormShow(this, [this] { FormShow(); });
}

// The detail columns show their texts whole; the name column takes the rest.
void TPGOpenDialog::FitListColumns()
{
    auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree || !tree->model())
        return;
    QHeaderView* header = tree->header();
    // Through the base class, sizeHintForColumn is public, and it still dispatches to the tree
    // view's version.
    const QAbstractItemView* list = tree;
    int others = 0;
    for (int c = 1; c < header->count(); ++c) {
        header->resizeSection(c, std::max(list->sizeHintForColumn(c), header->sectionSizeHint(c)));
        others += header->sectionSize(c);
    }
    const int name = std::max(list->sizeHintForColumn(0), header->sectionSizeHint(0));
    // The name column takes the viewport width left over, but never less than it needs. Example: a
    // 600-wide viewport with 250 used by the others gives it max(hint, 350).
    header->resizeSection(0, std::max(name, tree->viewport()->width() - others));
}

// The side bar shows its places' names whole.
void TPGOpenDialog::FitSideBar()
{
    auto* sidebar = findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"));
    if (!sidebar || !splitter || splitter->count() < 2)
        return;
    // The 4 is extra room beyond the content and frames. The side bar only grows, taking the
    // pixels from the pane next to it. Example: sizes [120, 600] with 160 wanted become [160,
    // 560].
    const int wanted = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() + 4;
    QList<int> sizes = splitter->sizes();
    if (sizes[0] >= wanted)
        return;
    sizes[1] -= wanted - sizes[0];
    sizes[0] = wanted;
    splitter->setSizes(sizes);
}

TPGOpenDialog::~TPGOpenDialog()
{
    // The preview thread is stopped before the panes and the graphic it may deliver are destroyed.
    StopPreview();
}

void TPGOpenDialog::BuildPanes()
{
    auto* pane = new QWidget(this);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    FPreviewBox = new TPGPreviewBox(pane);
    FPreviewBox->setFixedSize(DialogUnitsToPixels(fontMetrics(), 92, 85));
    FPreviewBox->setObjectName(QStringLiteral("PreviewBox"));
    FInfoBox = new TPGInfoBox(pane);
    const QSize info = DialogUnitsToPixels(fontMetrics(), 92, 33);
    // The info box is at least four text lines plus 4 pixels tall, however the dialog units work
    // out.
    FInfoBox->setFixedSize(info.width(), std::max(info.height(), 4 * fontMetrics().height() + 4));
    FInfoBox->setObjectName(QStringLiteral("InfoBox"));
    column->addWidget(FPreviewBox);
    column->addWidget(FInfoBox);
    column->addStretch();
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1);
    // Room for the side bar and the list's four columns beside the panes.
    const int chars = fontMetrics().averageCharWidth();
    // The dialog is never made smaller than its own size hint.
    resize(sizeHint().expandedTo(QSize(132 * chars + FPreviewBox->width(), 28 * fontMetrics().height())));
}

void TPGOpenDialog::SetOptions(TOpenOptions Value)
{
    // Options without ofShareAware are reported and then get the flag added.
    if (!(Value & ofShareAware)) {
        ShowMessage("TPGOpenDialog.Options and TPGSaveDialog.Options must include ofShareAware!");
        Value |= ofShareAware;
    }
    FOptions = Value;
}

void TPGOpenDialog::SetProgressClockBkColor(const QColor& Value)
{
    FProgressClockBkColor = Value;
    // Each colour setter passes both colours, so the box always gets a matching pair.
    FPreviewBox->SetClockColors(FProgressClockBkColor, FProgressClockLineColor);
}

void TPGOpenDialog::SetProgressClockLineColor(const QColor& Value)
{
    FProgressClockLineColor = Value;
    FPreviewBox->SetClockColors(FProgressClockBkColor, FProgressClockLineColor);
}

void TPGOpenDialog::SetProgressClockVisible(bool Value)
{
    FProgressClockVisible = Value;
    FPreviewBox->SetClockVisible(Value);
}

void TPGOpenDialog::SetShowInfo(bool Value)
{
    FShowInfo = Value;
    ShowInfo();
}

std::vector<const TFileFormatReaderWriter*> TPGOpenDialog::FilterEntries() const
{
    return FilterShownEntries(FileFormatReaders());
}

// Example with png and jpg registered: "<image files>|*.png; *.jpg|PNG - …|*.png|JPG -
// …|*.jpg|<all files>|*.*". With no entries, only the all-files pair is left. Entry k therefore
// sits at filter index k+1.
std::string TPGOpenDialog::BuildFilter() const
{
    const auto entries = FilterEntries();
    std::string filter;
    if (!entries.empty()) {
        filter = GetPGLangStr(msgImageFiles) + "|";
        for (std::size_t i = 0; i < entries.size(); ++i)
            filter += (i ? "; *." : "*.") + entries[i]->Extension;
        filter += "|";
        for (const auto* entry : entries)
            filter += FilterEntryText(*entry);
    }
    return filter + GetPGLangStr(msgAllFiles) + "|*.*";
}

std::string TPGOpenDialog::GetFilterExtension(int I) const
{
    if (!FUseDefaultFilter)
        return {};
    const auto entries = FilterEntries();
    // Index 1 is the combined entry, and the index after the last entry is all files, so both give
    // an empty extension. Example: I=2 gives the first entry. The offset holds only for a filter
    // that BuildFilter made.
    if (I < 2 || I - 2 >= static_cast<int>(entries.size()))
        return {};
    return entries[static_cast<std::size_t>(I - 2)]->Extension;
}

int TPGOpenDialog::GetFilterIndex() const
{
    if (!isVisible())
        return FFilterIndex;
    // While the dialog is shown, the live selection is turned into a 1-based index. A selection
    // that cannot be found keeps the stored value.
    const int index = static_cast<int>(nameFilters().indexOf(selectedNameFilter()));
    return index < 0 ? FFilterIndex : index + 1;
}

void TPGOpenDialog::SetFilterIndex(int Value)
{
    // The value is stored even when out of range, so ApplyFilterToDialog can apply it once the
    // filters exist.
    FFilterIndex = Value;
    const QStringList filters = nameFilters();
    if (Value >= 1 && Value <= filters.size())
        selectNameFilter(filters[Value - 1]);
}

void TPGOpenDialog::ApplyFilterToDialog()
{
    QStringList filters = PGNameFilters(FFilter);
    if (filters.isEmpty())
        filters << QStringLiteral("(*)");
    setNameFilters(filters);
    SetFilterIndex(FFilterIndex);
}

bool TPGOpenDialog::Execute()
{
    BeginExecute();
    const bool accepted = exec() == QDialog::Accepted;
    EndExecute(accepted);
    return accepted;
}

void TPGOpenDialog::ExecuteAsync(std::function<void(bool)> Done)
{
    BeginExecute();
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &QDialog::finished, this, [this, connection, Done](int Result) {
        disconnect(*connection);
        const bool accepted = Result == QDialog::Accepted;
        EndExecute(accepted);
        if (Done)
            Done(accepted);
    });
    // Returns at once, and the result arrives through finished.
    open();
}

void TPGOpenDialog::BeginExecute()
{
    FInfoValid = false;
    ShowInfo();
    if (FUseDefaultFilter)
        FFilter = BuildFilter();
    setFileMode(
        acceptMode() == QFileDialog::AcceptSave
            ? QFileDialog::AnyFile
            : ((FOptions & ofAllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
    // Qt's flag means the opposite of the option, so it is inverted.
    setOption(QFileDialog::DontConfirmOverwrite, !(FOptions & ofOverwritePrompt));
    // The filters are set before the name is selected.
    ApplyFilterToDialog();
    if (!FFileName.empty())
        selectFile(QString::fromStdString(FFileName));
}

void TPGOpenDialog::EndExecute(bool Accepted)
{
    // Recorded even on cancel. A selection that cannot be found gives -1+1 = 0.
    FFilterIndex = static_cast<int>(nameFilters().indexOf(selectedNameFilter())) + 1;
    StopPreview();
    if (!Accepted)
        return;
    FFiles.clear();
    for (const QString& file : selectedFiles())
        FFiles.push_back(file.toStdString());
    // FFileName is the first chosen file, or empty when none was chosen.
    FFileName = FFiles.empty() ? std::string() : FFiles.front();
}

QString TPGOpenDialog::TypedFileName() const
{
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return edit ? edit->text() : QString();
}

void TPGOpenDialog::FormShow()
{
    FitSideBar();
    FitListColumns();
    if (const QScreen* screen = this->screen()) {
        // The full screen area is used. Example: a 1920×1080 screen with a 1000×600 frame puts the
        // dialog at (460, 160): centred across and a third of the way down.
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - frameGeometry().width()) / 2,
             area.top() + (area.height() - frameGeometry().height()) / 3);
    }
}

void TPGOpenDialog::SelectionChanged()
{
    StopPreview();
    FInfoValid = false;
    ShowInfo();
    FTimer->start();
}

void TPGOpenDialog::StopPreview()
{
    FTimer->stop();
    FThread->Terminate();
    FThread->WaitFor();
    // The new generation makes customEvent ignore anything the stopped thread has already posted.
    ++FGeneration;
    FPreviewBox->SetPicture(nullptr);
    FPreviewBox->SetProgress(-1, 0);
    FPreview.reset();
}

void TPGOpenDialog::StartPreview()
{
    StopPreview();
    const QString name = QString::fromStdString(FirstSelectedFile(TypedFileName().toStdString()));
    // A relative name is resolved against the folder currently shown. An empty field gives an
    // empty path.
    const QString path = name.isEmpty() ? QString() : directory().absoluteFilePath(name);
    FPreviewFileName = path.toStdString();
    FInfo = TGraphicInfo();
    // Info is read only for an existing regular file. A failed read means no thread is started.
    FInfoValid = QFileInfo(path).isFile() && GetGraphicFileInfo(FPreviewFileName, 0, FInfo);
    ShowInfo();
    if (!FInfoValid)
        return;
    // The old thread has already been stopped by StopPreview, so replacing the object is the only
    // step left.
    FThread = std::make_unique<TCreateOpenSaveDialogPaintPGThread>(false);
    FThread->FFileName = FPreviewFileName;
    FThread->FTargetWindow = this;
    FThread->FGeneration = FGeneration;
    // 4 pixels are kept free inside the preview box.
    const QSize inner = FPreviewBox->InnerSize() - QSize(4, 4);
    FThread->FMaxWidth = inner.width();
    FThread->FMaxHeight = inner.height();
    FThread->FStretchMode = FStretchMode;
    FThread->FPalette8BitSys24BitGraphic = FPalette8BitSys24BitGraphic;
    FThread->FPalette8BitSys8BitGraphic = FPalette8BitSys8BitGraphic;
    FThread->FDisplayDepth = screen() ? screen()->depth() : 24;
    FThread->start();
}

void TPGOpenDialog::ShowInfo()
{
    // The lines are cleared when info is off or nothing valid was read.
    FInfoBox->SetLines(FShowInfo && FInfoValid ? PGInfoLines(FInfo) : QStringList());
}

QStringList TPGOpenDialog::GetInfoLines() const
{
    return FInfoBox->GetLines();
}

void TPGOpenDialog::customEvent(QEvent* Event)
{
    if (Event->type() == TPGPaintDoneEvent::EventType()) {
        auto* done = static_cast<TPGPaintDoneEvent*>(Event);
        // A finished picture from an older generation is dropped.
        if (done->Generation != FGeneration)
            return;
        // The preview takes ownership of the graphic carried by the event.
        FPreview = std::move(done->PaintPixelGraphic);
        FPreviewBox->SetPicture(FPreview.get());
    } else if (Event->type() == TPGPaintProgressEvent::EventType()) {
        const auto* progress = static_cast<TPGPaintProgressEvent*>(Event);
        // Progress is shown only for the current generation, and only until a picture has arrived.
        if (progress->Generation == FGeneration && !FPreview)
            FPreviewBox->SetProgress(progress->Step, progress->Percent);
    } else {
        QFileDialog::customEvent(Event);
    }
}

} // namespace lumeno
