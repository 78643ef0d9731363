/*
 * Backs the time-series import dialog by reading the register lists it offers, converting and
 * checking the multiplication factor's text, building the file-dialog request from the caller's
 * parameters, and turning the chosen files into full paths. The functions share no state.
 * HoldsPattern tells whether the file list still awaits a choice, and ResolveFileNames makes paths
 * of a list once it holds names.
 */
#include "metered/time_series.h"

#include <QDir>
#include <QLocale>

#include "model/metered_data.h"
#include "session/format.h"
#include "session/locale_text.h"
#include "session/text.h"

namespace kw::metered {

// Building types and names are read only with showEnduseId. The end-use row is shown only when the
// end-use ids could be read. Climate ids are read in every case.
TimeSeriesLists PrepareTimeSeriesLists(session::Session& s, const session::Connection& db,
                                       const TimeSeriesParameters& p) {
  TimeSeriesLists lists;
  if (p.showEnduseId) {
    if (const auto ids = model::ListSingleCustEndUseIds(s, db)) {
      lists.enduseRow = true;
      lists.enduseIds = *ids;
    }
    lists.buildingTypes = model::ListSingleCustBuildingTypes(db);
    lists.names = model::ListSingleCustNames(db);
  }
  lists.climateIds = model::ListSingleCustClimateIds(db);
  return lists;
}

QString FactorText(double factor) { return session::GeneralNumber(factor); }

// Blank text gives nullopt before TypedNumber is asked, so ReadFactor("  ") is nullopt.
std::optional<double> ReadFactor(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  return session::TypedNumber(text);
}

// The checks run in order: an ambiguous number's own message first, then text that is no number,
// then a missing or zero factor. For example "0" passes the first two and is refused by the zero
// check, while "1500" gives an empty string.
QString FactorRefusal(const QString& text) {
  if (const std::optional<QString> ambiguous = session::AmbiguousTypedNumber(text)) return *ambiguous;
  const std::optional<double> factor = ReadFactor(text);
  if (!factor && !text.trimmed().isEmpty()) {
    // The example of a decimal number takes the machine's own mark where it is one the reading takes.
    const QString mark = QLocale().decimalPoint() == QLatin1String(",") ? QStringLiteral(",") : QStringLiteral(".");
    return QStringLiteral("The multiplication factor '") + session::TrimBlanks(text) +
           QStringLiteral(
               "' cannot be read as a number: write it in digits with at most one decimal mark and no "
               "separator of thousands, such as 1500 or 1") +
           mark + QStringLiteral("5.");
  }
  // Empty text also reaches this line (no factor and nothing typed), so a blank box is asked for a
  // number other than 0.
  if (!factor || *factor == 0) return QStringLiteral("Please give the multiplication factor as a number other than 0.");
  return {};
}

session::FileDialogRequest TimeSeriesFileRequest(const TimeSeriesParameters& p) {
  session::FileDialogRequest r;
  r.title = p.title;
  r.filter = p.Filter;
  // value(0) gives an empty proposed name when Filename is empty.
  r.initialName = p.Filename.value(0);
  // A copy is needed because QString::remove changes its string and p is const; "*.txt" becomes
  // "txt".
  QString suffix = p.defaultExt;
  r.defaultSuffix = suffix.remove(QLatin1Char('*')).remove(QLatin1Char('.'));
  r.directory = p.InitDir;
  return r;
}

// An empty list, or any entry that contains "*" or is blank, counts as not yet chosen; {"a.txt",
// "*.csv"} gives true.
bool HoldsPattern(const QStringList& files) {
  if (files.isEmpty()) return true;
  for (const QString& f : files) {
    if (f.contains(QLatin1Char('*')) || f.trimmed().isEmpty()) return true;
  }
  return false;
}

QStringList ResolveFileNames(const QStringList& files, const QString& initDir) {
  QStringList out;
  for (const QString& f : files) {
    // Only a name with neither "/" nor "\\" is joined to initDir; with an empty initDir it stays
    // as given.
    const bool bare = !f.contains(QLatin1Char('/')) && !f.contains(QLatin1Char('\\'));
    out << (bare && !initDir.isEmpty() ? QDir(initDir).filePath(f) : f);
  }
  return out;
}

}  // namespace kw::metered
