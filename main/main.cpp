#include "main_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvand"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvand"));
    QApplication::setDesktopFileName(QStringLiteral("quorvand"));

    Form1 window;
    window.show();
    return QApplication::exec();
}
