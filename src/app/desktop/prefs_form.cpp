/*
 * A Preferences dialog with an Editors tab and a Deletions tab. The Editors tab has a checkbox, an
 * editor field and a Locate button per file type; the Deletions tab holds the delete mode and its
 * confirmation. FormShow fills the controls from TSettingsStore each time the dialog is shown, and
 * OK writes them all back, accepts, then calls OnApplied. All Locate buttons share one file dialog
 * built on demand, with locateTag_ telling which row opened it. Associate registers every checked
 * type with the running executable.
 */
#include "app/desktop/prefs_form.h"

#include "app/common/file_types.h"
#include "app/common/settings_store.h"
#include "app/common/window_holder.h"
#include "app/desktop/associations.h"
#include "platform/dialogs.h"
#include "platform/qt/form_show.h"
#include "platform/qt/wait_cursor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// The index is cast to TFileType, so it must be a valid type index; the key is the type's name
// followed by " Editor".
std::string EditorSetting(int index)
{
    return std::string(FileTypeName(static_cast<TFileType>(index))) + " Editor";
}

} // namespace

TfPrefs* fPrefs() { return HeldWindow<TfPrefs>(); }

TfPrefs::TfPrefs(QWidget* Parent)
    : QDialog(Parent), PageControl1(new QTabWidget(this)), DeletionType(new QButtonGroup(this)),
      cbConfirmDeletions(new QCheckBox("Confirm Before Deleting Files", this)), BitBtn1(new QPushButton("OK", this)),
      CancelBtn(new QPushButton("Cancel", this)), Button1(new QPushButton("Associate", this)),
      OD1([this](const QString& Folder) { return MakeLocateDialog(Folder); })
{
    setObjectName("fPrefs");
    setWindowTitle("Preferences");
    resize(622, 400);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(EditorsPage(), "Editors");
    PageControl1->addTab(DeletionsPage(), "Deletions");
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    CancelBtn->setObjectName("CancelBtn");
    Button1->setObjectName("Button1");
    connect(BitBtn1, &QPushButton::clicked, this, &TfPrefs::BitBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, &TfPrefs::Button1Click);
    // Associate is shown only on the Editors tab, index 0.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) { Button1->setVisible(page == 0); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    OnFormShow(this, [this] { FormShow(); });
}

QWidget* TfPrefs::EditorsPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(4);
    // The object names are one-based, and LocateClick gets i + 1, which the file dialog's handler
    // turns back into an index.
    for (int i = 0; i < FileTypeCount; ++i) {
        const QString name = FileTypeName(static_cast<TFileType>(i));
        TypeBoxes[i] = new QCheckBox(name, page);
        TypeBoxes[i]->setObjectName(name);
        Edits[i] = new QLineEdit(page);
        Edits[i]->setObjectName(QString("Edit%1").arg(i + 1));
        Edits[i]->setPlaceholderText(name + " editor");
        Locates[i] = new QPushButton("Locate", page);
        Locates[i]->setObjectName(QString("L%1").arg(i + 1));
        // i is captured by value, so each button opens its own row.
        connect(Locates[i], &QPushButton::clicked, this, [this, i] { LocateClick(i + 1); });
        grid->addWidget(TypeBoxes[i], i, 0);
        grid->addWidget(Edits[i], i, 1);
        grid->addWidget(Locates[i], i, 2);
    }
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* TfPrefs::DeletionsPage()
{
    auto* page = new QWidget(this);
    auto* box = new QGroupBox("Deleting a file will", page);
    box->setObjectName("DeletionType");
    auto* options = new QVBoxLayout(box);
    const char* texts[] = {"Move it to the ReCycle Bin", "Permanently delete it from your disk (can not be restored)"};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QRadioButton(texts[i], box);
        // The ids 0 and 1 are the stored delete modes; FormShow looks up a button by the stored
        // mode, which therefore must be 0 or 1.
        DeletionType->addButton(button, i);
        options->addWidget(button);
    }
    cbConfirmDeletions->setObjectName("cbConfirmDeletions");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addWidget(cbConfirmDeletions);
    layout->addStretch();
    return page;
}

void TfPrefs::FormShow()
{
    const TSettingsStore store;
    const TFileTypeFlags flags = store.ReadFileTypes();
    for (int i = 0; i < FileTypeCount; ++i) {
        TypeBoxes[i]->setChecked(flags[i]);
        Edits[i]->setText(QString::fromStdString(store.ReadString(EditorSetting(i))));
    }
    DeletionType->button(store.ReadDeleteMode())->setChecked(true);
    cbConfirmDeletions->setChecked(store.ReadConfirmDeletions());
    // Repeated here because currentChanged does not fire when the dialog reopens on the same tab.
    Button1->setVisible(PageControl1->currentIndex() == 0);
}

void TfPrefs::BitBtn1Click()
{
    const TSettingsStore store;
    // Value-initialized, so every flag starts false.
    TFileTypeFlags flags{};
    for (int i = 0; i < FileTypeCount; ++i) {
        flags[i] = TypeBoxes[i]->isChecked();
        store.WriteSetting(EditorSetting(i), Edits[i]->text().toStdString());
    }
    store.WriteFileTypes(flags);
    // Any other id, including -1 when nothing is checked, is stored as 0.
    const int mode = DeletionType->checkedId() == 1 ? 1 : 0;
    store.WriteInteger("Deletions", mode);
    store.WriteSetting("Confirm Deletions", cbConfirmDeletions->isChecked() ? "1" : "0");
    // OnApplied runs after accept, when every setting is already stored.
    accept();
    if (OnApplied)
        OnApplied(mode, cbConfirmDeletions->isChecked());
}

QFileDialog* TfPrefs::MakeLocateDialog(const QString& Folder)
{
    auto* dialog = new QFileDialog(this, "Locate Editor", Folder);
    dialog->setObjectName("OD1");
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) {
        // The tag is one-based, so 1..10 maps to Edits[0..9]; tag 0, before any Locate, is
        // ignored.
        if (locateTag_ >= 1 && locateTag_ <= 10)
            Edits[locateTag_ - 1]->setText(file);
    });
    return dialog;
}

void TfPrefs::LocateClick(int Tag)
{
    locateTag_ = Tag;
    // open() does not block; the chosen file reaches its row later, through fileSelected and
    // locateTag_.
    OD1->open();
}

void TfPrefs::Button1Click()
{
    // Nothing is registered unless the answer is Yes.
    if (MessageDlg("Would you like to associate the selected file types with Lumeno?", TMsgDlgType::mtConfirmation,
                   mbYesNo) != mrYes)
        return;
    TWaitCursor wait;
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    // Only checked types are registered; unchecked ones are left as they are.
    for (int i = 0; i < FileTypeCount; ++i)
        if (TypeBoxes[i]->isChecked())
            RegisterImageType(FileTypeName(static_cast<TFileType>(i)), program);
}

} // namespace lumeno
