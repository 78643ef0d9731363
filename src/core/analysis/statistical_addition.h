#pragma once
// The statistical addition: the metered customers' regressions of one run added up, load type by
// load type, into the profile planes of a customer type and tariff (TOTALLOADDATA) or of an end
// use of a customer type (ENDUSEDATA): A the temperature gradient, B the expected value at the
// typical temperature of the load type's band, S the standard deviation, with the effective number
// of customers behind each load type in TOTALLOADCONFIDENCE. The run hands back its report and,
// when the results are to be shown, one graph request per profiled load type.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "analysis/customer_results.h"
#include "common/graph_request.h"
#include "model/records.h"
#include "session/model_writers.h"
#include "session/report_text.h"
#include "session/session.h"

namespace kw::analysis {

// What a window names while an analysis holds the session busy.
inline const QString kTaskAnalysis = QStringLiteral("an analysis");

// The column separator of the addition's tables: a tab and a blank.
inline const QString TabChar = QStringLiteral("\t ");

// What one load type's customers add up to.
struct LoadTypePlanes {
  enum class Kind {
    Profile,     // planes to store
    NoData,      // no metered day: the no-data block
    Unreported,  // no metered day and band "*": no text at all
    TooSmall,    // too few customers behind it: the too-small block
  };
  Kind Outcome = Kind::NoData;
  int LoadType = 0;
  int Observations = 0;    // metered customer-days of the load type
  double m = 0;            // effective number of customers: N × n / NC
  int mR = 0;              // m rounded, half to even
  int MaxInterval = 0;     // interval (from 1) of the largest B above 0; 0 when none
  float Contributing = 0;  // n of the interval that was too small
  std::vector<float> A;
  std::vector<float> B;
  std::vector<float> S;
  std::vector<float> H;  // half-width of the 95 % band: t × S / √mR (0 when mR is 1)
};

// Adds up load type `lt` over the customers of `r` standing for `n` customers in all. For every
// interval, over the customers with a result (count c of NC): m = n × c / NC, A = ΣA / m,
// S = √(ΣS² / m), B = ΣB / m + T × A at the band's typical temperature T; when every deviation is
// 0 (single days), S comes from the customers' spread about B: √(Σ(value − B)² / (m − 1)) / √(m − 1).
// A load type with m ≤ 1 (also with no customer result) is too small.
LoadTypePlanes AddUpLoadType(const CustomerResults& r, const model::CalendarDefinition& d,
                             const model::TempBandTable& bands, int lt, int n);

struct AnalysisRequest {
  QString CustomerId;  // the customer type; also of an end use
  QString TariffId;
  QString EndUseId;
  bool ShowData = false;  // list the metered days instead of analysing
  QString ShowSeasonId;
  QString ShowDaytypeId;
  QDate FirstDate;
  QDate LastDate;
  int QualityCheck = 1;
  bool Normalise = false;
  bool ShowResults = true;   // ask for the number of customers; graphs and the report to be shown
  bool CustomerMode = true;  // customer-type planes; else end-use planes
  QString CustomerFilter;    // the stored selection text
  bool ClimateCorr = true;
  int NoOfCustomers = 0;  // the number the profile stood for before
  bool RemoveEstimatedDays = true;
  // Store the profile made; false: hand it back (AnalysisOutcome::Profile) for the caller to store
  // with others in one transaction (WriteProfile).
  bool Store = true;
  // The recipe to store with the profile made, in its transaction (NoOfCustomers the number
  // settled on); none is stored where no profile is.
  std::optional<session::StoredAnalysisSettings> Recipe;
};

// The planes of a profiled load type under the ids that key its stored rows.
struct KeyedPlanes {
  QString SeasonId;
  QString DaytypeId;
  QString TempBandId;
  LoadTypePlanes Planes;
};

enum AnalysisStatus : int {
  kAnalysisDone = 0,
  kAnalysisCancelled = 1,  // the number of customers was not given: nothing changed
  kAnalysisTooFew = 2,     // fewer than two customers for a customer type: nothing changed
  kAnalysisNoProfile = 3,  // no load type got a profile (no data in the period): nothing changed
  kAnalysisFailed = -1,    // the run stopped (after saying why): nothing changed
};

struct AnalysisOutcome {
  int Status = kAnalysisFailed;
  int NoOfCustomers = 0;  // the number settled on; the request's when none was
  QString ReportText;
  bool ShowReport = false;  // the report goes to the spreadsheet window
  std::vector<common::GraphRequest> Graphs;
  // The database refused to store the profile while other work or another program held it (said).
  bool Refused = false;
  // The run stopped at a read that failed — the calendar, a customer's days or temperatures —
  // after saying so: nothing is stored, nor is a recipe to be.
  bool Stopped = false;
  // The profile made, where the request asked not to store it (status kAnalysisDone).
  std::vector<KeyedPlanes> Profile;
};

// One analysis run over the customers that `r.CustomerFilter` selects in the metered database
// `metered`, with the calendar of the current country and calendar id. The number of customers is
// settled before anything is stored; the old planes of the key are then replaced by the new ones
// and the confidence rows written in one transaction, so a run that is cancelled, has too few
// customers or fails leaves the stored profile as it was. So does a run in which no load type gets
// a profile, as when no selected customer has data in the period: a profile made of nothing would
// only delete the stored one. A run that stores nothing for want of customers or data says so, and
// why, and ends its report with the same text. The request's recipe is stored with the profile, in
// the same transaction. Holds the session busy.
AnalysisOutcome AnalyseMeteredLoad(session::Session& s, session::MeteredDatabase& metered, const AnalysisRequest& r);

// The profile of `r` (its customer type and tariff, or its end use) among the profiles of the
// current country.
session::ProfileOf ProfileOfRequest(const session::Session& s, const AnalysisRequest& r);
// A row of a profile that could not be written, whose writer has said why.
struct ProfileNotWritten {};
// Replaces the stored planes of the profile of `r` by `profile` and writes its confidence rows,
// within the transaction the caller holds on the main database (the windows that edit the profile
// are told before it begins and after it ends: ProfileEvents). Throws DbError, or
// ProfileNotWritten.
void WriteProfile(session::Session& s, const AnalysisRequest& r, const std::vector<KeyedPlanes>& profile);

// The head of the analysis reports: two empty lines, "RESULTS FROM KWENTRA ", its underline, an
// empty line, the label-value lines and an empty line.
void AppendAnalysisHead(session::ReportText& report, const QStringList& lines);
// The head's label-value lines that every analysis writes: the date of analysis (now), the method,
// the customer type, the tariff, `detail` (a line of the run's own), the case and the integration
// period.
QStringList AnalysisHeadLines(const session::Session& s, const QString& method, const QString& customerId,
                              const QString& tariffId, const QString& detail);

}  // namespace kw::analysis
