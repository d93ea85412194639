#pragma once
// Table views: rows of text cells under titled columns that the user can
// move, size and click to sort. The presenter owns the rows and their order:
// a sort click only asks it to sort.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace platform::gfx {
class Image;
}

namespace platform::ui {

enum class SortOrder : uint8_t {
    Ascending,
    Descending,
};

// Where a cell's text that does not fit loses its letters to "...".
enum class TextCut : uint8_t {
    End,
    Middle,
};

enum class SelectionMode : uint8_t {
    None,
    Single,
    Multiple,
};

struct TableColumn {
    std::string id{};  // the presenter's name for the column
    std::string title{};
    int width = 0;  // points; 0 lets the toolkit choose
    bool resizable = true;
    bool sortable = false;
    // The column's cells are combo cells: the user picks one of the row's
    // choices (setCellChoices) in place.
    bool comboBox = false;
    // The column's cells are check boxes: a cell's text "1" shows checked,
    // "0" unchecked and "-1" mixed. A click only asks the presenter, which
    // sets the rows with the state it chooses.
    bool checkBox = false;
    // The column's cells show the rows' pictures (TableRowStyle) and no
    // text.
    bool picture = false;
    TextCut cut = TextCut::End;
    // A picture in the title (named for the log; shown when the image is
    // set), drawn before the title's text.
    std::string titlePicture{};
    std::shared_ptr<const gfx::Image> titleImage{};
};

// How one row looks: dimmed or bold text, and a picture (named for the
// log; shown when the image is set) in the picture column, or in the first
// column when no column is one.
struct TableRowStyle {
    bool dimmed = false;
    bool bold = false;
    std::string picture{};
    std::shared_ptr<const gfx::Image> image{};
};

class TableView : public View {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The user changed the selection; selection() tells the rows.
        virtual void tableSelectionChanged(TableView& sender) = 0;
        // The user clicked a sortable column's title. The presenter sorts
        // its rows, sets them and shows the order with setSortIndicator.
        virtual void tableSortRequested(TableView& sender, const std::string& columnId, SortOrder order)
        {
            (void)sender, (void)columnId, (void)order;
        }
        // The user dragged a column elsewhere; the ids in their new order.
        virtual void tableColumnsMoved(TableView& sender, const std::vector<std::string>& order)
        {
            (void)sender, (void)order;
        }
        // The user sized a column.
        virtual void tableColumnResized(TableView& sender, const std::string& columnId, int width)
        {
            (void)sender, (void)columnId, (void)width;
        }
        // The user double-clicked a row or pressed Return on it.
        virtual void tableRowActivated(TableView& sender, int row) { (void)sender, (void)row; }
        // The user picked choice `index` of the row's combo cell in the
        // column. The cell keeps showing its text until the rows are set.
        virtual void tableCellChose(TableView& sender, int row, const std::string& columnId, int index)
        {
            (void)sender, (void)row, (void)columnId, (void)index;
        }
        // The user clicked the row's check cell in the column.
        virtual void tableCheckClicked(TableView& sender, int row, const std::string& columnId)
        {
            (void)sender, (void)row, (void)columnId;
        }
    };

    // Replaces the columns, in the order shown.
    virtual void setColumns(std::vector<TableColumn> columns) = 0;
    // Whether the user may drag columns to another place.
    virtual void setColumnsMovable(bool movable) = 0;
    // Replaces the rows; each row holds one text per column (missing cells
    // show empty, extra ones are ignored). The selection is cleared.
    virtual void setRows(std::vector<std::vector<std::string>> rows) = 0;
    virtual int rowCount() const = 0;
    virtual void setSelectionMode(SelectionMode mode) = 0;
    // Rows out of range are ignored.
    virtual void setSelection(std::vector<int> rows) = 0;
    // Selected rows in ascending order.
    virtual std::vector<int> selection() const = 0;
    // Shows the sort arrow on a column; an empty id removes it.
    virtual void setSortIndicator(const std::string& columnId, SortOrder order) = 0;
    // Scrolls so that the row is shown.
    virtual void scrollToRow(int row) = 0;
    // Styles the rows set last, in order; rows without a style look plain.
    // Views that cannot style rows show them plain.
    virtual void setRowStyles(std::vector<TableRowStyle> styles) { (void)styles; }
    // The choices the row's combo cells offer; a row without choices cannot
    // be edited. New rows start without choices.
    virtual void setCellChoices(int row, std::vector<std::string> choices) = 0;
    // Every row's height in points; 0 lets the toolkit choose.
    virtual void setRowHeight(int points) = 0;
    // Every other row on a slightly different background.
    virtual void setAlternatingRows(bool alternating) = 0;

protected:
    using View::View;
};

}  // namespace platform::ui
