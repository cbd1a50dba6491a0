// Writes the per-claim form template and background of every insurer into a folder:
//   mivra-form-generator <folder>
// The output is committed under resources/InsurerForms; run it again after changing the layout.
#include "ClaimForms/Generator/InsurerFormLayout.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: mivra-form-generator <folder>\n");
        return 2;
    }
    const QDir folder(arguments.at(1));
    if (!QDir().mkpath(folder.path()))
        return 1;
    for (const mivra::Insurer insurer : mivra::allCases<mivra::Insurer>()) {
        const QString name = mivra::InsurerFormLayout::baseName(insurer);
        QFile json(folder.filePath(name + QStringLiteral(".json")));
        if (!json.open(QIODevice::WriteOnly))
            return 1;
        json.write(QJsonDocument(mivra::InsurerFormLayout::perClaimTemplate(insurer).toJson()).toJson());
        if (!mivra::InsurerFormLayout::perClaimBackground(insurer).save(folder.filePath(name + QStringLiteral(".png")), "PNG", 9))
            return 1;
    }
    return 0;
}
