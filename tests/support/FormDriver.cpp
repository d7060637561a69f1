#include "support/FormDriver.h"
#include "support/ModalScript.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ScanFocus.h"
#include "platform/forms/StringGrid.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#include <algorithm>
#include <iterator>
#include <utility>
#include <new>

namespace {
// A person's keys come this far apart.
constexpr quint64 personKeyGapMs = 150;

// The X server's clock: the time stamp of the last event sent.
quint64& lastStamp() {
    static quint64 stamp = 1000;
    return stamp;
}
// Each event gets its own time stamp, as real input does: `after` the last one.
quint64 nextStamp(quint64 after = 1) { return lastStamp() += after; }

// As the X server sends a key: each modifier's own press first (carrying
// those pressed before it), the key, and the releases in reverse order.
void sendKey(QWidget* target, int key, Qt::KeyboardModifiers mods, const QString& text) {
    static constexpr std::pair<Qt::KeyboardModifier, Qt::Key> modifierKeys[] = {
        {Qt::ControlModifier, Qt::Key_Control},
        {Qt::AltModifier, Qt::Key_Alt},
        {Qt::ShiftModifier, Qt::Key_Shift},
        {Qt::MetaModifier, Qt::Key_Meta},
    };
    auto send = [target](QEvent::Type type, int k, Qt::KeyboardModifiers m, const QString& t, quint64 stamp) {
        QKeyEvent e(type, k, m, t);
        e.setTimestamp(stamp);
        QApplication::sendEvent(target, &e);
    };
    const quint64 down = nextStamp(personKeyGapMs);
    Qt::KeyboardModifiers held;
    for (const auto& [modifier, modifierKey] : modifierKeys)
        if (mods & modifier) send(QEvent::KeyPress, modifierKey, held |= modifier, QString(), down);
    send(QEvent::KeyPress, key, mods, text, down);
    const quint64 up = nextStamp();
    send(QEvent::KeyRelease, key, mods, text, up);
    for (auto it = std::rbegin(modifierKeys); it != std::rend(modifierKeys); ++it) {
        if (!(mods & it->first)) continue;
        send(QEvent::KeyRelease, it->second, held, QString(), up);
        held &= ~it->first;
    }
}

// A key as the window system delivers it: to the window, which hands it to
// its focused control, built each time in the same place (Qt's own event
// object is reused from key to key, as an address).
void systemKey(QWidget* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text,
               quint64 stamp, bool repeat = false) {
    QWindow* handle = window->window()->windowHandle();
    if (!handle) {
        ADD_FAILURE() << "the window is not shown";
        return;
    }
    alignas(QKeyEvent) static unsigned char place[sizeof(QKeyEvent)];
    auto* e = new (place) QKeyEvent(type, key, mods, text, repeat);
    e->setTimestamp(stamp);
    QApplication::sendEvent(handle, e);
    e->~QKeyEvent();
}

QWidget* keyTarget(QWidget* control) {
    if (qobject_cast<Form*>(control) || control->isWindow()) {
        QWidget* f = control->focusWidget();
        return f ? f : control;
    }
    // A grid being edited takes keys in its editor.
    if (auto* grid = qobject_cast<StringGrid*>(control); grid && grid->isEditing()) {
        grid->editor()->setFocus(Qt::OtherFocusReason);
        return grid->editor();
    }
    // An editable drop-down keeps the focus itself and hands its keys to its edit.
    control->setFocus(Qt::OtherFocusReason);
    return control;
}

int keyOf(char32_t ch) {
    if (ch >= 'a' && ch <= 'z') return Qt::Key_A + static_cast<int>(ch - 'a');
    if (ch >= 'A' && ch <= 'Z') return Qt::Key_A + static_cast<int>(ch - 'A');
    if (ch >= 0x20 && ch < 0x7F) return static_cast<int>(ch);
    return 0;
}

// The Shift a character is typed with on a US keyboard: capitals and the
// upper signs of the top rows.
Qt::KeyboardModifiers modifiersOf(QChar c) {
    return c.isUpper() || QStringLiteral("~!@#$%^&*()_+{}|:\"<>?").contains(c) ? Qt::ShiftModifier
                                                                               : Qt::NoModifier;
}

void sendMouse(QWidget* target, QEvent::Type type, const QPoint& pos) {
    QPointF local(pos);
    QPointF global(target->mapToGlobal(pos));
    Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent ev(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    ev.setTimestamp(nextStamp());
    QApplication::sendEvent(target, &ev);
}

void click(QWidget* target, const QPoint& pos, bool twice) {
    sendMouse(target, QEvent::MouseButtonPress, pos);
    sendMouse(target, QEvent::MouseButtonRelease, pos);
    if (twice) {
        sendMouse(target, QEvent::MouseButtonDblClick, pos);
        sendMouse(target, QEvent::MouseButtonRelease, pos);
    }
}

void clickGridCell(StringGrid* grid, int col, int row, bool twice) {
    QRect r = grid->cellRect(col, row);
    if (r.isEmpty()) {
        ADD_FAILURE() << "cell " << col << "," << row << " is not in view";
        return;
    }
    click(grid->viewport(), r.center(), twice);
}
bool isReadOnly(const QWidget* field) {
    auto* edit = qobject_cast<const QLineEdit*>(field);
    return edit && edit->isReadOnly();
}

}  // namespace

void typeInto(QWidget* control, const std::string& text) {
    QWidget* target = keyTarget(control);
    QLineEdit* edit = qobject_cast<QLineEdit*>(target);
    if (auto* combo = qobject_cast<QComboBox*>(target)) edit = combo->lineEdit();
    if (edit) {
        edit->selectAll();
        // Nothing to type: the selected text is deleted.
        if (text.empty()) sendKey(target, Qt::Key_Delete, Qt::NoModifier, QString());
    }
    QString q = QString::fromStdString(text);
    for (QChar c : q) {
        QString one(c);
        sendKey(keyTarget(control), keyOf(c.unicode()), modifiersOf(c), one);
    }
}

void enter(QWidget* field, const std::string& text) {
    typeInto(field, text);
    pressKey(field, Qt::Key_Return);
}

void typeKeys(QWidget* form, const std::string& text) {
    for (QChar c : QString::fromStdString(text)) sendKey(keyTarget(form), keyOf(c.unicode()), modifiersOf(c), QString(c));
}

namespace {
KeyTimes timesOf(KeyPace pace) { return {pace == KeyPace::Person ? static_cast<int>(personKeyGapMs) : 1}; }
}  // namespace

void typeFromDevice(QWidget* window, const std::string& text, KeyPace pace) {
    typeFromDevice(window, text, timesOf(pace));
}

namespace {
// How long a key is held before X repeats it.
constexpr quint64 repeatDelayMs = 500;

struct DeviceEvent {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    quint64 stamp;
    bool repeat = false;
};

// The keys of a text as a device sends them through the X server.
// `lastGapMs` (when not negative): the last key that far after the one before.
std::vector<DeviceEvent> deviceEvents(const std::string& text, const KeyTimes& times, int lastGapMs = -1) {
    std::vector<DeviceEvent> events;
    quint64 t = lastStamp();
    // The releases of the key down now, sent before the next key.
    std::vector<DeviceEvent> up;
    std::size_t index = 0;
    const QString keys = QString::fromStdString(text);
    for (QChar c : keys) {
        const bool paused = times.pauseBefore != 0 && index == times.pauseBefore;
        const bool repeat = times.repeatsFrom != 0 && index >= times.repeatsFrom && !up.empty();
        const bool last = lastGapMs >= 0 && index + 1 == static_cast<std::size_t>(keys.size());
        const int every = times.gapsMs.empty() || index == 0
                              ? times.everyMs
                              : times.gapsMs[(index - 1) % times.gapsMs.size()];
        // Unsigned: a negative gap goes back, modulo the clock's range.
        const quint64 gap = static_cast<quint64>(static_cast<qint64>(last ? lastGapMs : paused ? times.pauseMs : every));
        ++index;
        int key = keyOf(c.unicode());
        QString one(c);
        if (c == u'\b') key = Qt::Key_Backspace;
        if (c == u'\t') key = Qt::Key_Tab;
        if (c == u'\r') {
            key = Qt::Key_Return;
            one = "\r";
        }
        const Qt::KeyboardModifiers mods = modifiersOf(c);
        if (repeat) {
            // A key held down: X sends its release and its press again in one
            // millisecond, after the keyboard's delay, then at its rate.
            t += index - 1 == times.repeatsFrom ? repeatDelayMs : gap;
            events.push_back(up.front());
            events.back().stamp = t;
            events.push_back({QEvent::KeyPress, key, mods, one, t});
            for (DeviceEvent& e : up) e.stamp = t + 1;
            continue;
        }
        // The X server stalled: what came meanwhile, the release before the
        // key, is stamped with the key.
        const bool stalled = paused && times.stalled && !up.empty();
        for (DeviceEvent& e : up) e.stamp += stalled ? gap - 1 : 0;
        if (!up.empty()) t = up.front().stamp;
        events.insert(events.end(), up.begin(), up.end());
        t += stalled ? 0 : gap;
        // A capital: Shift down, the letter in the same millisecond, both up.
        if (mods & Qt::ShiftModifier) events.push_back({QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, {}, t});
        events.push_back({QEvent::KeyPress, key, mods, one, t});
        up = {{QEvent::KeyRelease, key, mods, one, t + 1}};
        if (mods & Qt::ShiftModifier) up.push_back({QEvent::KeyRelease, Qt::Key_Shift, mods, {}, t + 1});
    }
    events.insert(events.end(), up.begin(), up.end());
    if (times.batchMs > 0) {
        // Stamped with the time the X server read them.
        const auto batch = static_cast<quint64>(times.batchMs);
        for (DeviceEvent& e : events) e.stamp = (e.stamp + batch - 1) / batch * batch;
    }
    // Qt takes a release followed, in the same millisecond, by a press of
    // the same key for a repeat, both of them, as X sends a held key.
    bool repeating = false;
    int repeated = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        DeviceEvent& e = events[i];
        if (e.type == QEvent::KeyPress) {
            repeating = repeating && repeated == e.key;
        } else {
            repeating = i + 1 < events.size() && events[i + 1].type == QEvent::KeyPress &&
                        events[i + 1].stamp == e.stamp && events[i + 1].key == e.key;
            repeated = e.key;
        }
        e.repeat = repeating;
    }
    return events;
}

void sendFromDevice(QWidget* window, const std::vector<DeviceEvent>& events) {
    for (const DeviceEvent& e : events) {
        lastStamp() = std::max(lastStamp(), e.stamp);
        systemKey(window, e.type, e.key, e.modifiers, e.text, e.stamp, e.repeat);
    }
}
}  // namespace

void typeFromDevice(QWidget* window, const std::string& text, const KeyTimes& times) {
    sendFromDevice(window, deviceEvents(text, times));
}

void enterFromDevice(QWidget* window, const std::string& text, KeyPace pace, int enterAfterMs) {
    enterFromDevice(window, text, timesOf(pace), enterAfterMs);
}

void enterFromDevice(QWidget* window, const std::string& text, const KeyTimes& times, int enterAfterMs,
                     const std::string& end) {
    sendFromDevice(window, deviceEvents(text + end, times, std::max(enterAfterMs, 1)));
}

void pressKey(QWidget* control, int key, Qt::KeyboardModifiers modifiers) {
    QString text;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) text = "\r";
    else if (key == Qt::Key_Tab) text = "\t";
    else if (key == Qt::Key_Escape) text = QString(QChar(0x1B));
    else if (key == Qt::Key_Backspace) text = "\b";
    else if (key == Qt::Key_Space) text = " ";
    if (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier)) key = Qt::Key_Backtab;
    sendKey(keyTarget(control), key, modifiers, text);
}

void waitPastScanPause() {
    QElapsedTimer waited;
    waited.start();
    while (keysHeld() && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(keysHeld()) << "the held keys never ended";
}

bool clickButton(QAbstractButton* button) {
    if (button->isHidden()) {
        ADD_FAILURE() << "button \"" << button->text().toStdString() << "\" is hidden";
        return false;
    }
    button->click();
    return button->isEnabled();
}

void clickWidget(QWidget* control) { click(control, control->rect().center(), false); }

void clickBackground(QWidget* form) {
    for (int y = form->height() - 4; y > 0; y -= 8)
        for (int x = form->width() - 4; x > 0; x -= 8)
            if (!form->childAt(x, y)) {
                click(form, {x, y}, false);
                return;
            }
    ADD_FAILURE() << "no background to click on";
}

void doubleClickWidget(QWidget* control) { click(control, control->rect().center(), true); }

void clickCell(StringGrid* grid, int col, int row) { clickGridCell(grid, col, row, false); }

void doubleClickCell(StringGrid* grid, int col, int row) { clickGridCell(grid, col, row, true); }

void chooseItem(ComboBox* combo, int index) {
    combo->setFocus(Qt::OtherFocusReason);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

void chooseTab(QTabWidget* tabs, QWidget* page) {
    int index = tabs->indexOf(page);
    if (index < 0 || !tabs->isTabVisible(index) || !tabs->isTabEnabled(index)) {
        ADD_FAILURE() << "the page is not a tab that can be chosen";
        return;
    }
    if (tabs->isVisible()) {
        QTabBar* bar = tabs->tabBar();
        click(bar, bar->tabRect(index).center(), false);
        if (tabs->currentIndex() == index) return;
    }
    tabs->setCurrentIndex(index);
}

void expectTabKeepsToChain(QWidget* form, const std::vector<ChainField>& chain, const std::string& screen) {
    std::vector<const ChainField*> open;
    for (const ChainField& f : chain)
        if (f.field->isEnabled() && f.field->isVisibleTo(form) && !isReadOnly(f.field)) open.push_back(&f);
    auto nameOf = [&](QWidget* w) -> std::string {
        if (!w) return "nothing";
        for (const ChainField& f : chain)
            if (f.field == w || f.field->isAncestorOf(w)) return f.name;
        std::string kind = w->metaObject()->className();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) kind += " \"" + button->text().toStdString() + "\"";
        return kind;
    };
    const auto n = open.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ChainField& from = *open[i];
        const struct {
            bool back;
            const ChainField& expected;
        } keys[] = {{false, *open[(i + 1) % n]}, {true, *open[(i + n - 1) % n]}};
        for (const auto& k : keys) {
            if (!k.back && from.tabActs) continue;
            pressKey(from.field, Qt::Key_Tab, k.back ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget* now = form->focusWidget();
            EXPECT_EQ(nameOf(now), k.expected.name)
                << screen << ": " << (k.back ? "Shift+Tab" : "Tab") << " from " << from.name;
        }
    }
}

void expectScansReach(QWidget* form, QWidget* scanField, const std::vector<StrayFocus>& places,
                      const std::string& screen) {
    for (const StrayFocus& place : places)
        for (const std::string code : {"C402", "4C0D", "40CD"}) {
            const std::string where = screen + ", " + place.name + ", " + code;
            if (place.control)
                place.control->setFocus(Qt::MouseFocusReason);
            else if (QWidget* w = form->focusWidget())
                w->clearFocus();
            if (!scanField) {
                ModalScript script;
                script.expectPlainMessage(noScanFieldText);
                enterFromDevice(form, code);
                script.verifyAllShown();
                continue;
            }
            typeFromDevice(form, code);
            auto* edit = qobject_cast<QLineEdit*>(scanField);
            ASSERT_NE(edit, nullptr) << where;
            EXPECT_EQ(edit->text().toStdString(), code) << where;
            EXPECT_EQ(form->focusWidget(), scanField) << where;
            edit->clear();
        }
}
