/*
 * Builds the six-page publishing dialog and runs a publish from it. The pages are added in the
 * order that kFolderPage and kLastPage count on, and Next walks through them. On the last page,
 * Publish copies the album's entries and the page choices into entries_, runOptions_ and outputs_,
 * then gives a TWorkerPool one job per entry. Each job stores its entry's outcome in its own slot
 * of outcomes_ and returns a call to EntryPublished. The call that brings finished_ up to the
 * entry count, or Esc through StopPublishing, leads to EndRun, which joins the pool in FinishRun,
 * writes the HTML pages and reports. The layout choices are loaded from the frame setup in
 * FormShow and written back to it on each change.
 */
#include "app/album/frm_pub_wizard.h"

#include "app/album/f_a_prefs.h"
#include "app/album/f_album.h"
#include "app/album/radio_group.h"
#include "app/common/backgrounds_folder.h"
#include "app/common/help.h"
#include "app/common/window_holder.h"
#include "controls/shell/browse_directory_dlg.h"
#include "controls/shell/color_button_palette.h"
#include "controls/shell/dfs_color_button.h"
#include "imagelib/codec_options_scope.h"
#include "imagelib/parallel_ranges.h"
#include "imagelib/view/pg_open_dialog.h"
#include "platform/dialogs.h"
#include "platform/qt/asking_window.h"
#include "platform/qt/close_after_work.h"
#include "platform/qt/form_show.h"
#include "platform/qt/worker_pool.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include <unistd.h>

namespace lumeno {

namespace {

// Index of the folder page in Notebook1, where Next first makes sure the folder exists; both
// constants follow the order in which the constructor adds the pages.
constexpr int kFolderPage = 2;
// Index of the finish page; Next there starts the run instead of turning the page.
constexpr int kLastPage = 5;

// The value is set after the range so it is not clamped to QSpinBox's default 0..99 range; for
// example, a maximum size of 2000 would otherwise become 99.
QSpinBox* SpinBox(QWidget* parent, const char* name, int low, int high, int step, int value)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(low, high);
    box->setSingleStep(step);
    box->setValue(value);
    return box;
}

// Horizontal slider with a tick below it every 10 units, used for the quality and sharpening
// choices.
QSlider* TrackBar(QWidget* parent, const char* name, int low, int high)
{
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(low, high);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(10);
    return bar;
}

QLineEdit* Edit(QWidget* parent, const char* name, const QString& text = {})
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

// A page: its explanation on top, then its controls.
QWidget* Page(const QString& explanation, QLayout* controls)
{
    // Created without a parent; adding it to Notebook1 gives it one.
    auto* page = new QWidget;
    auto* text = new QLabel(explanation, page);
    text->setWordWrap(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(text);
    layout->addSpacing(8);
    layout->addLayout(controls);
    layout->addStretch();
    return page;
}

// The frame setup's caption choices the wizard has no button for.
int WizardCaptionOf(int frameSetupChoice)
{
    // acFilenameDateTime also gives wcFilename; any value not listed, including an unknown one,
    // gives wcNone.
    switch (frameSetupChoice) {
    case acFilename:
    case acFilenameDateTime:
        return wcFilename;
    case acCaption:
        return wcCaption;
    default:
        return wcNone;
    }
}

} // namespace

TfrmPubWizard* frmPubWizard()
{
    return HeldWindow<TfrmPubWizard>();
}

// An empty albumFile skips loading and shows the wizard over whatever the album already holds;
// open() returns at once instead of running a nested loop.
void ShowWebWizardTool(const std::string& albumFile)
{
    if (!albumFile.empty())
        fAlbum()->OpenAlbumFile(albumFile);
    frmPubWizard()->open();
}

TfrmPubWizard::TfrmPubWizard(QWidget* parent)
    : QDialog(parent), PGOpenDialog1([this](const QString& Folder) {
          auto* dialog = new TPGOpenDialog(this, Folder);
          dialog->SetFilter("JPG - JPEG (JFIF compliant)|*.jpg|GIF - Graphic Interchange Format|*.gif|PNG - "
                            "Portable Network Graphics|*.png");
          return dialog;
      })
{
    setObjectName("frmPubWizard");
    setWindowTitle("Folvio Web Publishing Wizard");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName("Notebook1");
    // The pages are added in the order that kFolderPage (2) and kLastPage (5) index; moving one
    // changes what Next checks and where the run starts.
    for (QWidget* page : {MakeLayoutPage(), MakeQualityPage(), MakeFolderPage(), MakeNamesPage(),
                          MakeColoursPage(), MakeFinishPage()})
        Notebook1->addWidget(page);

    BackBtn = new QPushButton("< &Back", this);
    NextBtn = new QPushButton("&Next >", this);
    CloseBtn = new QPushButton("&Close", this);
    HelpBtn = new QPushButton("&Help", this);
    // Next is the default button, so Enter in a field turns the page, or starts the run on the
    // last page.
    NextBtn->setDefault(true);
    connect(BackBtn, &QPushButton::clicked, this, &TfrmPubWizard::BackClick);
    connect(NextBtn, &QPushButton::clicked, this, &TfrmPubWizard::NextClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TfrmPubWizard::CloseClick);
    connect(HelpBtn, &QPushButton::clicked, this, [] {
        if (!ShowHelp(hcWebWizard))
            ShowMessage("The help pages could not be opened");
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(HelpBtn);
    buttons->addStretch();
    for (QPushButton* b : {BackBtn, NextBtn, CloseBtn})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Notebook1);
    layout->addLayout(buttons);

    // This reads the album window only when MadeWindow gives one; otherwise the run sees no
    // entries and Publish refuses with its message.
    EntriesSource = [] {
        const TfAlbum* album = MadeWindow<TfAlbum>();
        return album ? album->Entries() : std::vector<TAlbumEntry>{};
    };
    // Opens the first page with the desktop's default handler for local files.
    OpenPage = [](const std::string& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    };
    // FormCreate uses eWebFolder and PGOpenDialog1, so it runs only after all the pages are built.
    FormCreate();
    resize(520, 380);
    // The closer asks Publishing() whether a run is under way; EndRun tells it when the run has
    // ended and whether it ended cleanly.
    closer_ = std::make_unique<TCloseAfterWork>(this, [this] { return Publishing(); });
}

// Uses FinishRun rather than EndRun, so the workers are joined and the pages written, but no
// message box is shown and the closer is not told.
TfrmPubWizard::~TfrmPubWizard()
{
    // Going with the program: the pages still show what was written.
    if (Publishing())
        FinishRun(true);
}

QWidget* TfrmPubWizard::MakeLayoutPage()
{
    // Thumbnails run from 32 to 256 px in steps of 4, starting at 96; columns and rows run from 1
    // to 6, starting at 3 by 2; the largest picture side runs from 40 to 2000 px, starting at
    // 2000.
    udThumbnailSize = SpinBox(this, "udThumbnailSize", 32, 256, 4, 96);
    udCols = SpinBox(this, "udCols", 1, 6, 1, 3);
    udRows = SpinBox(this, "udRows", 1, 6, 1, 2);
    cbPrintFrames = new QCheckBox("Show Frames", this);
    cbPrintFrames->setObjectName("cbPrintFrames");
    udMaxSize = SpinBox(this, "udMaxSize", 40, 2000, 10, 2000);
    ePageCount = Edit(this, "ePageCount");
    ePageCount->setReadOnly(true);
    // Only columns, rows and frames are copied to the frame setup; the thumbnail size and the
    // largest size stay the wizard's own.
    connect(udCols, &QSpinBox::valueChanged, this, &TfrmPubWizard::CopyLayoutToFrameSetup);
    connect(udRows, &QSpinBox::valueChanged, this, &TfrmPubWizard::CopyLayoutToFrameSetup);
    connect(cbPrintFrames, &QCheckBox::toggled, this, &TfrmPubWizard::CopyLayoutToFrameSetup);
    auto* form = new QFormLayout;
    form->addRow("Thumbnail Size", udThumbnailSize);
    form->addRow("Columns", udCols);
    form->addRow("Rows", udRows);
    form->addRow(cbPrintFrames);
    form->addRow("Max Size", udMaxSize);
    form->addRow("Pages", ePageCount);
    return Page(
        "Each page shows a table of thumbnails; a click on one opens the picture. Choose the thumbnail "
        "size, how many columns and rows a page holds, and the largest size a picture is published at.",
        form);
}

QWidget* TfrmPubWizard::MakeQualityPage()
{
    // The range 10..100 fits in the byte that WebCodecOptions casts it to; FormShow sets the
    // starting 80 on each show, and 60 for sharpening.
    tbImageQuality = TrackBar(this, "tbImageQuality", 10, 100);
    cbAutoSharpen = new QCheckBox("Auto Sharpen", this);
    cbAutoSharpen->setObjectName("cbAutoSharpen");
    cbAutoSharpen->setChecked(true);
    tbSharpeningFactor = TrackBar(this, "tbSharpeningFactor", 40, 80);
    cbProgressive = new QCheckBox("Progressive Display", this);
    cbProgressive->setObjectName("cbProgressive");
    cbProgressive->setChecked(true);
    // The sharpening slider is usable only while Auto Sharpen is checked; both start enabled
    // because the box starts checked.
    connect(cbAutoSharpen, &QCheckBox::toggled, tbSharpeningFactor, &QSlider::setEnabled);
    auto* quality = new QHBoxLayout;
    quality->addWidget(new QLabel("Lowest", this));
    quality->addWidget(tbImageQuality);
    quality->addWidget(new QLabel("Highest", this));
    auto* form = new QFormLayout;
    form->addRow("Image Quality", quality);
    form->addRow(cbAutoSharpen);
    form->addRow("Sharpening Amount", tbSharpeningFactor);
    form->addRow(cbProgressive);
    return Page("Pictures are published as JPEG files. A higher quality gives larger files; sharpening keeps "
                "scaled pictures crisp; progressive pictures show coarsely first while they load.",
                form);
}

QWidget* TfrmPubWizard::MakeFolderPage()
{
    // Options reads the checked index back as the caption value that the page writer compares with
    // wcFilename and wcCaption, so the buttons must stay in the order wcNone, wcFilename,
    // wcCaption.
    rgCaption = new TRadioGroup("Caption Options", {"None", "Filename", "Caption"}, this);
    rgCaption->setObjectName("rgCaption");
    rgCaption->SetItemIndex(wcNone);
    eWebFolder = Edit(this, "eWebFolder");
    btnBrowseFolder = new QPushButton("...", this);
    btnBrowseFolder->setMaximumWidth(32);
    BrowseDirectoryDlg1 = new TdfsBrowseDirectoryDlg(this);
    connect(btnBrowseFolder, &QPushButton::clicked, this, [this] {
        // The browser starts at the expanded path, so a typed "~/x" opens at x in the home folder;
        // the chosen folder is written back exactly as the browser returns it.
        BrowseDirectoryDlg1->SetSelection(WebFolderPath(eWebFolder->text().toStdString()));
        BrowseDirectoryDlg1->Open([this](bool chosen) {
            if (chosen)
                eWebFolder->setText(QString::fromStdString(BrowseDirectoryDlg1->Selection()));
        });
    });
    connect(eWebFolder, &QLineEdit::editingFinished, this, [this] {
        // Leaving the folder field creates the folder at once; if that fails, focus returns to the
        // field so the user can correct it.
        if (!CheckWebFolder())
            eWebFolder->setFocus();
    });
    auto* folder = new QHBoxLayout;
    folder->addWidget(eWebFolder);
    folder->addWidget(btnBrowseFolder);
    auto* layout = new QVBoxLayout;
    layout->addWidget(rgCaption);
    layout->addWidget(new QLabel("Folder for the pages and pictures", this));
    layout->addLayout(folder);
    return Page("Choose what is written under each thumbnail and the folder the album is published into.",
                layout);
}

QWidget* TfrmPubWizard::MakeNamesPage()
{
    ePageName = Edit(this, "ePageName", "myphotos.html");
    eTitle = Edit(this, "eTitle");
    eHeader = Edit(this, "eHeader");
    eFooter = Edit(this, "eFooter");
    auto* form = new QFormLayout;
    form->addRow("Page Name", ePageName);
    form->addRow("Title", eTitle);
    form->addRow("Header", eHeader);
    form->addRow("Footer", eFooter);
    return Page("The page name is the name of the first page; further pages are numbered. The title shows in "
                "the browser's window, the header above the pictures and the footer below them.",
                form);
}

QWidget* TfrmPubWizard::MakeColoursPage()
{
    VOZColorButton1 = new TdfsColorButton(this);
    VOZColorButton1->setObjectName("VOZColorButton1");
    // Pages start with a white background; the text colour starts as the button's own default.
    VOZColorButton1->SetColor(clWhite);
    VOZColorButton2 = new TdfsColorButton(this);
    VOZColorButton2->setObjectName("VOZColorButton2");
    eBGImage = Edit(this, "eBGImage");
    btnBrowseBGImage = new QPushButton("...", this);
    btnBrowseBGImage->setMaximumWidth(32);
    cbUseBGImage = new QCheckBox("Use Background Image File", this);
    cbUseBGImage->setObjectName("cbUseBGImage");
    connect(btnBrowseBGImage, &QPushButton::clicked, this, [this] {
        // The chosen file only fills the field; the picture is used only while cbUseBGImage is
        // checked, through WebBackgroundName.
        PGOpenDialog1->ExecuteAsync([this](bool chosen) {
            if (chosen)
                eBGImage->setText(QString::fromStdString(PGOpenDialog1->GetFileName()));
        });
    });
    auto* image = new QHBoxLayout;
    image->addWidget(eBGImage);
    image->addWidget(btnBrowseBGImage);
    auto* form = new QFormLayout;
    form->addRow("Background Color", VOZColorButton1);
    form->addRow("Text Color", VOZColorButton2);
    form->addRow("Background Image", image);
    form->addRow(cbUseBGImage);
    return Page("Choose the pages' colours, or a picture that is tiled behind them.", form);
}

QWidget* TfrmPubWizard::MakeFinishPage()
{
    cbDisplayResults = new QCheckBox("Display results in your Web Browser when finished", this);
    cbDisplayResults->setObjectName("cbDisplayResults");
    cbDisplayResults->setChecked(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setValue(0);
    auto* layout = new QVBoxLayout;
    layout->addWidget(cbDisplayResults);
    layout->addWidget(ProgressBar1);
    return Page("<b>Congratulations!</b><br><br>Everything is set. Press Next to publish the album.", layout);
}

void TfrmPubWizard::FormCreate()
{
    // The folder starts as MyAlbum inside the user's Pictures folder; Next on the folder page
    // creates it if it is missing.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    eWebFolder->setText(QDir(pictures).filePath("MyAlbum"));
    const QString backgrounds = BackgroundsFolder();
    if (!backgrounds.isEmpty())
        PGOpenDialog1.SetDirectory(backgrounds);
    // A change of the caption choice in the frame setup moves the wizard's radio group along with
    // it, mapped through WizardCaptionOf.
    connect(fAPrefs(), &TfAPrefs::CaptionChoiceClicked, this, &TfrmPubWizard::FollowFrameSetupCaption);
    // FormShow runs on each showing, so every opening starts from the first page and the current
    // frame setup.
    OnFormShow(this, [this] { FormShow(); });
}

void TfrmPubWizard::FormShow()
{
    Notebook1->setCurrentIndex(0);
    const TAlbumOptions o = fAPrefs()->Options();
    {
        // The signals are blocked so that loading rows and then columns does not call
        // CopyLayoutToFrameSetup; that call would write the new rows together with the old columns
        // back to the frame setup.
        const QSignalBlocker c(udCols), r(udRows), f(cbPrintFrames);
        rgCaption->SetItemIndex(WizardCaptionOf(o.Caption));
        udRows->setValue(o.Rows);
        udCols->setValue(o.Cols);
        cbPrintFrames->setChecked(o.PrintFrames);
    }
    // Needed because the blocked signals skipped the page count update.
    UpdatePageCount();
    // Quality and sharpening are reset on every show, so the last run's values do not carry over
    // to the next opening.
    tbImageQuality->setValue(80);
    tbSharpeningFactor->setValue(60);
    // Turns Back and Next back on; they stay off after a Publish that found no entries and closed
    // the wizard.
    SetButtonsEnabled(true);
}

void TfrmPubWizard::FollowFrameSetupCaption(int index)
{
    rgCaption->SetItemIndex(WizardCaptionOf(index));
}

void TfrmPubWizard::CopyLayoutToFrameSetup()
{
    // Written into the frame setup's own controls, so the frame setup shows the wizard's layout.
    fAPrefs()->Cols->setValue(udCols->value());
    fAPrefs()->Rows->setValue(udRows->value());
    fAPrefs()->cbPrintFrames->setChecked(cbPrintFrames->isChecked());
    UpdatePageCount();
}

void TfrmPubWizard::UpdatePageCount()
{
    // Example: 7 entries at 3 columns by 2 rows give 6 per page and "2 pages"; with no source or
    // an empty album the field shows "0 pages".
    const int entries = EntriesSource ? int(EntriesSource().size()) : 0;
    ePageCount->setText(QString::fromStdString(PageCountText(entries, udCols->value(), udRows->value())));
}

TWebAlbumOptions TfrmPubWizard::Options() const
{
    TWebAlbumOptions o;
    o.ThumbnailSize = udThumbnailSize->value();
    o.Cols = udCols->value();
    o.Rows = udRows->value();
    o.ShowFrames = cbPrintFrames->isChecked();
    o.MaxSize = udMaxSize->value();
    o.ImageQuality = tbImageQuality->value();
    o.AutoSharpen = cbAutoSharpen->isChecked();
    o.SharpeningFactor = tbSharpeningFactor->value();
    o.Progressive = cbProgressive->isChecked();
    // Any negative index is taken as 0, the None button.
    o.Caption = std::max(rgCaption->ItemIndex(), 0);
    // Stored expanded; the writers join this folder to file names by plain concatenation.
    o.Folder = WebFolderPath(eWebFolder->text().toStdString());
    o.PageName = ePageName->text().toStdString();
    o.Title = eTitle->text().toStdString();
    o.Header = eHeader->text().toStdString();
    o.Footer = eFooter->text().toStdString();
    o.BackgroundColor = VOZColorButton1->Color();
    o.TextColor = VOZColorButton2->Color();
    o.BackgroundImage = eBGImage->text().toStdString();
    o.UseBackgroundImage = cbUseBGImage->isChecked();
    o.DisplayResults = cbDisplayResults->isChecked();
    return o;
}

bool TfrmPubWizard::CheckWebFolder()
{
    // Guards against re-entry while the message box is up: a nested call, such as from the field's
    // editingFinished when focus moves, returns true without a second message. The flag is static,
    // so all wizard instances share it.
    static bool checking = false;
    if (checking)
        return true;
    const std::string folder = WebFolderPath(eWebFolder->text().toStdString());
    // mkpath also succeeds when the folder already exists and creates any missing parents; a path
    // that expands to empty fails.
    if (!folder.empty() && QDir().mkpath(QString::fromStdString(folder)))
        return true;
    checking = true;
    ShowMessage("Error creating folder " + eWebFolder->text().toStdString() +
                "\r\nPlease use a standard path like ~/MyWebPages");
    checking = false;
    return false;
}

void TfrmPubWizard::SetButtonsEnabled(bool enabled)
{
    // Close and Help stay enabled throughout.
    BackBtn->setEnabled(enabled);
    NextBtn->setEnabled(enabled);
}

void TfrmPubWizard::BackClick()
{
    // Does nothing on the first page.
    if (Notebook1->currentIndex() > 0)
        Notebook1->setCurrentIndex(Notebook1->currentIndex() - 1);
}

void TfrmPubWizard::NextClick()
{
    const int page = Notebook1->currentIndex();
    // If creating the folder failed, the message has been shown and the page stays too; a later
    // Next finds the folder and moves on.
    if (page == kFolderPage &&
        !QDir(QString::fromStdString(WebFolderPath(eWebFolder->text().toStdString()))).exists()) {
        // Created, and the wizard stays so the user sees it worked.
        CheckWebFolder();
        return;
    }
    if (page < kLastPage) {
        Notebook1->setCurrentIndex(page + 1);
        return;
    }
    // Back and Next stay off for the run; every early return below turns them back on, except the
    // one for no entries and the one for a run already under way.
    SetButtonsEnabled(false);
    Publish();
}

void TfrmPubWizard::CloseClick()
{
    close();
}

void TfrmPubWizard::Publish()
{
    // The workers read the run's entries, names and options until it ends.
    if (Publishing())
        return;
    // The entries are copied for the run, so album changes made while it runs do not reach the
    // workers.
    entries_ = EntriesSource ? EntriesSource() : std::vector<TAlbumEntry>{};
    if (entries_.empty()) {
        ShowMessage("You need to have some image files added to the Album list!");
        close();
        return;
    }
    runOptions_ = Options();
    const std::string& folder = runOptions_.Folder;
    // Checked again here because the folder may have been removed after the folder page was
    // passed.
    if (folder.empty() || !QDir().mkpath(QString::fromStdString(folder))) {
        ShowMessage("Cannot create " + folder);
        SetButtonsEnabled(true);
        Notebook1->setCurrentIndex(1);
        return;
    }
    // Example: "myphotos.html" passes with the base "myphotos"; ".html" and "a/b.html" are
    // refused.
    if (PageBaseName(runOptions_.PageName).empty()) {
        ShowMessage("The page name needs a name before its first \".\" and may not hold \"/\"");
        SetButtonsEnabled(true);
        return;
    }
    // Checked once up front, so an unwritable folder is reported in one message instead of once
    // for every picture.
    if (::access(folder.c_str(), W_OK) != 0) {
        ShowMessage("Cannot write into the folder " + folder);
        SetButtonsEnabled(true);
        return;
    }
    // The background's name is reserved so that no picture or thumbnail is planned onto it.
    outputs_ = PlanWebOutputs(entries_, folder, WebBackgroundName(runOptions_));
    const std::vector<std::string> existing = ExistingWebTargets(entries_, outputs_, runOptions_);
    // Only names that already exist, or are links, are asked about; answering No leaves every file
    // as it was.
    if (!existing.empty() &&
        MessageDlg(WebReplaceQuestion(existing), TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) {
        SetButtonsEnabled(true);
        return;
    }
    // nullopt marks an entry that is not yet finished; FinishRun counts such an entry as not
    // written.
    outcomes_.assign(entries_.size(), std::nullopt);
    finished_ = 0;
    const int count = int(entries_.size());
    ProgressBar1->setRange(0, count);
    ProgressBar1->setValue(0);
    // The run's pictures take its own quality; the library's settings stay
    // those of the other windows.
    auto publish = [this](int i) -> std::function<void()> {
        const std::size_t k = std::size_t(i);
        outcomes_[k] = WriteWebAlbumImages(entries_[k], outputs_[k], runOptions_);
        return [this] { EntryPublished(); };
    };
    pool_ = std::make_unique<TWorkerPool>(
        count, WithCodecOptions(WebCodecOptions(CodecOptions(), runOptions_), publish));
    // AvailableCpus() workers share the count jobs.
    pool_->Start(AvailableCpus(), count);
}

void TfrmPubWizard::EntryPublished()
{
    // Example: with 4 entries, the fourth call sets the bar to 4 and ends the run by itself.
    ProgressBar1->setValue(++finished_);
    if (finished_ == int(entries_.size()))
        EndRun(false);
}

void TfrmPubWizard::StopPublishing()
{
    // Does nothing when no run is under way.
    if (Publishing())
        EndRun(true);
}

TfrmPubWizard::TRunEnd TfrmPubWizard::FinishRun(bool Stopped)
{
    // The entries in work end first; the pool's own calls keep what they need.
    pool_.reset();
    std::vector<bool> written;
    std::vector<std::string> errors;
    for (const std::optional<std::string>& outcome : outcomes_) {
        // An entry counts as written only when its worker finished and reported "", so an
        // unfinished entry (nullopt) and a failed one are both treated as not written.
        written.push_back(outcome && outcome->empty());
        if (outcome && !outcome->empty())
            errors.push_back(*outcome);
    }
    TRunEnd end;
    try {
        // After a stop, only the written entries are placed, packed together; a complete run keeps
        // every entry's place and leaves failed entries blank.
        end.FirstPage = Stopped ? WriteWebAlbumPagesOfWritten(entries_, outputs_, written, runOptions_)
                                : WriteWebAlbumPages(entries_, outputs_, written, runOptions_);
    } catch (const std::exception& e) {
        errors.push_back(e.what());
    }
    if (Stopped) {
        const auto published = std::count(written.begin(), written.end(), true);
        // The stop line comes first; for example, 3 of 10 written gives "Publishing stopped: 3 of
        // 10 pictures were published, and the pages from …".
        errors.insert(errors.begin(), WebStoppedText(int(published), int(entries_.size()), end.FirstPage));
    }
    // The heading is added only when there are two or more errors; a single error is shown alone.
    if (errors.size() > 1 && !Stopped)
        errors.insert(errors.begin(), "Some pictures could not be published:");
    for (const std::string& line : errors)
        end.Said += (end.Said.empty() ? "" : "\n") + line;
    return end;
}

void TfrmPubWizard::EndRun(bool Stopped)
{
    const TRunEnd end = FinishRun(Stopped);
    // The bar is cleared at every end, before any message is shown.
    ProgressBar1->setValue(0);
    if (!end.Said.empty()) {
        // The end may come from the pool's hand-over, not from an event of ours.
        const TAskingWindow asking(this);
        MessageDlg(end.Said, Stopped ? TMsgDlgType::mtInformation : TMsgDlgType::mtError, mbOK);
    }
    // The page opens only after a complete run, even if some pictures failed, and only when a page
    // was written.
    if (!Stopped && !end.FirstPage.empty() && runOptions_.DisplayResults && OpenPage)
        OpenPage(runOptions_.Folder + end.FirstPage);
    SetButtonsEnabled(true);
    // Unless stopped, what was said is a failure: the wizard then stays for
    // another try.
    closer_->Ended(!Stopped && end.Said.empty());
}

void TfrmPubWizard::reject()
{
    if (Publishing()) {
        StopPublishing();
        return;
    }
    // With no run under way, Esc closes the wizard as a QDialog normally does.
    QDialog::reject();
}

} // namespace lumeno
