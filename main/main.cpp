#include "main_window.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

namespace {

// The theme's icon of that name, else the same drawing built in.
QIcon applicationIcon()
{
    QIcon builtIn;
    for (int size : {16, 32, 48, 64, 128})
        builtIn.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QStringLiteral("io.github.quorvand.Quorvand"), builtIn);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvand"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvand"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.quorvand.Quorvand"));

    Form1 window;
    window.show();
    // The icon is no part of the first frame: looking it up loads the image
    // format plug-ins, so it comes once the window is up.
    QTimer::singleShot(0, &window, [] { QApplication::setWindowIcon(applicationIcon()); });
    return QApplication::exec();
}
