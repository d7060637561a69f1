// Linked into a child of bench_startup: when the first top-level window has
// been exposed and painted, writes one line to stdout ("<resident kB> <peak
// resident kB> <class of the window>") and ends the process at once, so that
// nothing after the first paint is timed.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
long statusKb(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) kb = std::atol(line + n);
    std::fclose(f);
    return kb;
}

void reportAndEnd(QWindow* window) {
    const char* name = "QWindow";
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) name = w->metaObject()->className();
    std::printf("%ld %ld %s\n", statusKb("VmRSS:"), statusKb("VmHWM:"), name);
    std::fflush(stdout);
    _exit(0);
}

class FirstExpose : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::Expose && !seen_) {
            auto* window = qobject_cast<QWindow*>(target);
            if (window && window->isExposed()) {
                seen_ = true;
                // Queued: the window paints while the expose is handled.
                QTimer::singleShot(0, [window] { reportAndEnd(window); });
            }
        }
        return false;
    }

private:
    bool seen_ = false;
};

void installProbe() { QCoreApplication::instance()->installEventFilter(new FirstExpose(QCoreApplication::instance())); }
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
