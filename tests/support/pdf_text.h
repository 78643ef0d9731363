#pragma once
// The text of a PDF file as the program's printing writes it, read back page by page, so that a
// test can tell what reached the paper and whether a text was cut.

#include <QString>
#include <QStringList>
#include <vector>

namespace kw::test {

// The texts drawn on each page of the PDF file at `path`, in drawing order: one entry for each
// run of text (a cell, a label, a line of a heading). Empty when the file cannot be read.
std::vector<QStringList> PdfPageTexts(const QString& path);

}  // namespace kw::test
