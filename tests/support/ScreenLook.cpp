#include "support/ScreenLook.h"

#include "platform/forms/StringGrid.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QWidget>

#include <cstdlib>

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
        if (grid->isVisibleTo(&screen) && grid->horizontalScrollBar()->maximum() > 0)
            out.push_back(describe(*grid));
    return out;
}
