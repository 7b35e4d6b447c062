/*
 * Builds and fills the file attributes dialog, and writes a chosen set of attributes back to a
 * file. The constructor lays out three selectable value labels and four check boxes. Prepare must
 * run before each showing; it fills them from the file at Folder joined with Caption. Once the
 * dialog is accepted, Choice reads the boxes back. ApplyAttrChoiceToFile merges that choice into
 * the file's current attribute word and writes the word only when it changed.
 */
#include "app/files/file_attr_form.h"

#include "app/common/file_rows.h"
#include "app/common/window_holder.h"
#include "app/files/small_dialog.h"
#include "controls/shell/file_utils.h"
#include "platform/path_text.h"
#include "platform/qt/name_text.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace lumeno {

namespace {

// Makes a value label whose text can be selected with the mouse but not edited; the object name
// lets the label be found by name.
QLabel* NewValue(QWidget* Parent, const char* Name)
{
    auto* label = new QLabel(Parent);
    label->setObjectName(Name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The group box owns the check box, and the & in the caption marks its keyboard accelerator
// letter.
QCheckBox* NewBox(QGroupBox* Group, const char* Name, const char* Caption)
{
    auto* box = new QCheckBox(Caption, Group);
    box->setObjectName(Name);
    return box;
}

} // namespace

// Hands out the instance kept by HeldWindow instead of building a new dialog each time, so Prepare
// has to refill it before every use.
TFileAttrForm* FileAttrForm() { return HeldWindow<TFileAttrForm>(); }

TFileAttrForm::~TFileAttrForm() = default;

TFileAttrForm::TFileAttrForm(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("FileAttrForm");
    setWindowTitle("File attributes");
    FileDirName = NewValue(this, "FileDirName");
    FilePathName = NewValue(this, "FilePathName");
    ChangeDate = NewValue(this, "ChangeDate");
    auto* facts = new QFormLayout;
    facts->addRow("File:", FileDirName);
    facts->addRow("Folder:", FilePathName);
    facts->addRow("Changed:", ChangeDate);

    Attributes = new QGroupBox("Attributes", this);
    Attributes->setObjectName("Attributes");
    ReadOnly = NewBox(Attributes, "ReadOnly", "&Read Only");
    Archive = NewBox(Attributes, "Archive", "&Archive");
    System = NewBox(Attributes, "System", "&System");
    Hidden = NewBox(Attributes, "Hidden", "&Hidden");
    // Hidden only shows the file's state: it can't be toggled here, so Choice returns whatever
    // Prepare set for it.
    Hidden->setEnabled(false);
    auto* boxes = new QVBoxLayout(Attributes);
    for (QCheckBox* box : {ReadOnly, Archive, System, Hidden})
        boxes->addWidget(box);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(facts);
    layout->addWidget(Attributes);
    AddOkCancel(*this, *layout);
    setMinimumWidth(340);
}

void TFileAttrForm::Prepare(const std::string& Folder, const std::string& Caption)
{
    const std::string path = JoinPath(Folder, Caption);
    FileDirName->setText(NameText(Caption));
    FilePathName->setText(NameText(Folder));
    ChangeDate->setText(QString::fromStdString(FileDateText(GetFileDateTime(path))));
    const TAttrChoice choice = AttrChoiceOf(FileGetAttr(path));
    ReadOnly->setChecked(choice.ReadOnly);
    Archive->setChecked(choice.Archive);
    System->setChecked(choice.System);
    Hidden->setChecked(choice.Hidden);
    // Archive and System can be edited only where DosAttrsSupported accepts the path; elsewhere
    // they show the file's value greyed out, while ReadOnly stays editable in both cases.
    const bool stored = DosAttrsSupported(path);
    Archive->setEnabled(stored);
    System->setEnabled(stored);
}

TAttrChoice TFileAttrForm::Choice() const
{
    return {ReadOnly->isChecked(), Archive->isChecked(), System->isChecked(), Hidden->isChecked()};
}

bool ApplyAttrChoiceToFile(const std::string& Path, const TAttrChoice& Choice)
{
    // A negative attribute word means the attributes could not be read, which gives false before
    // anything is written.
    const int before = FileGetAttr(Path);
    if (before < 0)
        return false;
    const int after = ApplyAttrChoice(before, Choice);
    // The write is skipped when the merged word equals the current one, so an unchanged choice
    // succeeds without calling FileSetAttr; otherwise the result is FileSetAttr's.
    return after == before || FileSetAttr(Path, after);
}

} // namespace lumeno
