#include "platform/forms/StringGrid.h"

#include "platform/forms/Feedback.h"
#include "platform/forms/Form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <vector>

// ----- edit masks ---------------------------------------------------------------

namespace {
// The letters of the screens' edit masks and Qt's letter for each; any other
// character of a mask (or one after "\\") stands as it is.
struct MaskLetter {
    char screen, qt;
};
constexpr MaskLetter maskLetters[] = {
    {'0', '9'},  // a digit is required
    {'9', '0'},  // a digit may stand
    {'L', 'A'}, {'l', 'a'}, {'A', 'N'}, {'a', 'n'}, {'C', 'X'}, {'c', 'x'}, {'#', '#'},
    {'>', '>'}, {'<', '<'}, {'!', '!'},  // case switches
};
// What Qt reads as mask syntax: a character standing as it is must be escaped.
const QString qtMaskSyntax = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");

std::optional<char> qtLetter(QChar c) {
    for (const MaskLetter& l : maskLetters)
        if (c == QLatin1Char(l.screen)) return l.qt;
    return std::nullopt;
}

// A mask's places, each either a letter (Qt's) or a character standing as it is.
struct MaskPlace {
    QChar ch;
    bool literal;
};
std::vector<MaskPlace> maskPlaces(const std::string& mask) {
    const QString body = QString::fromStdString(mask).section(';', 0, 0);
    std::vector<MaskPlace> places;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] == '\\') {
            if (++i < body.size()) places.push_back({body[i], true});
        } else if (std::optional<char> qt = qtLetter(body[i])) {
            places.push_back({QLatin1Char(*qt), false});
        } else {
            places.push_back({body[i], true});
        }
    }
    return places;
}
}  // namespace

QString qtInputMask(const std::string& mask) {
    const QString m = QString::fromStdString(mask);
    QString blank = m.count(';') >= 2 ? m.section(';', 2, 2).left(1) : QString("_");
    if (blank.isEmpty()) blank = "_";
    QString out;
    for (const MaskPlace& p : maskPlaces(mask)) {
        if (p.literal && qtMaskSyntax.contains(p.ch)) out += '\\';
        out += p.ch;
    }
    return out + ";" + blank;
}

// ----- in-place editor ---------------------------------------------------------

class GridEditor : public QLineEdit {
public:
    explicit GridEditor(StringGrid* grid) : QLineEdit(grid->viewport()), grid_(grid) {
        setFrame(false);
        // A key the mask refuses is refused alone: a beep, unless it is a
        // separator typed where the mask has it already.
        connect(this, &QLineEdit::inputRejected, this, [this] {
            if (!grid_->maskKeeps(key_)) beep();
        });
    }

    // A printable key is about to be typed into the editor.
    void noteKey(const QString& text) { key_ = text; }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(e);
            if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
                // Tab leaves the grid as from the grid itself.
                grid_->hideEditor();
                bool forward = ke->key() == Qt::Key_Tab && !(ke->modifiers() & Qt::ShiftModifier);
                grid_->focusNextPrevChild(forward);
                return true;
            }
        }
        return QLineEdit::event(e);
    }

    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            grid_->hideEditor();
            grid_->handleMoveKey(e);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            grid_->hideEditor();
            return;
        case Qt::Key_Escape:
            grid_->cancelEdit();
            return;
        default:
            if (!e->text().isEmpty() && e->text()[0].isPrint()) noteKey(e->text());
            QLineEdit::keyPressEvent(e);
        }
    }

    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        if (e->reason() != Qt::PopupFocusReason) hide();
    }

    // However the entry ends (Enter, Esc, a move, a click elsewhere), the
    // next key begins another.
    void hideEvent(QHideEvent* e) override {
        QLineEdit::hideEvent(e);
        ++grid_->editEntries_;
    }

private:
    StringGrid* grid_;
    QString key_;  // the last printable key typed
};

// ----- grid ------------------------------------------------------------------

StringGrid::StringGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(false);
    cells_.assign(rowCount_, std::vector<std::string>(colCount_));
    colWidths_.assign(colCount_, -1);
    editor_ = new GridEditor(this);
    editor_->hide();
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
        setCell(current_.col, current_.row, text.toStdString());
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (settingBars_) return;
        topRow_ = fixedRows_ + v;
        hideEditor();
        viewport()->update();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (settingBars_) return;
        leftOffset_ = v;
        hideEditor();
        viewport()->update();
    });
    updateScrollBars();
}

void StringGrid::fire(const std::function<void()>& handler) {
    if (handler) dispatchEvent(this, handler);
}

// ----- size and cells ----------------------------------------------------------

void StringGrid::setColCount(int count) {
    count = std::max(count, 1);
    if (count <= fixedCols_) fixedCols_ = count - 1;
    colCount_ = count;
    for (auto& r : cells_) r.resize(count);
    colWidths_.resize(count, -1);
    current_.col = std::clamp(current_.col, fixedCols_, count - 1);
    anchor_.col = std::clamp(anchor_.col, fixedCols_, count - 1);
    hideEditor();
    updateScrollBars();
    viewport()->update();
}

void StringGrid::setRowCount(int count) {
    count = std::max(count, 1);
    if (count <= fixedRows_) fixedRows_ = count - 1;
    rowCount_ = count;
    cells_.resize(count, std::vector<std::string>(colCount_));
    for (auto it = rowHeights_.begin(); it != rowHeights_.end();)
        it = it->first >= count ? rowHeights_.erase(it) : std::next(it);
    current_.row = std::clamp(current_.row, fixedRows_, count - 1);
    anchor_.row = std::clamp(anchor_.row, fixedRows_, count - 1);
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, maxTopRow()));
    hideEditor();
    updateScrollBars();
    viewport()->update();
}

void StringGrid::setFixedRows(int count) {
    fixedRows_ = std::clamp(count, 0, rowCount_ - 1);
    current_.row = std::max(current_.row, fixedRows_);
    anchor_.row = std::max(anchor_.row, fixedRows_);
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, maxTopRow()));
    updateScrollBars();
    viewport()->update();
}

void StringGrid::setFixedCols(int count) {
    fixedCols_ = std::clamp(count, 0, colCount_ - 1);
    current_.col = std::max(current_.col, fixedCols_);
    anchor_.col = std::max(anchor_.col, fixedCols_);
    updateScrollBars();
    viewport()->update();
}

void StringGrid::setHeadingRow(bool on) {
    headingRow_ = on;
    viewport()->update();
}

std::string StringGrid::cell(int col, int row) const {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return {};
    return cells_[row][col];
}

void StringGrid::setCell(int col, int row, const std::string& text) {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return;
    cells_[row][col] = text;
    viewport()->update();
}

void StringGrid::clearCells(int fromRow) {
    for (int r = std::max(fromRow, 0); r < rowCount_; ++r)
        for (auto& c : cells_[r]) c.clear();
    viewport()->update();
}

void StringGrid::setCellSource(CellSource source) {
    source_ = std::move(source);
    viewport()->update();
}

std::string StringGrid::cellText(int col, int row) const {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return {};
    return source_ ? source_(col, row) : cells_[row][col];
}

// ----- geometry ----------------------------------------------------------------

int StringGrid::colWidth(int col) const {
    if (col < 0 || col >= colCount_) return 0;
    return colWidths_[col] < 0 ? defaultColWidth_ : colWidths_[col];
}

void StringGrid::setColWidth(int col, int width) {
    if (col < 0 || col >= colCount_) return;
    colWidths_[col] = std::max(width, 0);
    updateScrollBars();
    viewport()->update();
}

void StringGrid::setDefaultColWidth(int width) {
    defaultColWidth_ = std::max(width, 0);
    std::fill(colWidths_.begin(), colWidths_.end(), -1);
    updateScrollBars();
    viewport()->update();
}

int StringGrid::rowHeight(int row) const {
    auto it = rowHeights_.find(row);
    return it == rowHeights_.end() ? defaultRowHeight_ : it->second;
}

void StringGrid::setRowHeight(int row, int height) {
    if (row < 0 || row >= rowCount_) return;
    rowHeights_[row] = std::max(height, 0);
    updateScrollBars();
    viewport()->update();
}

void StringGrid::setDefaultRowHeight(int height) {
    defaultRowHeight_ = std::max(height, 1);
    rowHeights_.clear();
    updateScrollBars();
    viewport()->update();
}

namespace {
// A cell and its grid line; a hidden column takes no room at all.
int span(int size) { return size > 0 ? size + 1 : 0; }
}  // namespace

int StringGrid::fixedHeight() const {
    int h = 0;
    for (int r = 0; r < fixedRows_; ++r) h += span(rowHeight(r));
    return h;
}

int StringGrid::fixedWidth() const {
    int w = 0;
    for (int c = 0; c < fixedCols_; ++c) w += span(colWidth(c));
    return w;
}

int StringGrid::colLeft(int col) const {
    int x = 0;
    if (col < fixedCols_) {
        for (int c = 0; c < col; ++c) x += span(colWidth(c));
        return x;
    }
    x = fixedWidth() - leftOffset_;
    for (int c = fixedCols_; c < col; ++c) x += span(colWidth(c));
    return x;
}

int StringGrid::rowTop(int row) const {
    if (row < 0 || row >= rowCount_) return -1;
    int y = 0;
    if (row < fixedRows_) {
        for (int r = 0; r < row; ++r) y += span(rowHeight(r));
        return y;
    }
    if (row < topRow_) return -1;
    y = fixedHeight();
    for (int r = topRow_; r < row; ++r) {
        y += span(rowHeight(r));
        if (y > viewport()->height()) return y;  // below the view: no need to count further
    }
    return y;
}

QRect StringGrid::cellRect(int col, int row) const {
    if (col < 0 || col >= colCount_) return {};
    int y = rowTop(row);
    if (y < 0) return {};
    QRect rect(colLeft(col), y, colWidth(col), rowHeight(row));
    if (rect.isEmpty() || !rect.intersects(viewport()->rect())) return {};
    return rect;
}

int StringGrid::visibleRowCount() const {
    int avail = viewport()->height() - fixedHeight();
    int n = 0;
    for (int r = topRow_; r < rowCount_; ++r) {
        avail -= span(rowHeight(r));
        if (avail < 0) break;
        ++n;
    }
    return n;
}

int StringGrid::maxTopRow() const {
    int avail = viewport()->height() - fixedHeight();
    int r = rowCount_ - 1;
    while (r > fixedRows_ && avail - span(rowHeight(r)) >= 0) {
        avail -= span(rowHeight(r));
        --r;
    }
    // r is the first row that no longer fits entirely; the one below starts the last page.
    if (r < rowCount_ - 1 && avail - span(rowHeight(r)) < 0) ++r;
    return std::max(fixedRows_, std::min(r, rowCount_ - 1));
}

void StringGrid::setTopRow(int row) {
    int top = std::clamp(row, fixedRows_, std::max(fixedRows_, maxTopRow()));
    if (top == topRow_) return;
    topRow_ = top;
    hideEditor();
    updateScrollBars();
    viewport()->update();
}

void StringGrid::updateScrollBars() {
    // The bars' range signals stay connected: the scroll area shows a bar
    // only while its range is not empty, and lays the viewport out again.
    if (settingBars_) return;
    settingBars_ = true;
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, maxTopRow() - fixedRows_));
    v->setPageStep(std::max(1, visibleRowCount()));
    v->setValue(topRow_ - fixedRows_);

    int total = 0;
    for (int c = fixedCols_; c < colCount_; ++c) total += span(colWidth(c));
    int avail = viewport()->width() - fixedWidth();
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, total - avail));
    h->setPageStep(std::max(1, avail));
    leftOffset_ = std::clamp(leftOffset_, 0, h->maximum());
    h->setValue(leftOffset_);
    settingBars_ = false;
}

bool StringGrid::viewportEvent(QEvent* event) {
    // A bar that comes or goes resizes the viewport: what fits changes.
    if (event->type() == QEvent::Resize) {
        topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, maxTopRow()));
        updateScrollBars();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void StringGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, maxTopRow()));
    updateScrollBars();
}

void StringGrid::scrollContentsBy(int, int) {
    // The scroll bars' value handlers move the view.
}

// ----- options -----------------------------------------------------------------

void StringGrid::setRowSelect(bool on) {
    rowSelect_ = on;
    if (on) current_.col = anchor_.col = fixedCols_;
    viewport()->update();
}

void StringGrid::setEditable(bool on) {
    editable_ = on;
    if (!on) hideEditor();
}

void StringGrid::setColumnEditable(int col, bool on) { editableCols_[col] = on; }

void StringGrid::setEditMask(int col, const std::string& mask) {
    masks_[col] = qtInputMask(mask);
    QString literals;
    for (const MaskPlace& p : maskPlaces(mask))
        if (p.literal) literals += p.ch;
    maskLiterals_[col] = literals;
}

bool StringGrid::columnEditable(int col) const {
    if (!editable_) return false;
    auto it = editableCols_.find(col);
    // With no column named, every column is editable.
    if (editableCols_.empty()) return true;
    return it != editableCols_.end() && it->second;
}

bool StringGrid::isEditing() const { return editor_ && editor_->isVisible(); }

bool StringGrid::typingEdits() const { return columnEditable(current_.col) && current_.row >= fixedRows_; }

void StringGrid::showEditor() {
    if (!columnEditable(current_.col) || current_.row < fixedRows_) return;
    clampInView();
    QRect r = cellRect(current_.col, current_.row);
    if (r.isEmpty()) return;
    auto it = masks_.find(current_.col);
    editor_->setInputMask(it == masks_.end() ? QString() : it->second);
    editCell_ = current_;
    editStart_ = cell(current_.col, current_.row);
    editor_->setText(QString::fromStdString(editStart_));
    editor_->setGeometry(r);
    editor_->show();
    editor_->setFocus();
    editor_->selectAll();
}

void StringGrid::hideEditor() {
    editCell_ = {};
    if (!editor_ || editor_->isHidden()) return;
    bool hadFocus = editor_->hasFocus();
    editor_->hide();
    if (hadFocus) setFocus();
}

bool StringGrid::maskKeeps(const QString& key) const {
    auto it = maskLiterals_.find(editCell_.col);
    return key.size() == 1 && it != maskLiterals_.end() && it->second.contains(key[0]);
}

void StringGrid::cancelEdit() {
    if (!isEditing()) return;
    setCell(editCell_.col, editCell_.row, editStart_);
    hideEditor();
}

void StringGrid::restartEdit() {
    // The editor may have been hidden meanwhile, when the error's box took the focus.
    if (editCell_ == current_) {
        setCell(editCell_.col, editCell_.row, editStart_);
        showEditor();
    }
    if (!isEditing()) setFocus();
}

// ----- selection -----------------------------------------------------------------

GridRect StringGrid::selection() const {
    if (rowSelect_)
        return {fixedCols_, std::min(anchor_.row, current_.row), colCount_ - 1, std::max(anchor_.row, current_.row)};
    return {std::min(anchor_.col, current_.col), std::min(anchor_.row, current_.row),
            std::max(anchor_.col, current_.col), std::max(anchor_.row, current_.row)};
}

void StringGrid::setSelection(const GridRect& rect) {
    anchor_ = {std::clamp(rect.left, fixedCols_, colCount_ - 1), std::clamp(rect.top, fixedRows_, rowCount_ - 1)};
    current_ = {std::clamp(rect.right, fixedCols_, colCount_ - 1), std::clamp(rect.bottom, fixedRows_, rowCount_ - 1)};
    if (rowSelect_) current_.col = anchor_.col = fixedCols_;
    viewport()->update();
}

void StringGrid::setRow(int row) { moveCurrent(current_.col, row, true, true); }

void StringGrid::setCol(int col) { moveCurrent(col, current_.row, true, true); }

void StringGrid::moveTo(int col, int row) { moveCurrent(col, row, true, true); }

bool StringGrid::moveCurrent(int col, int row, bool moveAnchor, bool show) {
    if (col < fixedCols_ || row < fixedRows_ || col >= colCount_ || row >= rowCount_) return false;
    if (selectCell_) {
        bool can = true;
        auto handler = selectCell_;
        if (!dispatchEvent(this, [&] { can = handler(col, row); })) can = false;
        if (!can) return false;
    }
    hideEditor();
    current_ = {rowSelect_ ? fixedCols_ : col, row};
    if (moveAnchor || !rangeSelect_) anchor_ = current_;
    if (show) clampInView();
    viewport()->update();
    fire(click_);
    return true;
}

void StringGrid::clampInView() {
    int visible = visibleRowCount();
    if (current_.row < topRow_)
        setTopRow(current_.row);
    else if (visible > 0 && current_.row >= topRow_ + visible)
        setTopRow(current_.row - visible + 1);
    if (!rowSelect_ && current_.col >= fixedCols_) {
        int x = colLeft(current_.col);
        int w = colWidth(current_.col);
        int left = fixedWidth();
        if (x < left)
            leftOffset_ -= left - x;
        else if (x + w > viewport()->width())
            leftOffset_ += std::min(x - left, x + w - viewport()->width());
        updateScrollBars();
    }
}

// ----- keys and mouse -------------------------------------------------------------

bool StringGrid::handleMoveKey(QKeyEvent* e) {
    bool extend = rangeSelect_ && (e->modifiers() & Qt::ShiftModifier);
    int page = std::max(1, visibleRowCount());
    int col = current_.col, row = current_.row;
    switch (e->key()) {
    case Qt::Key_Up: row -= 1; break;
    case Qt::Key_Down: row += 1; break;
    case Qt::Key_PageUp: row = std::max(fixedRows_, row - page); break;
    case Qt::Key_PageDown: row = std::min(rowCount_ - 1, row + page); break;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier || rowSelect_) row = fixedRows_;
        else col = fixedCols_;
        break;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier || rowSelect_) row = rowCount_ - 1;
        else col = colCount_ - 1;
        break;
    case Qt::Key_Left:
        if (rowSelect_) return true;
        col -= 1;
        break;
    case Qt::Key_Right:
        if (rowSelect_) return true;
        col += 1;
        break;
    default: return false;
    }
    if (col != current_.col || row != current_.row) moveCurrent(col, row, !extend, true);
    return true;
}

void StringGrid::keyPressEvent(QKeyEvent* e) {
    if (handleMoveKey(e)) return;
    bool editableHere = typingEdits();
    if (editableHere && (e->key() == Qt::Key_F2 || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        showEditor();
        return;
    }
    if (editableHere && !e->text().isEmpty() && e->text()[0].isPrint()) {
        showEditor();
        if (isEditing()) {
            // The typed character replaces the text, as in any edit.
            editor_->clear();
            static_cast<GridEditor*>(editor_)->noteKey(e->text());
            editor_->insert(e->text());
            setCell(current_.col, current_.row, editor_->text().toStdString());
        }
        return;
    }
    e->ignore();
}

GridCoord StringGrid::mouseToCell(const QPoint& pos) const {
    for (int row = 0; row < rowCount_; ++row) {
        int y = rowTop(row);
        if (y < 0) continue;
        if (y > pos.y()) break;
        if (pos.y() > y + rowHeight(row)) continue;
        for (int col = 0; col < colCount_; ++col) {
            int x = colLeft(col), w = colWidth(col);
            if (w > 0 && pos.x() >= x && pos.x() <= x + w) {
                // A scrolled column under the fixed ones is not there.
                if (col >= fixedCols_ && pos.x() < fixedWidth()) continue;
                return {col, row};
            }
        }
        return {};
    }
    return {};
}

GridCoord StringGrid::cellUnderMouse() const { return mouseToCell(viewport()->mapFromGlobal(QCursor::pos())); }

void StringGrid::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    QPoint pos = e->position().toPoint();
    if (colSizing_ && pos.y() < fixedHeight()) {
        for (int c = 0; c < colCount_; ++c) {
            int right = colLeft(c) + colWidth(c);
            if (colWidth(c) > 0 && std::abs(pos.x() - right) <= 2) {
                sizingCol_ = c;
                sizingStartX_ = pos.x();
                sizingStartWidth_ = colWidth(c);
                return;
            }
        }
    }
    setFocus(Qt::MouseFocusReason);
    GridCoord at = mouseToCell(pos);
    if (at.col < 0) return;
    bool extend = rangeSelect_ && (e->modifiers() & Qt::ShiftModifier);
    moveCurrent(at.col, at.row, !extend, true);
}

void StringGrid::mouseMoveEvent(QMouseEvent* e) {
    QPoint pos = e->position().toPoint();
    if (sizingCol_ >= 0) {
        setColWidth(sizingCol_, std::max(0, sizingStartWidth_ + pos.x() - sizingStartX_));
        return;
    }
    if (!(e->buttons() & Qt::LeftButton) || !rangeSelect_) return;
    GridCoord at = mouseToCell(pos);
    if (at.col >= 0 && !(at.col == current_.col && at.row == current_.row)) moveCurrent(at.col, at.row, false, true);
}

void StringGrid::mouseReleaseEvent(QMouseEvent*) { sizingCol_ = -1; }

void StringGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    doubleClicked_ = mouseToCell(e->position().toPoint());
    if (doubleClick_) dispatchClick(this, doubleClick_);
}

// ----- drawing --------------------------------------------------------------------

CellLook StringGrid::cellLook(int col, int row) const {
    CellState state;
    state.fixed = row < fixedRows_ || col < fixedCols_ || (headingRow_ && row == 0);
    state.selected = !state.fixed && selection().contains(col, row);
    state.current = col == current_.col && row == current_.row;
    CellLook look;
    look.text = cellText(col, row);
    if (state.fixed) {
        look.background = fixedColor_;
    } else if (state.selected) {
        look.background = clHighlight;
        look.textColor = clHighlightText;
    } else {
        look.background = color_;
    }
    if (styler_) styler_(col, row, state, look);
    return look;
}

void StringGrid::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    QRect area = viewport()->rect();
    p.fillRect(area, qColor(color_));
    const QColor lineColor = qColor(clSilver);
    const int fw = fixedWidth(), fh = fixedHeight();

    auto drawCell = [&](int col, int row) {
        QRect r = cellRect(col, row);
        if (r.isEmpty()) return;
        CellLook look = cellLook(col, row);
        p.fillRect(r, qColor(look.background));
        QFont f = font();
        f.setBold(look.bold);
        p.setFont(f);
        p.setPen(qColor(look.textColor));
        QRect tr = r;
        int flags = Qt::AlignVCenter | Qt::TextSingleLine;
        switch (look.align) {
        case CellAlign::Left: tr.setLeft(r.left() + look.indent); flags |= Qt::AlignLeft; break;
        case CellAlign::Right: tr.setRight(r.right() - look.indent); flags |= Qt::AlignRight; break;
        case CellAlign::Center: flags |= Qt::AlignHCenter; break;
        }
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        p.drawText(tr, flags, QString::fromStdString(look.text));
        p.restore();
        p.setPen(lineColor);
        p.drawLine(r.right() + 1, r.top(), r.right() + 1, r.bottom() + 1);
        p.drawLine(r.left(), r.bottom() + 1, r.right() + 1, r.bottom() + 1);
    };
    auto drawBlock = [&](int rowFrom, int rowTo, int colFrom, int colTo, const QRect& clip) {
        if (clip.isEmpty()) return;
        p.setClipRect(clip);
        for (int row = rowFrom; row < rowTo; ++row) {
            int y = rowTop(row);
            if (y < 0) continue;
            if (y > area.height()) break;
            for (int col = colFrom; col < colTo; ++col) drawCell(col, row);
        }
    };

    try {
        drawBlock(topRow_, rowCount_, fixedCols_, colCount_, QRect(fw, fh, area.width() - fw, area.height() - fh));
        drawBlock(0, fixedRows_, fixedCols_, colCount_, QRect(fw, 0, area.width() - fw, fh));
        drawBlock(topRow_, rowCount_, 0, fixedCols_, QRect(0, fh, fw, area.height() - fh));
        drawBlock(0, fixedRows_, 0, fixedCols_, QRect(0, 0, fw, fh));
        paintErrorShown_ = false;
    } catch (const std::exception& e) {
        // A message box must not open inside a paint; show it right after.
        if (!paintErrorShown_) {
            paintErrorShown_ = true;
            tellFailureLater(this, exceptionDisplayText(e));
        }
    }
}
