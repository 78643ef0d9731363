#pragma once
// What the commands of the metered-data window use of it: the customer grid's selected and
// current rows and their register values, the requery after writing, the two status boxes, the
// time-series dialog, and the graph and spreadsheet windows. The imports and the inspection
// commands run on this interface, so they are tested without a screen.

#include <QList>
#include <QString>
#include <QVariant>

#include "common/graph_request.h"
#include "metered/time_series.h"
#include "session/session.h"

namespace kw::metered {

class MeteredWindow {
 public:
  virtual ~MeteredWindow() = default;

  virtual session::Session& MeteredSession() = 0;
  // The metered database the window names, on which its commands read and write.
  virtual session::MeteredDatabase& Database() = 0;

  // ---- The customer grid ----
  // The rows (from 0) of the selected customers, in the order the grid lists them.
  virtual QList<int> SelectedRows() const = 0;
  // The row with the cell cursor; -1 when none.
  virtual int CurrentRow() const = 0;
  // The number of rows the grid lists.
  virtual int RowCount() const = 0;
  // Makes `rows` the selection (a command that works on the selection selects the current row,
  // or every row, when none is selected; they stay selected afterwards).
  virtual void SelectRows(const QList<int>& rows) = 0;
  // A register column's value of a row (SINGLECUSTID, ALIAS, EAN, NAME, …); Null when none.
  virtual QVariant RowValue(int row, const QString& column) const = 0;
  // Reads the register again, with the filter and sort order in force, and the customers' days.
  virtual void Requery() = 0;

  // ---- Status boxes ----
  // Text1, the one-line box, and Text2, the multi-line box beside it, into which long commands
  // write their steps. Writing a text shows the box; the window paints the boxes at most every
  // 50 ms, so that a command may write a text for every day it stores without being slowed.
  // Text1 is hidden again when the window is activated, both when the command hides them.
  virtual void SetText1(const QString& text) = 0;
  virtual void HideText1() = 0;
  virtual void SetText2(const QString& text) = 0;
  virtual void HideText2() = 0;
  // Writes Text2's text and leaves the box shown or hidden as it is.
  virtual void WriteText2(const QString& text) = 0;

  // ---- Dialogs and other windows ----
  // The values of the time-series dialog, kept from one use to the next.
  virtual TimeSeriesParameters& TimeSeries() = 0;
  // Shows the time-series dialog modally on `p`; returns its Status (0 Ok, 1 cancelled).
  virtual int AskTimeSeries(TimeSeriesParameters& p) = 0;
  // Opens a new graph window on the request.
  virtual void OpenGraph(const common::GraphRequest& request) = 0;
  // Puts a tab-separated text on the clipboard and shows the spreadsheet window.
  virtual void ShowSpreadsheet(const QString& text) = 0;
};

// Hides both status boxes when the command that showed them ends, however it ends (a refused
// file, a read error, a cancelled dialog, an exception).
class StatusBoxesShown {
 public:
  explicit StatusBoxesShown(MeteredWindow& w) : w_(w) {}
  ~StatusBoxesShown() {
    w_.HideText1();
    w_.HideText2();
  }
  StatusBoxesShown(const StatusBoxesShown&) = delete;
  StatusBoxesShown& operator=(const StatusBoxesShown&) = delete;

 private:
  MeteredWindow& w_;
};

}  // namespace kw::metered
