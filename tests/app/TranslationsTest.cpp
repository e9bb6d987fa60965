#include "app/Translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>

namespace vvgron {
namespace {

// The file dialog and the message boxes take their button texts from Qt's own catalogue.
TEST(TranslationsTest, QtsOwnButtonsSpeakRussian) {
    ASSERT_TRUE(InstallRussianQtTranslations(*QCoreApplication::instance()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"),
              QStringLiteral("&Имя файла:"));
    EXPECT_EQ(QLocale().language(), QLocale::Russian);
}

}  // namespace
}  // namespace vvgron
