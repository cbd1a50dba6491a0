#include "UIKit/FileDialogPortal.h"
#include "UIKit/SaveLocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mivra {
namespace {

struct PortalCase {
    const char *name;
    const char *platformTheme;
    const char *sessionBus;
    bool serviceInstalled;
    const char *backendInterfaces; // nullptr: no backend installed
    bool prefersPortal;
};

class FileDialogPortalTest : public ::testing::TestWithParam<PortalCase>
{
};

TEST_P(FileDialogPortalTest, PrefersThePortalOnlyWhereOneServesAFileChooser)
{
    const PortalCase portal = GetParam();
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const auto write = [&](const QString &path, const QByteArray &content) {
        ASSERT_TRUE(QDir(data.path()).mkpath(QFileInfo(data.filePath(path)).path()));
        QFile file(data.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    if (portal.serviceInstalled)
        write(QStringLiteral("dbus-1/services/org.freedesktop.portal.Desktop.service"),
              "[D-BUS Service]\nName=org.freedesktop.portal.Desktop\n");
    if (portal.backendInterfaces)
        write(QStringLiteral("xdg-desktop-portal/portals/gtk.portal"),
              QByteArray("[portal]\nDBusName=org.freedesktop.impl.portal.desktop.gtk\nInterfaces=")
                  + portal.backendInterfaces + "\n");

    FileDialogPortal::Environment environment;
    environment.platformTheme = portal.platformTheme;
    environment.sessionBus = portal.sessionBus;
    environment.dataDirectories = {QStringLiteral("/nonexistent"), data.path()};
    EXPECT_EQ(FileDialogPortal::prefersPortal(environment), portal.prefersPortal);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, FileDialogPortalTest,
    ::testing::Values(
        PortalCase{"portalWithFileChooser", "", "unix:path=/run/user/1000/bus", true,
                   "org.freedesktop.impl.portal.AppChooser;org.freedesktop.impl.portal.FileChooser;", true},
        PortalCase{"themeChosenByTheUser", "gtk3", "unix:path=/run/user/1000/bus", true,
                   "org.freedesktop.impl.portal.FileChooser", false},
        PortalCase{"noSessionBus", "", "", true, "org.freedesktop.impl.portal.FileChooser", false},
        PortalCase{"portalWithoutBackend", "", "unix:path=/run/user/1000/bus", true, nullptr, false},
        PortalCase{"backendWithoutFileChooser", "", "unix:path=/run/user/1000/bus", true,
                   "org.freedesktop.impl.portal.Screenshot;org.freedesktop.impl.portal.FileChooserX", false},
        PortalCase{"noPortalService", "", "unix:path=/run/user/1000/bus", false,
                   "org.freedesktop.impl.portal.FileChooser", false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace mivra

// A save picker first offers its file in the home folder, the name kept whole however it reads.
TEST(SaveLocation, SuggestsTheFileInTheHomeFolderUnderItsWholeName)
{
    for (const QString &name : {QStringLiteral("mivra-logs-2026-12-14.txt"),
                               QString::fromUtf8("Reporte ARS Humano #3 al 50% — diciembre.pdf")}) {
        const QUrl url = mivra::SaveLocation::suggested(name);
        EXPECT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        EXPECT_EQ(url.toLocalFile(), QDir::home().filePath(name)) << url.toString().toStdString();
    }
}
