/*
 * Builds the error for a failed attachment and its translated text; the trace name is fixed, so a
 * second code would need its own.
 */
#include "Files/AttachmentServiceError.h"

#include <QCoreApplication>

namespace mivra {

AttachmentServiceError::AttachmentServiceError(Code code)
    : TracedError(QStringLiteral("AttachmentServiceError.visitNotFound"), {})
    , m_code(code)
{
}

QString AttachmentServiceError::localizedDescription() const
{
    switch (m_code) {
    case Code::visitNotFound:
        //: Attachment error
        return QCoreApplication::translate("Mivra", "Visit not found while attaching a file");
    }
    return {};
}

} // namespace mivra
