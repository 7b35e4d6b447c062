/*
 * A dialog that collects the options for saving a batch of thumbnails, held as a single instance
 * through frmSaveThumbnail. The chosen type and size are parsed back out of the combo box texts,
 * so those item strings are what FileType and ThumbSize rely on. The folder is kept both as raw
 * bytes in dirPath_ and as display text in eDirPath, and DirPath reconciles the two. Browse opens
 * the folder picker at the current folder and writes the choice back through SetDirPath.
 */
#include "app/thumbs/save_thumbnail_form.h"

#include "app/common/dialog_buttons.h"
#include "app/common/window_holder.h"
#include "app/thumbs/select_folder_form.h"
#include "platform/qt/name_text.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lumeno {

TfrmSaveThumbnail* frmSaveThumbnail() { return HeldWindow<TfrmSaveThumbnail>(); }

TfrmSaveThumbnail::TfrmSaveThumbnail(QWidget* Parent)
    : QDialog(Parent), ePrefix(new QLineEdit("thm_", this)), cbFileType(new QComboBox(this)),
      cbSize(new QComboBox(this)), eDirPath(new QLineEdit(this)), btnBrowse(new QPushButton("...", this)),
      LNumSelected(new QLabel(this))
{
    setObjectName("frmSaveThumbnail");
    setWindowTitle("Save Thumbnails");
    ePrefix->setObjectName("ePrefix");
    cbFileType->setObjectName("cbFileType");
    // FileType takes the first three characters of the current item, so each entry must begin with
    // its three-letter type.
    cbFileType->addItems({"BMP - bitmap", "JPG - jpeg (jfif compliant)", "TIF - Tagged Image File Format",
                          "PNG - Portable Network Graphics", "TGA - Truevision Targa"});
    cbSize->setObjectName("cbSize");
    // ThumbSize reads the number before the first space, so "96 X 96" gives 96.
    cbSize->addItems({"64 X 64", "80 X 80", "96 X 96", "128 X 128"});
    eDirPath->setObjectName("eDirPath");
    eDirPath->setMinimumWidth(280);
    btnBrowse->setObjectName("btnBrowse");
    btnBrowse->setFixedWidth(32);
    LNumSelected->setObjectName("LNumSelected");
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmSaveThumbnail::btnBrowseClick);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(eDirPath);
    folderRow->addWidget(btnBrowse);
    QDialogButtonBox* buttons = OkCancelButtons(this, OKBtn, CancelBtn);
    auto* form = new QFormLayout(this);
    form->addRow("File name prefix:", ePrefix);
    form->addRow("File type:", cbFileType);
    form->addRow("Thumbnail size:", cbSize);
    form->addRow("Save in folder:", folderRow);
    form->addRow(LNumSelected);
    form->addRow(buttons);
}

// With no current item the text is empty, so the type is an empty string.
std::string TfrmSaveThumbnail::FileType() const { return cbFileType->currentText().left(3).toStdString(); }

// toInt gives 0 when the text before the space is empty or not a number.
int TfrmSaveThumbnail::ThumbSize() const { return cbSize->currentText().section(' ', 0, 0).toInt(); }

// Stores the bytes and the shown text together, so the two stay in step for DirPath.
void TfrmSaveThumbnail::SetDirPath(const std::string& Folder)
{
    dirPath_ = Folder;
    eDirPath->setText(NameText(Folder));
}

std::string TfrmSaveThumbnail::DirPath() const
{
    // EditedName receives both the edit's current text and the stored bytes.
    return EditedName(eDirPath->text(), dirPath_);
}

void TfrmSaveThumbnail::btnBrowseClick()
{
    // Pick opens the picker without blocking, so the chosen folder arrives later through this
    // callback.
    frmSelectFolder()->Pick(DirPath(), [this](const std::string& folder) { SetDirPath(folder); });
}

} // namespace lumeno
