/*
 * Finds the insurer form templates in the resource folder, decodes them and answers lookups by
 * insurer and document kind. A lookup goes through templateFor(), whose table is built by keyed()
 * from all(), which in turn reads the folder given by folderURL(). Each of these three results is
 * a function-local static, so the disk is read at the first lookup and later changes to the folder
 * are not seen by the running process. loadAll() and keyed() hold no state and work on whatever
 * folder or list they are given.
 */
#include "ClaimForms/InsurerFormTemplateStore.h"

#include "Domain/DecodingError.h"
#include "Infrastructure/LogCategories.h"
#include "Infrastructure/ModuleResourceBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace mivra::InsurerFormTemplateStore {

const std::optional<QString> &folderURL()
{
    // A missing folder is remembered too: the empty optional is kept and the bundle is not asked
    // again.
    static const std::optional<QString> folder = []() -> std::optional<QString> {
        const QString candidate = ModuleResourceBundle::resource(QStringLiteral("InsurerForms"));
        if (!QFileInfo(candidate).isDir())
            return std::nullopt;
        return candidate;
    }();
    return folder;
}

QList<InsurerFormTemplate> loadAll(const QString &folder)
{
    const QDir directory(folder);
    if (!directory.exists())
        return {};
    QList<QFileInfo> files;
    for (const QFileInfo &info : directory.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (info.suffix() == QLatin1String("json"))
            files.append(info);
    }
    // The order matters beyond display, because keyed() keeps the first template of a key.
    // Comparing UCS-4 rather than QString's UTF-16 units puts characters beyond the basic plane
    // after all others.
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.fileName().normalized(QString::NormalizationForm_C).toUcs4() <
               b.fileName().normalized(QString::NormalizationForm_C).toUcs4();
    });
    QList<InsurerFormTemplate> templates;
    for (const QFileInfo &info : files) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        try {
            templates.append(InsurerFormTemplate::fromJson(file.readAll()));
        } catch (const DecodingError &error) {
            // A broken file is skipped; the others still load.
            qCWarning(lcClaimForms).noquote() << "Skipped the broken form template" << info.fileName() << ":"
                                              << error.safeDescription();
        }
    }
    return templates;
}

const QList<InsurerFormTemplate> &all()
{
    static const QList<InsurerFormTemplate> templates = folderURL() ? loadAll(*folderURL())
                                                                    : QList<InsurerFormTemplate>{};
    return templates;
}

QString key(Insurer insurer, ClaimDocumentKind kind)
{
    return toText(insurer) + u'.' + toText(kind);
}

QHash<QString, InsurerFormTemplate> keyed(const QList<InsurerFormTemplate> &templates)
{
    QHash<QString, InsurerFormTemplate> table;
    for (const InsurerFormTemplate &formTemplate : templates) {
        const QString name = key(formTemplate.insurer, formTemplate.documentKind);
        // insert() would overwrite an existing entry, so the check is what lets the earlier file
        // win.
        if (!table.contains(name))
            table.insert(name, formTemplate);
    }
    return table;
}

std::optional<InsurerFormTemplate> templateFor(Insurer insurer, ClaimDocumentKind kind)
{
    // Holds its own copies of the templates, and the caller gets another copy, so changing a
    // result leaves the table as it was.
    static const QHash<QString, InsurerFormTemplate> table = keyed(all());
    const auto found = table.constFind(key(insurer, kind));
    if (found == table.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QString> backgroundURL(const InsurerFormTemplate &formTemplate)
{
    if (!folderURL())
        return std::nullopt;
    return *folderURL() + u'/' + formTemplate.background;
}

} // namespace mivra::InsurerFormTemplateStore
