/*
 * Lists a folder's files into a tree view, reading and sorting them on a worker. Fill records the
 * folder, mask and sort order, and Read hands them to the worker task, which lists and sorts the
 * rows off the main thread. The finish callback passes the rows to Arrived only if no later fill
 * has raised the generation. Arrived re-sorts them if the order changed meanwhile, replaces the
 * model's rows and runs the calls queued through WhenFilled. keyPressEvent queues row-stepping
 * keys the same way while filling_ is set, and HoldReading keeps request_ unread until it is
 * released.
 */
#include "app/viewer/file_list_view.h"

#include "app/viewer/file_list_model.h"

#include <QKeyEvent>

#include <algorithm>
#include <memory>

namespace lumeno {

namespace {

TFileListView::TLister& Lister()
{
    // A function-local static shared by every view; when it is empty, Read falls back to
    // ListFolderFiles.
    static TFileListView::TLister lister;
    return lister;
}

bool StepsThroughRows(int Key)
{
    switch (Key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

TFileListView::TFileListView(QWidget* Parent) : QTreeView(Parent), model_(new TFileListModel(this))
{
    setModel(model_);
}

TFileListView::~TFileListView() = default;

void TFileListView::SetLister(TLister Lister)
{
    lumeno::Lister() = std::move(Lister);
}

void TFileListView::Fill(const std::string& Folder, const std::string& Mask, int Column, bool Ascending)
{
    // Stopping the running read and raising generation_ makes the finish callback drop any result
    // of the previous fill that is still on its way.
    reader_.Stop();
    ++generation_;
    sortColumn_ = Column;
    sortAscending_ = Ascending;
    // Only a different folder empties the list and drops the waiting calls; refilling the same
    // folder keeps its rows on screen until the new ones replace them.
    if (Folder != model_->Folder()) {
        whenFilled_.clear();
        model_->Replace(Folder, {});
    }
    filling_ = true;
    // Only the latest request is kept: while held, each Fill overwrites it, and release reads just
    // the last one.
    request_ = {Folder, Mask};
    if (!held_)
        Read();
}

void TFileListView::HoldReading(bool Held)
{
    held_ = Held;
    // Release starts a read only if a Fill asked for one while the view was held.
    if (!held_ && request_)
        Read();
}

void TFileListView::Read()
{
    const std::string folder = request_->first;
    const std::string mask = request_->second;
    // Cleared so that a later release of the hold does not read the same folder again.
    request_.reset();
    auto rows = std::make_shared<std::vector<TFileRow>>();
    // The lister and sort order are copied into the worker's lambda, so SetLister or Sort calls
    // made after this point do not change the running read.
    const TLister list = Lister() ? Lister() : TLister(ListFolderFiles);
    reader_.Start(
        [rows, list, folder, mask, column = sortColumn_, ascending = sortAscending_](TWorkerTask::TProgress& Progress) {
            *rows = SortedRows(list(folder, mask, [&Progress] { Progress.Report(0, 0); }), column, ascending);
        },
        [](int) {},
        [this, generation = generation_, rows, folder, column = sortColumn_,
         ascending = sortAscending_](std::exception_ptr Error) {
            // A newer Fill has raised generation_, so these rows belong to a superseded request
            // and neither the model nor the waiting calls are touched.
            if (generation != generation_)
                return;
            // The rows are put in the model and the waiting calls run before any error from the
            // worker is rethrown.
            Arrived(folder, std::move(*rows), column, ascending);
            if (Error)
                std::rethrow_exception(Error);
        });
}

void TFileListView::Arrived(const std::string& Folder, std::vector<TFileRow> Rows, int Column, bool Ascending)
{
    filling_ = false;
    // The order was changed while the folder was read.
    if (Column != sortColumn_ || Ascending != sortAscending_)
        Rows = SortedRows(std::move(Rows), sortColumn_, sortAscending_);
    model_->Replace(Folder, std::move(Rows));
    // Taken out of the member so that calls which call WhenFilled or Fill themselves add to a
    // fresh list, not to the one being walked.
    const std::vector<std::function<void()>> calls = std::exchange(whenFilled_, {});
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // A call refilled the list: the rest wait for those rows, unless
        // they are another folder's.
        if (filling_) {
            if (model_->Folder() == Folder)
                whenFilled_.insert(whenFilled_.begin(), calls.begin() + std::ptrdiff_t(i), calls.end());
            return;
        }
        calls[i]();
    }
}

void TFileListView::WhenFilled(std::function<void()> Call)
{
    if (filling_)
        whenFilled_.push_back(std::move(Call));
    else
        Call();
}

void TFileListView::Sort(int Column, bool Ascending)
{
    sortColumn_ = Column;
    sortAscending_ = Ascending;
    // While filling, only the stored order changes; Arrived sorts the incoming rows into it.
    if (!filling_)
        model_->Sort(Column, Ascending);
}

std::vector<int> TFileListView::SelectedRows() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    // Selection ranges can overlap or come in any order, so sorting and removing duplicates gives
    // each row once, ascending; for example, ranges 4–5 and 1–2 give 1, 2, 4, 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TFileListView::SelectRow(int Row)
{
    const QModelIndex index = model_->index(Row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void TFileListView::keyPressEvent(QKeyEvent* Event)
{
    // Other keys, and every key once the rows are there, go to the tree view as usual.
    if (!filling_ || !StepsThroughRows(Event->key())) {
        QTreeView::keyPressEvent(Event);
        return;
    }
    Event->accept();
    // Only the key and modifiers are captured, because the event object is gone by the time the
    // rows arrive; a fresh key press built from them is replayed then.
    WhenFilled([this, key = Event->key(), modifiers = Event->modifiers()] {
        QKeyEvent again(QEvent::KeyPress, key, modifiers);
        QTreeView::keyPressEvent(&again);
    });
}

} // namespace lumeno
