#pragma once
// Settings of the whole test program that a test changes for a while: the program's locale and
// the machine's time zone. Each guard puts the old setting back when it ends.

#include <QByteArray>
#include <QLocale>
#include <QtGlobal>
#include <ctime>

namespace kw::test {

class LocaleGuard {
 public:
  explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
  ~LocaleGuard() { QLocale::setDefault(saved_); }
  LocaleGuard(const LocaleGuard&) = delete;
  LocaleGuard& operator=(const LocaleGuard&) = delete;

 private:
  QLocale saved_;
};

// The local time zone by its TZ name ("Europe/Oslo"), as the C library and Qt's local time read it.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    qputenv("TZ", zone);
    tzset();
  }
  ~ScopedTimeZone() {
    if (had_) {
      qputenv("TZ", saved_);
    } else {
      qunsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool had_ = qEnvironmentVariableIsSet("TZ");
  QByteArray saved_ = qgetenv("TZ");
};

}  // namespace kw::test
