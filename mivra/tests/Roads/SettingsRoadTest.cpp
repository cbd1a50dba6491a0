// The settings road in the real main window: the appearance switched to dark and back, a change
// of language that asks to restart and is cancelled, the doctor's AI account connected and
// disconnected in the insurance settings, and the automatic backups listed; the doctor's
// signature drawn and uploaded, the stamp made, and both removed, with the keyboard in the sheets.
#include "RoadHarness.h"
#include "RoadScheme.h"

#include "ClaudeAccount.h"
#include "PracticeProfile.h"
#include "Container/MivraContainer.h"
#include "Infrastructure/LocalizedStrings.h"
#include "Shell/AppDefaults.h"
#include "Shell/AppWindows.h"
#include "TestSupport/DrawnBounds.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace mivra::test {
namespace {

class SettingsRoadTest : public ::testing::TestWithParam<Scheme>
{
};

// The option of a segmented field that shows `label`.
QQuickItem *option(const Road &road, const QString &field, const QString &label)
{
    return road.itemWhere([&](const QQuickItem *item) {
        if (item->property("text").toString() != label)
            return false;
        for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (up->objectName() == field)
                return true;
        }
        return false;
    });
}

qreal luminance(QColor colour)
{
    const auto channel = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The commonest colour of `shot` (the window's picture) inside the scene rectangle `place`;
// invalid when the place lies outside the picture.
QColor commonestColour(const QImage &shot, Road &road, const QRectF &place)
{
    const qreal scale = qreal(shot.width()) / road.window().width();
    const QRect pixels = QRectF(place.topLeft() * scale, place.size() * scale).toAlignedRect().intersected(shot.rect());
    QHash<QRgb, int> counts;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            ++counts[shot.pixel(x, y)];
    }
    if (counts.isEmpty())
        return {};
    return QColor(std::max_element(counts.keyValueBegin(), counts.keyValueEnd(),
                                   [](const auto &a, const auto &b) { return a.second < b.second; })->first);
}

// The texts of Qt's own file picker (shown where no portal serves one) that do not stand out from
// what is drawn under them: a contrast under 3:1 between a text's colour and the commonest colour
// of the window's picture in its place.
QStringList unreadablePickerTexts(Road &road)
{
    QQuickItem *picker = nullptr;
    for (QObject *object : road.window().findChildren<QObject *>()) {
        if (object->inherits("QQuickFileDialogImpl") && object->property("visible").toBool())
            picker = object->property("contentItem").value<QQuickItem *>();
    }
    if (!picker)
        return {QStringLiteral("no file picker shown")};
    while (picker->parentItem() && !picker->parentItem()->inherits("QQuickOverlay"))
        picker = picker->parentItem();
    const QImage shot = road.window().grabWindow();
    QStringList unreadable;
    road.itemWhere([&](const QQuickItem *item) {
        if (!picker->isAncestorOf(item) || !item->inherits("QQuickText") || !isShown(*item)
            || item->property("text").toString().isEmpty())
            return false;
        const QColor under = commonestColour(shot, road, sceneRect(*item));
        if (!under.isValid())
            return false;
        const qreal text = luminance(item->property("color").value<QColor>());
        const qreal ground = luminance(under);
        const qreal contrast = (std::max(text, ground) + 0.05) / (std::min(text, ground) + 0.05);
        if (contrast < 3)
            unreadable << QStringLiteral("\"%1\" in %2 on %3 (%4:1)")
                              .arg(item->property("text").toString(), item->property("color").value<QColor>().name(),
                                   under.name())
                              .arg(contrast, 0, 'f', 1);
        return false;
    });
    return unreadable;
}

void openSection(Road &road, const QString &section)
{
    QQuickItem *row = road.waitForItem(QStringLiteral("railRow:") + section);
    ASSERT_NE(row, nullptr) << section.toStdString();
    road.click(row);
}

TEST_P(SettingsRoadTest, AppearanceLanguageAccountAndBackups)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    FakeAITools tools;
    installClaude(road, tools);

    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Settings")));
    openSection(road, QStringLiteral("general"));

    // The appearance applies to the window at once and is kept; then back to the road's own.
    const bool startsDark = scheme.appearance == Theme::Dark;
    const QString other = Road::text("AppSettingsView", startsDark ? "Light" : "Dark");
    const QString own = Road::text("AppSettingsView", startsDark ? "Dark" : "Light");
    ASSERT_TRUE(road.waitUntil([&] { return option(road, QStringLiteral("appearanceField"), other) != nullptr; }));
    road.click(option(road, QStringLiteral("appearanceField"), other));
    EXPECT_TRUE(road.waitUntil([&] { return Theme::instance()->isDark() != startsDark; }));
    EXPECT_EQ(road.windows().appearance(), startsDark ? QStringLiteral("light") : QStringLiteral("dark"));
    road.shoot(QStringLiteral("settings-general-switched"));
    road.click(option(road, QStringLiteral("appearanceField"), own));
    EXPECT_TRUE(road.waitUntil([&] { return Theme::instance()->isDark() == startsDark; }));
    EXPECT_EQ(road.windows().appearance(), startsDark ? QStringLiteral("dark") : QStringLiteral("light"));

    // Another language needs a restart: cancelled, nothing changes.
    const QString otherLanguage = scheme.language == std::string("es") ? QStringLiteral("English") : QStringLiteral("Español");
    road.click(option(road, QStringLiteral("languageField"), otherLanguage));
    QObject *restart = road.waitForSurface(QStringLiteral("languageRestartAlert"));
    ASSERT_NE(restart, nullptr) << "no restart was asked";
    road.shoot(QStringLiteral("settings-language-restart"));
    ASSERT_TRUE(road.clickText(LocalizedStrings::cancel()));
    EXPECT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("languageRestartAlert")) == nullptr; }));
    QSettings settings;
    EXPECT_EQ(AppDefaults(settings).textValue(QString::fromLatin1(AppDefaults::selectedLanguage)), QStringLiteral("system"));

    // The AI account, in the insurance settings.
    openSection(road, QStringLiteral("insurance"));
    road.checkLayout(road.waitForItem(QStringLiteral("settingsSection:insurance")));
    connectClaude(road);
    road.shoot(QStringLiteral("settings-account-connected"));
    disconnectClaude(road);

    // The automatic backups.
    openSection(road, QStringLiteral("backupRecovery"));
    QQuickItem *content = road.item(QStringLiteral("settingsContent"));
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(road.waitUntil([&] {
        QQuickItem *listed = road.item(QStringLiteral("noBackupsRow"));
        if (!listed)
            listed = road.item(QStringLiteral("backupRow0"));
        return listed && sceneRect(*content).intersects(sceneRect(*listed)); // scrolled into sight
    })) << "the automatic backups are not listed";
    road.shoot(QStringLiteral("settings-backups"));
}

std::optional<ProviderProfile> storedProfile(Road &road)
{
    return road.container().providerProfileRepository().resolve()->fetch();
}

QByteArray storedSignature(Road &road)
{
    return storedProfile(road).value_or(ProviderProfile()).signatureImageData.value_or(QByteArray());
}

QByteArray storedStamp(Road &road)
{
    return storedProfile(road).value_or(ProviderProfile()).stampImageData.value_or(QByteArray());
}

// A pen stroke across `pad`, as a hand signs with the mouse.
void sign(Road &road, QQuickItem *pad)
{
    ASSERT_NE(pad, nullptr);
    const auto at = [&](qreal x, qreal y) { return pad->mapToScene(QPointF(pad->width() * x, pad->height() * y)).toPoint(); };
    QTest::mousePress(&road.window(), Qt::LeftButton, Qt::NoModifier, at(0.2, 0.6));
    for (int step = 1; step <= 12; ++step)
        QTest::mouseMove(&road.window(), at(0.2 + step * 0.05, step % 2 ? 0.4 : 0.7));
    QTest::mouseRelease(&road.window(), Qt::LeftButton, Qt::NoModifier, at(0.8, 0.6));
}

// How light the preview box `name` is drawn: the luminance of its commonest colour.
qreal previewLightness(Road &road, const char *name)
{
    QQuickItem *preview = road.waitForItem(QString::fromLatin1(name));
    if (!preview)
        return -1;
    return luminance(commonestColour(road.window().grabWindow(), road, sceneRect(*preview)));
}

// An empty preview reads as the page's controls (no white block on a dark page); a picture lies
// on white paper in either appearance.
void expectEmptyPreviewsMatchThePage(Road &road, bool dark)
{
    const auto matches = [&](const char *name) {
        const qreal lightness = previewLightness(road, name);
        return dark ? lightness >= 0 && lightness < 0.2 : lightness > 0.8;
    };
    road.waitUntil([&] { return matches("signaturePreview") && matches("stampPreview"); });
    for (const char *name : {"signaturePreview", "stampPreview"}) {
        EXPECT_TRUE(matches(name)) << name << " is drawn at lightness " << previewLightness(road, name) << " in "
                                   << road.grab(QStringLiteral("settings-empty-previews")).toStdString();
    }
}

// A photographed signature: dark ink on grey paper.
QString signaturePhoto(const Road &road)
{
    QImage image(600, 240, QImage::Format_RGB32);
    image.fill(QColor(225, 222, 215));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(20, 30, 90), 6));
    painter.drawLine(120, 170, 260, 70);
    painter.drawLine(260, 70, 340, 170);
    painter.drawLine(340, 170, 480, 90);
    painter.end();
    const QString path = road.home() + QStringLiteral("/firma.png");
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// With the insurers the practice accepts listed, as a doctor's settings are: the signature drawn,
// then uploaded through the crop sheet, the stamp made in its sheet (each sheet confirmed with
// Return), and both removed after their confirmations: each change stored, the other picture
// kept, and the page held to the window at each step.
TEST_P(SettingsRoadTest, SignatureAndStampMadeAndRemoved)
{
    const Scheme scheme = GetParam();
    Road road({QString::fromLatin1(scheme.language), scheme.appearance, scheme.size});
    addProviderProfile(road);
    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Settings")));
    openSection(road, QStringLiteral("signature"));
    road.checkLayout(road.waitForItem(QStringLiteral("settingsSection:signature")));
    const bool dark = scheme.appearance == Theme::Dark;
    expectEmptyPreviewsMatchThePage(road, dark);

    // Drawn on the pad and taken with Return.
    road.click(road.waitForItem(QStringLiteral("drawSignature")));
    QQuickItem *pad = road.waitForItem(QStringLiteral("signaturePad"));
    sign(road, pad);
    ASSERT_TRUE(road.waitUntil([&] { return !pad->property("isEmpty").toBool(); })) << "the stroke never reached the pad";
    road.shoot(QStringLiteral("settings-signature-draw"));
    road.key(Qt::Key_Return);
    ASSERT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("signaturePad")) == nullptr; })) << "Return left the sheet open";
    ASSERT_TRUE(road.waitUntil([&] { return !storedSignature(road).isEmpty(); })) << "the drawn signature was not stored";
    const QByteArray drawn = storedSignature(road);
    EXPECT_TRUE(road.waitUntil([&] { return previewLightness(road, "signaturePreview") > 0.8; }))
        << "the drawn signature is not shown on white paper";

    // Uploaded: picked in the file picker, cropped, taken with Return.
    signaturePhoto(road);
    ASSERT_TRUE(road.clickText(Road::text("SignatureStampTab", "Upload…")));
    QObject *dialog = road.waitForFileDialog();
    ASSERT_NE(dialog, nullptr) << "the file picker never opened";
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(road.home()));
    ASSERT_NE(road.waitForText(QStringLiteral("firma.png")), nullptr);
    // Qt's picker is held to no layout rule of ours: only its texts' colours.
    const QStringList unreadable = unreadablePickerTexts(road);
    const QString picture = road.grab(QStringLiteral("settings-signature-picker"));
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(u'\n').toStdString() << "\nin " << picture.toStdString();
    if (scheme.language == std::string("es")) {
        // Qt's own texts of the picker, in Spanish too.
        EXPECT_EQ(road.itemWithText(QStringLiteral("Cancel")), nullptr) << "the Spanish file picker says Cancel";
        EXPECT_EQ(road.itemWithText(QStringLiteral("Filter")), nullptr) << "the Spanish file picker says Filter";
    }
    ASSERT_TRUE(road.clickText(QStringLiteral("firma.png")));
    road.key(Qt::Key_Return);
    QQuickItem *use = road.waitForItem(QStringLiteral("useCroppedSignature"));
    ASSERT_NE(use, nullptr) << "the crop sheet never opened";
    ASSERT_TRUE(road.waitUntil([&] { return use->isEnabled(); }));
    road.shoot(QStringLiteral("settings-signature-crop"));
    road.key(Qt::Key_Return);
    ASSERT_TRUE(road.waitUntil([&] {
        const QByteArray stored = storedSignature(road);
        return !stored.isEmpty() && stored != drawn;
    })) << "the uploaded signature was not stored";
    EXPECT_EQ(road.item(QStringLiteral("useCroppedSignature")), nullptr) << "the crop sheet stays open";

    // The stamp, generated from the profile, kept with Return.
    ASSERT_TRUE(road.clickText(Road::text("SignatureStampTab", "Generate or upload…")));
    ASSERT_NE(road.waitForSurface(QStringLiteral("stampSheet")), nullptr);
    road.shoot(QStringLiteral("settings-stamp-sheet"));
    road.key(Qt::Key_Return);
    ASSERT_TRUE(road.waitUntil([&] { return !storedStamp(road).isEmpty(); })) << "Return did not keep the stamp";
    EXPECT_TRUE(road.waitUntil([&] { return road.item(QStringLiteral("stampSheet")) == nullptr; })) << "the stamp sheet stays open";
    EXPECT_NE(road.waitForText(Road::text("SignatureStampTab", "Edit…")), nullptr);
    road.shoot(QStringLiteral("settings-signature-stamp"));

    // Each removed after its confirmation; the other stays.
    const QByteArray stamp = storedStamp(road);
    road.click(road.waitForItem(QStringLiteral("removeSignature")));
    ASSERT_NE(road.waitForSurface(QStringLiteral("confirmRemoval")), nullptr);
    road.shoot(QStringLiteral("settings-signature-remove"));
    road.click(road.waitForItem(QStringLiteral("confirmRemove")));
    ASSERT_TRUE(road.waitUntil([&] { return storedSignature(road).isEmpty(); })) << "the signature was not removed";
    EXPECT_EQ(storedStamp(road), stamp);
    road.click(road.waitForItem(QStringLiteral("removeStamp")));
    road.click(road.waitForItem(QStringLiteral("confirmRemove")));
    ASSERT_TRUE(road.waitUntil([&] { return storedStamp(road).isEmpty(); })) << "the stamp was not removed";
    expectEmptyPreviewsMatchThePage(road, dark);
    EXPECT_EQ(storedProfile(road).value_or(ProviderProfile()).doctorName, QStringLiteral("Dra. Carmen Almonte"))
        << "the rest of the profile was lost";
}

INSTANTIATE_TEST_SUITE_P(Schemes, SettingsRoadTest, ::testing::ValuesIn(everyScheme()), schemeName);

// A doctor's first click on a page still sliding in counts: the press goes to what the page
// shows there, not to nothing. From the sidebar to the settings, then to the home.
TEST(FirstClickRoadTest, TheFirstClickOnAPageComingInCounts)
{
    Road road({QStringLiteral("en"), Theme::Light, Road::WindowSize::standard});
    QQuickItem *stack = road.waitForItem(QStringLiteral("detailStack"));
    ASSERT_NE(stack, nullptr);

    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Settings")));
    QQuickItem *row = road.waitForItem(QStringLiteral("railRow:storage"));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(stack->property("busy").toBool()) << "the page had come in already: nothing was tried";
    road.clickAtOnce(row);
    EXPECT_TRUE(road.waitUntil([&] { return row->property("active").toBool(); }))
        << "the click on the settings coming in was lost";

    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Home")));
    QQuickItem *newVisit = road.waitForText(Road::text("HomeView", "New Visit"));
    ASSERT_NE(newVisit, nullptr);
    ASSERT_TRUE(stack->property("busy").toBool()) << "the home had come in already: nothing was tried";
    road.clickAtOnce(newVisit);
    EXPECT_NE(road.waitForText(Road::text("CreatingView", "Type patient name…")), nullptr)
        << "the click on the home coming in was lost";
}

// The wheel scrolls the page wherever the pointer rests on it: over a button or a text field as
// over the page's margin.
class SettingsWheelTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(SettingsWheelTest, TheWheelOverAControlScrollsThePage)
{
    Road road({QStringLiteral("en"), Theme::Light, Road::WindowSize::minimum});
    ASSERT_TRUE(road.clickText(Road::text("SidebarView", "Settings")));
    QQuickItem *content = road.waitForItem(QStringLiteral("settingsContent"));
    ASSERT_NE(content, nullptr);
    const QRectF seen = sceneRect(*content);
    QQuickItem *control = nullptr;
    ASSERT_TRUE(road.waitUntil([&] {
        control = road.itemWhere([&](const QQuickItem *item) {
            return item->inherits(GetParam()) && content->isAncestorOf(item) && seen.contains(sceneRect(*item).center());
        });
        return control != nullptr;
    })) << "no " << GetParam() << " in sight";

    const qreal before = content->property("contentY").toReal();
    road.turnWheel(sceneRect(*control).center(), -1);
    EXPECT_TRUE(road.waitUntil([&] { return content->property("contentY").toReal() > before; }))
        << "the page did not scroll under the wheel";
}

INSTANTIATE_TEST_SUITE_P(Controls, SettingsWheelTest, ::testing::Values("QQuickAbstractButton", "QQuickTextField"));

} // namespace
} // namespace mivra::test
