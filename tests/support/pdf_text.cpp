/*
 * Reads back the text runs of each page of a PDF file by scanning its raw bytes. ReadObjects finds
 * each "N 0 obj" header and keeps the object's dictionary and its stream, inflated when
 * Flate-compressed. PdfPageTexts finds the catalog and follows /Pages to the page tree's /Kids.
 * For each page it maps the resource font names to Fonts, built from their /ToUnicode maps by
 * ReadCMap and cached per object number. PageTexts then tokenizes the page's content stream,
 * tracks the font chosen by Tf, and decodes the string operands of the show operators with Decode,
 * giving one string per BT…ET block.
 */
#include "pdf_text.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace kw::test {

namespace {

// dict is the text after "obj", up to "stream" when there is one, else up to "endobj".
struct PdfObject {
  QByteArray dict;
  QByteArray stream;  // inflated when the file compressed it
};

// qUncompress expects a 4-byte big-endian size before zlib data, and Flate streams are zlib data,
// so a prefix is enough. A 1000-byte stream gives a guess of 4000, prefixed as 00 00 0F A0.
QByteArray Inflate(const QByteArray& data) {
  // Qt's inflater takes the expected size first, big-endian; it grows its buffer when that is short.
  QByteArray sized(4, '\0');
  const quint32 guess = static_cast<quint32>(data.size()) * 4;
  for (int k = 0; k < 4; ++k) sized[k] = static_cast<char>((guess >> (24 - 8 * k)) & 0xff);
  return qUncompress(sized + data);
}

std::map<int, PdfObject> ReadObjects(const QByteArray& file) {
  std::map<int, PdfObject> objects;
  static const QByteArray kObj = " 0 obj";
  for (qsizetype at = file.indexOf(kObj); at >= 0; at = file.indexOf(kObj, at + 1)) {
    qsizetype start = at;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(file[start - 1]))) --start;
    if (start == at || (start > 0 && !std::isspace(static_cast<unsigned char>(file[start - 1])))) continue;
    const int number = file.mid(start, at - start).toInt();
    const qsizetype body = at + kObj.size();
    const qsizetype end = file.indexOf("endobj", body);
    // Without a closing endobj the scan stops, keeping the objects read so far.
    if (end < 0) break;
    qsizetype stream = file.indexOf("stream", body);
    PdfObject object;
    // A "stream" keyword counts only inside this object, before its endobj.
    if (stream >= 0 && stream < end) {
      object.dict = file.mid(body, stream - body);
      // Skips the keyword (6 bytes) and the one line end after it, which is not stream data.
      qsizetype data = stream + 6;
      if (file.mid(data, 2) == "\r\n")
        data += 2;
      else if (file[data] == '\n')
        data += 1;
      qsizetype stop = file.indexOf("endstream", data);
      if (stop < 0) break;
      // The stream's length when the dictionary gives it; else the bytes up to the line end before
      // "endstream".
      static const QRegularExpression direct(QStringLiteral("/Length\\s+(\\d+)(?!\\d)(?!\\s+\\d+\\s+R)"));
      // The lookaheads reject "/Length 12 0 R", an indirect reference whose 12 is an object
      // number, not a length. A direct length larger than the bytes found is ignored, and the
      // trailing line end is trimmed instead.
      const QRegularExpressionMatch length = direct.match(QString::fromLatin1(object.dict));
      QByteArray bytes = file.mid(data, stop - data);
      if (length.hasMatch() && length.captured(1).toLongLong() <= bytes.size())
        bytes.truncate(length.captured(1).toLongLong());
      else if (bytes.endsWith('\n'))
        bytes.chop(bytes.endsWith("\r\n") ? 2 : 1);
      // Only /FlateDecode is undone; a stream under any other filter is kept as raw bytes.
      object.stream = object.dict.contains("/FlateDecode") ? Inflate(bytes) : bytes;
      // The scan resumes after this object's endobj, so " 0 obj" bytes inside binary stream data
      // are not taken as headers.
      at = file.indexOf("endobj", stop);
      if (at < 0) break;
    } else {
      object.dict = file.mid(body, end - body);
      at = end;
    }
    // A later object with the same number replaces the earlier one.
    objects[number] = std::move(object);
  }
  return objects;
}

// The object number that `key` refers to in `dict` ("/Key 12 0 R"); -1 when none.
int Reference(const QByteArray& dict, const QByteArray& key) {
  const QRegularExpression re(QRegularExpression::escape(QString::fromLatin1(key)) +
                              QStringLiteral("\\s+(\\d+)\\s+0\\s+R"));
  const QRegularExpressionMatch m = re.match(QString::fromLatin1(dict));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The part of `dict` between "<<" and its matching ">>" that follows `key`.
QByteArray SubDictionary(const QByteArray& dict, const QByteArray& key) {
  // Returns the text inside the outer << >>, with nested pairs kept. The result is empty when the
  // key is absent, no "<<" follows it, or the brackets never close.
  qsizetype at = dict.indexOf(key);
  if (at < 0) return {};
  at = dict.indexOf("<<", at);
  if (at < 0) return {};
  int depth = 0;
  for (qsizetype k = at; k + 1 < dict.size(); ++k) {
    if (dict[k] == '<' && dict[k + 1] == '<')
      ++depth, ++k;
    else if (dict[k] == '>' && dict[k + 1] == '>') {
      if (--depth == 0) return dict.mid(at + 2, k - 1 - (at + 2));
      ++k;
    }
  }
  return {};
}

// The hex is big-endian UTF-16, two bytes per code unit; an odd last byte is dropped.
QString Utf16(const QByteArray& hex) {
  const QByteArray bytes = QByteArray::fromHex(hex);
  QString text;
  for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
    text += QChar(
        static_cast<char16_t>((static_cast<unsigned char>(bytes[k]) << 8) | static_cast<unsigned char>(bytes[k + 1])));
  // A blank's glyph may be listed under the tab character, which shares it; a ligature's glyph
  // (fi, ff) stands for its letters.
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  // A lone ligature such as U+FB01 becomes "fi" under NFKC, so the runs read as plain letters.
  if (text.size() == 1 && text[0].unicode() >= 0xFB00 && text[0].unicode() <= 0xFB06)
    text = text.normalized(QString::NormalizationForm_KC);
  return text;
}

// A font's codes and the characters they stand for, from its ToUnicode map.
std::map<uint, QString> ReadCMap(const QByteArray& cmap) {
  std::map<uint, QString> codes;
  const QString text = QString::fromLatin1(cmap);
  static const QRegularExpression chars(QStringLiteral("beginbfchar(.*?)endbfchar"),
                                        QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression ranges(QStringLiteral("beginbfrange(.*?)endbfrange"),
                                         QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression pair(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
  static const QRegularExpression range(
      QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(<[0-9A-Fa-f]+>|\\[[^\\]]*\\])"));
  static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
  // Each bfchar pair maps one code to its text.
  for (auto section = chars.globalMatch(text); section.hasNext();)
    for (auto m = pair.globalMatch(section.next().captured(1)); m.hasNext();) {
      const auto p = m.next();
      codes[p.captured(1).toUInt(nullptr, 16)] = Utf16(p.captured(2).toLatin1());
    }
  for (auto section = ranges.globalMatch(text); section.hasNext();)
    for (auto m = range.globalMatch(section.next().captured(1)); m.hasNext();) {
      const auto r = m.next();
      const uint lo = r.captured(1).toUInt(nullptr, 16);
      const uint hi = r.captured(2).toUInt(nullptr, 16);
      const QString target = r.captured(3);
      // An array target gives successive codes the array's entries in turn, stopping at `hi` or at
      // the array's end, whichever comes first.
      if (target.startsWith(QLatin1Char('['))) {
        uint code = lo;
        for (auto t = hex.globalMatch(target); t.hasNext() && code <= hi; ++code)
          codes[code] = Utf16(t.next().captured(1).toLatin1());
      } else {
        // A single target is incremented in its last byte for each code. For example, <20> <22>
        // <0041> maps 0x20 to "A", 0x21 to "B" and 0x22 to "C". The increment stays within that
        // byte, with no carry.
        QByteArray first = QByteArray::fromHex(target.mid(1, target.size() - 2).toLatin1());
        for (uint code = lo; code <= hi; ++code) {
          codes[code] = Utf16(first.toHex());
          if (!first.isEmpty()) first[first.size() - 1] = static_cast<char>(first[first.size() - 1] + 1);
        }
      }
    }
  return codes;
}

// bytes is 2 for Type0 fonts and 1 otherwise; PdfPageTexts sets it.
struct Font {
  std::map<uint, QString> codes;
  int bytes = 1;  // bytes per character code
};

QString Decode(const QByteArray& raw, const Font& font) {
  QString text;
  // Reads big-endian codes `font.bytes` wide and drops a trailing partial code. A code the map
  // lacks becomes U+FFFD, so a font without a ToUnicode map yields only replacement characters.
  for (qsizetype k = 0; k + font.bytes <= raw.size(); k += font.bytes) {
    uint code = 0;
    for (int b = 0; b < font.bytes; ++b) code = (code << 8) | static_cast<unsigned char>(raw[k + b]);
    const auto it = font.codes.find(code);
    text += it != font.codes.end() ? it->second : QString(QChar(0xFFFD));
  }
  return text;
}

// The texts of one page's content: each text object (BT … ET) as one run.
QStringList PageTexts(const QByteArray& content, const std::map<QByteArray, Font>& fonts) {
  QStringList texts;
  QString current;
  const Font* font = nullptr;
  QByteArray lastName;
  std::vector<QByteArray> strings;  // the strings operands since the last operator
  const qsizetype n = content.size();
  // Names and operator words end at whitespace or at any of /<>[]().
  auto isDelimiter = [](char c) { return std::isspace(static_cast<unsigned char>(c)) || std::strchr("/<>[]()", c); };
  for (qsizetype k = 0; k < n;) {
    const char c = content[k];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++k;
    } else if (c == '/') {
      qsizetype e = k + 1;
      while (e < n && !isDelimiter(content[e])) ++e;
      lastName = content.mid(k + 1, e - k - 1);
      k = e;
    } else if (c == '<' && k + 1 < n && content[k + 1] != '<') {
      const qsizetype e = content.indexOf('>', k);
      if (e < 0) break;
      strings.push_back(QByteArray::fromHex(content.mid(k + 1, e - k - 1)));
      k = e + 1;
    } else if (c == '(') {
      QByteArray s;
      int depth = 1;
      for (++k; k < n && depth > 0; ++k) {
        const char d = content[k];
        // A backslash keeps just the byte after it, so "\(" gives "(". Balanced inner parentheses
        // stay in the string.
        if (d == '\\' && k + 1 < n) {
          s += content[++k];
        } else if (d == '(') {
          ++depth, s += d;
        } else if (d == ')') {
          if (--depth > 0) s += d;
        } else {
          s += d;
        }
      }
      strings.push_back(s);
    } else if (c == '[' || c == ']' || c == '<' || c == '>') {
      k += (c == '<' || c == '>') ? 2 : 1;
    } else {
      qsizetype e = k;
      while (e < n && !isDelimiter(content[e])) ++e;
      const QByteArray word = content.mid(k, e - k);
      k = std::max(e, k + 1);
      // Numbers skip the clear below, so the strings of a TJ array such as [(A) -120 (B)] TJ both
      // stay until the operator. Brackets do not clear them either.
      if (!word.isEmpty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-' || word[0] == '.'))
        continue;  // a number operand
      if (word == "BT") {
        current.clear();
      } else if (word == "ET") {
        // An empty block adds no entry.
        if (!current.isEmpty()) texts << current;
        current.clear();
      } else if (word == "Tf") {
        // lastName is the most recent /Name, so "/F1 12 Tf" selects F1. An unknown name clears the
        // font, and show operators are ignored until a known font is set.
        const auto it = fonts.find(lastName);
        font = it != fonts.end() ? &it->second : nullptr;
      } else if ((word == "Tj" || word == "TJ" || word == "'" || word == "\"") && font) {
        for (const QByteArray& s : strings) current += Decode(s, *font);
      }
      // Every operator word, shown or not, drops the pending string operands.
      strings.clear();
    }
  }
  return texts;
}

}  // namespace

std::vector<QStringList> PdfPageTexts(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const std::map<int, PdfObject> objects = ReadObjects(file.readAll());
  auto object = [&objects](int number) -> const PdfObject* {
    const auto it = objects.find(number);
    return it != objects.end() ? &it->second : nullptr;
  };

  // The pages in their order: the catalog's page tree, whose kids are the pages.
  const PdfObject* root = nullptr;
  // Every catalog match overwrites root, so with several catalogs the highest-numbered one is
  // used.
  for (const auto& [number, o] : objects)
    if (o.dict.contains("/Type /Catalog")) root = &o;
  const PdfObject* tree = root ? object(Reference(root->dict, "/Pages")) : nullptr;
  if (!tree) return {};
  static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+0\\s+R"));
  const qsizetype kidsAt = tree->dict.indexOf("/Kids");
  // The kids run from /Kids up to the first ']'; each reference in it is read directly as a page.
  const QByteArray kids = tree->dict.mid(kidsAt, tree->dict.indexOf(']', kidsAt) - kidsAt);

  std::map<int, Font> fontObjects;
  std::vector<QStringList> pages;
  for (auto m = ref.globalMatch(QString::fromLatin1(kids)); m.hasNext();) {
    const PdfObject* page = object(m.next().captured(1).toInt());
    if (!page) continue;
    QByteArray resources = SubDictionary(page->dict, "/Resources");
    // Resources may be inline or a reference to another object's dictionary.
    if (resources.isEmpty())
      if (const PdfObject* r = object(Reference(page->dict, "/Resources"))) resources = r->dict;
    std::map<QByteArray, Font> fonts;
    const QByteArray fontList = SubDictionary(resources, "/Font");
    static const QRegularExpression named(QStringLiteral("/([^\\s/<>\\[\\]()]+)\\s+(\\d+)\\s+0\\s+R"));
    for (auto f = named.globalMatch(QString::fromLatin1(fontList)); f.hasNext();) {
      const auto entry = f.next();
      const int number = entry.captured(2).toInt();
      // Each font object is parsed once and reused by later pages that name it.
      if (!fontObjects.count(number)) {
        Font font;
        if (const PdfObject* o = object(number)) {
          font.bytes = o->dict.contains("/Type0") ? 2 : 1;
          if (const PdfObject* cmap = object(Reference(o->dict, "/ToUnicode"))) font.codes = ReadCMap(cmap->stream);
        }
        fontObjects[number] = std::move(font);
      }
      // Keyed by the resource name, such as "F1", which PageTexts matches against the Tf operand.
      fonts[entry.captured(1).toLatin1()] = fontObjects[number];
    }
    // Reference matches only a single "N 0 R", so a page whose /Contents is anything else gets an
    // empty list.
    const PdfObject* content = object(Reference(page->dict, "/Contents"));
    pages.push_back(content ? PageTexts(content->stream, fonts) : QStringList());
  }
  return pages;
}

}  // namespace kw::test
