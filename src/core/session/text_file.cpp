#include "session/text_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace kw::session {

namespace {

// Code points of bytes 0x80..0x9F in Windows-1252 (0 where the code page has no character).
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A whole UTF-8 character (its lead byte, its second byte where it has three, its last byte) that
// Windows-1252 text does not hold. Read so, a pair led by C2 or C3 is "Â" or "Ã" before a sign of
// 80–BF ("Ã¸" for "ø"); a quote, dash or ellipsis E2 80 xx is "â€" before a sign, the euro sign
// E2 82 AC is "â‚¬".
bool TellsUtf8(unsigned char lead, unsigned char second, unsigned char last) {
  if (lead == 0xC2 || lead == 0xC3) return true;
  return lead == 0xE2 && (second == 0x80 || (second == 0x82 && last == 0xAC));
}

// Whether the bytes hold a byte no text file holds, eight at a time: a byte below 32 that is no
// tab, LF or CR. Each test is exact byte by byte (no carry runs from one byte into the next).
bool HoldsControlBytes(std::string_view bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7Full;
  // The high bit of each byte of x that is 0.
  const auto zeros = [](std::uint64_t x) { return ~(((x & kLow) + kLow) | x) & kHigh; };
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t x;
    std::memcpy(&x, bytes.data() + i, 8);
    // Below 32: neither of the bits 5 to 7 set.
    const std::uint64_t below32 = zeros(x & (0xE0 * kOnes));
    if (!below32) continue;
    const std::uint64_t allowed = zeros(x ^ ('\t' * kOnes)) | zeros(x ^ ('\n' * kOnes)) | zeros(x ^ ('\r' * kOnes));
    if (below32 & ~allowed) return true;
  }
  for (; i < bytes.size(); ++i) {
    if (NoTextByte(static_cast<unsigned char>(bytes[i]))) return true;
  }
  return false;
}

}  // namespace

QString FromWindows1252(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80 && b < 0xA0) {
      const char16_t u = kHigh[b - 0x80];
      out.append(QChar(u ? u : char16_t(b)));
    } else {
      out.append(QChar(char16_t(b)));
    }
  }
  return out;
}

QByteArray ToWindows1252(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out.append(static_cast<char>(u));
      continue;
    }
    char mapped = '?';
    for (int i = 0; i < 32; ++i) {
      if (kHigh[i] == u) {
        mapped = static_cast<char>(0x80 + i);
        break;
      }
    }
    out.append(mapped);
  }
  return out;
}

QString DecodeText(const QByteArray& bytes) {
  QByteArray data = bytes;
  if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(data);
  if (!utf8.hasError()) return text;
  return FromWindows1252(data);
}

void EncodingScan::Feed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  if (offset_ == 0 && bytes.substr(0, 3) == "\xEF\xBB\xBF") marked_ = true;
  std::size_t i = 0;
  while (i < n) {
    if (need_ == 0) {
      // Eight plain ASCII bytes at a time.
      if (i + 8 <= n) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if ((word & 0x8080808080808080ull) == 0) {
          i += 8;
          continue;
        }
      }
      const unsigned char c = p[i];
      if (c >= 0x80) {
        start_ = offset_ + static_cast<qint64>(i);
        lead_ = c;
        second_ = 0;
        lo_ = 0x80;
        hi_ = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
          need_ = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
          need_ = 2;
          if (c == 0xE0) lo_ = 0xA0;
          if (c == 0xED) hi_ = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
          need_ = 3;
          if (c == 0xF0) lo_ = 0x90;
          if (c == 0xF4) hi_ = 0x8F;
        } else {
          Bad(start_);
        }
      }
      ++i;
      continue;
    }
    const unsigned char b = p[i];
    if (b < lo_ || b > hi_) {
      // The character breaks off at its first byte; this byte is read again as a new one.
      need_ = 0;
      Bad(start_);
      continue;
    }
    lo_ = 0x80;
    hi_ = 0xBF;
    ++i;
    if (second_ == 0) second_ = b;
    if (--need_ == 0) {
      ++multiByte_;
      if (TellsUtf8(lead_, second_, b)) ++telling_;
    }
  }
  offset_ += static_cast<qint64>(n);
}

void EncodingScan::Finish() {
  if (need_ > 0) Bad(start_);
  need_ = 0;
}

void LineEnds::Feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == '\r') {
      ++ends_;
    } else if (c == '\n' && !afterCr_) {
      ++ends_;
    }
    afterCr_ = c == '\r';
  }
}

QString MixedEncodingMessage(const QString& path, qint64 line) {
  return QStringLiteral(
             "Line %1 of the file %2 holds a byte that is no UTF-8, while the file holds UTF-8 characters "
             "elsewhere: it is damaged, or parts of it were written in another encoding. Nothing of it "
             "is stored.")
      .arg(line)
      .arg(path);
}

QString NoTextMessage(const QString& path, qint64 line, bool utf16) {
  if (utf16) {
    return QStringLiteral(
               "The file %1 is a text saved as UTF-16 (as a spreadsheet saves \"Unicode text\"), which is not read: "
               "save it as UTF-8 or as ANSI text. Nothing of it is stored.")
        .arg(path);
  }
  return QStringLiteral(
             "The file %1 holds bytes that no text file holds (line %2): it is no text file, or it is damaged. "
             "Nothing of it is stored.")
      .arg(path)
      .arg(line);
}

bool Utf16Marked(std::string_view firstBytes) {
  return firstBytes.substr(0, 2) == "\xFF\xFE" || firstBytes.substr(0, 2) == "\xFE\xFF";
}

DecodedText DecodeTextFile(const QString& path, const QByteArray& file, ControlBytes controls) {
  const std::string_view whole(file.constData(), static_cast<std::size_t>(file.size()));
  const QByteArray bytes =
      controls == ControlBytes::Refused ? file.left(static_cast<qsizetype>(WithoutDosEndOfFile(whole))) : file;
  const std::string_view all(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (Utf16Marked(all)) throw NoTextFile(path, 1, true);
  const auto refused = [controls](char c) {
    const auto b = static_cast<unsigned char>(c);
    return controls == ControlBytes::Refused ? NoTextByte(b) : b == 0;
  };
  // Eight bytes at a time first: the byte itself is sought only in a file that holds one.
  const bool any = controls == ControlBytes::Refused ? HoldsControlBytes(all) : all.find('\0') != std::string_view::npos;
  if (const auto at = any ? std::find_if(all.begin(), all.end(), refused) : all.end(); at != all.end()) {
    LineEnds ends;
    ends.Feed(all.substr(0, static_cast<std::size_t>(at - all.begin())));
    throw NoTextFile(path, ends.Line(), false);
  }
  EncodingScan scan;
  scan.Feed(all);
  scan.Finish();
  if (scan.Mixed()) {
    LineEnds ends;
    ends.Feed(all.substr(0, static_cast<std::size_t>(scan.FirstBad())));
    throw MixedEncoding(path, ends.Line());
  }
  DecodedText out;
  out.utf8 = scan.Utf8();
  if (!out.utf8) {
    out.text = FromWindows1252(bytes);
    return out;
  }
  out.mark = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  out.text = QString::fromUtf8(bytes.constData() + out.mark, bytes.size() - out.mark);
  return out;
}

QString ReadTextFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(f.errorString().toStdString());
  return DecodeTextFile(path, f.readAll()).text;
}

QString FileNotWrittenMessage(const QString& path, const QString& reason) {
  return QStringLiteral("The file %1 was not written: %2").arg(path, reason);
}

void WriteTextFile(const QString& path, const QString& text) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) throw FileNotWritten(path, f.errorString());
  f.write(text.toUtf8());
  if (!f.commit()) throw FileNotWritten(path, f.errorString());
}

}  // namespace kw::session
