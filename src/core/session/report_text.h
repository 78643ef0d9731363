#pragma once
// The report text buffer: reports, exports and clipboard tables are assembled here piece by
// piece (cells, tab characters, line breaks) and then handed on whole to the clipboard, the
// spreadsheet window or a file. The session owns one; a report starts it anew.

#include <QString>
#include <QStringView>

namespace kw::session {

class ReportText {
 public:
  // Starts the buffer anew, empty.
  void ResetReportText();

  // Appends a piece at the end of the text assembled so far.
  void AppendReportText(QStringView piece);

  // The position (from 1) at which the next piece is written: the text's length + 1.
  qsizetype ReportTextEnd() const { return text_.size() + 1; }

  // The text assembled so far.
  const QString& Text() const { return text_; }
  bool IsEmpty() const { return text_.isEmpty(); }

  // Replaces the whole text (a table taken from the clipboard, a report built elsewhere); the
  // next piece is appended after it.
  void SetText(const QString& text) { text_ = text; }

 private:
  QString text_;
};

}  // namespace kw::session
