#include "platform/os/Program.h"

#include <QProcess>
#include <QString>

bool startProgram(const std::string& path) {
    if (path.empty()) return false;
    // startDetached runs the file itself and reports a failed exec; the
    // started program is not our child, so nothing is left to reap.
    return QProcess::startDetached(QString::fromStdString(path), QStringList());
}
