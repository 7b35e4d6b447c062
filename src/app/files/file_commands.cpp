/*
 * Runs the file window's rename, attribute, add-folder and delete-folder commands. Each Command
 * function prepares its held dialog, runs it over the current asking window, and passes the answer
 * to an Apply function. The Apply function does the file work and shows a message on failure, so
 * it can also be called without any dialog.
 */
#include "app/files/file_commands.h"

#include "app/files/f_dir_add.h"
#include "app/files/f_rename.h"
#include "app/files/file_attr_form.h"
#include "platform/dialogs.h"
#include "platform/exception.h"
#include "platform/path_text.h"
#include "platform/qt/asking_window.h"
#include "platform/qt/wait_cursor.h"

#include <cerrno>
#include <cstring>

namespace lumeno {

std::optional<std::string> RenameFileCommand(const std::string& Folder, const std::string& Caption)
{
    // The dialog is a shared held instance, so Prepare resets it with this caption before it is
    // shown.
    TfRename& dialog = *fRename();
    dialog.Prepare(Caption);
    if (ExecOver(&dialog, TAskingWindow::Current()) != QDialog::Accepted)
        return std::nullopt;
    return ApplyRename(Folder, Caption, dialog.NewName());
}

std::optional<std::string> ApplyRename(const std::string& Folder, const std::string& Caption,
                                       const std::string& NewName)
{
    if (!RenameInFolder(Folder, Caption, NewName)) {
        // errno is turned into text right after the failed rename, before ShowMessage runs calls
        // that could change it.
        const std::string reason = std::strerror(errno);
        ShowMessage(WithReason("Error changing name", reason));
        return std::nullopt;
    }
    return NewName;
}

void FileAttributesCommand(const std::string& Folder, const std::string& Caption)
{
    TFileAttrForm& dialog = *FileAttrForm();
    dialog.Prepare(Folder, Caption);
    if (ExecOver(&dialog, TAskingWindow::Current()) == QDialog::Accepted)
        ApplyFileAttributes(Folder, Caption, dialog.Choice());
}

bool ApplyFileAttributes(const std::string& Folder, const std::string& Caption, const TAttrChoice& Choice)
{
    // Any failure, including attributes that could not be read, ends in the same message naming
    // the caption.
    if (ApplyAttrChoiceToFile(JoinPath(Folder, Caption), Choice))
        return true;
    ShowMessage("Cannot change the attributes of " + Caption);
    return false;
}

std::optional<std::string> AddFolderCommand(const std::string& Folder)
{
    TfDirAdd& dialog = *fDirAdd();
    dialog.Prepare(Folder);
    if (ExecOver(&dialog, TAskingWindow::Current()) != QDialog::Accepted)
        return std::nullopt;
    return ApplyAddFolder(Folder, dialog.NewFolderName());
}

std::optional<std::string> ApplyAddFolder(const std::string& Folder, const std::string& Name)
{
    const std::string path = JoinPath(Folder, Name);
    bool made = false;
    {
        // The wait cursor covers only the creation, so it is gone again before a failure message
        // appears.
        TWaitCursor wait;
        made = CreateFolderIn(Folder, Name);
    }
    if (!made) {
        ShowMessage("Cannot create directory " + path);
        return std::nullopt;
    }
    return path;
}

bool DeleteFolderCommand(const std::string& Folder)
{
    // Any answer other than Yes leaves the folder alone and returns false.
    if (MessageDlg("Delete folder " + Folder + "?", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
        return false;
    // Every failure to remove the folder is reported as files left in it, whatever the cause.
    if (RemoveEmptyFolder(Folder))
        return true;
    ShowMessage("Directory can't be deleted - there might be files in it!");
    return false;
}

} // namespace lumeno
