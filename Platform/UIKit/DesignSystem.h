/*
 * Exposes the C++ design constants to QML as one singleton with a tree of read-only groups under
 * it. Reading a value goes from DesignSystem to a group object and from there to a constant in
 * DesignTokens, or, for a spring, to a SpringToken holding its own parameters. The group types are
 * anonymous, so QML reaches them through the singleton's properties and cannot create them. The
 * properties are CONSTANT and have no change signal: a binding reads them once and is not told of
 * a later change, so the values and the pointers must stay fixed after construction.
 */
#pragma once

#include "UIKit/DesignTokens.h"
#include "UIKit/MotionRules.h"

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

namespace mivra {

// QML's view of the design tokens: DesignSystem.spacing.md, DesignSystem.motion.spring.damping.
// Every value comes from DesignTokens; colours are Theme's.
class SpacingTokens : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(qreal xxs READ xxs CONSTANT)
    Q_PROPERTY(qreal xs READ xs CONSTANT)
    Q_PROPERTY(qreal sm READ sm CONSTANT)
    Q_PROPERTY(qreal md READ md CONSTANT)
    Q_PROPERTY(qreal lg READ lg CONSTANT)
    Q_PROPERTY(qreal xl READ xl CONSTANT)
    Q_PROPERTY(qreal xxl READ xxl CONSTANT)
public:
    using QObject::QObject;
    // The getters are static because the values are compile-time constants, so C++ can call them
    // without an object. QML still needs the instance, since it reads them as properties. A new
    // token takes three edits: the constant in DesignTokens, a Q_PROPERTY and a getter.
    static qreal xxs() { return DesignTokens::Spacing::xxs; }
    static qreal xs() { return DesignTokens::Spacing::xs; }
    static qreal sm() { return DesignTokens::Spacing::sm; }
    static qreal md() { return DesignTokens::Spacing::md; }
    static qreal lg() { return DesignTokens::Spacing::lg; }
    static qreal xl() { return DesignTokens::Spacing::xl; }
    static qreal xxl() { return DesignTokens::Spacing::xxl; }
};

// Corner radii in device-independent pixels, from 6 to 16, with pill apart from that scale at 999.
// Pill is meant for a radius alone; used as a padding or a length it would really be 999 pixels.
class CornerRadiusTokens : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(qreal sm READ sm CONSTANT)
    Q_PROPERTY(qreal md READ md CONSTANT)
    Q_PROPERTY(qreal lg READ lg CONSTANT)
    Q_PROPERTY(qreal xl READ xl CONSTANT)
    Q_PROPERTY(qreal pill READ pill CONSTANT)
public:
    using QObject::QObject;
    static qreal sm() { return DesignTokens::CornerRadius::sm; }
    static qreal md() { return DesignTokens::CornerRadius::md; }
    static qreal lg() { return DesignTokens::CornerRadius::lg; }
    static qreal xl() { return DesignTokens::CornerRadius::xl; }
    static qreal pill() { return DesignTokens::CornerRadius::pill; }
};

// Font sizes from 11 to 34, in device-independent pixels and not points, so they belong in
// font.pixelSize. That property is an integer: a token such as 12.5 would lose its fraction there.
class FontSizeTokens : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(qreal caption READ caption CONSTANT)
    Q_PROPERTY(qreal footnote READ footnote CONSTANT)
    Q_PROPERTY(qreal body READ body CONSTANT)
    Q_PROPERTY(qreal subtitle READ subtitle CONSTANT)
    Q_PROPERTY(qreal title READ title CONSTANT)
    Q_PROPERTY(qreal lead READ lead CONSTANT)
    Q_PROPERTY(qreal headline READ headline CONSTANT)
    Q_PROPERTY(qreal largeTitle READ largeTitle CONSTANT)
public:
    using QObject::QObject;
    static qreal caption() { return DesignTokens::FontSize::caption; }
    static qreal footnote() { return DesignTokens::FontSize::footnote; }
    static qreal body() { return DesignTokens::FontSize::body; }
    static qreal subtitle() { return DesignTokens::FontSize::subtitle; }
    static qreal title() { return DesignTokens::FontSize::title; }
    static qreal lead() { return DesignTokens::FontSize::lead; }
    static qreal headline() { return DesignTokens::FontSize::headline; }
    static qreal largeTitle() { return DesignTokens::FontSize::largeTitle; }
};

// Opacities as fractions of 1, from 0.05 to 0.5, rising in the order they are declared.
class OpacityTokens : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(qreal faint READ faint CONSTANT)
    Q_PROPERTY(qreal light READ light CONSTANT)
    Q_PROPERTY(qreal medium READ medium CONSTANT)
    Q_PROPERTY(qreal strong READ strong CONSTANT)
public:
    using QObject::QObject;
    static qreal faint() { return DesignTokens::Opacity::faint; }
    static qreal light() { return DesignTokens::Opacity::light; }
    static qreal medium() { return DesignTokens::Opacity::medium; }
    static qreal strong() { return DesignTokens::Opacity::strong; }
};

// Gathers values from three namespaces of DesignTokens: Layout, IconSize and Scale. The first
// three are lengths in pixels, while emphasisScale is a factor: 1.5 makes an item half as large
// again.
class SizeTokens : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(qreal editorMinHeight READ editorMinHeight CONSTANT)
    Q_PROPERTY(qreal iconLg READ iconLg CONSTANT)
    Q_PROPERTY(qreal iconXl READ iconXl CONSTANT)
    Q_PROPERTY(qreal emphasisScale READ emphasisScale CONSTANT)
public:
    using QObject::QObject;
    static qreal editorMinHeight() { return DesignTokens::Layout::editorMinHeight; }
    static qreal iconLg() { return DesignTokens::IconSize::lg; }
    static qreal iconXl() { return DesignTokens::IconSize::xl; }
    static qreal emphasisScale() { return DesignTokens::Scale::emphasis; }
};

// One spring of the motion set, in the terms of SpringAnimation.
class SpringToken : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(qreal response READ response CONSTANT)
    Q_PROPERTY(qreal dampingFraction READ dampingFraction CONSTANT)
    Q_PROPERTY(qreal spring READ spring CONSTANT)
    Q_PROPERTY(qreal damping READ damping CONSTANT)
public:
    // Copies the parameters and has no setter for them, which is what lets the properties be
    // CONSTANT. The parent has no default, so the creator has to name an owner.
    SpringToken(SpringParameters parameters, QObject *parent);
    qreal response() const { return m_parameters.response; }
    qreal dampingFraction() const { return m_parameters.dampingFraction; }
    // SpringAnimation does not take a response and a damping fraction, so SpringParameters
    // converts them on each read. QML that drives a SpringAnimation binds this and damping
    // together, both from the same token; mixing two tokens would give a motion that belongs to
    // neither.
    qreal spring() const { return m_parameters.springAnimationSpring(); }
    qreal damping() const { return m_parameters.springAnimationDamping(); }

private:
    SpringParameters m_parameters;
};

// Durations, distances and the slide helpers are static, while the four springs are objects of
// their own and need an instance of this class.
class MotionTokens : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int quickDuration READ quickDuration CONSTANT)
    Q_PROPERTY(int reducedDuration READ reducedDuration CONSTANT)
    Q_PROPERTY(qreal slideDistance READ slideDistance CONSTANT)
    Q_PROPERTY(qreal scaleFadeFrom READ scaleFadeFrom CONSTANT)
    Q_PROPERTY(qreal riseDistance READ riseDistance CONSTANT)
    Q_PROPERTY(mivra::SpringToken *quickSpring READ quickSpring CONSTANT)
    Q_PROPERTY(mivra::SpringToken *spring READ spring CONSTANT)
    Q_PROPERTY(mivra::SpringToken *gentleSpring READ gentleSpring CONSTANT)
    Q_PROPERTY(mivra::SpringToken *bouncySpring READ bouncySpring CONSTANT)
public:
    // The edge a view slides in from; leading is the left in English and Spanish.
    enum Edge { Top, Leading, Bottom, Trailing };
    // Makes the enum known to the meta-object system, so that the invokable methods can take it
    // from QML. The values run from Top = 0 to Trailing = 3; reordering them changes what a stored
    // or passed number means.
    Q_ENUM(Edge)

    // Where a sliding view starts when it comes in and where it goes when it leaves: the slide
    // distance towards the edge, and away from it. Positive y points down.
    struct SlideOffsets {
        // Offset from the resting place at which the view starts; it then moves to (0, 0).
        QPointF insertion;
        // Offset at which the view ends after leaving (0, 0). It is the insertion offset with its
        // sign turned, so a view goes on in the direction it came in.
        QPointF removal;
    };
    // For C++ callers: the struct is not registered with the meta-object system, so QML gets its
    // two halves through the invokable methods below, each as a QPointF.
    static SlideOffsets slideOffsets(Edge edge);

    explicit MotionTokens(QObject *parent);
    static int quickDuration() { return DesignTokens::Motion::quickDuration; }
    static int reducedDuration() { return DesignTokens::Motion::reducedDuration; }
    static qreal slideDistance() { return DesignTokens::Motion::slideDistance; }
    static qreal scaleFadeFrom() { return DesignTokens::Motion::scaleFadeFrom; }
    static qreal riseDistance() { return DesignTokens::Motion::riseDistance; }
    SpringToken *quickSpring() const { return m_quickSpring; }
    SpringToken *spring() const { return m_spring; }
    SpringToken *gentleSpring() const { return m_gentleSpring; }
    SpringToken *bouncySpring() const { return m_bouncySpring; }

    // The easing of the quick animation, or of the reduced one while reduce motion is on
    // (a QEasingCurve::Type, as QML's easing.type takes it).
    Q_INVOKABLE static int quickEasing(bool reduceMotion);
    // The parameter type is written with its namespace and class because moc records the name as
    // it is spelled here.
    Q_INVOKABLE static QPointF slideInsertionOffset(mivra::MotionTokens::Edge edge);
    Q_INVOKABLE static QPointF slideRemovalOffset(mivra::MotionTokens::Edge edge);

private:
    // Set in the constructor, never reassigned and owned through the QObject parent, so there is
    // no destructor to delete them.
    SpringToken *m_quickSpring;
    SpringToken *m_spring;
    SpringToken *m_gentleSpring;
    SpringToken *m_bouncySpring;
};

// Root of the tokens in QML. The engine makes the singleton itself through the default
// constructor, so the parent argument has to keep its default value.
class DesignSystem : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(mivra::SpacingTokens *spacing READ spacing CONSTANT)
    Q_PROPERTY(mivra::CornerRadiusTokens *cornerRadius READ cornerRadius CONSTANT)
    Q_PROPERTY(mivra::FontSizeTokens *fontSize READ fontSize CONSTANT)
    Q_PROPERTY(mivra::OpacityTokens *opacity READ opacity CONSTANT)
    Q_PROPERTY(mivra::SizeTokens *size READ size CONSTANT)
    Q_PROPERTY(mivra::MotionTokens *motion READ motion CONSTANT)
public:
    explicit DesignSystem(QObject *parent = nullptr);
    // The groups are returned as plain pointers and stay owned by this object. Because they have a
    // parent, the QML engine does not garbage-collect them; C++ callers must not delete them or
    // keep them longer than this object.
    SpacingTokens *spacing() const { return m_spacing; }
    CornerRadiusTokens *cornerRadius() const { return m_cornerRadius; }
    FontSizeTokens *fontSize() const { return m_fontSize; }
    OpacityTokens *opacity() const { return m_opacity; }
    SizeTokens *size() const { return m_size; }
    MotionTokens *motion() const { return m_motion; }

private:
    SpacingTokens *m_spacing;
    CornerRadiusTokens *m_cornerRadius;
    FontSizeTokens *m_fontSize;
    OpacityTokens *m_opacity;
    SizeTokens *m_size;
    MotionTokens *m_motion;
};

} // namespace mivra
