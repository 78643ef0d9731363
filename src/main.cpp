// Kwentra: start the program on the main database of the settings file, or on a database
// file named on the command line.
#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <memory>

#include "gui/session/frm_startup.h"
#include "gui/session/qt_prompter.h"
#include "session/demo_database.h"
#include "session/session.h"

namespace {

bool WantsNoWindows(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray a(argv[i]);
    if (a.startsWith("--create-demo") || a == "--help" || a == "-h" || a == "--version" || a == "-v") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Commands that write a file or print need no screen.
  std::unique_ptr<QCoreApplication> app(WantsNoWindows(argc, argv) ? new QCoreApplication(argc, argv)
                                                                   : new QApplication(argc, argv));
  QCoreApplication::setOrganizationName(QStringLiteral("Kwentra"));
  QCoreApplication::setApplicationName(QStringLiteral("Kwentra"));
  QCoreApplication::setApplicationVersion(
      QStringLiteral("%1.%2.%3").arg(KWENTRA_VERSION_MAJOR).arg(KWENTRA_VERSION_MINOR).arg(KWENTRA_VERSION_PATCH));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Electric load model of customer types, end uses and network levels"));
  parser.addHelpOption();
  parser.addVersionOption();
  QCommandLineOption createDemo(
      QStringLiteral("create-demo"),
      QStringLiteral("Write the demo database to <file>, and its metered databases beside it, "
                     "and end. Files an earlier demo wrote are remade in place; others are kept."),
      QStringLiteral("file"));
  parser.addOption(createDemo);
  parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("Main database to open (optional)."));
  parser.process(*app);

  if (parser.isSet(createDemo)) {
    try {
      const kw::session::DemoCreation made = kw::session::CreateDemoDatabase(parser.value(createDemo));
      for (const QString& told : made.Told()) QTextStream(stderr) << told << "\n";
      return made.Written() ? 0 : 1;
    } catch (const std::exception& e) {
      QTextStream(stderr) << "Could not create the demo database: " << e.what() << "\n";
      return 1;
    }
  }

  kw::gui::session::QtPrompter prompter;
  kw::session::Session session(prompter);
  kw::gui::session::FrmStartup frame(session);
  prompter.setParent(&frame);
  prompter.setSession(session);
  frame.showMaximized();
  const QStringList args = parser.positionalArguments();
  if (!frame.Load(args.isEmpty() ? QString() : args.front()) || session.Ending()) return 0;
  // The program ends by leaving this loop (Session::EndProgram), so that the frame, its windows
  // and the session are destroyed, and their files closed, before the application object goes.
  return app->exec();
}
