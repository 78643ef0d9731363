#pragma once
// The one road by which every metered import stores a file: the file's reader hands on customer
// days one by one; each day is checked (a valid date, 1 to 96 interval values, numbers) and stored
// at once inside one transaction on the metered database, which is committed only when the whole
// file has been read and checked (and the user, where the import asks, said Yes to "Save all
// changes?"). Any error rolls the file back and is shown as one message naming the file and, for
// a bad line, its number and text: a file is stored whole or not at all.
//
// The writer finds each customer's key once per file — its ALIAS in a database keyed by it (as
// `GetSingleCustAlias` does, registering a new customer), else its SINGLECUSTID as the register
// spells it, a missing register row being added; ids that differ in letter case only are one
// customer, unless the register holds each spelling as a row of its own — asking the register one
// question per customer whatever its letters, and stores the days by prepared statements in the
// row layout of `Update_metereddata` (the same packing, HMAX, HMIN, HVECTOR, INTERVALS and
// ESTIMATED), with the day's clock mark where the table keeps one.

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <optional>

#include "metered/import_source.h"
#include "metered/local_days.h"
#include "session/hvector.h"
#include "session/locale_text.h"
#include "session/metered_writers.h"
#include "session/row_reader.h"
#include "session/session.h"

namespace kw::metered {

// One customer and day as a reader hands it on.
struct ImportDay {
  QString customerId;  // SINGLECUSTID
  QDate day;
  int intervals = 0;  // values 0 … intervals − 1 of `values` are the day
  std::array<float, session::MaxHVectorIntervals> values{};
  bool estimated = false;
  // The change of the clock the day was laid out for as its 24 hours: the hour repeated folded
  // (both passes in it) or the hour skipped filled. Stored with the day (metered/clock_mark.h).
  ClockChange clockChange = ClockChange::None;
  // Where a file may give part of a day (a series that begins or ends within it, hours without a
  // record or a value): the intervals it gives. Stored into a day already stored, only these are
  // written; the others keep their values. A day not stored yet is stored as `values` say (-100
  // where nothing was given). Unset: the file gives the whole day.
  std::optional<std::bitset<session::MaxHVectorIntervals>> carried;

  // Where the day's values were read: a reader notes each value it puts into the day, from a fresh
  // day on (noted.Clear()); a day without notes is refused at the line it is stored at.
  DayNotes noted;
  // The unit of the last digit the file's values make of the day's (a current's digit × 0.23), for
  // a reader whose values are products of the file's by a factor that is no power of ten; 0: the
  // values are known to the last digit of those noted (an hour's mean of quarter hours to that of
  // its quarters), or without notes of the day's own.
  double unit = 0;
  void Note(float value, qint64 line, std::string_view written) { noted.Note(value, line, written); }

  // Marks as given the intervals that hold a value (all but -100).
  void CarryValues();
  // Whether every interval of the day is given.
  bool Whole() const;
};

// What a customer that a file registers gets in SINGLECUSTINFO.
struct NewCustomer {
  QString climateId;
  QString tariffId = QStringLiteral("H4");
  QString name;  // empty: the id
  QString enduseId;
  QString buildingType;
};

// Why a day cannot be stored (an invalid date, an interval count outside 1 … 96, a value that is
// no number); the reader's position turns it into the message of the bad line.
class DayRefused : public std::runtime_error {
 public:
  explicit DayRefused(const QString& what) : std::runtime_error(what.toStdString()) {}
  QString what_() const { return QString::fromStdString(what()); }
};

// A day refused because its packing cannot hold its values beside each other: the message names
// the customer, the date and the values as written; `origin` is where the file gives the first value
// named (line 0: not known, the day's own line stands).
class ValueRefused : public DayRefused {
 public:
  ValueRefused(const QString& what, const ValueOrigin& origin) : DayRefused(what), origin(origin) {}
  ValueOrigin origin;
};

// Why the day `whose` (CustomerDay, "case TWO on 05/01/2005") cannot be stored (`e`), each value named
// by its note in `notes` (as the file writes it, and its line); `what` says what the values are
// ("value", "current") and `part` the day's part they stand in ("interval", "hour"). The
// origin of the first value named goes to `first`, where it is given. The value lost is named by its
// note too; one no note holds is said to be as the file's values there give it (an hour's mean of
// quarter hours). With `lostAs`, it is not sought among the notes but said to be so ("as stored").
QString NotHeldText(const session::ValueNotHeld& e, const QString& whose, const DayNotes& notes,
                    const QString& what = QStringLiteral("value"), const QString& part = QStringLiteral("interval"),
                    ValueOrigin* first = nullptr, const std::optional<QString>& lostAs = std::nullopt);

// The refusal of a day whose packing cannot hold its values (`e`), named by the day's notes; with
// `lostStored`, the value lost is one the day kept as stored.
ValueRefused DayNotHeldRefusal(const ImportDay& d, const session::ValueNotHeld& e, bool lostStored = false);

// Why a whole day that a reader leaves unstored (a day of no use) could not have been stored either:
// its values judged as DayWriter::Store judges them, so that a meter's error code that makes the
// day's sum negative is refused as it is beside any other sum; nothing where they could be stored.
std::optional<ValueRefused> UnstorableDay(const ImportDay& d);

// A failure that has been shown to the user already (a model row that could not be written): the
// import is rolled back without a second message.
struct AlreadyReported {};

// The check of a day before it is stored; throws DayRefused.
void CheckDay(const ImportDay& d);

class DayWriter;
// Stores a day read at the current line of `source`: a refused day becomes the message of that
// line, or of the line its refused value was read at.
bool StoreAt(DayWriter& w, const ImportDay& d, const TextSource& source, bool overwrite = true);
// The same for a day read at the line `lineNo` of `source`, which has read on since.
bool StoreAtLine(DayWriter& w, const ImportDay& d, const TextSource& source, qint64 lineNo);

class DayWriter {
 public:
  // On the metered database `db`, within the transaction the caller holds.
  DayWriter(session::Session& s, session::MeteredDatabase& db, NewCustomer defaults);
  ~DayWriter();

  // The key the customer's days are stored under: its ALIAS where the days are keyed by it, else
  // -1 (by SINGLECUSTID). Looked up, and the customer registered where it is missing, once per
  // writer; `name` is the register name of a new customer (the defaults' when empty). Throws
  // DayRefused for an empty id, DbError when the register could not be read or written.
  int Key(const QString& customerId, const QString& name = {});
  // The customer whose days the id's days are, as the register spells its row (found, or
  // registered, as Key does): ids that differ in letter case only give one spelling, unless the
  // register holds each as a row of its own. Throws as Key.
  QString Spelling(const QString& customerId);

  // Checks and stores a day: a new row, or over the stored row of that customer and day when
  // `overwrite` is set (else the stored row is kept). Returns true when it was written. Throws
  // DayRefused for a day that fails the check, DbError for a database failure.
  bool Store(const ImportDay& d, bool overwrite = true);

  // What the customers registered from now on get (an import whose customers differ in climate).
  NewCustomer& Defaults() { return defaults_; }

  // Called with every day handed to Store, before it is stored: the command shows it in the
  // window's status box.
  void ShowEachDay(std::function<void(const ImportDay&)> show) { showDay_ = std::move(show); }

  // Whether the customer has a stored day from `first` to `last`.
  bool HasDays(const QString& customerId, const QDate& first, const QDate& last);

  // Days written; days the file gave (written or, not to be overwritten, kept); and the customers
  // met in the order they came.
  qint64 Written() const { return written_; }
  qint64 Given() const { return given_; }
  const QStringList& Customers() const { return customers_; }

 private:
  struct Statements;
  // A customer's key (its ALIAS, or -1 and its id as the register spells it), and whether it had
  // no stored day when the file began (its days are then added without a search, as long as the
  // table's key refuses a second row of a day).
  struct Known {
    int key = -1;
    QByteArray spelling;  // UTF-8
    bool fresh = false;
  };
  void BindKey(session::RowStatement& q, int index, const Known& k);
  // Binds a curve, its ESTIMATED, its clock mark (where the table keeps it) and the customer's key
  // as the first placeholders of the update and the insert; returns the next placeholder.
  int BindRow(session::RowStatement& q, const session::PackedCurve& c, bool estimated, ClockChange laid,
              const Known& k);
  // A day that gives part of its intervals, put into the stored day of the customer and date.
  bool StorePart(const ImportDay& d, const Known& k, bool overwrite);
  const Known& Resolve(const QString& customerId, const QString& name);
  // Gives the table the column of the clock's mark where it lacks it, and writes the marks from now on.
  void KeepClockMarks();
  // The key of a customer first met, registered where the register lacks it (or its ALIAS).
  Known Register(const QString& id, const std::optional<session::RegisterRow>& found, const QString& name);
  NewCustomer defaults_;
  std::function<void(const ImportDay&)> showDay_;
  session::Connection& db_;
  bool byAlias_;
  bool keyedByDay_ = false;  // the table's primary key is the customer's key and DATO
  bool marks_ = false;       // the table keeps the days' clock marks
  std::unique_ptr<Statements> q_;
  std::unique_ptr<session::CustomerRegister> register_;
  QHash<QString, Known> keys_;        // by the id as the file spells it (trimmed)
  QHash<QString, Known> bySpelling_;  // by the id as the register spells it
  QString lastId_;
  Known last_;
  QSet<qint64> checkedDays_;  // the days (Julian numbers) that passed the check
  QStringList customers_;
  qint64 written_ = 0;
  qint64 given_ = 0;
};

// A file's progress through the prompt interface, shown about a hundred times over the file.
class ImportProgress {
 public:
  // Captioned "Import metered load", with "Reading : " and the file's name.
  ImportProgress(session::Session& s, const QString& path);
  // With a caption and text of its own.
  ImportProgress(session::Session& s, const QString& caption, const QString& text);
  // Called once per line (or record); shows `fraction` now and then.
  void Tick(double fraction) {
    if (++ticks_ % 512 == 0) Show(fraction);
  }
  // Shows `fraction` when it has grown by a hundredth since it was last shown.
  void Show(double fraction);
  // Shows `fraction` now.
  void ShowNow(double fraction);

 private:
  std::unique_ptr<session::ProgressReporter> reporter_;
  QString caption_;
  QString unit_;
  long long ticks_ = 0;
  double shown_ = -1;
};

class CommandDateOrders;

// How a file is stored.
struct FileImportOptions {
  NewCustomer customers;
  // Ask "Save all changes?" before the commit; No rolls back and says "No records are updated in
  // SINGLECUSTOMER".
  bool askSave = false;
  // The progress display's caption and text; empty for "Import metered load" and the file's name.
  QString progressCaption;
  QString progressText;
  // Shows each day before it is stored (DayWriter::ShowEachDay); empty for none.
  std::function<void(const ImportDay&)> showDay;
  // The file's dates are numeric in the locale's notation (hour and week-day files): the order of
  // day and month is decided from the whole file before it is read, with the command's other files
  // (`dateOrders`, one for the whole command; a file on its own without it). Readers of a fixed
  // date layout leave it off.
  bool localeDates = false;
  CommandDateOrders* dateOrders = nullptr;
  // Refuses the file, as its reader would, where no order of day and month could read it, before
  // the user is asked the order of its dates: an answer would change nothing.
  std::function<void(const QString& path)> refuseUnreadable;
};

// What became of a file: stored; not saved (No to "Save all changes?"); read through without a
// day to store (said so, naming the file); failed (said why, naming the file).
enum class FileOutcome { Stored, NotSaved, Empty, Failed };

// Reads and stores one file in one transaction on the metered database `db`: `read` gets the writer
// and the file's progress, opens the file and stores its days. Any ImportError, DayRefused or
// database error (at any statement, the first included) rolls the whole file back and is shown
// with the file's name, as is a file that gave no day; the work holds the session busy. Stored
// when committed.
FileOutcome ImportFile(session::Session& s, session::MeteredDatabase& db, const QString& path,
                       const FileImportOptions& options, const std::function<void(DayWriter&, ImportProgress&)>& read);

// A prompter that asks nothing (a question is answered Cancel, and `asked` set) and shows nothing:
// for a file of an import read ahead of its turn, whose questions are asked in its turn.
class UnaskingPrompter : public session::Prompter {
 public:
  bool asked = false;
  std::unique_ptr<session::ProgressReporter> progress(const QString&) override;

 protected:
  void Message(const QString&, const QString&, session::Icon) override {}
  session::Button Ask(const QString&, session::Buttons, const QString&, session::Button, session::Icon) override {
    asked = true;
    return session::Button::Cancel;
  }
  std::optional<QString> Input(const QString&, const QString&, const QString&) override {
    asked = true;
    return std::nullopt;
  }
  std::optional<QString> OpenFile(const session::FileDialogRequest&) override { return std::nullopt; }
  QStringList OpenFiles(const session::FileDialogRequest&) override { return {}; }
  std::optional<QString> SaveFile(const session::FileDialogRequest&) override { return std::nullopt; }
  std::optional<session::FontChoice> ChooseFont(const session::FontChoice&) override { return std::nullopt; }
};

// The orders of day and month in the dates of the files of one command, which holds this value
// from its first file to its last. The dates of every text file chosen are gathered before the
// first is read (all its lines after the first `uncheckedLines`): a file's order is told by its own
// dates, else by those of the command's other files written in the same form, else the user is
// asked once for all the command's files of that form (session::DateOrderAnswers).
class CommandDateOrders {
 public:
  explicit CommandDateOrders(const QStringList& paths = {}, int uncheckedLines = 0);
  // The order of the dates of the text file `path`. Throws ImportError naming the line whose dates
  // disagree with the lines before it, or saying that the order cannot be told.
  session::DateOrder OfFile(session::Prompter& p, const QString& path);
  // The same for dates gathered otherwise (a workbook's cells, numbered by their rows).
  session::DateOrder Of(session::Prompter& p, const session::DateOrderScan& scan);
  // The order of the dates of `path` where it is told without asking the user; nothing where it is
  // not, or the file cannot be read.
  std::optional<session::DateOrder> Told(const QString& path);

 private:
  int uncheckedLines_ = 0;
  QHash<QString, session::DateOrderScan> scans_;
  session::DateOrderAnswers answers_;
};

// The same for a text file: `read` gets the file as a TextSource (whose first `uncheckedLines` may
// hold any bytes); with `localeDates`, its numeric dates read in the order the whole file tells
// (TextSource::Dates). Where the reader ended the data at an empty line that lines with content
// follow, the user is told so (TextSource::UnreadNote) before the file is stored.
FileOutcome ImportTextFile(session::Session& s, session::MeteredDatabase& db, const QString& path,
                           const FileImportOptions& options,
                           const std::function<void(TextSource&, DayWriter&, ImportProgress&)>& read,
                           int uncheckedLines = 0);

}  // namespace kw::metered
