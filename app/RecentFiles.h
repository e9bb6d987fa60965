// The files that the window last opened or saved, newest first, kept in the user's settings
// (QSettings' user scope, organisation "vvgron", application kWindowProgram) under
// kRecentFilesKey.
#pragma once

#include <QString>
#include <QStringList>

namespace vvgron {

inline constexpr int kRecentFileLimit = 8;
inline constexpr char kRecentFilesKey[] = "recentFiles";

// The remembered files that still exist, newest first; those that do not are forgotten.
QStringList RecentFiles();

// Puts `path`, made absolute, first and only once; beyond kRecentFileLimit the oldest file is
// forgotten. A settings file that cannot be written leaves a warning on the standard error.
void RememberRecentFile(const QString& path);

}  // namespace vvgron
