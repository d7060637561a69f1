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
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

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

// A control that fills no background of its own shows the nearest holder's.
QColor shownBehind(const QWidget& w) {
    const QWidget* at = &w;
    while (!at->autoFillBackground() && !at->isWindow() && at->parentWidget()) at = at->parentWidget();
    return at->palette().color(at->backgroundRole());
}

struct TextColors {
    QColor text;
    QColor back;
};

// The colours a control draws its text in, as its palette gives them in the
// control's state (palette() answers in the disabled group while it is off).
// Nothing for a control whose parts draw the text, one with no text, and a
// command that is off.
std::optional<TextColors> textColors(const QWidget& w) {
    const QPalette& pal = w.palette();
    if (qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QPlainTextEdit*>(&w) ||
        qobject_cast<const QTextEdit*>(&w) || qobject_cast<const QAbstractItemView*>(&w))
        return TextColors{pal.color(QPalette::Text), pal.color(QPalette::Base)};
    if (auto* combo = qobject_cast<const QComboBox*>(&w)) {
        // An editable one shows its text in its own edit.
        if (combo->isEditable()) return std::nullopt;
        return TextColors{pal.color(QPalette::ButtonText), pal.color(QPalette::Button)};
    }
    if (auto* label = qobject_cast<const QLabel*>(&w)) {
        if (label->text().isEmpty()) return std::nullopt;
        return TextColors{pal.color(w.foregroundRole()), shownBehind(w)};
    }
    if (auto* box = qobject_cast<const QGroupBox*>(&w)) {
        if (box->title().isEmpty()) return std::nullopt;
        return TextColors{pal.color(QPalette::WindowText), shownBehind(w)};
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(&w)) {
        if (button->text().isEmpty()) return std::nullopt;
        // A tick's caption is drawn beside it, on the panel; it tells a stored value.
        if (qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QRadioButton*>(&w))
            return TextColors{pal.color(QPalette::WindowText), shownBehind(w)};
        if (!w.isEnabled()) return std::nullopt;
        return TextColors{pal.color(QPalette::ButtonText), pal.color(QPalette::Button)};
    }
    return std::nullopt;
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

// The rows a grid shows: its fixed ones and those scrolled into view.
std::vector<int> rowsInView(const StringGrid& grid) {
    std::vector<int> rows;
    for (int r = 0; r < grid.fixedRows() && r < grid.rowCount(); ++r) rows.push_back(r);
    const int last = std::min(grid.rowCount(), grid.topRow() + grid.visibleRowCount() + 1);
    for (int r = std::max(grid.topRow(), grid.fixedRows()); r < last; ++r) rows.push_back(r);
    return rows;
}

}  // namespace

std::vector<std::string> faintTexts(QWidget& screen) {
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
        const std::optional<TextColors> colors = textColors(*w);
        if (!colors) continue;
        const double ratio = contrastRatio(colors->text, colors->back);
        if (ratio < readableContrast)
            out.push_back(faintLine(describe(*w) + fieldText(*w), ratio, colors->text, colors->back));
    }
    return out;
}

void expectScreenLooksRight(QWidget& screen, const std::string& name) {
    EXPECT_THAT(cutOffControls(screen), testing::IsEmpty()) << name;
    EXPECT_THAT(overlappingControls(screen), testing::IsEmpty()) << name;
    EXPECT_THAT(gridsWiderThanShown(screen), testing::IsEmpty()) << name;
    EXPECT_THAT(partsOffScreen(screen), testing::IsEmpty()) << name;
    EXPECT_THAT(columnsCuttingTheirValues(screen), testing::IsEmpty()) << name;
    EXPECT_THAT(faintTexts(screen), testing::IsEmpty()) << name;
}
