/*
 * Tests where file dialogs come from and where they start. The portal cases build a data directory
 * on disk, hand it over with a theme and a session bus as a made-up environment, and compare the
 * decision, so the desktop running the test plays no part. The folder tests instead compare with
 * the real standard folders of the machine, and follow one kind of file from its default folder to
 * a remembered one and back once that folder is deleted.
 */
#include "UIKit/FileDialogPortal.h"
#include "UIKit/SaveLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mivra {
namespace {

struct PortalCase {
    // Also serves as the suffix of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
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
    // Creates the parent folders first, since opening a file for writing does not. The file is
    // closed as the lambda returns, so its content is on disk before the decision reads it. A
    // failed assertion leaves only the lambda, not the test.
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
    // The missing directory comes first, so the search has to go on past it to find the portal
    // files.
    environment.dataDirectories = {QStringLiteral("/nonexistent"), data.path()};
    EXPECT_EQ(FileDialogPortal::prefersPortal(environment), portal.prefersPortal);
}

// The first case meets every condition, and each of the others breaks just one. FileChooserX is
// there because a search for the bare text FileChooser would find it: an interface has to match as
// a whole entry of the list.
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

// A save picker first offers its file in the folder of its kind (Documents, where the desktop
// has one), the name kept whole however it reads.
TEST(SaveLocation, SuggestsTheFileInTheFolderOfItsKindUnderItsWholeName)
{
    // Qt's test mode moves its configuration and data locations away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    const QString documents = mivra::SaveLocation::folder(QStringLiteral("documents")).toLocalFile();
    // The home folder stands in when the desktop names a Documents folder that does not exist, as
    // on a bare build machine.
    const QString expected = QFileInfo(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).isDir()
                                 ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                 : QDir::homePath();
    EXPECT_EQ(documents, expected);
    // In the second name, # would start a fragment and % an escape if the URL were parsed from
    // plain text, and the name would come back cut or changed.
    for (const QString &name : {QStringLiteral("mivra-logs-2026-12-14.txt"),
                               QString::fromUtf8("Reporte ARS Humano #3 al 50% — diciembre.pdf")}) {
        const QUrl url = mivra::SaveLocation::suggested(name, QStringLiteral("documents"));
        EXPECT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        EXPECT_EQ(url.toLocalFile(), QDir(documents).filePath(name)) << url.toString().toStdString();
    }
}

// Pickers never open in the application's working folder: photos start in Pictures, the rest in
// Documents (or the home folder where the desktop has neither), and each kind then starts where
// the doctor last chose a file of that kind, until that folder is gone.
TEST(SaveLocation, APickerStartsWhereItsKindWasLastChosen)
{
    QStandardPaths::setTestModeEnabled(true);
    const auto standard = [](QStandardPaths::StandardLocation location) {
        const QString path = QStandardPaths::writableLocation(location);
        return QFileInfo(path).isDir() ? path : QDir::homePath();
    };
    QTemporaryDir scans;
    ASSERT_TRUE(scans.isValid());
    // The process id keeps runs going on at the same time from sharing a remembered folder.
    const QString kind = QStringLiteral("invoices-") + QString::number(QCoreApplication::applicationPid());
    EXPECT_EQ(mivra::SaveLocation::folder(QStringLiteral("pictures")).toLocalFile(),
              standard(QStandardPaths::PicturesLocation));
    EXPECT_EQ(mivra::SaveLocation::folder(QStringLiteral("archives")).toLocalFile(),
              standard(QStandardPaths::DocumentsLocation));
    EXPECT_NE(mivra::SaveLocation::folder(QStringLiteral("archives")).toLocalFile(), QDir::currentPath());

    // The file itself is never created: what is remembered is the folder around it.
    mivra::SaveLocation::remember(kind, QUrl::fromLocalFile(scans.filePath(QStringLiteral("factura.pdf"))));
    EXPECT_EQ(mivra::SaveLocation::folder(kind).toLocalFile(), scans.path());
    // Only the file name survives from the URL given; its folder is replaced by the remembered
    // one.
    EXPECT_EQ(mivra::SaveLocation::placed(QUrl::fromLocalFile(QStringLiteral("/elsewhere/reporte.pdf")), kind).toLocalFile(),
              QDir(scans.path()).filePath(QStringLiteral("reporte.pdf")));
    EXPECT_EQ(mivra::SaveLocation::folder(QStringLiteral("documents")).toLocalFile(),
              standard(QStandardPaths::DocumentsLocation))
        << "another kind keeps its own folder";

    // Copied before the folder is deleted, to compare with afterwards.
    const QString gone = scans.path();
    scans.remove();
    EXPECT_NE(mivra::SaveLocation::folder(kind).toLocalFile(), gone) << "a folder no longer there is not offered";
}
