// Qt's own texts (the buttons and prompts of the file dialog and the message boxes) in
// Russian, whatever the system's language, as everything else the user sees.
#pragma once

class QCoreApplication;

namespace vvgron {

// Installs Qt's Russian translations into `application`. Returns false when they are not
// installed (the package qt6-translations-l10n); Qt's texts then stay English.
bool InstallRussianQtTranslations(QCoreApplication& application);

}  // namespace vvgron
