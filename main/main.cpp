#include "main_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

// The theme's icon of the app id's name, else the same drawing built in,
// every size that is there.
QIcon applicationIcon()
{
    QIcon builtIn;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString &file : icons.entryList({QStringLiteral("*.png")})) {
        const int size = QFileInfo(file).baseName().toInt();
        builtIn.addFile(icons.filePath(file), QSize(size, size));
    }
    return QIcon::fromTheme(QStringLiteral(QUORVAND_APP_ID), builtIn);
}

bool isSet(const char *variable)
{
    const char *value = std::getenv(variable);
    return value && *value;
}

// Whether Qt's own choice of platform can find a display: a Wayland or an X
// one, or a platform chosen by name that needs neither (offscreen, eglfs,
// vnc, ...). Without one, Qt would abort with advice to reinstall.
bool displayAvailable(int argc, char *argv[])
{
    std::string_view platform = isSet("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == "-platform" || std::string_view(argv[i]) == "--platform")
            platform = argv[i + 1];
    }
    if (!platform.empty() && !platform.starts_with("xcb") && !platform.starts_with("wayland"))
        return true;
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"))
        return true;
    // A Wayland client with no WAYLAND_DISPLAY connects to wayland-0.
    std::error_code error;
    return isSet("XDG_RUNTIME_DIR") &&
           std::filesystem::exists(std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "wayland-0", error);
}

} // namespace

int main(int argc, char *argv[])
{
    if (!displayAvailable(argc, argv)) {
        std::fputs("quorvand: Quorvand needs a graphical session (Wayland or X) and found none: "
                   "neither WAYLAND_DISPLAY nor DISPLAY is set.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvand"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvand"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVAND_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(QUORVAND_APP_ID));

    Form1 window;
    window.show();
    // The icon is no part of the first frame: looking it up loads the image
    // format plug-ins, so it comes once the window is up.
    QTimer::singleShot(0, &window, [] { QApplication::setWindowIcon(applicationIcon()); });
    return QApplication::exec();
}
