/*
 * The "Add New Folder" dialog, kept as one held window that fDirAdd reaches. Prepare shows the
 * parent folder in Label1 and clears the edit. Each showing clears the edit again and gives it
 * focus, and NewFolderName returns the typed text as it is.
 */
#include "app/files/f_dir_add.h"

#include "app/common/window_holder.h"
#include "app/files/small_dialog.h"
#include "platform/path_text.h"
#include "platform/qt/form_show.h"
#include "platform/qt/name_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lumeno {

// Returns the one held instance of this dialog.
TfDirAdd* fDirAdd() { return HeldWindow<TfDirAdd>(); }

TfDirAdd::~TfDirAdd() = default;

TfDirAdd::TfDirAdd(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("fDirAdd");
    setWindowTitle("Add New Folder");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    NewFolder = new QLineEdit(this);
    NewFolder->setObjectName("NewFolder");
    NewFolder->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(NewFolder);
    AddOkCancel(*this, *layout);
    // Runs on every show, so a name typed last time never carries over, even when Prepare was not
    // called.
    OnFormShow(this, [this] {
        NewFolder->clear();
        NewFolder->setFocus();
    });
}

void TfDirAdd::Prepare(const std::string& Folder)
{
    // Joining the folder with an empty name yields the folder with a trailing separator.
    Label1->setText(NameText(JoinPath(Folder, "")));
    NewFolder->clear();
}

std::string TfDirAdd::NewFolderName() const { return NewFolder->text().toStdString(); }

} // namespace lumeno
