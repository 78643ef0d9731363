#include "reference/climate_xml_reader.h"

#include <QXmlStreamReader>
#include <vector>

#include "reference/climate_days.h"
#include "session/dates.h"
#include "session/text.h"

namespace kw::reference {

namespace {

// One day as the file gives it, checked once its section is known to be the one imported.
struct XmlDay {
  QString date;
  int dateLine = 0;
  std::optional<QString> value;  // the first TAM after the date; none when the day has none
  int valueLine = 0;
};

struct Section {
  QString id;
  int line = 0;
  std::vector<XmlDay> days;
};

// The text of line n (from 1) of a text.
QString LineOf(const QString& text, int n) {
  TextLines lines(text);
  QStringView line;
  for (int k = 1; lines.Next(line); ++k) {
    if (k == n) return line.toString();
  }
  return {};
}

// The date of a day, day first at fixed places: characters 1-2 the day, 4-5 the month and 7-10
// the year, with any separators between (01.02.2006).
std::optional<QDate> DayFirstDate(const QString& text) {
  const auto number = [&](qsizetype first, qsizetype count) -> std::optional<int> {
    if (text.size() < first + count - 1) return std::nullopt;
    int value = 0;
    for (qsizetype i = first - 1; i < first - 1 + count; ++i) {
      if (!text[i].isDigit() || text[i].unicode() > '9') return std::nullopt;
      value = value * 10 + (text[i].unicode() - '0');
    }
    return value;
  };
  const auto day = number(1, 2), month = number(4, 2), year = number(7, 4);
  if (!day || !month || !year || (text.size() > 10 && text[10] != QLatin1Char(' '))) return std::nullopt;
  const QDate date = session::MakeDate(*year, *month, *day);
  if (date == session::ZeroDate) return std::nullopt;
  return date;
}

}  // namespace

ClimateReading ReadClimateXmlFile(const QString& text) {
  ClimateReading out;
  // The first two station sections; the second, when there is one, is imported.
  std::vector<Section> sections;
  bool inSection = false;
  QXmlStreamReader xml(text);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement() && xml.name() == QLatin1String("Stnr")) {
      inSection = false;
      continue;
    }
    if (!xml.isStartElement()) continue;
    const int line = static_cast<int>(xml.lineNumber());
    if (xml.name() == QLatin1String("Stnr")) {
      inSection = sections.size() < 2;
      if (inSection) sections.push_back({xml.attributes().value(QLatin1String("id")).toString(), line, {}});
    } else if (inSection && xml.name() == QLatin1String("Dato")) {
      const QXmlStreamAttributes attributes = xml.attributes();
      sections.back().days.push_back(
          {attributes.isEmpty() ? QString() : attributes.first().value().toString(), line, std::nullopt, 0});
    } else if (inSection && xml.name() == QLatin1String("TAM") && !sections.back().days.empty() &&
               !sections.back().days.back().value) {
      XmlDay& day = sections.back().days.back();
      day.valueLine = line;
      day.value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
  }
  if (xml.hasError()) {
    const int line = static_cast<int>(xml.lineNumber());
    out.fault = ImportFault{line, QStringLiteral("The file is no readable XML: ") + xml.errorString() +
                                      QStringLiteral("\n Lineno: ") + QString::number(line) +
                                      QStringLiteral("\n All updates from the import are canceled.")};
    return out;
  }
  if (sections.empty()) {
    out.fault = ImportFault{0, QStringLiteral("No station (Stnr) in file !")};
    return out;
  }

  const Section& section = sections.back();
  const QString station = session::TrimBlanks(section.id).left(4);
  if (station.isEmpty()) {
    out.fault = LineFault(kInvalidStation, section.line, section.id, QStringLiteral("id"), LineOf(text, section.line));
    return out;
  }
  const int stationIndex = out.days.Station(station);
  for (const XmlDay& day : section.days) {
    // An empty date ends the days, as the end of the section does.
    if (session::TrimBlanks(day.date).isEmpty()) break;
    const auto date = DayFirstDate(session::TrimBlanks(day.date));
    if (!date) {
      out.fault = LineFault(kInvalidDate, day.dateLine, day.date, QStringLiteral("Dato"), LineOf(text, day.dateLine));
      return out;
    }
    // A day without a mean temperature (no TAM, or an empty one) is a day the station did not
    // measure.
    if (!day.value || session::TrimBlanks(*day.value).isEmpty()) {
      out.days.Add(stationIndex, *date, kMissingDayTemperature);
      ++out.lines;
      continue;
    }
    const auto t = FieldNumber(*day.value);
    if (!t || !StorableTemperature(*t)) {
      out.fault =
          LineFault(kInvalidValue, day.valueLine, *day.value, QStringLiteral("TAM"), LineOf(text, day.valueLine));
      return out;
    }
    out.days.Add(stationIndex, *date, static_cast<float>(*t));
    ++out.lines;
  }
  return out;
}

}  // namespace kw::reference
