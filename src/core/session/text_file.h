#pragma once
// Reading and writing text files: bytes that are valid UTF-8 are read as UTF-8, any others as
// Windows-1252 (the code page older files were written in); files are written as UTF-8. Many
// Windows-1252 texts hold a pair of bytes that happens to be a UTF-8 character (a capital accented
// letter before « » – ° or a no-break space), so such a pair alone says nothing. A file is taken
// for damaged UTF-8, and refused naming the line of its first stray byte, only when it is evidently
// UTF-8: it begins with a UTF-8 mark; or it holds a UTF-8 character that Windows-1252 text does
// not hold, one led by C2 or C3 (as Windows-1252 "Â" or "Ã" before a sign of 80–BF, as in "Ã¸")
// or a quote, dash or euro sign of three bytes (E2 80 xx, E2 82 AC); or its UTF-8 characters of
// two or more bytes outnumber its bytes that are no UTF-8. Read as either encoding, such a file
// would garble a part of it.

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <string_view>

namespace kw::session {

// What the bytes of a text file show of its encoding, learnt chunk by chunk.
class EncodingScan {
 public:
  // The file's next bytes.
  void Feed(std::string_view bytes);
  // After the last bytes: a character that the file ends in the middle of is a byte that is no
  // UTF-8.
  void Finish();
  // Valid UTF-8 throughout.
  bool Utf8() const { return firstBad_ < 0; }
  // Evidently UTF-8, yet holding a byte that is no UTF-8: a UTF-8 mark first, a character that
  // Windows-1252 text does not hold, or more UTF-8 characters of two or more bytes than stray bytes.
  // Known only once the whole file has been fed.
  bool Mixed() const { return firstBad_ >= 0 && (marked_ || telling_ > 0 || multiByte_ > stray_); }
  // The offset (from the first byte fed) of the first byte that is no UTF-8, or -1.
  qint64 FirstBad() const { return firstBad_; }

 private:
  void Bad(qint64 at) {
    if (firstBad_ < 0) firstBad_ = at;
    ++stray_;
  }
  qint64 offset_ = 0;                    // of the next byte fed
  qint64 start_ = 0;                     // of the character being read
  int need_ = 0;                         // its bytes still to come
  unsigned char lo_ = 0x80, hi_ = 0xBF;  // the range of its next byte
  unsigned char lead_ = 0, second_ = 0;  // its first two bytes
  bool marked_ = false;                  // the first bytes fed are a UTF-8 mark
  qint64 multiByte_ = 0;                 // UTF-8 characters of two or more bytes
  qint64 telling_ = 0;                   // of them, those that Windows-1252 text does not hold
  qint64 stray_ = 0;                     // bytes (or broken-off characters) that are no UTF-8
  qint64 firstBad_ = -1;
};

// Counting the line ends (CR, LF or CR LF) of bytes fed chunk by chunk.
class LineEnds {
 public:
  void Feed(std::string_view bytes);
  // The number of the line that the next byte belongs to, from 1.
  qint64 Line() const { return ends_ + 1; }

 private:
  qint64 ends_ = 0;
  bool afterCr_ = false;
};

// The refusal of a file of damaged UTF-8, naming the file and the line of the stray byte.
QString MixedEncodingMessage(const QString& path, qint64 line);
class MixedEncoding : public std::runtime_error {
 public:
  MixedEncoding(const QString& path, qint64 line)
      : std::runtime_error(MixedEncodingMessage(path, line).toStdString()) {}
};

// The refusal of a file that holds bytes no text file holds (a control character other than tab,
// CR and LF: the NUL bytes of a text saved as UTF-16, a binary or damaged file), naming the file
// and the line of the first such byte. A file that begins with the mark of UTF-16 (as a
// spreadsheet's "Unicode text" is saved) is told so, with how to save it instead.
QString NoTextMessage(const QString& path, qint64 line, bool utf16);
class NoTextFile : public std::runtime_error {
 public:
  NoTextFile(const QString& path, qint64 line, bool utf16)
      : std::runtime_error(NoTextMessage(path, line, utf16).toStdString()) {}
};
// Whether the first bytes of a file are the mark of UTF-16 (either byte order).
bool Utf16Marked(std::string_view firstBytes);
// Whether a byte is one no text file holds.
inline bool NoTextByte(unsigned char b) { return b < 32 && b != '\t' && b != '\n' && b != '\r'; }
// The end-of-file mark of DOS: editors and copies of that time end a text with it (once, or again
// and again to fill a last record). A run of it at the very end of a file ends the text, as those
// programs read it; anywhere else it is a byte no text holds.
inline constexpr char kDosEndOfFile = '\x1A';
// The length of `bytes` without a run of kDosEndOfFile at their end.
inline std::size_t WithoutDosEndOfFile(std::string_view bytes) {
  std::size_t n = bytes.size();
  while (n > 0 && bytes[n - 1] == kDosEndOfFile) --n;
  return n;
}

// The one wording of a text file that could not be written (a read-only file, a missing folder, a
// full disk): it names the file and says it was not written, then gives the system's reason.
QString FileNotWrittenMessage(const QString& path, const QString& reason);
class FileNotWritten : public std::runtime_error {
 public:
  FileNotWritten(const QString& path, const QString& reason)
      : std::runtime_error(FileNotWrittenMessage(path, reason).toStdString()) {}
};

// Decodes file bytes (a UTF-8 byte-order mark is dropped).
QString DecodeText(const QByteArray& bytes);
// Windows-1252 to text, and text to Windows-1252 ('?' for characters it cannot hold).
QString FromWindows1252(const QByteArray& bytes);
QByteArray ToWindows1252(const QString& text);

// Which bytes a text file may hold besides its characters.
enum class ControlBytes {
  Refused,  // none but tab, CR and LF: a data file
  Read,     // any but NUL: the settings file, whose reader drops control characters from its values
};

// The decoding of a text file's bytes, as every text reader decodes its file: UTF-8 when its bytes
// are, else Windows-1252; a UTF-8 mark dropped; a data file (ControlBytes::Refused) ends before a
// DOS end-of-file mark that ends its bytes. Throws NoTextFile for a file that begins with the mark
// of UTF-16 or holds a byte `controls` refuses, MixedEncoding for a file of damaged UTF-8.
struct DecodedText {
  QString text;
  bool utf8 = true;  // false: Windows-1252
  int mark = 0;      // the bytes of a UTF-8 mark it began with (0 or 3)
};
DecodedText DecodeTextFile(const QString& path, const QByteArray& bytes, ControlBytes controls = ControlBytes::Refused);

// Reads a whole text file, decoded as every text reader decodes its file (UTF-8, else Windows-1252;
// a UTF-8 mark dropped); throws std::runtime_error with the reason on failure: MixedEncoding for a
// file of damaged UTF-8, NoTextFile for a file that holds bytes no text holds (UTF-16 among them).
QString ReadTextFile(const QString& path);
// Writes a whole text file as UTF-8 (replacing it, or leaving it as it was); throws FileNotWritten
// on failure.
void WriteTextFile(const QString& path, const QString& text);

}  // namespace kw::session
