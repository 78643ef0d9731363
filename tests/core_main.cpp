// Test entry for core: a QCoreApplication so that the SQL driver and the standard paths work,
// with the settings folder redirected to a scratch place.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QStandardPaths>

int main(int argc, char** argv) {
  QStandardPaths::setTestModeEnabled(true);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Kwentra");
  QCoreApplication::setApplicationName("Kwentra");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
