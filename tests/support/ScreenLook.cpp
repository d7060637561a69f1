#include "support/ScreenLook.h"

#include "platform/forms/StringGrid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <unordered_map>

std::string screenshotBase() {
    const char* base = std::getenv("KAVOR_SCREENSHOT");
    return base ? base : "";
}

bool saveScreenshot(QWidget& widget, const std::string& name) {
    QApplication::processEvents();
    return widget.grab().save(QString::fromStdString(screenshotBase() + "-" + name + ".png"));
}

namespace {

std::string describe(const QWidget& w) {
    std::string name = w.objectName().toStdString();
    if (auto* b = qobject_cast<const QAbstractButton*>(&w)) name += " \"" + b->text().toStdString() + "\"";
    if (auto* l = qobject_cast<const QLabel*>(&w)) name += " \"" + l->text().toStdString() + "\"";
    const QRect g = w.geometry();
    return std::string(w.metaObject()->className()) + name + " at " + std::to_string(g.x()) + "," +
           std::to_string(g.y()) + " size " + std::to_string(g.width()) + "x" + std::to_string(g.height());
}

std::string sizeText(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }

// Composite controls place their own parts; only the screen's own panels are walked.
bool holdsLaidControls(const QWidget& w) {
    return !qobject_cast<const QAbstractScrollArea*>(&w) && !qobject_cast<const QAbstractSpinBox*>(&w) &&
           !qobject_cast<const QComboBox*>(&w) && !qobject_cast<const QAbstractButton*>(&w) &&
           !qobject_cast<const QLineEdit*>(&w) && !qobject_cast<const QLabel*>(&w);
}

// A bare panel only groups controls: a control may stand over it.
bool drawsNothing(const QWidget& w) {
    return std::string(w.metaObject()->className()) == "QWidget" && !w.autoFillBackground();
}

// A form the screen owns (a picker kept for later) is a window of its own, not part of the screen.
bool shownOn(const QWidget& w, const QWidget& screen) { return w.window() == &screen && w.isVisibleTo(&screen); }

// Visits every panel shown on the screen with the room it offers; a tab page
// not in front keeps an old size, so the pages are measured by the one in front.
template <class Visit>
void eachPanel(const QWidget& holder, QSize room, Visit visit) {
    if (auto* tabs = qobject_cast<const QTabWidget*>(&holder)) {
        const QSize page = tabs->currentWidget() ? tabs->currentWidget()->size() : QSize();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i)) eachPanel(*tabs->widget(i), page, visit);
        return;
    }
    std::vector<const QWidget*> shown;
    for (QObject* o : holder.children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && !w->isHidden()) shown.push_back(w);
    }
    // A layout places its controls itself.
    if (!holder.layout()) visit(holder, room, shown);
    for (const QWidget* w : shown)
        if (holdsLaidControls(*w)) eachPanel(*w, w->size(), visit);
}

// The rows a grid shows: its fixed ones and those scrolled into view.
std::vector<int> rowsInView(const StringGrid& grid) {
    std::vector<int> rows;
    for (int r = 0; r < grid.fixedRows() && r < grid.rowCount(); ++r) rows.push_back(r);
    const int last = std::min(grid.rowCount(), grid.topRow() + grid.visibleRowCount() + 1);
    for (int r = std::max(grid.topRow(), grid.fixedRows()); r < last; ++r) rows.push_back(r);
    return rows;
}

}  // namespace

std::vector<std::string> overlappingControls(QWidget& screen) {
    std::vector<std::string> out;
    eachPanel(screen, screen.size(), [&](const QWidget&, QSize, const std::vector<const QWidget*>& shown) {
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                if (!drawsNothing(*shown[i]) && !drawsNothing(*shown[j]) &&
                    shown[i]->geometry().intersects(shown[j]->geometry()))
                    out.push_back(describe(*shown[i]) + " and " + describe(*shown[j]));
    });
    return out;
}

std::vector<std::string> cutOffControls(QWidget& screen) {
    std::vector<std::string> out;
    eachPanel(screen, screen.size(), [&](const QWidget& holder, QSize room, const std::vector<const QWidget*>& shown) {
        for (const QWidget* w : shown)
            if (!QRect(QPoint(0, 0), room).contains(w->geometry()))
                out.push_back(describe(*w) + " in " + describe(holder));
    });
    return out;
}

std::vector<std::string> gridsWiderThanShown(QWidget& screen) {
    QApplication::processEvents();  // scroll bars settle once the grid is laid out
    std::vector<std::string> out;
    for (StringGrid* grid : screen.findChildren<StringGrid*>())
        if (shownOn(*grid, screen) && grid->horizontalScrollBar()->maximum() > 0) out.push_back(describe(*grid));
    return out;
}

namespace {

bool beyondScreen(QSize s) { return s.width() > shopScreenWidth || s.height() > shopScreenHeight; }

// Every shown control of the form, its place measured from the form's corner.
template <class Visit>
void eachShownControl(const QWidget& form, const QWidget& holder, Visit visit) {
    for (QObject* o : holder.children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || w->isHidden()) continue;
        visit(*w, QRect(w->mapTo(&form, QPoint(0, 0)), w->size()));
        if (holdsLaidControls(*w)) eachShownControl(form, *w, visit);
    }
}

}  // namespace

std::vector<std::string> partsOffScreen(QWidget& form) {
    QApplication::processEvents();  // a maximised window takes the screen's size once shown
    std::vector<std::string> out;
    if (beyondScreen(form.minimumSize())) out.push_back("minimum size " + sizeText(form.minimumSize()));
    if (form.minimumSizeHint().isValid() && beyondScreen(form.minimumSizeHint()))
        out.push_back("laid out for at least " + sizeText(form.minimumSizeHint()));
    if (beyondScreen(form.size())) out.push_back("size " + sizeText(form.size()));
    const QRect room = form.rect() & QRect(0, 0, shopScreenWidth, shopScreenHeight);
    eachShownControl(form, form, [&](const QWidget& w, const QRect& place) {
        if (!room.contains(place))
            out.push_back(describe(w) + " stands at " + std::to_string(place.x()) + "," + std::to_string(place.y()) +
                          " beyond " + sizeText(room.size()));
    });
    return out;
}

namespace {

// A typical value of each kind of column, known by its heading: a 4-digit
// issue, a 9-digit member number, a 13-digit barcode, a 7-digit amount.
const std::map<std::string, std::string>& typicalValues() {
    static const std::string issue = "2601", member = "123456789", barcode = "4710123456789", amount = "1234567";
    static const std::map<std::string, std::string> values{
        {"期", issue},        {"期數", issue},       {"會員編號", member}, {"會號", member},
        {"條碼", barcode},    {"貨品條碼", barcode}, {"金額", amount},     {"總金額", amount},
        {"總額", amount},     {"單價", amount},      {"租金", amount},     {"按金", amount},
        {"交還按金", amount}, {"還按金", amount},    {"罰款", amount},     {"罸金", amount},
        {"採購金額", amount}, {"銷售金額", amount},  {"成本", amount},     {"利潤", amount},
        {"進總額", amount},   {"銷總額", amount},    {"進貨總額", amount}, {"銷貨總額", amount},
    };
    return values;
}

}  // namespace

std::vector<std::string> columnsCuttingTheirValues(QWidget& screen) {
    std::vector<std::string> out;
    for (StringGrid* grid : screen.findChildren<StringGrid*>()) {
        if (!shownOn(*grid, screen) || grid->rowCount() == 0) continue;
        const QFontMetrics metrics(grid->font());
        const int sample = grid->rowCount() > 1 ? 1 : 0;
        for (int c = 0; c < grid->colCount(); ++c) {
            const int width = grid->colWidth(c);
            if (width <= 5) continue;  // a hidden key column
            const std::string heading = grid->cellText(c, 0);
            auto typical = typicalValues().find(heading);
            if (typical == typicalValues().end()) continue;
            const int needs = metrics.horizontalAdvance(QString::fromStdString(typical->second)) +
                              grid->cellLook(c, sample).indent;
            if (needs > width)
                out.push_back(describe(*grid) + " column \"" + heading + "\" " + std::to_string(width) + " px: \"" +
                              typical->second + "\" needs " + std::to_string(needs));
        }
    }
    return out;
}

std::vector<std::string> cutCells(QWidget& screen) {
    std::vector<std::string> out;
    for (StringGrid* grid : screen.findChildren<StringGrid*>()) {
        if (!shownOn(*grid, screen)) continue;
        for (int row : rowsInView(*grid))
            for (int col = 0; col < grid->colCount(); ++col) {
                const int width = grid->colWidth(col);
                if (width <= 5) continue;  // a hidden key column
                const CellLook look = grid->cellLook(col, row);
                if (look.text.empty()) continue;
                QFont font = grid->font();
                font.setBold(look.bold);
                const int needs = QFontMetrics(font).horizontalAdvance(QString::fromStdString(look.text)) +
                                  (look.align == CellAlign::Center ? 0 : look.indent);
                if (needs > width)
                    out.push_back(describe(*grid) + " cell " + std::to_string(col) + "," + std::to_string(row) +
                                  " \"" + look.text + "\" needs " + std::to_string(needs) + " px of " +
                                  std::to_string(width));
            }
    }
    return out;
}

namespace {

double luminance(const QColor& c) {
    auto linear = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

// (L1 + 0.05) / (L2 + 0.05) of the relative luminances: 1 to 21.
double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr double readableContrast = 4.5;

// The style option a control draws itself with; Qt keeps its filling
// protected, so it is reached through a class that makes it public.
template <class Widget, class Option>
Option styleOptionOf(const Widget& w) {
    struct Open : Widget {
        using Widget::initStyleOption;
    };
    Option option;
    (w.*(&Open::initStyleOption))(&option);
    return option;
}

// The rows of a list that show, each as the part its text is drawn in.
std::vector<QRect> itemTextAreas(const QAbstractItemView& view) {
    struct OpenView : QAbstractItemView {
        using QAbstractItemView::initViewItemOption;
    };
    struct OpenDelegate : QStyledItemDelegate {
        using QStyledItemDelegate::initStyleOption;
    };
    std::vector<QRect> areas;
    auto* delegate = qobject_cast<QStyledItemDelegate*>(view.itemDelegate());
    const QAbstractItemModel* model = view.model();
    if (!delegate || !model) return areas;
    const QRect shown = view.viewport()->rect();
    for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view.rootIndex());
        const QRect place = view.visualRect(index);
        if (!place.intersects(shown) || index.data().toString().isEmpty()) continue;
        QStyleOptionViewItem option;
        (view.*(&OpenView::initViewItemOption))(&option);
        (delegate->*(&OpenDelegate::initStyleOption))(&option, index);
        option.rect = place;
        const QRect text = view.style()->subElementRect(QStyle::SE_ItemViewItemText, &option, &view) & shown;
        areas.push_back(text.translated(view.viewport()->pos()));
    }
    return areas;
}

// Where a control draws its text, in its own coordinates: inside its frame,
// beside its tick, apart from its drop-down arrow. Nothing for a control
// with no text, one whose parts draw the text (the edit of a drop-down or a
// date), and a command that is off: its grey says it is off.
std::vector<QRect> textAreas(const QWidget& w) {
    QStyle* style = w.style();
    if (auto* edit = qobject_cast<const QLineEdit*>(&w)) {
        if (edit->text().isEmpty() || edit->echoMode() == QLineEdit::NoEcho) return {};
        const auto option = styleOptionOf<QLineEdit, QStyleOptionFrame>(*edit);
        return {style->subElementRect(QStyle::SE_LineEditContents, &option, &w)};
    }
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(&w)) {
        if (memo->document()->isEmpty()) return {};
        return {memo->viewport()->geometry()};
    }
    if (auto* memo = qobject_cast<const QTextEdit*>(&w)) {
        if (memo->document()->isEmpty()) return {};
        return {memo->viewport()->geometry()};
    }
    if (auto* list = qobject_cast<const QAbstractItemView*>(&w)) return itemTextAreas(*list);
    if (auto* combo = qobject_cast<const QComboBox*>(&w)) {
        if (combo->isEditable() || combo->currentText().isEmpty()) return {};
        const auto option = styleOptionOf<QComboBox, QStyleOptionComboBox>(*combo);
        return {style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &w)};
    }
    if (auto* label = qobject_cast<const QLabel*>(&w)) {
        if (label->text().isEmpty()) return {};
        return {label->contentsRect()};
    }
    if (auto* box = qobject_cast<const QGroupBox*>(&w)) {
        if (box->title().isEmpty()) return {};
        const auto option = styleOptionOf<QGroupBox, QStyleOptionGroupBox>(*box);
        return {style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &w)};
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(&w)) {
        if (button->text().isEmpty()) return {};
        // A tick's caption tells a stored value, also while it may not be changed.
        if (auto* tick = qobject_cast<const QCheckBox*>(&w)) {
            const auto option = styleOptionOf<QCheckBox, QStyleOptionButton>(*tick);
            return {style->subElementRect(QStyle::SE_CheckBoxContents, &option, &w)};
        }
        if (auto* choice = qobject_cast<const QRadioButton*>(&w)) {
            const auto option = styleOptionOf<QRadioButton, QStyleOptionButton>(*choice);
            return {style->subElementRect(QStyle::SE_RadioButtonContents, &option, &w)};
        }
        if (!w.isEnabled()) return {};
        if (auto* push = qobject_cast<const QPushButton*>(&w)) {
            const auto option = styleOptionOf<QPushButton, QStyleOptionButton>(*push);
            return {style->subElementRect(QStyle::SE_PushButtonContents, &option, &w)};
        }
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &w) + 1;
        return {w.rect().adjusted(frame, frame, -frame, -frame)};
    }
    return {};
}

// The blinking bar of a focused field, drawn in a colour of its own: it is no text.
QRect caretOf(const QWidget& w) {
    if (!w.hasFocus()) return {};
    QRect caret;
    if (qobject_cast<const QLineEdit*>(&w)) caret = w.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(&w))
        caret = memo->cursorRect().translated(memo->viewport()->pos());
    if (auto* memo = qobject_cast<const QTextEdit*>(&w)) caret = memo->cursorRect().translated(memo->viewport()->pos());
    return caret.isValid() ? caret.adjusted(-1, 0, 1, 0) : QRect();
}

struct DrawnText {
    QColor text;
    QColor back;
    double ratio = 0;
};

// The colours drawn in `area` of the picture: the most frequent is what lies
// behind the text, and the text's is the one that stands out most from it
// (a glyph's inner pixels carry its whole colour, its edges a blend).
std::optional<DrawnText> drawnText(const QImage& shot, QRect area, const QRect& caret) {
    area &= shot.rect();
    std::unordered_map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!caret.contains(x, y)) ++counts[shot.pixel(x, y) | 0xFF000000u];
    if (counts.empty()) return std::nullopt;
    const QRgb back = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                      })->first;
    DrawnText drawn{QColor(back), QColor(back), 1.0};
    for (const auto& [rgb, count] : counts) {
        const double ratio = contrastRatio(QColor(rgb), drawn.back);
        if (ratio > drawn.ratio) drawn = {QColor(rgb), drawn.back, ratio};
    }
    return drawn;
}

std::string colorText(const QColor& c) { return c.name().toStdString(); }

// A field's text, to tell which one a line names.
std::string fieldText(const QWidget& w) {
    QString text;
    if (auto* edit = qobject_cast<const QLineEdit*>(&w)) text = edit->text();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(&w)) text = memo->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(&w)) text = combo->currentText();
    return text.isEmpty() ? std::string() : " \"" + text.section('\n', 0, 0).toStdString() + "\"";
}

std::string faintLine(const std::string& what, double ratio, const QColor& text, const QColor& back) {
    char figure[16];
    std::snprintf(figure, sizeof figure, "%.2f", ratio);
    return what + " reads at " + figure + ": " + colorText(text) + " on " + colorText(back);
}

}  // namespace

std::vector<std::string> faintTexts(QWidget& screen) {
    QApplication::processEvents();  // the picture shows the screen as laid out
    QImage shot = screen.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = shot.devicePixelRatio();
    std::vector<std::string> out;
    for (QWidget* w : screen.findChildren<QWidget*>()) {
        if (!shownOn(*w, screen)) continue;
        if (auto* grid = qobject_cast<StringGrid*>(w)) {
            for (int row : rowsInView(*grid))
                for (int col = 0; col < grid->colCount(); ++col) {
                    if (grid->colWidth(col) <= 0) continue;
                    const CellLook look = grid->cellLook(col, row);
                    if (look.text.empty()) continue;
                    const QColor text = qColor(look.textColor), back = qColor(look.background);
                    const double ratio = contrastRatio(text, back);
                    if (ratio < readableContrast)
                        out.push_back(faintLine(describe(*grid) + " cell " + std::to_string(col) + "," +
                                                    std::to_string(row) + " \"" + look.text + "\"",
                                                ratio, text, back));
                }
            continue;
        }
        auto inShot = [&](const QRect& r) {
            return r.isValid() ? QRect(w->mapTo(&screen, r.topLeft()) * scale, r.size() * scale) : QRect();
        };
        const QRect caret = inShot(caretOf(*w));
        for (const QRect& area : textAreas(*w)) {
            const std::optional<DrawnText> drawn = drawnText(shot, inShot(area), caret);
            if (drawn && drawn->ratio < readableContrast)
                out.push_back(faintLine(describe(*w) + fieldText(*w), drawn->ratio, drawn->text, drawn->back));
        }
    }
    return out;
}

void expectFitsUnderAWindowManager(QWidget& screen, const std::string& name) {
    const Qt::WindowStates state = screen.windowState();
    screen.setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    screen.resize(shopScreenWidth, shopScreenHeight - titleBarAndFrame);
    QApplication::processEvents();
    EXPECT_EQ(screen.height(), shopScreenHeight - titleBarAndFrame) << name;
    EXPECT_THAT(cutOffControls(screen), testing::IsEmpty()) << name;
    EXPECT_THAT(partsOffScreen(screen), testing::IsEmpty()) << name;
    screen.setWindowState(state);
    QApplication::processEvents();
}

void expectScreenLooksRight(QWidget& screen, const std::string& name) {
    EXPECT_THAT(cutOffControls(screen), testing::IsEmpty()) << name;
    EXPECT_THAT(overlappingControls(screen), testing::IsEmpty()) << name;
    EXPECT_THAT(gridsWiderThanShown(screen), testing::IsEmpty()) << name;
    EXPECT_THAT(partsOffScreen(screen), testing::IsEmpty()) << name;
    EXPECT_THAT(columnsCuttingTheirValues(screen), testing::IsEmpty()) << name;
    EXPECT_THAT(cutCells(screen), testing::IsEmpty()) << name;
    EXPECT_THAT(faintTexts(screen), testing::IsEmpty()) << name;
}
