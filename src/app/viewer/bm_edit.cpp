/*
 * A modal dialog for editing bookmarks. SetEntries fills a list widget with one row per folder;
 * Up, Down and Delete move or remove the current row; Entries reads the rows back in their current
 * order. OK and Cancel only accept or reject the dialog.
 */
#include "app/viewer/bm_edit.h"

#include "app/common/name_cells.h"
#include "app/common/window_holder.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno {

namespace {

QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

TfBMEdit* fBMEdit()
{
    return HeldWindow<TfBMEdit>();
}

TfBMEdit::~TfBMEdit() = default;

TfBMEdit::TfBMEdit(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("fBMEdit");
    setWindowTitle("Edit Bookmarks");
    setModal(true);
    resize(390, 273);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    OKBtn = Button(this, "OKBtn", "OK");
    CancelBtn = Button(this, "CancelBtn", "Cancel");
    UpBtn = Button(this, "UpBtn", "Up");
    DownBtn = Button(this, "DownBtn", "Down");
    DeleteBtn = Button(this, "DeleteBtn", "Delete");
    OKBtn->setDefault(true);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {OKBtn, CancelBtn, UpBtn, DownBtn, DeleteBtn})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* row = new QHBoxLayout(this);
    row->addWidget(ListBox1, 1);
    row->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(UpBtn, &QPushButton::clicked, this, &TfBMEdit::UpClick);
    connect(DownBtn, &QPushButton::clicked, this, &TfBMEdit::DownClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TfBMEdit::DeleteClick);
}

void TfBMEdit::SetEntries(const std::vector<std::string>& Folders)
{
    ListBox1->clear();
    // The text is for showing; the bytes go back to the file as read.
    for (const std::string& folder : Folders)
        SetNameCell(*new QListWidgetItem(ListBox1), folder);
    // The first row becomes current so that Up, Down and Delete act at once; an empty list leaves
    // no current row (-1).
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
}

std::vector<std::string> TfBMEdit::Entries() const
{
    std::vector<std::string> entries;
    for (int i = 0; i < ListBox1->count(); ++i)
        entries.push_back(NameCell(*ListBox1->item(i)));
    return entries;
}

void TfBMEdit::MoveSelected(int By)
{
    const int from = ListBox1->currentRow();
    const int to = from + By;
    // For example, with 3 rows, moving row 0 by -1 or row 2 by +1 does nothing, and with no
    // current row (-1) nothing moves.
    if (from < 0 || to < 0 || to >= ListBox1->count())
        return;
    // takeItem removes the item without deleting it, and insertItem puts the same item back at its
    // new row.
    ListBox1->insertItem(to, ListBox1->takeItem(from));
    ListBox1->setCurrentRow(to);
}

void TfBMEdit::UpClick()
{
    MoveSelected(-1);
}

void TfBMEdit::DownClick()
{
    MoveSelected(1);
}

void TfBMEdit::DeleteClick()
{
    const int row = ListBox1->currentRow();
    if (row < 0)
        return;
    // takeItem hands the item back to the caller, so delete frees it.
    delete ListBox1->takeItem(row);
    // After a delete, the selection returns to the first row, not to the deleted row's neighbour.
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
}

} // namespace lumeno
