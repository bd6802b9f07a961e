#include "main_window.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvand"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvand"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.quorvand.Quorvand"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("io.github.quorvand.Quorvand"),
                                                 QIcon(QStringLiteral(":/icons/io.github.quorvand.Quorvand.svg"))));

    Form1 window;
    window.show();
    return QApplication::exec();
}
