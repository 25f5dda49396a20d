#include "ui/PublishingMemory.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include "catalogue/output/References.h"

namespace kwo {
namespace {

// A catalogue's key among the settings: its absolute path, escaped so that its "/" are no
// groups of the settings.
QString KeyOf(const std::string& cataloguePath) {
    const QString path = QFileInfo(QString::fromStdString(cataloguePath)).absoluteFilePath();
    return QStringLiteral("publishing/") + QString::fromLatin1(QUrl::toPercentEncoding(path));
}

// The program's settings of its user, ~/.config/VORoduve/VORoduve.conf: by these names.
const QString SettingsName = QStringLiteral("VORoduve");

}  // namespace

RememberedPublishing PublishingOf(const std::string& cataloguePath) {
    const QSettings settings(SettingsName, SettingsName);
    const QStringList kept = settings.value(KeyOf(cataloguePath)).toStringList();
    RememberedPublishing publishing;
    publishing.choice.title = !kept.isEmpty() && !kept[0].isEmpty()
                                  ? kept[0].toStdString()
                                  : std::string(DefaultMagazineName);
    publishing.choice.address = kept.size() > 1 ? kept[1].toStdString() : std::string();
    publishing.folder = kept.size() > 2 ? kept[2] : QString();
    return publishing;
}

void RememberPublishing(const std::string& cataloguePath, const RememberedPublishing& publishing) {
    QSettings settings(SettingsName, SettingsName);
    settings.setValue(
        KeyOf(cataloguePath),
        QStringList{QString::fromStdString(publishing.choice.title),
                    QString::fromStdString(publishing.choice.address), publishing.folder});
}

}  // namespace kwo
