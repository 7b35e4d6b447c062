#include "app/viewer/file_list_view.h"

#include "app/viewer/file_list_model.h"

#include <QKeyEvent>
#include <QMetaObject>

#include <algorithm>
#include <memory>

namespace lumeno {

namespace {

TFileListView::TLister& Lister()
{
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
    reader_.Stop();
    const int generation = ++generation_;
    sortColumn_ = Column;
    sortAscending_ = Ascending;
    if (Folder != model_->Folder()) {
        whenFilled_.clear();
        model_->Replace(Folder, {});
    }
    filling_ = true;
    // What was asked for before, such as a picture to show, comes first.
    QMetaObject::invokeMethod(
        this,
        [this, generation, Folder, Mask] {
            if (generation == generation_)
                Read(generation, Folder, Mask);
        },
        Qt::QueuedConnection);
}

void TFileListView::Read(int Generation, const std::string& Folder, const std::string& Mask)
{
    auto rows = std::make_shared<std::vector<TFileRow>>();
    const TLister list = Lister() ? Lister() : TLister(ListFolderFiles);
    reader_.Start(
        [rows, list, Folder, Mask, Column = sortColumn_, Ascending = sortAscending_](TWorkerTask::TProgress& Progress) {
            *rows = SortedRows(list(Folder, Mask, [&Progress] { Progress.Report(0, 0); }), Column, Ascending);
        },
        [](int) {},
        [this, Generation, rows, Folder, Column = sortColumn_, Ascending = sortAscending_](std::exception_ptr Error) {
            if (Generation != generation_)
                return;
            Arrived(Folder, std::move(*rows), Column, Ascending);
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
    if (!filling_)
        model_->Sort(Column, Ascending);
}

std::vector<int> TFileListView::SelectedRows() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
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
    if (!filling_ || !StepsThroughRows(Event->key())) {
        QTreeView::keyPressEvent(Event);
        return;
    }
    Event->accept();
    WhenFilled([this, key = Event->key(), modifiers = Event->modifiers()] {
        QKeyEvent again(QEvent::KeyPress, key, modifiers);
        QTreeView::keyPressEvent(&again);
    });
}

} // namespace lumeno
