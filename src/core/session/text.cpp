#include "session/text.h"

namespace kw::session {

QString TrimBlanks(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text.at(start) == QLatin1Char(' ')) ++start;
  while (end > start && text.at(end - 1) == QLatin1Char(' ')) --end;
  return text.mid(start, end - start);
}

QString PrintableText(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    const char16_t u = c.unicode();
    if (u == u'\t' || (u >= 32 && u != 0xFE && u != 0xFF)) out.append(c);
  }
  return TrimBlanks(out);
}

QString StripControlChars(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    if (c.unicode() >= 32) out.append(c);
  }
  return TrimBlanks(out);
}

}  // namespace kw::session
