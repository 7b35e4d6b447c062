/*
 * A stay-on-top dialog for choosing a folder from a system tree view, held as a single instance.
 * Pick stores a callback, optionally moves the tree to a start folder, and opens the dialog
 * without blocking. On accept, the callback receives the selected folder with a trailing slash. On
 * any finish the callback is dropped, so each Pick's callback serves only one showing.
 */
#include "app/thumbs/select_folder_form.h"

#include "app/common/dialog_buttons.h"
#include "app/common/file_operations.h"
#include "app/common/window_holder.h"
#include "controls/shell/system_tree_view.h"
#include "platform/path_text.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno {

TfrmSelectFolder* frmSelectFolder() { return HeldWindow<TfrmSelectFolder>(); }

TfrmSelectFolder::TfrmSelectFolder(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowStaysOnTopHint), STV3(new TdfsSystemTreeView(this))
{
    setObjectName("frmSelectFolder");
    setWindowTitle("Select Folder");
    resize(300, 380);
    STV3->setObjectName("STV3");
    QDialogButtonBox* buttons = OkCancelButtons(this, OKBtn, CancelBtn);
    connect(this, &QDialog::accepted, this, [this] {
        if (chosen_)
            chosen_(Folder());
    });
    connect(this, &QDialog::finished, this, [this] { chosen_ = nullptr; });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(STV3);
    layout->addWidget(buttons);
}

void TfrmSelectFolder::Pick(const std::string& Start, std::function<void(const std::string&)> Chosen)
{
    chosen_ = std::move(Chosen);
    // An empty start leaves the tree where it already was.
    if (!Start.empty())
        STV3->SetDirectory(Start);
    open();
}

// The trailing slash lets callers append a file name directly, as in OutFolder + name.
std::string TfrmSelectFolder::Folder() const { return IncludeTrailingSlash(STV3->Directory()); }

} // namespace lumeno
