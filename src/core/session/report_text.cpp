#include "session/report_text.h"

namespace kw::session {

namespace {
// A fresh buffer has room for a typical report, so most reports never reallocate.
constexpr qsizetype kInitialCapacity = 20000;
}  // namespace

void ReportText::ResetReportText() {
  text_.clear();
  text_.reserve(kInitialCapacity);
}

void ReportText::AppendReportText(QStringView piece) { text_.append(piece); }

}  // namespace kw::session
