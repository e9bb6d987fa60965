#include "app/RecentFiles.h"

#include <QFileInfo>
#include <QSettings>

#include "app/CommandLine.h"

namespace vvgron {
namespace {

constexpr char kSettingsOrganisation[] = "vvgron";

void Store(QSettings& settings, const QStringList& files) {
    settings.setValue(QLatin1String(kRecentFilesKey), files);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        qWarning("%s: не удалось записать список последних файлов в «%s»", kWindowProgram,
                 qUtf8Printable(settings.fileName()));
    }
}

}  // namespace

QStringList RecentFiles() {
    QSettings settings(QSettings::UserScope, QLatin1String(kSettingsOrganisation),
                       QLatin1String(kWindowProgram));
    const QStringList stored = settings.value(QLatin1String(kRecentFilesKey)).toStringList();
    QStringList existing;
    for (const QString& path : stored) {
        if (QFileInfo(path).isFile())
            existing << path;
    }
    if (existing != stored)
        Store(settings, existing);
    return existing;
}

void RememberRecentFile(const QString& path) {
    QSettings settings(QSettings::UserScope, QLatin1String(kSettingsOrganisation),
                       QLatin1String(kWindowProgram));
    QStringList files = settings.value(QLatin1String(kRecentFilesKey)).toStringList();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    files.removeAll(absolute);
    files.prepend(absolute);
    while (files.size() > kRecentFileLimit) files.removeLast();
    Store(settings, files);
}

}  // namespace vvgron
