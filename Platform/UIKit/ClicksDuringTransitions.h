#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace mivra {

// Lets the pages of the StackView it sits in take clicks while a transition runs. A StackView
// swallows every press that reaches its pages while it is busy; a page that slides in over a
// spring takes up to a second to rest, and a doctor's first click on it was lost. Each time the
// stack turns busy this turns that filter off again (the stack turns it on just before it says it
// is busy); the page going out must be disabled by its owner. GUI thread.
//
//     StackView { ClicksDuringTransitions {} }
class ClicksDuringTransitions : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
public:
    explicit ClicksDuringTransitions(QObject *parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;

private Q_SLOTS:
    void letClicksThrough();

private:
    QPointer<QQuickItem> m_stack;
};

} // namespace mivra
