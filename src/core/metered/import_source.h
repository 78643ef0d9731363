#pragma once
// Reading an import file piece by piece, so that a file of any size is read in the memory of a few
// lines: its bytes in chunks, cut into lines at CR, LF or CR LF (a last line without a line end
// counts), its encoding decided once for the whole file (session/text_file.h: UTF-8, Windows-1252,
// or refused as damaged UTF-8; a UTF-8 mark is dropped). Numbers and dates are read straight from the
// bytes; only the texts a reader keeps (ids, labels, a line for a message) are decoded.
//
// A file that holds bytes no text file holds (control characters other than tab, CR and LF) is
// refused with a message saying so: a binary or damaged file is never read as data. A DOS
// end-of-file mark that ends a file ends its text (session/text_file.h).

#include <QFile>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "session/locale_text.h"
#include "session/number_text.h"

namespace kw::metered {

// An import stopped: what() is the whole message shown to the user (it names the file and, for a
// bad line, its number and text). Nothing of the file is stored.
class ImportError : public std::runtime_error {
 public:
  explicit ImportError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromStdString(what()); }
};

// The message of a bad line: `what`, the file, the line's number and text, and that nothing of the
// file is stored.
QString BadLineMessage(const QString& what, const QString& path, qint64 lineNo, const QString& line);

// The bytes of a file in chunks, for the readers that are not cut into lines (fixed-length
// records, segments). The bytes end before a DOS end-of-file mark that ends the file
// (session::kDosEndOfFile), as they end a text.
class FileBytes {
 public:
  // Opens the file; throws ImportError when it cannot be read.
  explicit FileBytes(const QString& path);
  const QString& Path() const { return path_; }
  // The bytes read, a DOS end-of-file mark at the end left out.
  qint64 Size() const { return size_; }
  // Up to `count` further bytes into `out`; fewer only at the end of the file. Throws ImportError
  // when reading fails.
  qint64 Read(char* out, qint64 count);
  // The part of the file read so far, 0 … 1.
  double Fraction() const { return size_ > 0 ? static_cast<double>(file_.pos()) / static_cast<double>(size_) : 1; }
  // Back to the start.
  void Rewind();

 private:
  QString path_;
  QFile file_;
  qint64 size_ = 0;
};

// Whether a file is read as UTF-8 or as Windows-1252 (session::EncodingScan: read once, in chunks,
// after its first `skipLines` lines), and how many bytes of a UTF-8 mark it begins with (0 or 3).
// Throws ImportError, naming the line of its first stray byte, for a file of damaged UTF-8.
struct FileEncoding {
  bool utf8 = true;
  int mark = 0;
  bool utf16 = false;  // it begins with the mark of UTF-16, which is no text the readers read
};
FileEncoding DetectEncoding(FileBytes& bytes, int skipLines = 0);

// Text of the file's encoding.
QString DecodeBytes(std::string_view bytes, bool utf8);

// A line read at fixed character positions, as the fixed-layout meter files give them. Positions
// count characters of the file's encoding, so that a letter of two bytes in a UTF-8 file (an id
// holding "ø") takes one position, as it does in a Windows-1252 file.
class CharColumns {
 public:
  CharColumns(std::string_view line, bool utf8);
  // The bytes of at most `count` characters from position `from` (from 0); fewer at the line's
  // end, none past it.
  std::string_view Piece(std::size_t from, std::size_t count) const;
  // The line's length in characters.
  std::size_t Size() const { return starts_.empty() ? line_.size() : starts_.size() - 1; }

 private:
  std::string_view line_;
  // Where each character begins, and the line's end; empty where every character is one byte.
  std::vector<std::size_t> starts_;
};

class TextSource {
 public:
  // Opens the file and decides its encoding. The first `uncheckedLines` lines may hold any bytes (a
  // binary header that a reader passes over; they do not count for the encoding). Throws
  // ImportError when the file cannot be read or is damaged UTF-8.
  explicit TextSource(const QString& path, int uncheckedLines = 0);

  // Steps to the next line; false after the last. Throws ImportError for a line holding bytes no
  // text holds, or longer than any import line can be.
  bool Next();
  // The current line's bytes, without its line end; valid until the next step.
  std::string_view Line() const { return line_; }
  // Its number, from 1.
  qint64 LineNo() const { return lineNo_; }
  // True when the line had a line end after it (false only for a last line without one).
  bool Ended() const { return ended_; }

  // Bytes of the file as text, in its encoding.
  QString Text(std::string_view bytes) const { return DecodeBytes(bytes, utf8_); }
  // Bytes of the file read at fixed character positions.
  CharColumns Columns(std::string_view bytes) const { return CharColumns(bytes, utf8_); }
  // The current line as text (a very long line is cut for messages).
  QString LineText() const;
  // An earlier line (by its number) as text, read from the file again: for the message of a value
  // read lines before the one that refuses it.
  QString LineTextAt(qint64 lineNo) const;
  bool Utf8() const { return utf8_; }

  // The current line is empty and ends the file's data, as the end of the file would: the rest of
  // the file is passed over unread (whatever bytes it holds, a trailer's included), counting its
  // lines that hold anything but blanks. Steps to the end of the file.
  void EndAtEmptyLine();
  // When lines with content followed such an empty line, the note that tells so, naming the empty
  // line's number and how many lines were not read; empty otherwise.
  QString UnreadNote() const;

  const QString& Path() const { return bytes_.Path(); }
  double Fraction() const { return bytes_.Fraction(); }

  // How the file's dates are read: the order of day and month that all its lines tell (set by the
  // import before the reader reads it; the locale's own until then), and years of measured data.
  const session::DateReading& Dates() const { return dates_; }
  void SetDates(const session::DateReading& dates) { dates_ = dates; }

  // The error of the current line, and of another line (by its number and text).
  ImportError LineError(const QString& what) const;
  ImportError LineError(const QString& what, qint64 lineNo, const QString& line) const;
  // A file-level refusal.
  ImportError FileError(const QString& message) const { return ImportError(message); }

 private:
  bool Fill();
  FileBytes bytes_;
  bool utf8_ = true;
  bool utf16_ = false;
  int uncheckedLines_ = 0;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // first unread byte in buffer_
  std::size_t end_ = 0;    // end of the bytes in buffer_
  bool eof_ = false;
  bool pendingCr_ = false;  // the last line ended in CR at the end of the buffer: an LF may follow
  std::string_view line_;
  qint64 lineNo_ = 0;
  bool ended_ = true;
  bool passingOver_ = false;  // the rest of the file is passed over, its bytes unchecked
  session::DateReading dates_ = session::MeasuredDates();
  qint64 emptyLine_ = 0;      // the empty line that ended the data, and the lines with content after it
  qint64 unread_ = 0;
};

// ---- Reading cells of a line ------------------------------------------------------------------

// The bytes without blanks (spaces) at either end.
std::string_view TrimBytes(std::string_view s);
// The bytes without blanks and tabs at either end.
std::string_view TrimSpace(std::string_view s);

// The one strict reading of numbers from outside text (session/number_text.h).
using session::ParseNumber;
using session::ParseWhole;

// The next cell of a line, cut at `separator`; `rest` keeps what follows the separator. Without a
// separator the rest of the line is the cell and `rest` becomes empty. Every separator counts, so
// empty cells keep their places.
std::string_view NextCell(std::string_view& rest, char separator);

// The next cell as the labelled files cut them: at the first `separator`, or at the first
// `fallback` where no `separator` is left; trimmed of blanks. `last` is set when no separator of
// either kind followed (the cell ran to the end of the line).
std::string_view NextTokenCell(std::string_view& rest, char separator, char fallback, bool* last = nullptr);

// The cells of one line of comma- (or `separator`-) separated values, double quotes around a cell
// allowed (a doubled quote inside stands for one).
std::vector<std::string> SplitQuoted(std::string_view line, char separator);

// Where a value of a day is missing: the marker the metered tables keep for it.
inline constexpr float kMissingValue = -100;

// Whether a value read from a file, times the factor, is one a stored day holds (a float): a
// larger one would be infinite, so the reader refuses it at the line that holds it.
inline bool StorableValue(double value, double factor) {
  return value == kMissingValue || session::SingleHolds(value * factor);
}

// A value read from a file, as stored: times the factor, except the missing marker -100, which
// stays what it is.
inline float Scaled(double value, double factor) {
  return value == kMissingValue ? kMissingValue : static_cast<float>(value * factor);
}

// Where a value of a file was read: its line (record, row; 0 where none is known) and its text as
// the file writes it (cut after 31 characters).
struct ValueOrigin {
  qint64 line = 0;
  std::array<char, 31> text{};
  std::uint8_t size = 0;
  QString Written() const { return QString::fromUtf8(text.data(), size); }
};

// The largest value by size (other than the missing marker) that a reader has put into a day, and
// where it read it: a day whose packing cannot hold the others beside it (session::ValueNotHeld) is
// refused naming that value's line and the value as written.
class LargestNoted {
 public:
  // Whether `value` (as stored) is larger than every value noted.
  bool Larger(float value) const { return value != kMissingValue && std::fabs(value) > size_; }
  // A value read at `line` as `written`, `value` as stored (after any factor).
  void Note(float value, qint64 line, std::string_view written) {
    if (!Larger(value)) return;
    size_ = std::fabs(value);
    origin_.line = line;
    origin_.size = static_cast<std::uint8_t>(std::min(written.size(), origin_.text.size()));
    std::copy_n(written.begin(), origin_.size, origin_.text.begin());
  }
  void Clear() {
    size_ = -1;
    origin_ = {};
  }
  // Where the largest value was read; line 0 and no text when none was noted.
  const ValueOrigin& Origin() const { return origin_; }

 private:
  float size_ = -1;
  ValueOrigin origin_;
};

}  // namespace kw::metered
