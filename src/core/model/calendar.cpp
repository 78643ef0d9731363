/*
 * Builds the calendar model of the current country and calendar from the main database: day types,
 * seasons, temperature bands, and the load types that combine them. ReadCalendar resets s.Model,
 * then reads the bands and rejects bands that overlap within a season. DefineDobject then reads
 * day types and seasons. It lists one load type per season, band and week day type, then one per
 * holiday-only day type. s.Model receives the result only when every step succeeds. The id lists
 * keep a placeholder in slot 0 so that their entries count from 1.
 */
#include "model/calendar.h"

#include "model/reader_support.h"

namespace kw::model {

using namespace detail;
using session::DbError;
using session::Session;

// The search starts at 1 to skip the placeholder, so 0 means not found. Case is ignored, so "wd"
// finds "WD".
int FindIdIndex(const QString& id, const std::vector<QString>& ids) {
  const QString sought = id.toUpper();
  for (size_t i = 1; i < ids.size(); ++i) {
    if (ids[i].toUpper() == sought) return static_cast<int>(i);
  }
  return 0;
}

bool GetDaytypeDefs(Session& s, CalendarDefinition& d) {
  // Because of the slot-0 placeholders, every count below is the list size minus 1.
  d.DaytypeIds = {QString()};
  d.DaytypeNames = {QString()};
  d.DaytypeIsSpecial = {false};
  d.NoOfDaytypes = 0;
  d.NoOfAllDaytypes = 0;
  d.DefaultDaytypeId.clear();
  const QString country = Key(s.Case.CurrentCountryId);

  // Appends one day type; false when the table is full.
  auto add = [&](const QString& id, const QString& name, bool special, bool isDefault) {
    // The size includes the placeholder, so once MaxDaytypes day types are listed the next add is
    // refused; at most MaxDaytypes fit.
    if (static_cast<int>(d.DaytypeIds.size()) > MaxDaytypes) {
      Tell(s, QStringLiteral("Too many daytypes, max is: %1").arg(MaxDaytypes));
      return false;
    }
    d.DaytypeIds.push_back(id);
    d.DaytypeNames.push_back(name);
    d.DaytypeIsSpecial.push_back(special);
    // When several rows carry the default flag, the last one added is the default.
    if (isDefault) d.DefaultDaytypeId = id;
    return true;
  };

  try {
    // Week day types: the day types that a weekday of DAYTYPE uses.
    QSqlQuery week = s.MainConnection.query(
        QStringLiteral("SELECT DISTINCT D.DAYTYPEID, D.NAME, D.\"Default\" FROM DAYTYPEDEF D "
                       "INNER JOIN DAYTYPE W ON W.COUNTRYID = D.COUNTRYID AND W.DAYTYPEID = D.DAYTYPEID "
                       "WHERE D.COUNTRYID = ? ORDER BY D.DAYTYPEID"),
        {country});
    while (week.next()) {
      const QString id = UpperKey(Text(week, 0));
      // "*" ids, blank ids and ids already listed are skipped; DISTINCT covers all three columns,
      // so one id can come back twice.
      if (id == Wildcard || id.isEmpty() || FindIdIndex(id, d.DaytypeIds) > 0) continue;
      if (!add(id, Text(week, 1), false, Flag(week, 2))) return false;
    }
    // Week day types fill slots 1 to NoOfDaytypes; holiday-only types follow them.
    d.NoOfDaytypes = static_cast<int>(d.DaytypeIds.size()) - 1;

    // Holiday-only day types: every other day type of the country.
    QSqlQuery all = s.MainConnection.query(
        QStringLiteral("SELECT DAYTYPEID, NAME, \"Default\" FROM DAYTYPEDEF WHERE COUNTRYID = ? ORDER BY DAYTYPEID"),
        {country});
    while (all.next()) {
      const QString id = UpperKey(Text(all, 0));
      // FindIdIndex skips the week types already added, so this pass adds only day types that no
      // DAYTYPE row uses, and marks them special.
      if (id == Wildcard || id.isEmpty() || FindIdIndex(id, d.DaytypeIds) > 0) continue;
      if (!add(id, Text(all, 1), true, Flag(all, 2))) return false;
    }
    d.NoOfAllDaytypes = static_cast<int>(d.DaytypeIds.size()) - 1;
    return true;
  } catch (const DbError& e) {
    Tell(s, kw::session::FailureText(e, QStringLiteral("Error in GetDaytypeDefs: ") + e.description()));
    return false;
  }
}

bool Getseasondef(Session& s, CalendarDefinition& d) {
  d.SeasonIds = {QString()};
  d.SeasonNames = {QString()};
  d.NoOfSeasons = 0;
  d.DefaultSeasonId.clear();
  try {
    QSqlQuery q = s.MainConnection.query(
        QStringLiteral("SELECT SEASONID, NAME, \"Default\" FROM SEASONDEF WHERE COUNTRYID = ? AND CALID = ? "
                       "ORDER BY SEASONID"),
        {Key(s.Case.CurrentCountryId), Key(s.Case.CurrentCalendarId)});
    while (q.next()) {
      // As with day types, the placeholder in the size limits the list to MaxSeasons seasons.
      if (static_cast<int>(d.SeasonIds.size()) > MaxSeasons) {
        Tell(s, QStringLiteral("Too many seasons, max is: %1").arg(MaxSeasons));
        return false;
      }
      const QString id = UpperKey(Text(q, 0));
      d.SeasonIds.push_back(id);
      // Season names are upper-cased here; day type names are kept as read.
      d.SeasonNames.push_back(Text(q, 1).toUpper());
      if (Flag(q, 2)) d.DefaultSeasonId = id;
    }
  } catch (const DbError& e) {
    Tell(s, kw::session::FailureText(e, QStringLiteral("Error in Getseasondef: ") + e.description()));
    return false;
  }
  // With no season rows, a single "*" season stands in, so that load types can still be built.
  if (d.SeasonIds.size() == 1) {
    d.SeasonIds.push_back(Wildcard);
    d.SeasonNames.push_back(Wildcard);
  }
  d.NoOfSeasons = static_cast<int>(d.SeasonIds.size()) - 1;
  return true;
}

std::optional<TempBandTable> ReadTempBands(Session& s, const QString& countryId) {
  TempBandTable t;
  // The built-in band "*" (from -50 to 50, typical 0, season "*") comes first; the query leaves
  // out any stored band with id "*".
  t.bands.push_back(TempBandRow{Wildcard, -50, 50, 0, Wildcard});
  try {
    QSqlQuery q = s.MainConnection.query(
        QStringLiteral("SELECT TEMPBANDID, TLOW, THIGH, TYPICALTEMP, SEASONID FROM TEMPBAND "
                       "WHERE COUNTRYID = ? AND CALID = ? AND TEMPBANDID <> '*' ORDER BY TEMPBANDID, SEASONID"),
        {Key(countryId), Key(s.Case.CurrentCalendarId)});
    while (q.next()) {
      // The check comes before each append, so a table already holding MaxTempBands bands refuses
      // the next row.
      if (t.NoOfTempBands() >= MaxTempBands) {
        Tell(s, QStringLiteral("Too many temp bands, max is %1").arg(MaxTempBands));
        return std::nullopt;
      }
      t.bands.push_back(TempBandRow{UpperKey(Text(q, 0)), static_cast<float>(Number(q, 1)),
                                    static_cast<float>(Number(q, 2)), static_cast<float>(Number(q, 3)),
                                    UpperKey(Text(q, 4))});
    }
  } catch (const DbError& e) {
    Tell(s, session::FailureText(e, QStringLiteral("Error in ReadTempBands: ") + e.description()));
    return std::nullopt;
  }
  // The overlap check runs on the full table, and a table with an overlap is not returned.
  if (!CheckTempBandOverlap(s.prompter(), t)) return std::nullopt;
  return t;
}

bool CheckTempBandOverlap(session::Prompter& prompter, const TempBandTable& bands) {
  const int n = bands.NoOfTempBands();
  for (int i = 1; i < n; ++i) {
    const TempBandRow& a = bands[i];
    // Bands of season "*" are never checked against others.
    if (a.SeasonId == Wildcard) continue;
    for (int j = i + 1; j <= n; ++j) {
      const TempBandRow& b = bands[j];
      if (b.SeasonId != a.SeasonId) continue;
      // The comparisons are strict, so touching bands such as 0–10 and 10–20 pass, while 0–10 and
      // 5–15 overlap.
      if (b.TLow < a.THigh && b.THigh > a.TLow) {
        prompter.message(QStringLiteral("Overlapping temp. bands: \nBand ") + a.TempBandId +
                         QStringLiteral("\nSeason ") + a.SeasonId + QStringLiteral("\nBand ") + b.TempBandId +
                         QStringLiteral("\nSeason ") + b.SeasonId + QStringLiteral("\n"));
        return false;
      }
    }
  }
  return true;
}

std::optional<CalendarDefinition> DefineDobject(Session& s, const TempBandTable& bands) {
  CalendarDefinition d;
  try {
    if (!GetDaytypeDefs(s, d)) return std::nullopt;
    if (!Getseasondef(s, d)) return std::nullopt;

    // Band bandList of each season: slot 1 is the built-in band, then the season's own bands in
    // table order (band 1 is scanned too, so the season "*" gets it twice).
    d.NoOfSeasonBands.assign(static_cast<size_t>(d.NoOfSeasons) + 1, 0);
    d.SeasonBands.assign(static_cast<size_t>(d.NoOfSeasons) + 1, std::vector<int>{});
    // Each season adds its band count times the week day types, and holiday-only types add one
    // each. For example, two seasons with 2 bands each, 3 week types and 2 holiday-only types give
    // 2·2·3 + 2 = 14 load types.
    int seasonLoadTypes = 0;
    for (int k = 1; k <= d.NoOfSeasons; ++k) {
      std::vector<int> bandList{0, 1};
      for (int m = 1; m <= bands.NoOfTempBands(); ++m) {
        if (bands[m].SeasonId == d.SeasonIds[k]) bandList.push_back(m);
      }
      const int count = static_cast<int>(bandList.size()) - 1;
      if (count > MaxSeasonBands) {
        Tell(s, QStringLiteral("Too many temp bands in season %1, max is: %2").arg(d.SeasonIds[k]).arg(MaxSeasonBands));
        return std::nullopt;
      }
      d.NoOfSeasonBands[k] = count;
      d.SeasonBands[k] = std::move(bandList);
      seasonLoadTypes += count * d.NoOfDaytypes;
    }
    const int total = seasonLoadTypes + (d.NoOfAllDaytypes - d.NoOfDaytypes);
    if (total > MaxLoadTypes) {
      Tell(s, QStringLiteral("Too many load types, max is: %1").arg(MaxLoadTypes));
      return std::nullopt;
    }

    auto addLoadType = [&](const QString& season, const QString& daytype, int band) {
      d.LoadTypeSeasonId.push_back(season);
      d.LoadTypeDaytypeId.push_back(daytype);
      d.LoadTypeBandNo.push_back(band);
      d.LoadTypeTempBandId.push_back(bands[band].TempBandId);
    };
    for (int k = 1; k <= d.NoOfSeasons; ++k) {
      for (int l = 1; l <= d.NoOfSeasonBands[k]; ++l) {
        for (int m = 1; m <= d.NoOfDaytypes; ++m) {
          addLoadType(d.SeasonIds[k], d.DaytypeIds[m], d.SeasonBands[k][l]);
          // Only the first band of the default season with the default day type marks the default.
          // The index is taken right after the append, so it points at the load type just added.
          if (l == 1 && d.SeasonIds[k] == d.DefaultSeasonId && d.DaytypeIds[m] == d.DefaultDaytypeId)
            d.DefaultLoadType = static_cast<int>(d.LoadTypeSeasonId.size()) - 1;
        }
      }
    }
    // The default load type stays 0 when no combination matched, for example when no season or no
    // day type is flagged as default.
    if (d.DefaultLoadType == 0) {
      Tell(s, QStringLiteral("You must define a default season and a default daytype, go to the Calendar form and "
                             "define."));
      return std::nullopt;
    }
    d.NoOfSeasonLoadTypes = static_cast<int>(d.LoadTypeSeasonId.size()) - 1;
    // Each holiday-only day type gets season "*" and band 1, after the season load types, so these
    // follow NoOfSeasonLoadTypes.
    for (int j = d.NoOfDaytypes + 1; j <= d.NoOfAllDaytypes; ++j) addLoadType(Wildcard, d.DaytypeIds[j], 1);
    d.MaxLoadType = static_cast<int>(d.LoadTypeSeasonId.size()) - 1;
    d.LoadTypeUsed.assign(static_cast<size_t>(d.MaxLoadType) + 1, false);
    return d;
  } catch (const std::exception& e) {
    Tell(s, kw::session::FailureText(e, QStringLiteral("Error in define Dobject: ") + QString::fromStdString(e.what())));
    return std::nullopt;
  }
}

bool ReadCalendar(Session& s) {
  // The model is reset first, so after a failed read it is empty rather than holding the previous
  // calendar.
  s.Model = ModelState{};
  std::optional<TempBandTable> bands = ReadTempBands(s, s.Case.CurrentCountryId);
  if (!bands) return false;
  std::optional<CalendarDefinition> d = DefineDobject(s, *bands);
  if (!d) return false;
  // The bands and the definition are stored together, only after both have been built.
  s.Model.TempBands = std::move(*bands);
  s.Model.Dobject = std::move(*d);
  return true;
}

CalendarIdList ListCalendarIds(Session& s) {
  CalendarIdList out;
  try {
    QSqlQuery q = s.MainConnection.query(QStringLiteral("SELECT DISTINCT CALID FROM SEASONDEF ORDER BY CALID"));
    while (q.next()) {
      const QString id = Text(q, 0);
      // The selected index is the first id matching the current calendar by SameKeyValue, and
      // `listed` tells whether one matched.
      if (!out.listed && session::SameKeyValue(id, s.Case.CurrentCalendarId)) {
        out.selected = static_cast<int>(out.ids.size());
        out.listed = true;
      }
      out.ids << id;
    }
  } catch (const DbError& e) {
    // A file another program holds is told; any other failure leaves the drop-down empty.
    if (session::InUseByAnotherProgram(e)) throw;
    // No list: the drop-down stays empty.
  }
  return out;
}

}  // namespace kw::model
