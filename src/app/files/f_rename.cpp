/*
 * The "Rename File" dialog, kept as one held window that fRename reaches. Prepare stores the old
 * name's bytes and shows them in the label and in the edit with all its text selected. NewName
 * passes the edit's text and the stored name to EditedName.
 */
#include "app/files/f_rename.h"

#include "app/common/window_holder.h"
#include "app/files/small_dialog.h"
#include "platform/qt/name_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lumeno {

TfRename* fRename() { return HeldWindow<TfRename>(); }

TfRename::~TfRename() = default;

TfRename::TfRename(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("fRename");
    setWindowTitle("Rename File");
    lOldName = new QLabel(this);
    lOldName->setObjectName("lOldName");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lOldName);
    layout->addWidget(Edit1);
    AddOkCancel(*this, *layout);
}

void TfRename::Prepare(const std::string& Name)
{
    // The raw bytes are kept because the label and the edit hold only their text form.
    oldName_ = Name;
    lOldName->setText(NameText(Name));
    Edit1->setText(NameText(Name));
    Edit1->setFocus();
    Edit1->selectAll();
}

std::string TfRename::NewName() const
{
    return EditedName(Edit1->text(), oldName_);
}

} // namespace lumeno
