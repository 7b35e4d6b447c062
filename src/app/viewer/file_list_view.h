#pragma once
// The report list of a folder's files. The folder is read and sorted on a
// worker while the window goes on, so a large folder never holds up the
// picture shown beside it; what waits for the rows (a file to select, the
// keys that step through them) runs once they have arrived.

#include "app/common/file_list.h"
#include "platform/qt/worker_task.h"

#include <QTreeView>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumeno {

class TFileListModel;

class TFileListView : public QTreeView {
    Q_OBJECT
public:
    explicit TFileListView(QWidget* Parent = nullptr);
    ~TFileListView() override;

    // How the worker reads a folder's rows (ListFolderFiles); tests hold
    // the reading with one of their own. Empty: ListFolderFiles again.
    using TLister = std::function<std::vector<TFileRow>(const std::string& Folder, const std::string& Mask,
                                                        const std::function<void()>& Check)>;
    static void SetLister(TLister Lister);

    TFileListModel& Model() const { return *model_; }
    // Lists the files of Folder matching Mask in the order of Column and
    // Ascending. Another folder's rows go at once, and with them what waited
    // for them; a refill keeps the rows until the new ones arrive.
    void Fill(const std::string& Folder, const std::string& Mask, int Column, bool Ascending);
    // A fill is under way.
    bool Filling() const { return filling_; }
    // While held, a fill reads nothing; let go, it reads what was asked for
    // last.
    void HoldReading(bool Held);
    // Runs Call once the rows under way have arrived; at once when none are.
    void WhenFilled(std::function<void()> Call);
    // Puts the rows in the order of Column and Ascending; rows under way
    // arrive in it.
    void Sort(int Column, bool Ascending);
    // The selected rows in list order.
    std::vector<int> SelectedRows() const;
    // Row becomes the current row and the only one selected, in view.
    void SelectRow(int Row);

protected:
    // A step through the list before its rows are there is taken once they are.
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void Read();
    void Arrived(const std::string& Folder, std::vector<TFileRow> Rows, int Column, bool Ascending);

    TFileListModel* model_;
    TWorkerTask reader_;
    // Results of a fill that was followed by another are dropped.
    int generation_ = 0;
    bool filling_ = false;
    bool held_ = false;
    // The folder and mask of a fill whose reading has not started.
    std::optional<std::pair<std::string, std::string>> request_;
    int sortColumn_ = 0;
    bool sortAscending_ = true;
    std::vector<std::function<void()>> whenFilled_;
};

} // namespace lumeno
