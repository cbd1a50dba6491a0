/*
 * Switches off child mouse event filtering on the StackView that holds it, once on completion and
 * again at each busyChanged, so the stack does not intercept its pages' clicks.
 */
#include "UIKit/ClicksDuringTransitions.h"
#include "Infrastructure/LogCategories.h"

#include <QMetaMethod>
#include <QQuickItem>

namespace mivra {

ClicksDuringTransitions::ClicksDuringTransitions(QObject *parent)
    : QObject(parent)
{
}

void ClicksDuringTransitions::componentComplete()
{
    auto *stack = qobject_cast<QQuickItem *>(parent());
    const QMetaObject *type = stack ? stack->metaObject() : nullptr;
    const int busyChanged = type ? type->indexOfSignal("busyChanged()") : -1;
    if (!stack || !stack->inherits("QQuickStackView") || busyChanged < 0) {
        qCWarning(lcUIKit) << "ClicksDuringTransitions belongs inside a StackView";
        return;
    }
    m_stack = stack;
    // Found by its text signature, so letClicksThrough must stay a slot without arguments;
    // renamed, the lookup gives no method and nothing connects.
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("letClicksThrough()"));
    connect(stack, type->method(busyChanged), this, slot);
    letClicksThrough();
}

void ClicksDuringTransitions::letClicksThrough()
{
    if (m_stack)
        m_stack->setFiltersChildMouseEvents(false);
}

} // namespace mivra
