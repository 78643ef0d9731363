/*
 * Reads import files as bytes and cuts them into lines and cells. FileBytes opens a file and hides
 * any trailing run of DOS end-of-file marks. DetectEncoding scans the whole file once to choose
 * UTF-8 or Windows-1252, and refuses a file that mixes them. TextSource then reads in chunks into
 * a growing buffer and hands out one line at a time, refusing control bytes in checked lines.
 * CharColumns and the cell splitters cut each line without copying it, except SplitQuoted, which
 * builds strings.
 */
#include "metered/import_source.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "session/format.h"
#include "session/text.h"
#include "session/text_file.h"

namespace kw::metered {

namespace {

// Size of each read and the starting size of a TextSource buffer; the buffer doubles from here
// when a line outgrows it.
constexpr std::size_t kChunk = 1 << 16;
// No line of any import format comes near this; a longer one is no text file.
constexpr std::size_t kMaxLine = std::size_t{1} << 26;
// How much of a line a message quotes.
constexpr std::size_t kQuotedLine = 400;

// The kind of each byte while lines are cut: 0 plain, 1 a line end, 2 a byte no text holds.
constexpr std::array<std::uint8_t, 256> kByteKinds = [] {
  // Bytes 0 to 31 are kind 2 except tab; bytes 127 and above count as plain, since the encoding
  // scan judges them.
  std::array<std::uint8_t, 256> k{};
  for (int c = 0; c < 32; ++c) k[static_cast<std::size_t>(c)] = 2;
  k['\t'] = 0;
  k['\n'] = 1;
  k['\r'] = 1;
  return k;
}();

}  // namespace

QString BadLineMessage(const QString& what, const QString& path, qint64 lineNo, const QString& line) {
  return what + QStringLiteral(" in file: ") + path + QStringLiteral("\n Lineno :") + QString::number(lineNo) +
         QStringLiteral(" Line: ") + line +
         QStringLiteral("\n Please correct the error. \n All updates from the import are canceled.");
}

// ---- FileBytes

FileBytes::FileBytes(const QString& path) : path_(path), file_(path) {
  // The trimming below must run before any Read, because Read stops at size_ rather than at the
  // file's real end.
  if (!file_.open(QIODevice::ReadOnly))
    throw ImportError(QStringLiteral("The file %1 cannot be read: %2").arg(path, file_.errorString()));
  // A run of DOS end-of-file marks that ends the file ends its text: the file is read up to it.
  size_ = file_.size();
  // Each pass reads the last block of at most 4096 bytes still counted and cuts size_ to where
  // text ends in it; only a block that was all marks sends the loop to the block before it.
  std::array<char, 4096> tail;
  while (size_ > 0) {
    const qint64 from = std::max<qint64>(0, size_ - static_cast<qint64>(tail.size()));
    if (!file_.seek(from) || file_.read(tail.data(), size_ - from) != size_ - from)
      throw ImportError(QStringLiteral("The file %1 cannot be read: %2").arg(path, file_.errorString()));
    const std::size_t text =
        session::WithoutDosEndOfFile(std::string_view(tail.data(), static_cast<std::size_t>(size_ - from)));
    size_ = from + static_cast<qint64>(text);
    if (text > 0) break;
  }
  Rewind();
}

qint64 FileBytes::Read(char* out, qint64 count) {
  // Clamping to size_ keeps the trimmed end-of-file marks out of every read.
  count = std::min(count, size_ - file_.pos());
  qint64 done = 0;
  // Loops over short reads; a zero read ends early, so callers may get fewer bytes than asked.
  while (done < count) {
    const qint64 n = file_.read(out + done, count - done);
    if (n < 0) throw ImportError(QStringLiteral("The file %1 cannot be read: %2").arg(path_, file_.errorString()));
    if (n == 0) break;
    done += n;
  }
  return done;
}

void FileBytes::Rewind() {
  if (!file_.seek(0))
    throw ImportError(QStringLiteral("The file %1 cannot be read: %2").arg(path_, file_.errorString()));
}

// Reads the file to its end and rewinds it. The first skipLines lines are counted in `skipped` but
// never fed to the scan, so their bytes cannot make the file mixed.
FileEncoding DetectEncoding(FileBytes& bytes, int skipLines) {
  FileEncoding e;
  session::EncodingScan scan;
  std::vector<char> chunk(kChunk);
  qint64 skipped = 0;    // bytes of the lines passed over
  bool afterCr = false;  // a passed-over line ended in CR: an LF may follow
  bool first = true;
  for (;;) {
    const qint64 n = bytes.Read(chunk.data(), static_cast<qint64>(kChunk));
    if (n == 0) break;
    std::string_view part(chunk.data(), static_cast<std::size_t>(n));
    if (first) {
      first = false;
      // The byte-order mark is looked for in the first chunk even when lines are skipped. A UTF-16
      // mark only counts when nothing is skipped.
      if (part.substr(0, 3) == "\xEF\xBB\xBF") e.mark = 3;
      e.utf16 = skipLines == 0 && session::Utf16Marked(part);
    }
    // A CR may end one chunk while its LF begins the next; afterCr carries that across chunks so
    // CRLF is passed over as one line end.
    while (!part.empty() && (skipLines > 0 || afterCr)) {
      if (afterCr) {
        afterCr = false;
        if (part.front() == '\n') {
          part.remove_prefix(1);
          ++skipped;
        }
        continue;
      }
      const std::size_t end = part.find_first_of("\r\n");
      if (end == std::string_view::npos) {
        skipped += static_cast<qint64>(part.size());
        part = {};
        break;
      }
      afterCr = part[end] == '\r';
      skipped += static_cast<qint64>(end + 1);
      part.remove_prefix(end + 1);
      --skipLines;
    }
    // The whole file counts: a stray byte in its last line may still outweigh its UTF-8 characters.
    scan.Feed(part);
  }
  scan.Finish();
  bytes.Rewind();
  if (scan.Mixed()) {
    // The line of the stray byte, counted over the bytes before it.
    session::LineEnds ends;
    // The stray byte's offset in the whole file is the skipped bytes plus its offset in the
    // scanned bytes. Counting line ends up to that offset gives the line the message names.
    qint64 left = skipped + scan.FirstBad();
    while (left > 0) {
      const qint64 n = bytes.Read(chunk.data(), std::min<qint64>(left, static_cast<qint64>(kChunk)));
      if (n == 0) break;
      ends.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
      left -= n;
    }
    throw ImportError(session::MixedEncodingMessage(bytes.Path(), ends.Line()));
  }
  e.utf8 = scan.Utf8();
  return e;
}

QString DecodeBytes(std::string_view bytes, bool utf8) {
  if (utf8) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return session::FromWindows1252(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// ---- TextSource

TextSource::TextSource(const QString& path, int uncheckedLines) : bytes_(path), uncheckedLines_(uncheckedLines) {
  // Detection leaves the file rewound, so the three mark bytes are read off here and the first
  // line starts after them.
  const FileEncoding e = DetectEncoding(bytes_, uncheckedLines);
  utf8_ = e.utf8;
  utf16_ = e.utf16;
  buffer_.resize(kChunk);
  if (e.mark > 0) {
    char mark[3];
    bytes_.Read(mark, e.mark);
  }
}

// Moves unread bytes to the front before reading, so line_ views from earlier calls no longer
// hold. A full buffer means one line fills it: the buffer doubles up to kMaxLine, and a line past
// that is refused.
bool TextSource::Fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) {
    if (buffer_.size() >= kMaxLine)
      throw ImportError(QStringLiteral("Line %1 of the file %2 is longer than any line of an import file can be: it "
                                       "is no text file, or it is damaged. Nothing of it is stored.")
                            .arg(lineNo_ + 1)
                            .arg(Path()));
    buffer_.resize(buffer_.size() * 2);
  }
  const qint64 n = bytes_.Read(buffer_.data() + end_, static_cast<qint64>(buffer_.size() - end_));
  if (n == 0) eof_ = true;
  end_ += static_cast<std::size_t>(n);
  return n > 0;
}

// Ends a line at LF, CR or CRLF. `line_` points into buffer_ and stays valid only until the next
// call.
bool TextSource::Next() {
  std::size_t scanned = 0;  // bytes of the coming line already looked at
  for (;;) {
    // A CR that ended the previous line was the buffer's last byte; an LF that starts the next
    // data belongs to it.
    if (pendingCr_ && begin_ < end_) {
      if (buffer_[begin_] == '\n') ++begin_;
      pendingCr_ = false;
    }
    if (pendingCr_ && begin_ == end_ && !eof_) {
      Fill();
      continue;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(buffer_.data());
    // Control bytes are refused only in lines past uncheckedLines_ and before EndAtEmptyLine.
    const bool checked = !passingOver_ && lineNo_ >= uncheckedLines_;
    std::size_t i = begin_ + scanned;
    for (;;) {
      while (i < end_ && kByteKinds[data[i]] == 0) ++i;
      if (i == end_ || kByteKinds[data[i]] == 1) break;
      if (checked) throw ImportError(session::NoTextMessage(Path(), lineNo_ + 1, utf16_));
      ++i;
    }
    if (i < end_) {
      line_ = std::string_view(buffer_.data() + begin_, i - begin_);
      ++lineNo_;
      ended_ = true;
      begin_ = i + 1;
      if (data[i] == '\r') {
        if (begin_ < end_) {
          if (buffer_[begin_] == '\n') ++begin_;
        } else {
          pendingCr_ = true;
        }
      }
      return true;
    }
    // Keeps how far the line has been scanned, relative to begin_, because Fill moves the data.
    // After the refill the scan resumes there instead of starting the line again.
    scanned = i - begin_;
    if (!Fill()) {
      // A last line without a line end is still handed out, with ended_ false.
      if (begin_ == end_) return false;
      line_ = std::string_view(buffer_.data() + begin_, end_ - begin_);
      ++lineNo_;
      ended_ = false;
      begin_ = end_;
      return true;
    }
  }
}

QString TextSource::LineText() const {
  // Quotes at most 400 bytes; a longer line is cut and ends with an ellipsis.
  if (line_.size() <= kQuotedLine) return Text(line_);
  return Text(line_.substr(0, kQuotedLine)) + QStringLiteral("…");
}

QString TextSource::LineTextAt(qint64 lineNo) const {
  if (lineNo == lineNo_) return LineText();
  try {
    // An earlier line is found by opening the file again and reading from its start, encoding
    // check included. Any read error gives an empty quote rather than a second error.
    TextSource again(Path(), uncheckedLines_);
    while (again.Next()) {
      if (again.LineNo() == lineNo) return again.LineText();
    }
  } catch (const ImportError&) {
  }
  return {};
}

void TextSource::EndAtEmptyLine() {
  // The current line is taken as the empty one. The remaining lines are read with control bytes
  // allowed, and only those holding more than spaces and tabs are counted.
  emptyLine_ = lineNo_;
  passingOver_ = true;
  while (Next()) {
    if (!TrimSpace(line_).empty()) ++unread_;
  }
}

QString TextSource::UnreadNote() const {
  // Nothing to note when no line with content followed. For example, unread_ 1 gives "1 line with
  // content after it is not read".
  if (unread_ == 0) return {};
  return QStringLiteral("Line %1 of the file %2 is empty, which ends its data: %3 after it %4 not read.")
      .arg(QString::number(emptyLine_), Path(),
           unread_ == 1 ? QStringLiteral("1 line with content") : QStringLiteral("%1 lines with content").arg(unread_),
           unread_ == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

QString CustomerDay(const QString& customerId, const QDate& day) {
  return QStringLiteral("customer %1 on %2").arg(session::TrimBlanks(customerId), session::GeneralDate(day));
}

ImportError TextSource::LineError(const QString& what) const { return LineError(what, lineNo_, LineText()); }

// ---- CharColumns

CharColumns::CharColumns(std::string_view line, bool utf8) : line_(line) {
  // Windows-1252 lines and pure-ASCII UTF-8 lines leave starts_ empty, and their columns are
  // bytes.
  if (!utf8) return;
  const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
  if (std::all_of(line.begin(), line.end(), isAscii)) return;
  starts_.reserve(line.size() + 1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A UTF-8 character begins at every byte that does not continue one (10xxxxxx).
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) starts_.push_back(i);
  }
  // The final entry marks the line's end, so starts_[to] exists even when a piece runs to the last
  // character.
  starts_.push_back(line.size());
}

// Columns count characters. For the UTF-8 bytes C3 91 31, starts_ is {0, 2, 3}, so Piece(1, 1)
// gives byte 2, the "1".
std::string_view CharColumns::Piece(std::size_t from, std::size_t count) const {
  const std::size_t size = Size();
  if (from >= size) return {};
  // A count that runs past the line is cut at its end; a start at or past the end gives an empty
  // piece.
  const std::size_t to = count > size - from ? size : from + count;
  if (starts_.empty()) return line_.substr(from, to - from);
  return line_.substr(starts_[from], starts_[to] - starts_[from]);
}

ImportError TextSource::LineError(const QString& what, qint64 lineNo, const QString& line) const {
  return ImportError(BadLineMessage(what, Path(), lineNo, line));
}

// ---- Cells

std::string_view TrimBytes(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Unlike TrimBytes, this also strips tabs.
std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

namespace {

// The cell before `at` (the whole rest when there is no separator); `rest` keeps what follows.
std::string_view CutAt(std::string_view& rest, std::size_t at) {
  if (at == std::string_view::npos) {
    const std::string_view cell = rest;
    rest = {};
    return cell;
  }
  const std::string_view cell = rest.substr(0, at);
  rest.remove_prefix(at + 1);
  return cell;
}

}  // namespace

std::string_view NextCell(std::string_view& rest, char separator) { return CutAt(rest, rest.find(separator)); }

// The fallback is used only when the separator does not occur anywhere in the rest. `last` tells
// whether neither was found, meaning this cell took the whole rest.
std::string_view NextTokenCell(std::string_view& rest, char separator, char fallback, bool* last) {
  std::size_t at = rest.find(separator);
  if (at == std::string_view::npos) at = rest.find(fallback);
  if (last) *last = at == std::string_view::npos;
  return TrimBytes(CutAt(rest, at));
}

// Always returns at least one cell, so an empty line gives one empty cell and a trailing separator
// gives an empty last cell. Quoted cells keep their inner spaces and unquoted cells are trimmed.
// For ` "a,b" ,c` with ',' the cells are "a,b" and "c".
std::vector<std::string> SplitQuoted(std::string_view line, char separator) {
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;
  bool wasQuoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < line.size() && line[i + 1] == '"') {
          cell += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        cell += c;
      }
    } else if (c == '"' && TrimSpace(cell).empty() && !wasQuoted) {
      cell.clear();
      quoted = wasQuoted = true;
    } else if (c == separator) {
      cells.push_back(wasQuoted ? cell : std::string(TrimSpace(cell)));
      cell.clear();
      wasQuoted = false;
    } else if (!wasQuoted || c != ' ') {
      cell += c;
    }
  }
  cells.push_back(wasQuoted ? cell : std::string(TrimSpace(cell)));
  return cells;
}

}  // namespace kw::metered
