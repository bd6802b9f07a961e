// The toolkit's floor: a bare Qt Widgets window of Quorvand's size, with
// nothing in it, built the same way as the program.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.resize(446, 355);
    window.show();
    return QApplication::exec();
}
