#include "reports/profile_reports.h"

#include <cmath>
#include <functional>

#include "estimation/engine_support.h"
#include "model/enduse_profiles.h"
#include "reports/fixed_width_table.h"
#include "session/clipboard_table.h"

namespace kw::reports {

namespace {

using estimation::EstimationResult;
using session::CrLf;

// Units of one kind of curve table.
struct CurveKind {
  QString Unit;        // "kW" or "W"
  double PerInterval;  // stored energy per interval × this = the unit's power, with m minutes per interval
  QString Picture;
};

// The graph request every curve starts from.
common::GraphRequest CurveGraph(const QString& unit, int perDay) {
  common::GraphRequest g =
      LineGraph(QString(), QStringLiteral("Interval no"), QStringLiteral("[") + unit + QStringLiteral("]"),
                {QStringLiteral("A: Temperature gradient of expected demand [") + unit + QStringLiteral("/Centigrade]"),
                 QStringLiteral("B: Expected demand at typical temperature. [") + unit + QStringLiteral("]"),
                 QStringLiteral("C: Standard deviation of demand.           [") + unit + QStringLiteral("] ")});
  g.GraphValues = common::GraphValueArray(perDay, 3, true);
  return g;
}

// The head of both reports: the caption in capitals, its underline, a note line when given, what
// the planes are.
QString CurvesHead(const QString& caption, const QString& unit, const QString& note) {
  QString text = CrLf + CrLf + caption.toUpper() + CrLf + UnderlineOf(caption);
  if (!note.isEmpty()) text += note + CrLf;
  text += CrLf + CrLf;
  text +=
      QStringLiteral("A: Temperature gradient of expected demand [") + unit + QStringLiteral("/Centigrade].") + CrLf;
  text += QStringLiteral("B: Expected demand at typical temperature. [") + unit + QStringLiteral("]") + CrLf;
  text += QStringLiteral("C: Standard deviation of demand.           [") + unit + QStringLiteral("] ") + CrLf;
  return text + CrLf + CrLf;
}

// One curve's table, and its graph: a line per interval with the interval's end time and the
// three planes converted to power.
void AddCurve(ReportPiece& out, common::GraphRequest g, const QString& title, const float* const planes[3], int perDay,
              double toPower, const QString& picture) {
  const QString tab = QStringLiteral("\t ");
  const QString centred = QStringLiteral("s");
  QString& text = out.Text;
  text += Cell(QStringLiteral(" Hour        "), kHeadingPicture, centred);
  for (const QString& letter : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("S")})
    text += tab + Cell(letter, kHeadingPicture, centred);
  text += CrLf;
  const double m = IntervalMinutes(perDay);
  for (int k = 1; k <= perDay; ++k) {
    text += Cell(ClockText(static_cast<int>(std::lround(k * m))), QString(), QStringLiteral("l"));
    g.GraphValues(k, 0) = k;
    for (int p = 0; p < 3; ++p) {
      const double v = planes[p][k - 1] * toPower;
      text += tab + Cell(v, picture, QStringLiteral("r"));
      g.GraphValues(k, p + 1) = v;
    }
    text += CrLf;
  }
  g.GraphTitle = title;
  out.Graphs.push_back(std::move(g));
}

QString SeasonLine(const model::CalendarDefinition& d, int t) {
  return QStringLiteral(" Season: ") + d.LoadTypeSeasonId[static_cast<std::size_t>(t)] + QStringLiteral(" Daytype: ") +
         d.LoadTypeDaytypeId[static_cast<std::size_t>(t)] + CrLf;
}

QString CustomerLine(const model::CustomerTypeRow& row) {
  return QStringLiteral(" Customerid: ") + row.Description + QStringLiteral(" Tariffid: ") + row.TariffId + CrLf;
}

// The curve's graph title: description-tariff season/day type/band.
QString CurveTitle(const model::CustomerTypeRow& row, const model::CalendarDefinition& d, int t) {
  const auto at = static_cast<std::size_t>(t);
  return row.Description + QStringLiteral("-") + row.TariffId + QStringLiteral(" ") + d.LoadTypeSeasonId[at] +
         QStringLiteral("/") + d.LoadTypeDaytypeId[at] + QStringLiteral("/") + d.LoadTypeTempBandId[at];
}

bool Used(const model::CalendarDefinition& d, int t) {
  return static_cast<std::size_t>(t) < d.LoadTypeUsed.size() && d.LoadTypeUsed[static_cast<std::size_t>(t)];
}

// The load types in use, each under its season line, and in each every line under its customer
// line; `curves` writes what follows a line's customer line for load type t.
void ForEachLineOfUsedLoadTypes(ReportPiece& out, const EstimationResult& r,
                                const std::function<void(int t, int line)>& curves) {
  const model::CalendarDefinition& d = r.Dobject;
  for (int t = 1; t <= d.MaxLoadType; ++t) {
    if (!Used(d, t)) continue;
    out.Text += CrLf + CrLf + SeasonLine(d, t);
    for (int j = 1; j <= r.NumCustomerTypes(); ++j) {
      out.Text += CrLf + CustomerLine(r.CustomerAllocation[j]);
      curves(t, j);
    }
  }
}

// Throws unless the calendar names every load type up to MaxLoadType.
void CheckCalendar(const model::CalendarDefinition& d) {
  const auto need = static_cast<std::size_t>(d.MaxLoadType) + 1;
  if (d.LoadTypeSeasonId.size() < need || d.LoadTypeDaytypeId.size() < need || d.LoadTypeTempBandId.size() < need)
    throw estimation::EstimationError(QStringLiteral("The calendar does not name the load types of the case."));
}

// The message when a report would open more graph windows than can be shown.
bool RefuseGraphCount(ReportJob& job, int windows) {
  if (windows <= kMaxGraphWindows) return false;
  job.Session.prompter().message(QString::number(windows) +
                                 QStringLiteral(" graphs would be generated, more than the %1 graph windows that can "
                                                "be shown at once. No graph was generated.")
                                     .arg(kMaxGraphWindows));
  job.Ok = false;
  return true;
}

// The end-use store holds the estimation's lines and load types at its intervals.
bool StoreFits(const model::EnduseProfiles& store, const EstimationResult& r) {
  for (int c = 1; c <= store.NoOfEnduseClasses(); ++c) {
    for (const model::Plane p : model::AllPlanes) {
      const model::ProfileCube& cube = store.Plane(c, p);
      if (cube.Lines() != r.NumCustomerTypes() || cube.LoadTypes() < r.Dobject.MaxLoadType ||
          cube.Intervals() != r.IntervalsPerDay())
        return false;
    }
  }
  return true;
}

// The sum of a class's stored values over every interval and plane; exactly 0 marks a curve
// that is not there.
double CurveSum(const model::EnduseProfiles& store, int c, int row, int t, int perDay) {
  double sum = 0;
  for (const model::Plane p : model::AllPlanes) {
    const float* v = store.Plane(c, p).Curve(row, t);
    for (int k = 0; k < perDay; ++k) sum += v[k];
  }
  return sum;
}

}  // namespace

void ReportLoadResearchData(ReportJob& job) {
  RunReportPiece(job, QStringLiteral("Error in ReportLoadResearchData: "), [](ReportJob& job, ReportPiece& out) {
    const EstimationResult& r = job.Estimation;
    const model::CalendarDefinition& d = r.Dobject;
    const model::CustomerTypeProfiles& profiles = r.CustomerTypeProfiles;
    const int perDay = r.IntervalsPerDay();
    const int rows = r.NumCustomerTypes();
    CheckCalendar(d);
    int windows = 0;
    for (int t = 1; t <= d.MaxLoadType; ++t) {
      if (!Used(d, t)) continue;
      for (int j = 1; j <= rows; ++j) {
        if (profiles.MissingCustomerTypeProfile.Lines() < j || profiles.MissingCustomerTypeProfile.LoadTypes() < t)
          throw estimation::EstimationError(
              QStringLiteral("The profile store does not hold the lines and load types of the case."));
        if (!profiles.MissingCustomerTypeProfile(j, t)) ++windows;
      }
    }
    if (windows > 0) estimation::detail::CheckProfileStore(r);
    if (RefuseGraphCount(job, windows)) return;

    const common::GraphRequest graph = CurveGraph(QStringLiteral("kW"), perDay);
    // Stored energy per interval (Wh) to kW.
    const double toKw = 60.0 / (IntervalMinutes(perDay) * 1000.0);
    out.Text += CurvesHead(QStringLiteral("Load Research data "), QStringLiteral("kW"),
                           QStringLiteral("Only load curves that are actually used during simulation are shown."));
    ForEachLineOfUsedLoadTypes(out, r, [&](int t, int j) {
      if (profiles.MissingCustomerTypeProfile(j, t)) return;
      out.Text += CrLf + QStringLiteral(" Tempbandid: ") + d.LoadTypeTempBandId[static_cast<std::size_t>(t)] + CrLf;
      const float* planes[3] = {profiles[model::PlaneA].Curve(j, t), profiles[model::PlaneB].Curve(j, t),
                                profiles[model::PlaneS].Curve(j, t)};
      AddCurve(out, graph, CurveTitle(r.CustomerAllocation[j], d, t), planes, perDay, toKw,
               QStringLiteral("########0.000"));
    });
  });
}

void ReportEnduseProfiles(ReportJob& job) {
  RunReportPiece(job, QStringLiteral("Error in ReportEnduseProfiles: "), [](ReportJob& job, ReportPiece& out) {
    const EstimationResult& r = job.Estimation;
    const model::CalendarDefinition& d = r.Dobject;
    ReportState& state = job.State;
    CheckCalendar(d);
    if (state.ReloadEnduseProfiles || !state.EnduseProfiles || state.EnduseProfilesFor.lock() != state.LastEstimation ||
        !StoreFits(*state.EnduseProfiles, r)) {
      state.EnduseProfiles.reset();
      state.ReloadEnduseProfiles = true;
      std::optional<model::EnduseProfiles> loaded =
          model::LoadEnduseClassProfiles(job.Session, r.Case, r.CustomerAllocation, d, false, QString());
      if (!loaded) {
        job.Ok = false;
        return;
      }
      if (!StoreFits(*loaded, r))
        throw estimation::EstimationError(
            QStringLiteral("The end-use profiles do not fit the intervals of the estimated case."));
      state.EnduseProfiles = std::make_shared<const model::EnduseProfiles>(std::move(*loaded));
      state.EnduseProfilesFor = state.LastEstimation;
      state.ReloadEnduseProfiles = false;
    }
    const model::EnduseProfiles& store = *state.EnduseProfiles;
    const int perDay = r.IntervalsPerDay();
    const int rows = r.NumCustomerTypes();
    const int classes = store.NoOfEnduseClasses();

    const common::GraphRequest graph = CurveGraph(QStringLiteral("W"), perDay);
    out.Text += CurvesHead(QStringLiteral("End-Use Profiles "), QStringLiteral("W"), QString());
    // The question names an upper bound: only used load types and curves that are not all zero
    // get a window.
    const qint64 upperBound = static_cast<qint64>(classes) * d.MaxLoadType * rows;
    if (job.Session.prompter().ask(
            QString::number(upperBound) + QStringLiteral(" graphs will now be generated (all end-uses for all seasons "
                                                         "and day types). Do you want to proceed?"),
            session::Buttons::OkCancel) != session::Button::Ok) {
      job.Ok = false;
      return;
    }
    int windows = 0;
    for (int t = 1; t <= d.MaxLoadType; ++t) {
      if (!Used(d, t)) continue;
      for (int j = 1; j <= rows; ++j)
        for (int c = 1; c <= classes; ++c) windows += CurveSum(store, c, j, t, perDay) != 0;
    }
    if (RefuseGraphCount(job, windows)) return;
    // Stored energy per interval (Wh) to W.
    const double toW = 60.0 / IntervalMinutes(perDay);
    ForEachLineOfUsedLoadTypes(out, r, [&](int t, int j) {
      for (int c = 1; c <= classes; ++c) {
        if (CurveSum(store, c, j, t, perDay) == 0) continue;
        const QString e = store.EnduseClasses[static_cast<std::size_t>(c)].Id;
        out.Text += CrLf + QStringLiteral(" End-Use Class: ") + e + CrLf;
        out.Text += QStringLiteral(" Tempbandid: ") + d.LoadTypeTempBandId[static_cast<std::size_t>(t)] + CrLf + CrLf;
        const float* planes[3] = {store.Plane(c, model::PlaneA).Curve(j, t), store.Plane(c, model::PlaneB).Curve(j, t),
                                  store.Plane(c, model::PlaneS).Curve(j, t)};
        AddCurve(out, graph, CurveTitle(r.CustomerAllocation[j], d, t) + QStringLiteral("/") + e, planes, perDay, toW,
                 QStringLiteral("########0"));
      }
    });
  });
}

}  // namespace kw::reports
