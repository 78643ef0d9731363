#pragma once
// The metered-data window as the commands see it, without a window: no customer rows, no status
// boxes to show, no grid to read again, no dialog or other window to open. A benchmark derives
// from it for the rows or the dialog answers it needs.

#include "metered/metered_window.h"

namespace kw::bench {

class QuietMeteredWindow : public metered::MeteredWindow {
 public:
  QuietMeteredWindow(session::Session& s, session::MeteredDatabase& db) : s_(s), db_(db) {}
  session::Session& MeteredSession() override { return s_; }
  session::MeteredDatabase& Database() override { return db_; }
  QList<int> SelectedRows() const override { return {}; }
  int CurrentRow() const override { return -1; }
  int RowCount() const override { return 0; }
  void SelectRows(const QList<int>&) override {}
  QVariant RowValue(int, const QString&) const override { return {}; }
  void Requery() override {}
  void SetText1(const QString&) override {}
  void HideText1() override {}
  void SetText2(const QString&) override {}
  void HideText2() override {}
  void WriteText2(const QString&) override {}
  metered::TimeSeriesParameters& TimeSeries() override { return series_; }
  int AskTimeSeries(metered::TimeSeriesParameters& p) override { return p.Status; }
  void OpenGraph(const common::GraphRequest&) override {}
  void ShowSpreadsheet(const QString&) override {}

 private:
  session::Session& s_;
  session::MeteredDatabase& db_;
  metered::TimeSeriesParameters series_;
};

}  // namespace kw::bench
