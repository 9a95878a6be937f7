// Nimbrel's entry point.
#include <QApplication>
#include <QDir>
#include <QMainWindow>

int main(int argc, char *argv[]) {
  QApplication application(argc, argv);
  // The program's folder holds its icons, manual, tutorials and case templates.
  QDir::setCurrent(QCoreApplication::applicationDirPath());
  QMainWindow window;
  window.setWindowTitle("Nimbrel");
  window.resize(1280, 800);
  window.show();
  return application.exec();
}
