#include "main_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include <algorithm>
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

bool xDisplay() { return isSet("DISPLAY"); }

// A Wayland client with no WAYLAND_DISPLAY connects to wayland-0.
bool waylandDisplay()
{
    if (isSet("WAYLAND_DISPLAY"))
        return true;
    std::error_code error;
    return isSet("XDG_RUNTIME_DIR") &&
           std::filesystem::exists(std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "wayland-0", error);
}

// The platform Qt will load: -platform or --platform, as Qt reads its
// arguments, else QT_QPA_PLATFORM; empty when Qt is to choose.
std::string_view platformAsked(int argc, char *argv[])
{
    std::string_view platform = isSet("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == "-platform" || std::string_view(argv[i]) == "--platform")
            platform = argv[i + 1];
    }
    return platform;
}

// Whether the platform finds its display: xcb needs an X display, wayland
// (and its variants) a Wayland one, a list such as "wayland;xcb" any of
// its entries, and Qt's own choice either. A platform that needs neither
// (offscreen, eglfs, vnc, ...) always does. Without one, Qt would abort
// with advice to reinstall.
bool displayAvailable(std::string_view platform)
{
    if (platform.empty())
        return xDisplay() || waylandDisplay();
    while (!platform.empty()) {
        const std::size_t end = std::min(platform.find(';'), platform.size());
        const std::string_view entry = platform.substr(0, end);
        const std::string_view name = entry.substr(0, entry.find(':')); // "xcb:option" names xcb
        if (name == "xcb" ? xDisplay() : name.starts_with("wayland") ? waylandDisplay() : !name.empty())
            return true;
        platform.remove_prefix(std::min(end + 1, platform.size()));
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string_view platform = platformAsked(argc, argv);
    if (!displayAvailable(platform)) {
        if (platform.empty())
            std::fputs("quorvand: Quorvand needs a graphical session (Wayland or X) and found none: "
                       "neither WAYLAND_DISPLAY nor DISPLAY is set.\n",
                       stderr);
        else
            std::fprintf(stderr,
                         "quorvand: Quorvand needs a graphical session (Wayland or X) and found none for the "
                         "platform %.*s.\n",
                         static_cast<int>(platform.size()), platform.data());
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
