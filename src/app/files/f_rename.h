#pragma once
// "Rename File": the old name and an edit for the new one.

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;

namespace lumeno {

class TfRename : public QDialog {
    Q_OBJECT
public:
    explicit TfRename(QWidget* Parent = nullptr);
    // The global forgets a freed window.
    ~TfRename() override;

    // Both the label and the edit take the file's name (its bytes shown as
    // text).
    void Prepare(const std::string& Name);
    // The name typed; the old name's own bytes while the text shown is left
    // as it was, since the text may not spell them.
    std::string NewName() const;

    QLabel* lOldName = nullptr;
    QLineEdit* Edit1 = nullptr;

private:
    std::string oldName_;
};

TfRename* fRename();

} // namespace lumeno
