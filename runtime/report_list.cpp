/*
 * Shows rows of text in a table view that cannot be edited, sorted or reordered. The model stores
 * each row's cells; appendRow adds a row with only its first cell filled, and setCellText fills
 * the others later and signals the change so the view repaints that cell. The view owns its model
 * as a member and sets each column's starting width from the caller. Row heights are fixed and
 * recomputed from the font whenever the font changes. Selection is one whole row at a time, and it
 * is not shown while the list lacks focus.
 */
#include "runtime/report_list.h"

#include <QEvent>
#include <QHeaderView>
#include <stdexcept>

namespace varnoq {

ReportListModel::ReportListModel(const std::array<QString, COLUMN_COUNT>& titles, QObject* parent)
    : QAbstractTableModel(parent), titles_(titles) {}

int ReportListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: only the invisible root has rows, so a valid parent gets 0 and views
    // never look for children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int ReportListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const {
    // Rows past the end give an empty variant instead of indexing outside rows_.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // The accessible text is the shown text, so a screen reader reads what is on screen.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return rows_[size_t(index.row())][size_t(index.column())];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= COLUMN_COUNT)
        return {};
    if (role == Qt::DisplayRole)
        return titles_[size_t(section)];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ReportListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

int ReportListModel::appendRow(const QString& firstCell) {
    const int row = int(rows_.size());
    // beginInsertRows must come before the push_back and endInsertRows after it, so that attached
    // views map the new row; with 3 rows, the new one is row 3.
    beginInsertRows({}, row, row);
    rows_.push_back({firstCell, QString(), QString()});
    endInsertRows();
    return row;
}

void ReportListModel::setCellText(int row, int column, const QString& text) {
    // Unlike cellText, which answers an empty string, writing to a missing cell throws.
    if (row < 0 || row >= rowCount() || column < 0 || column >= COLUMN_COUNT)
        throw std::out_of_range("report list has no cell (" + std::to_string(row) + ", " +
                                std::to_string(column) + ")");
    rows_[size_t(row)][size_t(column)] = text;
    // The signal names just this one cell, so only that cell is repainted.
    emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

QString ReportListModel::cellText(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= COLUMN_COUNT)
        return {};
    return rows_[size_t(row)][size_t(column)];
}

ReportList::ReportList(const QString& name,
                       const std::array<QString, ReportListModel::COLUMN_COUNT>& titles,
                       const std::array<int, ReportListModel::COLUMN_COUNT>& widths,
                       QWidget* parent)
    : QTableView(parent), model_(titles, this) {
    setObjectName(name);
    setModel(&model_);
    setShowGrid(true);
    setSortingEnabled(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(false);
    setFrameShape(QFrame::WinPanel); // a two-pixel sunken edge, like the answer box
    setFrameShadow(QFrame::Sunken);
    setCornerButtonEnabled(false);
    setFocusPolicy(Qt::StrongFocus);
    // Tab leaves the rows alone, as in a list of one tab stop; the arrow keys move through them.
    setTabKeyNavigation(false);

    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The widths only set where the columns start, because Interactive mode lets the user drag
    // them.
    for (int column = 0; column < ReportListModel::COLUMN_COUNT; ++column)
        header->resizeSection(column, widths[size_t(column)]);

    // Fixed row heights: no per-row measuring, so a long log opens quickly.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitRowHeightToFont();

    // No selection shown while the list has no focus.
    QPalette colours = palette();
    // Copying Base and Text into the inactive Highlight colours makes a selected row look like any
    // other row while focus is elsewhere.
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     colours.color(QPalette::Inactive, QPalette::Base));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Inactive, QPalette::Text));
    setPalette(colours);
}

void ReportList::changeEvent(QEvent* event) {
    // The base handler runs first, so fontMetrics already reflects the new font when the row
    // height is refitted.
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowHeightToFont();
}

void ReportList::fitRowHeightToFont() {
    // A minimum of 1 keeps the header's default minimum from overriding small fonts; the 4 pixels
    // are padding, so a 16-pixel font gives 20-pixel rows.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

} // namespace varnoq
