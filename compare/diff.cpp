/*
 * Compares two run folders case by case. Case texts are found under either run by their path
 * relative to the run root, without ".txt", and read with ReadCaseText. Each section that differs
 * becomes a Difference: messages are shown as the full old and new lists, and other sections go
 * through KeyedDifferences. The PNG pictures beside each text are compared pixel by pixel. Step
 * times from times.tsv are summed into groups, and a group is reported only when the repeated
 * runs' ranges separate by both ratio and milliseconds; ReportText then renders the Comparison.
 */
#include "diff.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>

#include "outcome.h"

namespace kw::compare {

namespace {

// Splits a keyed line into key and value at its first occurrence, so a value may itself contain "
// : ".
const QString kSeparator = QStringLiteral(" : ");

// Strings longer than max keep their first max characters and gain an ellipsis: a 300-character
// line prints as 240 plus "…".
QString Cut(const QString& s, int max = 240) { return s.size() <= max ? s : s.left(max) + QStringLiteral("…"); }

// The case texts of a run by family/name.
std::map<QString, QString> CaseFiles(const QString& run) {
  // Keys are paths relative to the run root with ".txt" chopped, found in every subfolder:
  // "<run>/tables/X/asis.txt" is keyed "tables/X/asis".
  std::map<QString, QString> files;
  QDirIterator it(run, {QStringLiteral("*.txt")}, QDir::Files, QDirIterator::Subdirectories);
  const QDir root(run);
  while (it.hasNext()) {
    const QString path = it.next();
    QString rel = root.relativeFilePath(path);
    rel.chop(4);
    files[rel] = path;
  }
  return files;
}

// The pictures beside a case's text, by label.
std::map<QString, QString> Pictures(const QString& textPath) {
  std::map<QString, QString> out;
  const QString base = textPath.chopped(4);
  const QFileInfo info(base);
  const QDir dir = info.absoluteDir();
  for (const QString& f : dir.entryList({info.fileName() + QStringLiteral("@*.png")}, QDir::Files)) {
    const QString label = f.mid(info.fileName().size() + 1).chopped(4);
    out[label] = dir.filePath(f);
  }
  return out;
}

// Returns an empty string when the pictures are alike or within tolerance. Pictures of different
// sizes are reported by size alone, with no pixels compared.
QString PictureDifference(const QString& oldPath, const QString& newPath, double tolerance) {
  const QImage a(oldPath), b(newPath);
  if (a.size() != b.size())
    return QStringLiteral("size %1×%2 ⇒ %3×%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
  // Both are converted to one format so that pixels stored in different formats compare as plain
  // QRgb words.
  const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
  qint64 differ = 0;
  QRect box;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col) {
      if (p[col] != q[col]) {
        ++differ;
        // The union of one-pixel rectangles makes box the bounding box of every differing pixel.
        box |= QRect(col, row, 1, 1);
      }
    }
  }
  // Tolerance is a fraction, not a percentage: 50 differing pixels of 10000 give 0.005, which
  // prints as "0.50 %". With the default tolerance of 0, any differing pixel is reported. The
  // zero-area guard avoids dividing by zero.
  const double share = x.width() * x.height() > 0 ? double(differ) / (double(x.width()) * x.height()) : 0;
  if (differ == 0 || share <= tolerance) return {};
  return QStringLiteral("%1 pixels (%2 %) differ, within x %3–%4, y %5–%6")
      .arg(differ)
      .arg(share * 100, 0, 'f', 2)
      .arg(box.left())
      .arg(box.right())
      .arg(box.top())
      .arg(box.bottom());
}

// Each line of times.tsv is "input<TAB>step<TAB>ms". Lines with another number of fields are
// skipped, and a missing file gives an empty map. A key given twice keeps its last value.
std::map<std::pair<QString, QString>, double> ReadTimes(const QString& run) {
  std::map<std::pair<QString, QString>, double> times;
  QFile f(run + QStringLiteral("/times.tsv"));
  if (!f.open(QIODevice::ReadOnly)) return times;
  for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
    const QStringList p = line.split('\t');
    if (p.size() == 3) times[{p[0], p[1]}] = p[2].toDouble();
  }
  return times;
}

// Keeps the first max lines and appends a count of the rest: 20 lines with max 16 become 16 lines
// plus "(and 4 more)".
void Limit(QStringList& lines, int max) {
  if (lines.size() <= max) return;
  const qsizetype more = lines.size() - max;
  lines = lines.mid(0, max);
  lines << QStringLiteral("(and %1 more)").arg(more);
}

}  // namespace

// Keys are reported in the order they first appear, old list first, then new-only keys. A line
// without the separator is stored with an empty value, so its "+" or "-" line prints the key
// alone.
QStringList KeyedDifferences(const QStringList& oldLines, const QStringList& newLines) {
  // Keys keep their first place in either list; a key given twice keeps its values in order.
  std::map<QString, QStringList> a, b;
  QStringList order;
  QSet<QString> seen;
  const auto split = [&](const QStringList& lines, std::map<QString, QStringList>& into) {
    for (const QString& line : lines) {
      const qsizetype at = line.indexOf(kSeparator);
      const QString key = at < 0 ? line : line.left(at);
      into[key] << (at < 0 ? QString() : line.mid(at + kSeparator.size()));
      if (!seen.contains(key)) {
        seen.insert(key);
        order << key;
      }
    }
  };
  split(oldLines, a);
  split(newLines, b);
  QStringList out;
  for (const QString& key : order) {
    const QStringList x = a.count(key) ? a[key] : QStringList();
    const QStringList y = b.count(key) ? b[key] : QStringList();
    // Values of one key are compared by position. Old "a : 1", "a : 2" against new "a : 1" gives
    // "- a : 2", and swapping the two values of a key yields two "~" lines.
    if (x == y) continue;
    const qsizetype n = std::max(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
      if (i < x.size() && i < y.size()) {
        if (x[i] != y[i])
          out << QStringLiteral("~ ") + key + QStringLiteral(": ") + Cut(x[i]) + QStringLiteral(" ⇒ ") + Cut(y[i]);
      } else if (i < x.size()) {
        out << QStringLiteral("- ") + Cut(x[i].isEmpty() ? key : key + kSeparator + x[i]);
      } else {
        out << QStringLiteral("+ ") + Cut(y[i].isEmpty() ? key : key + kSeparator + y[i]);
      }
    }
  }
  return out;
}

Comparison CompareRuns(const QString& oldRun, const QString& newRun, const CompareOptions& options) {
  Comparison c;
  const std::map<QString, QString> a = CaseFiles(oldRun), b = CaseFiles(newRun);
  QStringList inputs;
  // The union of both runs' cases is sorted, so differences come out in input order and each input
  // is counted once.
  for (const auto& [k, v] : a) inputs << k;
  for (const auto& [k, v] : b)
    if (!a.count(k)) inputs << k;
  std::sort(inputs.begin(), inputs.end());
  for (const QString& input : inputs) {
    ++c.inputs;
    // A case present in only one run is read from the run that has it, only for its description.
    // It gets a "missing" difference and is never counted as identical.
    if (!a.count(input) || !b.count(input)) {
      const CaseText t = ReadCaseText(a.count(input) ? a.at(input) : b.at(input));
      c.differences.push_back(
          {QStringLiteral("missing"),
           input,
           t.about,
           {a.count(input) ? QStringLiteral("only the old run has it") : QStringLiteral("only the new run has it")}});
      continue;
    }
    const CaseText x = ReadCaseText(a.at(input)), y = ReadCaseText(b.at(input));
    bool alike = true;
    // Sections are taken in the old text's order, then those only the new text has. A section
    // absent from one run compares as an empty list.
    std::vector<QString> sections = x.sectionOrder;
    for (const QString& s : y.sectionOrder)
      if (std::find(sections.begin(), sections.end(), s) == sections.end()) sections.push_back(s);
    for (const QString& section : sections) {
      const QStringList before = x.sections.count(section) ? x.sections.at(section) : QStringList();
      const QStringList after = y.sections.count(section) ? y.sections.at(section) : QStringList();
      // The kHoldsByTime section is never compared, even when it differs.
      if (before == after || section == QLatin1String(kHoldsByTime)) continue;
      alike = false;
      QStringList detail;
      if (section == QLatin1String("messages")) {
        // Messages are compared in order, as the user meets them.
        detail << QStringLiteral("old:");
        for (const QString& m : before) detail << QStringLiteral("  ") + Cut(m);
        if (before.isEmpty()) detail << QStringLiteral("  (none)");
        detail << QStringLiteral("new:");
        for (const QString& m : after) detail << QStringLiteral("  ") + Cut(m);
        if (after.isEmpty()) detail << QStringLiteral("  (none)");
      } else {
        detail = KeyedDifferences(before, after);
        // KeyedDifferences is empty when each key's values match but the lines are interleaved
        // differently, e.g. "a : 1","b : 2" against "b : 2","a : 1".
        if (detail.isEmpty()) detail << QStringLiteral("(the same lines in another order)");
      }
      // Detail is capped at twice detailLines, which is 16 lines with the defaults.
      Limit(detail, options.detailLines * 2);
      c.differences.push_back({section, input, y.about, detail});
    }
    // Pictures only the old run drew are noted first, then shared labels are compared, then those
    // only the new run drew.
    const std::map<QString, QString> pa = Pictures(a.at(input)), pb = Pictures(b.at(input));
    QStringList pictures;
    for (const auto& [label, path] : pa) {
      if (!pb.count(label)) {
        pictures << label + QStringLiteral(": only the old run drew it");
        continue;
      }
      const QString d = PictureDifference(path, pb.at(label), options.pictureTolerance);
      if (!d.isEmpty())
        pictures << label + QStringLiteral(": ") + d + QStringLiteral(" (") + path + QStringLiteral(" beside ") +
                        pb.at(label) + ')';
    }
    for (const auto& [label, path] : pb)
      if (!pa.count(label)) pictures << label + QStringLiteral(": only the new run drew it");
    if (!pictures.isEmpty()) {
      alike = false;
      Limit(pictures, options.detailLines * 2);
      c.differences.push_back({QStringLiteral("pictures"), input, y.about, pictures});
    }
    if (alike) ++c.identical;
  }
  // Times of the steps, and those that differ by both measures.
  const auto ta = ReadTimes(oldRun), tb = ReadTimes(newRun);
  std::map<std::pair<QString, QString>, StepTime> steps;
  // Old times are seeded with newMs -1. A key found only in the new run gets a default StepTime,
  // so its oldMs stays -1.
  for (const auto& [key, ms] : ta) steps[key] = {key.first, key.second, ms, -1};
  for (const auto& [key, ms] : tb) {
    StepTime& t = steps[key];
    t.input = key.first;
    t.step = key.second;
    t.newMs = ms;
  }
  // Steps are told by group (the inputs of one layout or window and one step), where single runs of
  // a few milliseconds vary with the machine's load but their sums do not; the input that changed
  // most is named.
  const auto groupOf = [](const QString& input, const QString& step) {
    const QString family = input.section('/', 0, 0), name = input.section('/', 1);
    return family + '/' + (name.contains('/') ? name.section('/', 0, -2) : name) + QStringLiteral(" · ") + step;
  };
  struct Group {
    double oldMs = 0, newMs = 0;
    int inputs = 0;
    const StepTime* most = nullptr;
    QStringList members;
  };
  std::map<QString, Group> groups;
  for (const auto& [key, t] : steps) {
    // Every step goes into c.times, but only steps timed in both runs are summed into groups.
    c.times.push_back(t);
    if (t.oldMs < 0 || t.newMs < 0) continue;
    Group& g = groups[groupOf(t.input, t.step)];
    g.oldMs += t.oldMs;
    g.newMs += t.newMs;
    ++g.inputs;
    g.members << t.input;
  }
  // The most-changed step is chosen in a second pass over c.times, because the pointers kept in
  // g.most must be taken after c.times stops growing; push_back could otherwise move them. Ties
  // keep the first step.
  for (const StepTime& t : c.times) {
    if (t.oldMs < 0 || t.newMs < 0) continue;
    Group& g = groups[groupOf(t.input, t.step)];
    if (!g.most || std::fabs(t.newMs - t.oldMs) > std::fabs(g.most->newMs - g.most->oldMs)) g.most = &t;
  }
  // The sums of each group in the further runs: a group's sum over the inputs the first runs timed.
  const auto againSums = [&](const QStringList& runs) {
    std::vector<std::map<QString, double>> sums;
    for (const QString& run : runs) {
      std::map<QString, double> s;
      for (const auto& [key, ms] : ReadTimes(run)) s[groupOf(key.first, key.second)] += ms;
      sums.push_back(s);
    }
    return sums;
  };
  const auto oldAgain = againSums(options.oldAgain), newAgain = againSums(options.newAgain);
  for (const auto& [group, g] : groups) {
    // Each build's range starts at the first run's sum and widens by every further run.
    double oldLo = g.oldMs, oldHi = g.oldMs, newLo = g.newMs, newHi = g.newMs;
    for (const auto& s : oldAgain) {
      const auto it = s.find(group);
      if (it == s.end()) continue;
      oldLo = std::min(oldLo, it->second);
      oldHi = std::max(oldHi, it->second);
    }
    for (const auto& s : newAgain) {
      const auto it = s.find(group);
      if (it == s.end()) continue;
      newLo = std::min(newLo, it->second);
      newHi = std::max(newHi, it->second);
    }
    // Beyond the spread of repeated runs: every run of one build slower than every run of the other.
    const bool slower = newLo >= oldHi * options.slowerRatio && newLo - oldHi >= options.slowerMs;
    const bool faster = oldLo >= newHi * options.slowerRatio && oldLo - newHi >= options.slowerMs;
    if (!slower && !faster) continue;
    QStringList detail{QStringLiteral("%1 ms ⇒ %2 ms (%3×) over %4 input%5")
                           .arg(g.oldMs, 0, 'f', 1)
                           .arg(g.newMs, 0, 'f', 1)
                           .arg(g.newMs / std::max(g.oldMs, 0.001), 0, 'f', 2)
                           .arg(g.inputs)
                           .arg(g.inputs == 1 ? "" : "s")};
    if (!oldAgain.empty() || !newAgain.empty())
      detail << QStringLiteral("over every run: old %1–%2 ms, new %3–%4 ms")
                    .arg(oldLo, 0, 'f', 1)
                    .arg(oldHi, 0, 'f', 1)
                    .arg(newLo, 0, 'f', 1)
                    .arg(newHi, 0, 'f', 1);
    if (g.inputs > 1 && g.most)
      detail << QStringLiteral("most: %1, %2 ms ⇒ %3 ms")
                    .arg(g.most->input)
                    .arg(g.most->oldMs, 0, 'f', 1)
                    .arg(g.most->newMs, 0, 'f', 1);
    const QString input = group.section(QStringLiteral(" · "), 0, 0);
    // For a one-input group, the new run's case description is used when that case exists there;
    // otherwise the step's name is. A group always has at least one member, so g.most is set.
    const QString about = g.inputs == 1 && b.count(g.most->input)
                              ? ReadCaseText(b.at(g.most->input)).about
                              : QStringLiteral("the step \"%1\"").arg(group.section(QStringLiteral(" · "), 1));
    // The group name is stored as the input, and members keeps every input of the group so those
    // inputs can be run again.
    Difference d{QStringLiteral("times"), group, about, detail};
    d.members = g.members;
    c.differences.push_back(d);
  }
  return c;
}

// Collects the inputs of every "times" difference, keeping the first occurrence of each.
QStringList InputsOfSlowerSteps(const Comparison& c) {
  QStringList inputs;
  for (const Difference& d : c.differences)
    if (d.group == QLatin1String("times")) inputs += d.members;
  inputs.removeDuplicates();
  return inputs;
}

QString ReportText(const Comparison& c, const QString& oldLabel, const QString& newLabel) {
  QString out = QStringLiteral("Build comparison: old %1 beside new %2\n").arg(oldLabel, newLabel);
  // Groups in a fixed order, then any other section, by name.
  QStringList groups{QStringLiteral("stored"),  QStringLiteral("figures"),  QStringLiteral("messages"),
                     QStringLiteral("printed"), QStringLiteral("pictures"), QStringLiteral("times"),
                     QStringLiteral("missing")};
  // Groups outside the fixed list follow it, in the order their first difference appears.
  for (const Difference& d : c.differences)
    if (!groups.contains(d.group)) groups << d.group;
  std::map<QString, int> counts;
  for (const QString& g : groups) {
    std::vector<const Difference*> in;
    for (const Difference& d : c.differences)
      if (d.group == g) in.push_back(&d);
    if (in.empty()) continue;
    // Counts are kept in a std::map, so the summary lists groups alphabetically rather than in
    // report order.
    counts[g] = static_cast<int>(in.size());
    out += QStringLiteral("\n== %1: %2 input%3 differ\n").arg(g).arg(in.size()).arg(in.size() == 1 ? "" : "s");
    for (const Difference* d : in) {
      out += QStringLiteral("  %1 — %2\n").arg(d->input, d->about);
      for (const QString& line : d->detail) out += QStringLiteral("      ") + line + '\n';
    }
  }
  // The time each family took in each run.
  std::map<QString, std::pair<double, double>> families;
  // The family is the first path segment of the input. Only positive times are summed, so steps
  // untimed in a run (-1) add nothing to it.
  for (const StepTime& t : c.times) {
    auto& f = families[t.input.section('/', 0, 0)];
    if (t.oldMs > 0) f.first += t.oldMs;
    if (t.newMs > 0) f.second += t.newMs;
  }
  if (!families.empty()) {
    out += QStringLiteral("\n== time of each family's steps (old ⇒ new)\n");
    for (const auto& [family, ms] : families)
      out += QStringLiteral("  %1: %2 s ⇒ %3 s\n")
                 .arg(family)
                 .arg(ms.first / 1000, 0, 'f', 1)
                 .arg(ms.second / 1000, 0, 'f', 1);
  }
  out += QStringLiteral("\n== summary\n  %1 inputs, %2 alike").arg(c.inputs).arg(c.identical);
  if (c.differences.empty()) {
    out += QStringLiteral("; no difference\n");
  } else {
    QStringList parts;
    for (const auto& [g, n] : counts) parts << QStringLiteral("%1 %2").arg(g).arg(n);
    out += QStringLiteral("; differences: ") + parts.join(QStringLiteral(", ")) + '\n';
  }
  return out;
}

}  // namespace kw::compare
