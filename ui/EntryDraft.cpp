/*
 * Keeps the editor's unsaved typing in a JSON file, one for each catalogue, and gives it back
 * once. DraftPathFor names the file, KeepDraft writes the texts and the edit target into it, and
 * TakeDraft reads, deletes and then checks it. An empty path means there is no place for drafts,
 * and both keeping and taking then report failure.
 */
#include "ui/EntryDraft.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cstring>
#include <filesystem>

#include "catalogue/file/SingleInstance.h"

namespace kwo {
namespace {

constexpr int TextCount = 6;

// These words are stored in the draft file and ModeNamed searches by them, so changing one makes
// drafts kept under the old word unreadable.
QString ModeName(EditMode mode) {
    switch (mode) {
        case EditMode::Add:
            return QStringLiteral("add");
        case EditMode::Change:
            return QStringLiteral("change");
        case EditMode::Delete:
            return QStringLiteral("delete");
    }
    return QStringLiteral("add");
}

std::optional<EditMode> ModeNamed(const QString& name) {
    for (const EditMode mode : {EditMode::Add, EditMode::Change, EditMode::Delete}) {
        if (ModeName(mode) == name) {
            return mode;
        }
    }
    return std::nullopt;
}

// The struct's raw bytes: a draft fits only a program with the same ArticleRecord layout, of which
// TakeDraft checks no more than the size.
QByteArray RecordBytes(const ArticleRecord& record) {
    return {reinterpret_cast<const char*>(&record), static_cast<qsizetype>(sizeof record)};
}

// The user's typing is no one else's to read.
bool MakePrivateFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        return false;
    }
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

QString DraftPathFor(const std::string& cataloguePath) {
    const std::string state = UserStateFolder();
    if (state.empty()) {
        return {};
    }
    // One name for every path to the file, as the catalogue's lock has.
    std::error_code error;
    // Resolving links and dots gives "/b/./x" and "/b/x" the same hash and so the same draft. If
    // that fails, the path is used as given.
    std::filesystem::path file = std::filesystem::weakly_canonical(cataloguePath, error);
    if (error) {
        file = cataloguePath;
    }
    const QByteArray name =
        QCryptographicHash::hash(QByteArray::fromStdString(file.string()), QCryptographicHash::Sha1)
            .toHex();
    return QFile::decodeName(QByteArray::fromStdString(state)) +
           QStringLiteral("/voroduve/drafts/") + QString::fromLatin1(name) +
           QStringLiteral(".json");
}

bool KeepDraft(const QString& path, const EntryDraft& draft) {
    if (path.isEmpty() || !MakePrivateFolder(QFileInfo(path).path())) {
        return false;
    }
    QJsonObject kept;
    kept[QStringLiteral("texts")] = QJsonArray::fromStringList(draft.texts);
    kept[QStringLiteral("mode")] = ModeName(draft.target.mode);
    kept[QStringLiteral("filledForChange")] = draft.target.filledForChange;
    kept[QStringLiteral("position")] = static_cast<qint64>(draft.target.position);
    kept[QStringLiteral("picked")] =
        QString::fromLatin1(RecordBytes(draft.target.picked).toBase64());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // Limited to the owner before the first byte is written. Nothing replaces the file at `path`
    // until commit(), so a failed write leaves an earlier draft whole.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray bytes = QJsonDocument(kept).toJson();
    return file.write(bytes) == bytes.size() && file.commit();
}

std::optional<EntryDraft> TakeDraft(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QJsonObject kept = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    // Removed before the checks below, so a damaged draft is refused once and not met again.
    QFile::remove(path);
    EntryDraft draft;
    for (const QJsonValue text : kept[QStringLiteral("texts")].toArray()) {
        draft.texts << text.toString();
    }
    const std::optional<EditMode> mode = ModeNamed(kept[QStringLiteral("mode")].toString());
    const QByteArray picked =
        QByteArray::fromBase64(kept[QStringLiteral("picked")].toString().toLatin1());
    // Broken JSON yields an empty object, hence no texts, and is refused here. The exact size also
    // keeps the memcpy below within `picked`.
    if (draft.texts.size() != TextCount || !mode ||
        picked.size() != static_cast<qsizetype>(sizeof(ArticleRecord))) {
        return std::nullopt;
    }
    draft.target.mode = *mode;
    draft.target.filledForChange = kept[QStringLiteral("filledForChange")].toBool();
    draft.target.position = kept[QStringLiteral("position")].toInteger();
    std::memcpy(&draft.target.picked, picked.constData(), sizeof(ArticleRecord));
    return draft;
}

}  // namespace kwo
