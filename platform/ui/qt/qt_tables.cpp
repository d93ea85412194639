// Tab views and table views over Qt widgets. The table's rows live in a
// small model of ours; the presenter sorts them, the header only asks.

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QPalette>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <set>

#include "qt_common.h"
#include "qt_views.h"

namespace platform::ui::qt {
namespace {

class QtTabView : public QtView<TabView, QTabWidget> {
public:
    QtTabView(std::string name, Listener& listener) : QtView(std::move(name), new QTabWidget), listener_(listener)
    {
        QObject::connect(w(), &QTabWidget::currentChanged, w(), [this](int) {
            if (!muted_) {
                listener_.tabChose(*this);
            }
        });
    }
    ~QtTabView() override { release(); }

    void setTabs(std::vector<Tab> tabs) override
    {
        const Muted muted(muted_);
        release();
        for (const Tab& tab : tabs) {
            QWidget* page = widgetOf(tab.content);
            if (page == nullptr) {
                page = new QWidget;  // a tab without content shows an empty page
            } else {
                pages_.emplace_back(page);
            }
            // The tab widget shows the current page and hides the others.
            w()->addTab(page, menuText(tab.title));
        }
    }
    bool selectTab(int index) override
    {
        if (index < 0 || index >= w()->count()) {
            return false;
        }
        const Muted muted(muted_);
        w()->setCurrentIndex(index);
        return true;
    }
    int selectedTab() const override { return w()->currentIndex(); }
    void setTabEnabled(int index, bool enabled) override { w()->setTabEnabled(index, enabled); }
    void setTabBarHidden(bool hidden) override { w()->tabBar()->setHidden(hidden); }

private:
    // Pages of other views go back to them; empty pages are ours.
    void release()
    {
        QTabWidget* tabs = widget() != nullptr ? static_cast<QTabWidget*>(widget()) : nullptr;
        while (tabs != nullptr && tabs->count() > 0) {
            QWidget* page = tabs->widget(0);
            tabs->removeTab(0);
            const bool ours =
                std::none_of(pages_.begin(), pages_.end(), [&](const QPointer<QWidget>& p) { return p == page; });
            if (ours) {
                delete page;
            } else {
                page->hide();
                page->setParent(nullptr);
            }
        }
        pages_.clear();
    }

    Listener& listener_;
    std::vector<QPointer<QWidget>> pages_;
    bool muted_ = false;
};

class RowsModel : public QAbstractTableModel {
public:
    std::vector<TableColumn> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<TableRowStyle> styles;
    std::vector<QIcon> icons;
    std::vector<std::vector<std::string>> choices;  // the combo cells', by row
    std::vector<QIcon> titleIcons;                  // by column

    // The column that shows the rows' pictures: the picture column, else
    // the first.
    int pictureColumn() const
    {
        const auto found = std::find_if(columns.begin(), columns.end(), [](const TableColumn& c) { return c.picture; });
        return found != columns.end() ? static_cast<int>(found - columns.begin()) : 0;
    }
    bool isPicture(const QModelIndex& index) const
    {
        const auto c = static_cast<size_t>(index.column());
        return index.isValid() && c < columns.size() && columns[c].picture;
    }

    const std::vector<std::string>* choicesAt(const QModelIndex& index) const
    {
        const auto r = static_cast<size_t>(index.row());
        const auto c = static_cast<size_t>(index.column());
        if (!index.isValid() || c >= columns.size() || !columns[c].comboBox || r >= choices.size() ||
            choices[r].empty()) {
            return nullptr;
        }
        return &choices[r];
    }
    bool isCheck(const QModelIndex& index) const
    {
        const auto c = static_cast<size_t>(index.column());
        return index.isValid() && c < columns.size() && columns[c].checkBox;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        if (isCheck(index)) {
            return flags | Qt::ItemIsUserCheckable;
        }
        return choicesAt(index) != nullptr ? flags | Qt::ItemIsEditable : flags;
    }
    // A click on a check cell goes to the presenter, which sets the rows.
    bool setData(const QModelIndex& index, const QVariant&, int role) override
    {
        if (role == Qt::CheckStateRole && isCheck(index) && checkClicked) {
            checkClicked(index.row(), index.column());
        }
        return false;
    }
    std::function<void(int row, int column)> checkClicked;

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) {
            return {};
        }
        const auto r = static_cast<size_t>(index.row());
        if (isCheck(index)) {
            return checkData(r, static_cast<size_t>(index.column()), role);
        }
        if (role != Qt::DisplayRole) {
            return r < styles.size() ? styled(r, index.column(), role) : QVariant();
        }
        if (isPicture(index)) {
            return {};
        }
        const auto& row = rows[static_cast<size_t>(index.row())];
        const auto column = static_cast<size_t>(index.column());
        return column < row.size() ? toQString(row[column]) : QString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const auto c = static_cast<size_t>(section);
        if (orientation != Qt::Horizontal || section < 0 || c >= columns.size()) {
            return {};
        }
        if (role == Qt::DecorationRole && c < titleIcons.size() && !titleIcons[c].isNull()) {
            return titleIcons[c];
        }
        return role == Qt::DisplayRole ? QVariant(toQString(columns[c].title)) : QVariant();
    }
    // "1" checked, "-1" mixed, anything else unchecked; no text.
    QVariant checkData(size_t r, size_t column, int role) const
    {
        if (role != Qt::CheckStateRole) {
            return {};
        }
        const std::string text = column < rows[r].size() ? rows[r][column] : std::string();
        return text == "1" ? Qt::Checked : text == "-1" ? Qt::PartiallyChecked : Qt::Unchecked;
    }
    // A dimmed row is drawn in the palette's disabled text colour.
    QVariant styled(size_t r, int column, int role) const
    {
        const TableRowStyle& style = styles[r];
        if (role == Qt::ForegroundRole && style.dimmed) {
            return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        }
        if (role == Qt::FontRole && style.bold) {
            QFont font = QApplication::font();
            font.setBold(true);
            return font;
        }
        if (role == Qt::DecorationRole && column == pictureColumn() && r < icons.size() && !icons[r].isNull()) {
            return icons[r];
        }
        return {};
    }
    void reset(const std::function<void()>& change)
    {
        beginResetModel();
        change();
        endResetModel();
    }
};

// A combo cell's editor: the row's choices; a pick goes to the presenter,
// which owns the rows, and closes the editor.
class ComboDelegate : public QStyledItemDelegate {
public:
    ComboDelegate(QObject* parent, const RowsModel& model, std::function<void(int row, int column, int index)> chose)
        : QStyledItemDelegate(parent), model_(model), chose_(std::move(chose))
    {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const std::vector<std::string>* choices = model_.choicesAt(index);
        if (choices == nullptr) {
            return nullptr;
        }
        auto* combo = new QComboBox(parent);
        for (const std::string& choice : *choices) {
            combo->addItem(toQString(choice));
        }
        const int row = index.row();
        const int column = index.column();
        QObject::connect(combo, &QComboBox::activated, combo, [this, combo, row, column](int picked) {
            // The editor goes first: the presenter may set new rows.
            emit const_cast<ComboDelegate*>(this)->closeEditor(combo);
            chose_(row, column, picked);
        });
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        combo->setCurrentIndex(combo->findText(index.data().toString()));
    }
    // The presenter sets the rows; the pick reached it already.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

protected:
    // Each column cuts its text where it says; a picture stands centred.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto c = static_cast<size_t>(index.column());
        if (c < model_.columns.size()) {
            option->textElideMode = model_.columns[c].cut == TextCut::Middle ? Qt::ElideMiddle : Qt::ElideRight;
        }
        if (model_.isPicture(index)) {
            option->decorationPosition = QStyleOptionViewItem::Top;
            option->decorationAlignment = Qt::AlignCenter;
        }
    }

private:
    const RowsModel& model_;
    std::function<void(int row, int column, int index)> chose_;
};

class QtTableView : public QtView<TableView, QTableView> {
public:
    QtTableView(std::string name, Listener& listener)
        : QtView(std::move(name), new QTableView), listener_(listener), model_(new RowsModel)
    {
        QTableView* t = w();
        model_->setParent(t);
        t->setModel(model_);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        // Only combo cells with choices are editable: a click on the
        // selected row or the edit key opens them, a double click activates.
        t->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
        model_->checkClicked = [this](int row, int column) {
            if (static_cast<size_t>(column) < model_->columns.size()) {
                listener_.tableCheckClicked(*this, row, model_->columns[static_cast<size_t>(column)].id);
            }
        };
        t->setItemDelegate(new ComboDelegate(t, *model_, [this](int row, int column, int index) {
            if (static_cast<size_t>(column) < model_->columns.size()) {
                listener_.tableCellChose(*this, row, model_->columns[static_cast<size_t>(column)].id, index);
            }
        }));
        t->setWordWrap(false);
        t->verticalHeader()->hide();
        QHeaderView* header = t->horizontalHeader();
        header->setSectionsMovable(true);
        header->setSectionsClickable(true);
        header->setHighlightSections(false);
        header->setStretchLastSection(true);
        QObject::connect(header, &QHeaderView::sectionClicked, t, [this](int section) { headerClicked(section); });
        QObject::connect(header, &QHeaderView::sectionMoved, t, [this] {
            if (!muted_) {
                listener_.tableColumnsMoved(*this, visibleOrder());
            }
        });
        // Sections also change size when the view does (the last one
        // stretches); only a drag with the mouse is the user's.
        QObject::connect(header, &QHeaderView::sectionResized, t, [this](int section, int, int width) {
            if (!muted_ && QApplication::mouseButtons() != Qt::NoButton &&
                static_cast<size_t>(section) < model_->columns.size()) {
                listener_.tableColumnResized(*this, model_->columns[static_cast<size_t>(section)].id, width);
            }
        });
        QObject::connect(t->selectionModel(), &QItemSelectionModel::selectionChanged, t, [this] {
            if (!muted_) {
                listener_.tableSelectionChanged(*this);
            }
        });
        QObject::connect(t, &QTableView::activated, t,
                         [this](const QModelIndex& index) { listener_.tableRowActivated(*this, index.row()); });
    }

    void setColumns(std::vector<TableColumn> columns) override
    {
        const Muted muted(muted_);
        model_->reset([&] {
            model_->titleIcons.clear();
            for (const TableColumn& c : columns) {
                model_->titleIcons.push_back(c.titleImage ? toQIcon(c.titleImage) : QIcon());
            }
            model_->columns = std::move(columns);
        });
        QHeaderView* header = w()->horizontalHeader();
        for (int logical = 0; logical < header->count(); ++logical) {
            if (header->visualIndex(logical) != logical) {
                header->moveSection(header->visualIndex(logical), logical);
            }
            const TableColumn& c = model_->columns[static_cast<size_t>(logical)];
            header->setSectionResizeMode(logical, c.resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
            if (c.width > 0) {
                header->resizeSection(logical, c.width);
            }
        }
        showSortIndicator();
    }
    void setColumnsMovable(bool movable) override { w()->horizontalHeader()->setSectionsMovable(movable); }
    void setRows(std::vector<std::vector<std::string>> rows) override
    {
        const Muted muted(muted_);
        model_->reset([&] {
            model_->rows = std::move(rows);
            model_->styles.clear();
            model_->icons.clear();
            model_->choices.clear();
        });
    }
    void setCellChoices(int row, std::vector<std::string> choices) override
    {
        if (row < 0 || row >= rowCount()) {
            return;
        }
        if (model_->choices.size() <= static_cast<size_t>(row)) {
            model_->choices.resize(static_cast<size_t>(row) + 1);
        }
        model_->choices[static_cast<size_t>(row)] = std::move(choices);
    }
    void setRowHeight(int points) override
    {
        QHeaderView* rows = w()->verticalHeader();
        if (points <= 0) {
            rows->setSectionResizeMode(QHeaderView::Interactive);
            rows->setMinimumSectionSize(-1);
            rows->resetDefaultSectionSize();
            return;
        }
        rows->setMinimumSectionSize(points);
        rows->setDefaultSectionSize(points);
        rows->setSectionResizeMode(QHeaderView::Fixed);
    }
    void setAlternatingRows(bool alternating) override { w()->setAlternatingRowColors(alternating); }
    int rowCount() const override { return static_cast<int>(model_->rows.size()); }
    void setRowStyles(std::vector<TableRowStyle> styles) override
    {
        std::vector<QIcon> icons;
        for (const TableRowStyle& style : styles) {
            icons.push_back(style.image ? toQIcon(style.image) : QIcon());
        }
        model_->styles = std::move(styles);
        model_->icons = std::move(icons);
        if (!model_->rows.empty() && !model_->columns.empty()) {
            emit model_->dataChanged(model_->index(0, 0), model_->index(static_cast<int>(model_->rows.size()) - 1,
                                                                        static_cast<int>(model_->columns.size()) - 1));
        }
    }
    void setSelectionMode(SelectionMode mode) override
    {
        const Muted muted(muted_);
        w()->clearSelection();
        w()->setSelectionMode(mode == SelectionMode::None     ? QAbstractItemView::NoSelection
                              : mode == SelectionMode::Single ? QAbstractItemView::SingleSelection
                                                              : QAbstractItemView::ExtendedSelection);
    }
    void setSelection(std::vector<int> rows) override
    {
        const Muted muted(muted_);
        QItemSelection selection;
        for (const int r : rows) {
            if (r >= 0 && r < rowCount() && !model_->columns.empty()) {
                selection.select(model_->index(r, 0), model_->index(r, static_cast<int>(model_->columns.size()) - 1));
            }
        }
        w()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    std::vector<int> selection() const override
    {
        std::set<int> rows;
        for (const QModelIndex& index : w()->selectionModel()->selectedRows()) {
            rows.insert(index.row());
        }
        return {rows.begin(), rows.end()};
    }
    void setSortIndicator(const std::string& columnId, SortOrder order) override
    {
        sortColumn_ = columnId;
        sortOrder_ = order;
        showSortIndicator();
    }
    void scrollToRow(int row) override
    {
        if (row >= 0 && row < rowCount()) {
            w()->scrollTo(model_->index(row, 0));
        }
    }

private:
    std::vector<std::string> visibleOrder() const
    {
        const QHeaderView* header = w()->horizontalHeader();
        std::vector<std::string> order;
        for (int visual = 0; visual < header->count(); ++visual) {
            order.push_back(model_->columns[static_cast<size_t>(header->logicalIndex(visual))].id);
        }
        return order;
    }
    // The column's index; kNoColumn (which hides the arrow) for none.
    static constexpr int kNoColumn = -1;
    int columnIndex(const std::string& id) const
    {
        for (size_t i = 0; i < model_->columns.size(); ++i) {
            if (model_->columns[i].id == id) {
                return static_cast<int>(i);
            }
        }
        return kNoColumn;
    }
    // The arrow shows what the presenter said, whatever the header did with
    // the click.
    void showSortIndicator()
    {
        QHeaderView* header = w()->horizontalHeader();
        const int column = columnIndex(sortColumn_);
        header->setSortIndicatorShown(column >= 0);
        header->setSortIndicator(column, sortOrder_ == SortOrder::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    void headerClicked(int section)
    {
        showSortIndicator();
        if (section < 0 || static_cast<size_t>(section) >= model_->columns.size()) {
            return;
        }
        const TableColumn& c = model_->columns[static_cast<size_t>(section)];
        if (!c.sortable) {
            return;
        }
        // The same column again turns the order round; another starts ascending.
        const SortOrder order =
            c.id == sortColumn_ && sortOrder_ == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
        listener_.tableSortRequested(*this, c.id, order);
    }

    Listener& listener_;
    RowsModel* model_;
    std::string sortColumn_;
    SortOrder sortOrder_ = SortOrder::Ascending;
    bool muted_ = false;
};

}  // namespace

std::unique_ptr<TabView> makeTabView(std::string name, TabView::Listener& listener)
{
    return std::make_unique<QtTabView>(std::move(name), listener);
}

std::unique_ptr<TableView> makeTableView(std::string name, TableView::Listener& listener)
{
    return std::make_unique<QtTableView>(std::move(name), listener);
}

}  // namespace platform::ui::qt
