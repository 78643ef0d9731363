#pragma once
// Profile-set files (fixed-width records of a customer type's hourly loads and spreads at two or
// three outdoor temperatures per season and day kind), written as such files are laid out.

#include <QString>
#include <QStringList>
#include <vector>

namespace kw::test {

// A record padded to the file's fixed width.
inline QString ProfileSetRecord(const QString& text) { return text.leftJustified(121, ' '); }

inline QString ProfileSetNumbers(const std::vector<double>& values) {
  QStringList words;
  for (const double v : values) words << QString::number(v);
  return ProfileSetRecord(" " + words.join("  "));
}

// The records of a profile-set file: every block with `levels` levels at the temperatures given,
// hourly loads 2 + block − 0.1 × T (flat over the day) and deviations 0.5 + level.
inline QStringList ProfileSetRecords(const QString& idAndName, int levels, const std::vector<double>& temperatures) {
  QStringList records = {ProfileSetRecord(idAndName)};
  for (int block = 0; block < 6; ++block) {
    records << ProfileSetRecord(levels == 2 ? "Block SOMMAR" : "Block vinter");
    for (int j = 0; j < levels; ++j) {
      const double t = temperatures[static_cast<size_t>(j)];
      records << ProfileSetNumbers({1, 2, t, 4, 5}) << ProfileSetNumbers(std::vector<double>(24, 2.0 + block - 0.1 * t))
              << ProfileSetNumbers(std::vector<double>(24, 0.5 + j));
    }
  }
  return records;
}

inline QString ProfileSetText(const QString& idAndName, int levels, const std::vector<double>& temperatures) {
  return ProfileSetRecords(idAndName, levels, temperatures).join("\r\n") + "\r\n";
}

}  // namespace kw::test
