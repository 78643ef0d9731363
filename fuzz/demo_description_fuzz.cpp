// The demo description read from any text. A description that cannot be used is refused with a
// DemoError naming its file and line; no other exception and no crash.
//
// Input: a first line naming the file replaced (calendar.txt, climate.txt, grid.txt,
// customer_types.txt, end_uses.txt or case.txt; case.txt when it names none of them), then that
// file's text. The other files are those of the built-in description.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "demo/demo_builder.h"
#include "demo/demo_model.h"
#include "demo/description_file.h"
#include "fuzz_support.h"
#include "session/text_file.h"

using namespace kw;

namespace {

const QStringList kFiles = {"calendar.txt",       "climate.txt",  "grid.txt",
                            "customer_types.txt", "end_uses.txt", "case.txt"};

// A folder holding a copy of the built-in description, and each file's own bytes.
struct Folder {
  QTemporaryDir dir;
  QHash<QString, QByteArray> original;
  Folder() {
    for (const QString& name : kFiles) {
      QFile in(demo::BuiltInDemoDescription() + QLatin1Char('/') + name);
      fuzz::Check(in.open(QIODevice::ReadOnly), "the built-in description is readable");
      original.insert(name, in.readAll());
      put(name, original.value(name));
    }
  }
  void put(const QString& name, const QByteArray& bytes) const {
    QFile out(dir.filePath(name));
    fuzz::Check(out.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file opens");
    out.write(bytes);
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartQt(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Folder folder;
  const fuzz::Input in = fuzz::SplitInput(data, size);
  QString name = fuzz::Word(in, 0, {});
  if (!kFiles.contains(name)) name = QStringLiteral("case.txt");

  try {
    demo::ParseDescription(name, session::DecodeText(in.rest));
  } catch (const demo::DemoError&) {
  }
  folder.put(name, in.rest);
  try {
    demo::ReadDemoModel(folder.dir.path());
  } catch (const demo::DemoError&) {
  }
  folder.put(name, folder.original.value(name));
  return 0;
}
