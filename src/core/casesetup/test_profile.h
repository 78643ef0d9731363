#pragma once
// "Make test profile": the estimated load of a case written as its metered load, so that the
// calibration and the segmentations can be tried on a case without metered data.

#include "estimation/estimation_result.h"
#include "session/session.h"

namespace kw::casesetup {

// The question asked before the case's metered days are overwritten.
inline const QString kTestProfileQuestion = QStringLiteral(
    "The program will estimate 'metered' load based on data describing the current case. \n"
    "The estimation will be performed through the estimation year. Currently stored \n"
    "metered data for this case will be lost ! ");

// Writes the load fed into level 1 (losses included) of every estimated day of `r`, from the
// case's first day on, as the case's metered load: the mean power of each interval in MW. Stored
// days of those dates are overwritten; other days are not touched. The days are stored all or
// none: a day that cannot be stored shows why, and nothing is written (0). Returns the days written.
int WriteTestProfile(session::Session& s, const estimation::EstimationResult& r);

}  // namespace kw::casesetup
