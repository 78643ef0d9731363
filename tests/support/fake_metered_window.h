#pragma once
// The metered-data window as its commands see it, over the register rows of its metered database: the test chooses the
// selected and the current rows and reads what the commands opened.

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <optional>
#include <vector>

#include "metered/metered_window.h"

namespace kw::test {

class FakeMeteredWindow : public metered::MeteredWindow {
 public:
  FakeMeteredWindow(session::Session& s, session::MeteredDatabase& db) : s_(s), db_(db) { Requery(); }

  session::Session& MeteredSession() override { return s_; }
  session::MeteredDatabase& Database() override { return db_; }
  QList<int> SelectedRows() const override { return selected; }
  int CurrentRow() const override { return current; }
  int RowCount() const override { return static_cast<int>(rows_.size()); }
  void SelectRows(const QList<int>& rows) override { selected = rows; }
  QVariant RowValue(int row, const QString& column) const override {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
    return rows_[static_cast<size_t>(row)].value(column.toUpper());
  }
  void Requery() override {
    rows_.clear();
    QSqlQuery q = db_.query("SELECT * FROM SINGLECUSTINFO ORDER BY SINGLECUSTID");
    while (q.next()) {
      QVariantMap row;
      for (int i = 0; i < q.record().count(); ++i) row.insert(q.record().fieldName(i).toUpper(), q.value(i));
      rows_.push_back(row);
    }
    ++requeries;
  }
  void SetText1(const QString& text) override {
    text1 = text;
    text1Shown = true;
  }
  void HideText1() override { text1Shown = false; }
  void SetText2(const QString& text) override {
    text2 = text;
    text2Shown = true;
  }
  void HideText2() override { text2Shown = false; }
  void WriteText2(const QString& text) override { text2 = text; }
  metered::TimeSeriesParameters& TimeSeries() override { return timeSeries; }
  // The dialog: `onAsk` answers it (sets the files, factor, climate id) where given.
  int AskTimeSeries(metered::TimeSeriesParameters& p) override {
    asked.push_back(p);
    if (onAsk) onAsk(p);
    return p.Status;
  }
  void OpenGraph(const common::GraphRequest& request) override { graphs.push_back(request); }
  void ShowSpreadsheet(const QString& text) override { spreadsheet = text; }

  // The row of a customer (rows are ordered by SINGLECUSTID).
  int rowOf(const QString& id) const {
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].value("SINGLECUSTID").toString() == id) return static_cast<int>(i);
    }
    return -1;
  }

  std::function<void(metered::TimeSeriesParameters&)> onAsk;
  std::vector<metered::TimeSeriesParameters> asked;  // the settings of each dialog shown
  QList<int> selected;
  int current = -1;
  int requeries = 0;
  QString text1;
  bool text1Shown = false;
  QString text2;
  bool text2Shown = false;
  metered::TimeSeriesParameters timeSeries;
  std::vector<common::GraphRequest> graphs;
  std::optional<QString> spreadsheet;

 private:
  session::Session& s_;
  session::MeteredDatabase& db_;
  std::vector<QVariantMap> rows_;
};

}  // namespace kw::test
