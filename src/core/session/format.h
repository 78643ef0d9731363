#pragma once
// Number, date and text formatting with the format pictures of the reports, tables and exports.
//
// Number pictures: "0" is a digit that is always written, "#" a digit written only when the
// number has one there; the first "." is the decimal mark; "%" multiplies by 100 and is written;
// other characters are written as they stand ("\" escapes one, "..." quotes several). All integer
// digits of the number are written; digits to the left of the first "0" before the decimal mark
// are left out when they would be leading zeros ("##0.0" writes 0.5 as 0.5, "###.0" as .5, "####"
// writes 0 as nothing). The picture's decimals are rounded half away from zero; "#" decimals drop
// trailing zeros, and the decimal mark stays even when no decimal follows ("####.#" writes 12 as
// "12."). The decimal mark is the locale's; the minus sign is always "-", and no thousands
// separator is written. Named forms (letter case ignored): "" and "General Number" (the general
// number form), "Currency" (the locale's currency form), "Percent" (× 100, two decimals and "%").
//
// Date pictures (letter case ignored): yyyy, yy, y (day of the year), q, m/mm (month, or minutes
// right after an hour), mmm/mmmm (month name), d/dd, ddd/dddd (weekday name), w (weekday, Sunday
// 1), ww (week of the year, weeks from Sunday, week 1 holding 1 January), h/hh (0–23), n/nn, s/ss;
// every other character is written as it stands. Named forms: "" and "General Date" (the general
// date form), "Short Date" (the locale's short date).
//
// Text pictures: each "@" stands for one character; a shorter text is padded with blanks in front
// ("!" at the picture's start pads behind instead); a longer text is written whole.
//
// The locale defaults to QLocale(), the program's locale: reports show the user's decimal mark.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <concepts>

namespace kw::session {

// The general number form: the shortest text of the number with up to 15 significant digits
// (7 for a 32-bit float), the locale's decimal mark, no thousands separators, and the exponent
// form "1.5E+15" for very large or small magnitudes.
QString GeneralNumber(double value, const QLocale& locale = QLocale());
QString GeneralNumber(float value, const QLocale& locale = QLocale());
// A stored number where the user reads it as a value and may type it back: grid cells and their
// drop-down lists, grid copies, table text files. The fewest significant digits that read back
// (LocaleNumber) as the same value in its own precision, a float for a single-precision column;
// plain digits with the locale's decimal mark from 0.0001 up to 10^15 ("100000", "0,5"), the
// general number's exponent form outside ("1E-05", "1.5E+15"); no thousands separators.
QString NumberText(double value, const QLocale& locale = QLocale());
QString NumberText(float value, const QLocale& locale = QLocale());
// Appends GeneralNumber(value, locale) as UTF-8 without building a text per value, for files that
// hold millions of numbers; `mark` is the locale's decimal mark in UTF-8.
void AppendGeneralNumber(QByteArray& out, float value, const QByteArray& mark, const QLocale& locale = QLocale());

// The general date form: the locale's short date, followed by the time of day unless it is
// midnight.
QString GeneralDate(const QDateTime& value, const QLocale& locale = QLocale());
QString GeneralDate(const QDate& value, const QLocale& locale = QLocale());
// The pattern of the time of day in the general date: the locale's long time without its zone
// (nor the brackets some locales put around it).
QString LongTimeFormat(const QLocale& locale);

// A number written with a format picture. A 32-bit float is taken at its 7 significant digits,
// a double at 15.
QString Format(double value, const QString& picture, const QLocale& locale = QLocale());
QString Format(float value, const QString& picture, const QLocale& locale = QLocale());
template <std::integral T>
QString Format(T value, const QString& picture, const QLocale& locale = QLocale()) {
  return Format(static_cast<double>(value), picture, locale);
}

// A date, or a date and time, written with a date picture.
QString Format(const QDate& value, const QString& picture, const QLocale& locale = QLocale());
QString Format(const QDateTime& value, const QString& picture, const QLocale& locale = QLocale());

// A text written with a text picture ("@"); any other picture leaves the text as it is.
QString Format(const QString& value, const QString& picture, const QLocale& locale = QLocale());

// A value of any kind (a database cell, a grid value): numbers, dates and texts as above; a
// number or date under a text picture is written in its general form first. Null gives "".
QString FormatValue(const QVariant& value, const QString& picture, const QLocale& locale = QLocale());

}  // namespace kw::session
