/*
 * A widget that lists files in two interchangeable views, a report tree and an icon or list view.
 * Both are stacked over one model and one selection model, so switching style keeps the rows,
 * thumbnails and selection. Column 0 holds the name cell plus hidden roles for size, time,
 * thumbnail and sort rank; the other three columns hold display text only. Thumbnails are
 * delivered through persistent handles from ItemHandles, which keep pointing at their rows across
 * SortRows. Drags carry the folder, the tag and the selected names through the model's mimeData.
 */
#include "app/thumbs/thumb_list_view.h"

#include "app/common/list_columns.h"
#include "app/common/list_drag.h"
#include "app/common/name_cells.h"
#include "controls/shell/format_date_time.h"

#include <QDateTime>
#include <QHeaderView>
#include <QListView>
#include <QMimeData>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTreeView>

#include <algorithm>

namespace lumeno {

namespace {

// These custom roles are stored on the column 0 item. Each has its own offset from Qt::UserRole so
// they do not collide with each other.
constexpr int kThumbRole = Qt::UserRole + 1;
constexpr int kSizeRole = Qt::UserRole + 2;
constexpr int kTimeRole = Qt::UserRole + 3;
constexpr int kRankRole = Qt::UserRole + 4;
constexpr int kGridMargin = 12;
// CaptionHeight and the WrapCaption call both use this value, so the grid height and the wrapped
// text agree.
constexpr int kCaptionLines = 3;

// Room for the caption's lines below a thumbnail.
int CaptionHeight(const QFont& Font)
{
    // For example, a line spacing of 16 gives 3*16 + 4 = 52 pixels.
    return kCaptionLines * QFontMetrics(Font).lineSpacing() + 4;
}

// The model of the list: plain items plus the list's drag data.
class TThumbListModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    std::string Folder;
    // Copied into every drag together with Folder; SetDragTag changes it.
    int Tag = 2;

    QStringList mimeTypes() const override { return {QString::fromLatin1(ListDragMimeType)}; }
    QMimeData* mimeData(const QModelIndexList& Indexes) const override
    {
        // Only column 0 indices count, so a row selected across all four cells yields one name.
        // Sorting puts the names in row order rather than selection order.
        std::vector<int> rows;
        for (const QModelIndex& index : Indexes)
            if (index.column() == 0)
                rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        TListDrag drag;
        drag.Folder = Folder;
        drag.Tag = Tag;
        for (int row : rows)
            drag.Names.push_back(NameCell(index(row, 0)));
        return EncodeListDrag(drag);
    }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }
};

// Icon view: the cell of kThumbRole as the decoration, room kept for cells
// not made yet so the grid does not jump.
class TThumbDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the view's iconSize_ instead of a copy, so a new size applies without a
    // new delegate. That member must outlive the delegate, which holds because the delegate's
    // parent icons_ is a child of the view.
    TThumbDelegate(const int& Size, QObject* Parent) : QStyledItemDelegate(Parent), size_(Size) {}

protected:
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override
    {
        QStyledItemDelegate::initStyleOption(Option, Index);
        const auto* view = qobject_cast<const QListView*>(Option->widget);
        // List mode and the report view keep the default drawing.
        if (!view || view->viewMode() != QListView::IconMode)
            return;
        Option->features |= QStyleOptionViewItem::HasDecoration;
        Option->decorationSize = QSize(size_, size_);
        const QImage cell = Index.data(kThumbRole).value<QImage>();
        // When a thumbnail has not been made yet, a transparent pixmap of the full size keeps
        // every cell the same size.
        QPixmap pixmap = cell.isNull() ? QPixmap(size_, size_) : QPixmap::fromImage(cell);
        if (cell.isNull())
            pixmap.fill(Qt::transparent);
        Option->icon = QIcon(pixmap);
        // The caption width is the cell width minus 8. For example, size 96 gives 96 + 12 - 8 =
        // 100 pixels.
        Option->text = WrapCaption(Option->text, Option->font, size_ + kGridMargin - 8, kCaptionLines);
    }

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        const auto* view = qobject_cast<const QListView*>(Option.widget);
        if (!view || view->viewMode() != QListView::IconMode)
            return QStyledItemDelegate::sizeHint(Option, Index);
        // Must match the grid size set in SetViewStyle. Size 96 gives a cell 108 wide by 108 +
        // CaptionHeight high.
        return {size_ + kGridMargin, size_ + kGridMargin + CaptionHeight(Option.font)};
    }

private:
    const int& size_;
};

} // namespace

// Splits text into at most MaxLines lines of Width pixels. The first MaxLines - 1 lines come from
// QTextLayout wrapping at word boundaries, or anywhere if needed. All the remaining text goes on
// the last line, elided in the middle if it is too wide. The lines are joined with
// QChar::LineSeparator.
QString WrapCaption(const QString& Text, const QFont& Font, int Width, int MaxLines)
{
    // A zero-width space before the extension's dot lets a line end there
    // rather than inside the extension.
    const QChar breakHere(0x200B);
    QString laid = Text;
    // As FileExtension: the last dot of the name, not its first character.
    const qsizetype dot = Text.lastIndexOf('.');
    // No break is inserted when the dot is the first character after the last slash or is the
    // final character. For example, ".profile" and "name." are left unchanged.
    if (dot > Text.lastIndexOf('/') + 1 && dot + 1 < Text.size())
        laid.insert(dot, breakHere);
    QTextLayout layout(laid, Font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    int start = 0;
    layout.beginLayout();
    // The loop stops one line short of MaxLines, so the last line is always left for the elided
    // rest.
    while (lines.size() + 1 < MaxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(Width);
        // When this line already reaches the end of the text, it is not added here. The final line
        // below then receives it whole, starting from start.
        if (line.textStart() + line.textLength() >= laid.size())
            break;
        // The zero-width space is removed from the shown text, and the line is trimmed of the
        // space where the wrap fell.
        lines << laid.mid(line.textStart(), line.textLength()).remove(breakHere).trimmed();
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    lines << QFontMetrics(Font).elidedText(laid.mid(start).remove(breakHere), Qt::ElideMiddle, Width);
    return lines.join(QChar::LineSeparator);
}

TThumbListView::TThumbListView(QWidget* Parent)
    : QWidget(Parent), model_(new TThumbListModel(0, 4, this)), selection_(new QItemSelectionModel(model_, this)),
      report_(new QTreeView(this)), icons_(new QListView(this)), stack_(new QStackedLayout(this))
{
    // The model was built with four columns, and SetRows fills them in this order.
    model_->setHorizontalHeaderLabels({"Name", "Size (KB)", "Type", "Modified"});
    report_->setObjectName("SLV2Report");
    report_->setModel(model_);
    report_->setSelectionModel(selection_);
    report_->setRootIsDecorated(false);
    report_->setUniformRowHeights(true);
    report_->setItemsExpandable(false);
    report_->header()->setSectionsClickable(true);
    report_->header()->setStretchLastSection(false);
    report_->setColumnWidth(0, 160);
    report_->setColumnWidth(1, 60);
    report_->setColumnWidth(3, 120);
    icons_->setObjectName("SLV2Icons");
    icons_->setModel(model_);
    icons_->setSelectionModel(selection_);
    icons_->setMovement(QListView::Static);
    icons_->setResizeMode(QListView::Adjust);
    // The delegate receives iconSize_ by reference, so SetIconSize reaches it directly.
    icons_->setItemDelegate(new TThumbDelegate(iconSize_, icons_));
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(icons_)})
        Connect(view);
    connect(report_->header(), &QHeaderView::sectionClicked, this, &TThumbListView::ColumnClicked);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(report_);
    stack_->addWidget(icons_);
    SetViewStyle(TViewStyle::vsReport);
}

void TThumbListView::Connect(QAbstractItemView* View)
{
    View->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The views share one selection of whole rows, whichever view a click
    // lands in, so a file counts as selected however it is shown.
    View->setSelectionBehavior(QAbstractItemView::SelectRows);
    View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    View->setDragEnabled(true);
    View->setDragDropMode(QAbstractItemView::DragOnly);
    View->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signals carry only the row number, which is the same in either view because both share
    // the model.
    connect(View, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { emit ItemClicked(index.row()); });
    connect(View, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit ItemDoubleClicked(index.row()); });
    connect(View, &QWidget::customContextMenuRequested, this,
            [this, View](const QPoint& pos) { emit ContextMenuRequested(View->viewport()->mapToGlobal(pos)); });
}

void TThumbListView::SetViewStyle(TViewStyle Style)
{
    style_ = Style;
    // Report mode returns before touching icons_. Its settings are applied again on the next
    // switch to icon or list style.
    if (Style == TViewStyle::vsReport) {
        stack_->setCurrentWidget(report_);
        return;
    }
    const bool icon = Style == TViewStyle::vsIcon;
    icons_->setViewMode(icon ? QListView::IconMode : QListView::ListMode);
    // The grid's cells are all alike; names are not, and the list view
    // would size every one by the last.
    icons_->setUniformItemSizes(icon);
    icons_->setFlow(icon ? QListView::LeftToRight : QListView::TopToBottom);
    // Wrapping is on in both modes: icon mode fills rows from left to right, and list mode fills
    // columns from top to bottom.
    icons_->setWrapping(true);
    icons_->setMovement(QListView::Static);
    icons_->setIconSize(icon ? QSize(iconSize_, iconSize_) : QSize());
    // This grid cell must equal the delegate's sizeHint, or the items would not line up with their
    // cells.
    icons_->setGridSize(icon ? QSize(iconSize_ + kGridMargin, iconSize_ + kGridMargin + CaptionHeight(icons_->font()))
                             : QSize());
    icons_->setSpacing(icon ? 0 : 2);
    stack_->setCurrentWidget(icons_);
    // Forces a new layout so the grid size takes effect at once.
    icons_->doItemsLayout();
}

void TThumbListView::SetColor(const QColor& Color)
{
    // Both views get the same base color, so the background matches in either style.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(icons_)}) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, Color);
        view->setPalette(palette);
    }
}

void TThumbListView::SetIconSize(int Size)
{
    iconSize_ = Size;
    // The grid is rebuilt only while icon mode is showing. Otherwise SetViewStyle reads the new
    // iconSize_ the next time icon mode is chosen.
    if (style_ == TViewStyle::vsIcon)
        SetViewStyle(style_);
}

void TThumbListView::SetDragFolder(const std::string& Folder)
{
    // The cast is valid because the constructor always creates model_ as a TThumbListModel.
    static_cast<TThumbListModel*>(model_)->Folder = Folder;
}

void TThumbListView::SetDragTag(int Tag) { static_cast<TThumbListModel*>(model_)->Tag = Tag; }

void TThumbListView::SetRows(const std::vector<TFileRow>& Rows)
{
    // Removing the rows also drops their thumbnails and selection. Handles taken earlier become
    // invalid, and SetThumbnail ignores them.
    model_->removeRows(0, model_->rowCount());
    for (const TFileRow& row : Rows) {
        const QDateTime modified = QDateTime::fromSecsSinceEpoch(row.Time);
        auto* name = new QStandardItem;
        SetNameCell(*name, row.Name);
        QList<QStandardItem*> items{name, new QStandardItem(QString::number(row.SizeKB)),
                                    new QStandardItem(QString::fromStdString(row.Type)),
                                    new QStandardItem(QString::fromStdString(FormatDateTime("c", modified)))};
        // Size and time are also stored as raw numbers on the name item, so Row can rebuild a
        // TFileRow without parsing the displayed text.
        items[0]->setData(qint64(row.SizeKB), kSizeRole);
        items[0]->setData(qint64(row.Time), kTimeRole);
        items[1]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Only the name column can start a drag, which matches the column 0 filter in mimeData.
        for (int i = 1; i < 4; ++i)
            items[i]->setDragEnabled(false);
        model_->appendRow(items);
    }
    WidenColumnToTexts(*report_, 3);
}

int TThumbListView::Count() const { return model_->rowCount(); }

TFileRow TThumbListView::Row(int Index) const
{
    const QStandardItem* name = model_->item(Index, 0);
    // Index must be within 0 to Count() - 1. The type is read back from the displayed text of
    // column 2.
    return {NameCell(name->index()), name->data(kSizeRole).toLongLong(),
            model_->item(Index, 2)->text().toStdString(), name->data(kTimeRole).toLongLong()};
}

void TThumbListView::SortRows(int Column, bool Ascending)
{
    std::vector<TFileRow> rows;
    for (int row = 0; row < model_->rowCount(); ++row)
        rows.push_back(Row(row));
    // Sorted by the model so the handles of a load in progress and the
    // selection move along with their rows.
    const std::vector<int> order = SortOrder(rows, Column, Ascending);
    for (std::size_t rank = 0; rank < order.size(); ++rank)
        model_->item(order[rank], 0)->setData(static_cast<int>(rank), kRankRole);
    model_->setSortRole(kRankRole);
    // The model sorts ascending by rank; the chosen direction is already built into the ranks.
    model_->sort(0);
}

std::vector<QPersistentModelIndex> TThumbListView::ItemHandles() const
{
    std::vector<QPersistentModelIndex> handles;
    for (int row = 0; row < model_->rowCount(); ++row)
        handles.emplace_back(model_->index(row, 0));
    return handles;
}

void TThumbListView::SetThumbnail(const QPersistentModelIndex& Item, const QImage& Cell)
{
    // A handle left over from a replaced list is ignored.
    if (Item.isValid())
        model_->setData(Item, Cell, kThumbRole);
}

QImage TThumbListView::Thumbnail(int Index) const
{
    return model_->index(Index, 0).data(kThumbRole).value<QImage>();
}

void TThumbListView::ClearThumbnails()
{
    for (int row = 0; row < model_->rowCount(); ++row)
        model_->setData(model_->index(row, 0), QVariant(), kThumbRole);
}

std::vector<int> TThumbListView::SelectedIndexes() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : selection_->selectedRows())
        rows.push_back(index.row());
    // Sorted because selectedRows follows the order of selection, not the order of the rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TThumbListView::SelectedCount() const { return static_cast<int>(selection_->selectedRows().size()); }

void TThumbListView::Select(int Index, bool Selected)
{
    // The Rows flag selects all four cells of the row, which is what selectedRows needs to count
    // it.
    selection_->select(model_->index(Index, 0), (Selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                     QItemSelectionModel::Rows);
}

void TThumbListView::ClearSelection() { selection_->clearSelection(); }

} // namespace lumeno
