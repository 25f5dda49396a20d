/*
 * Finds a compiled help file, opens it and shows its pages in a text browser window. OpenHelp
 * passes the opened archive and its default topic to the browser, which turns the topic into a URL
 * with a scheme of its own. Qt then asks loadResource for that page and for each picture in it,
 * and the bytes come out of the archive. The browser shares ownership of the archive, so the file
 * stays open while its pages can still be asked for.
 */
#include "ui/HelpViewer.h"

#include <chm_lib.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "ui/ScreenPlacement.h"

#ifndef KWO_HELP_INSTALL_DIR
#define KWO_HELP_INSTALL_DIR "/usr/local/share/voroduve"
#endif

namespace kwo {
namespace {

// Relative links in a page are resolved against the page's own URL, so they keep this scheme and
// lead back into the archive.
constexpr const char* HelpScheme = "chm";

// The default topic is entry 2 of the archive's #SYSTEM file: a version word, then entries of
// a 16-bit code, a 16-bit length and that many bytes.
QString TopicFromSystemFile(const QByteArray& system) {
    // The first entry starts after the four bytes of the version word.
    qsizetype at = 4;
    while (at + 4 <= system.size()) {
        // Both numbers are stored low byte first: the bytes 0x0A 0x01 give 266. The casts to
        // quint8 come first because a plain char may be negative and would spoil the upper bits.
        const auto code = static_cast<quint16>(static_cast<quint8>(system[at]) |
                                               static_cast<quint8>(system[at + 1]) << 8);
        const auto length = static_cast<quint16>(static_cast<quint8>(system[at + 2]) |
                                                 static_cast<quint8>(system[at + 3]) << 8);
        at += 4;
        // An entry that claims more bytes than are left ends the walk, and no topic is found.
        if (at + length > system.size()) {
            break;
        }
        if (code == 2) {
            // The text is cut at its first NUL, so the terminator does not become part of the
            // topic.
            return QString::fromLatin1(system.mid(at, length)).section(QChar('\0'), 0, 0);
        }
        at += length;
    }
    return {};
}

QUrl TopicUrl(const QString& topic) {
    QUrl url;
    url.setScheme(QString::fromLatin1(HelpScheme));
    url.setPath(topic.startsWith('/') ? topic : QChar('/') + topic);
    return url;
}

}  // namespace

ChmArchive::ChmArchive(const QString& path)
    : file_(chm_open(QFile::encodeName(path).constData())) {}

ChmArchive::~ChmArchive() {
    if (file_ != nullptr) {
        chm_close(file_);
    }
}

// Empty also stands for an archive that did not open and for an entry of no length; callers cannot
// tell these apart.
QByteArray ChmArchive::Read(const QString& path) const {
    if (file_ == nullptr) {
        return {};
    }
    chmUnitInfo unit{};
    const QByteArray name = path.toUtf8();
    if (chm_resolve_object(file_, name.constData(), &unit) != CHM_RESOLVE_SUCCESS) {
        return {};
    }
    QByteArray bytes(static_cast<qsizetype>(unit.length), Qt::Uninitialized);
    const auto got =
        chm_retrieve_object(file_, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                            static_cast<LONGINT64>(unit.length));
    // The buffer starts uninitialized, so it is cut to the bytes really read; a failed read leaves
    // it empty.
    bytes.resize(got > 0 ? static_cast<qsizetype>(got) : 0);
    return bytes;
}

QString ChmArchive::DefaultTopic() const {
    QString topic = TopicFromSystemFile(Read(QStringLiteral("/#SYSTEM")));
    if (topic.isEmpty()) {
        topic = QStringLiteral("index.htm");
    }
    return topic.startsWith('/') ? topic : QChar('/') + topic;
}

void HelpBrowser::Show(std::shared_ptr<ChmArchive> archive, const QString& topic) {
    // The archive is set before setSource, which calls loadResource at once and would otherwise
    // read from the former one.
    archive_ = std::move(archive);
    clearHistory();
    setSource(TopicUrl(topic), QTextDocument::HtmlResource);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    if (archive_ && name.scheme() == QLatin1String(HelpScheme)) {
        // The path comes back decoded, so a link with %20 looks for a name with a space.
        const QByteArray bytes = archive_->Read(name.path());
        if (!bytes.isEmpty()) {
            return bytes;
        }
        // Only a missing page gets a notice in its place; a missing picture or style sheet gives
        // an empty value.
        if (type == QTextDocument::HtmlResource) {
            return QStringLiteral("<p>The help page %1 is missing from the help file.</p>")
                .arg(name.path().toHtmlEscaped());
        }
        return {};
    }
    return QTextBrowser::loadResource(type, name);
}

void HelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    if (name.scheme() == QLatin1String("http") || name.scheme() == QLatin1String("https") ||
        name.scheme() == QLatin1String("mailto")) {
        // Returning without the base call leaves the present help page on show.
        QDesktopServices::openUrl(name);
        return;
    }
    QTextBrowser::doSetSource(name, type);
}

QString HtmlHelp::FindHelpFile(const QString& bareName) {
    // The data folder of the installation the program runs from, and the one it was built for.
    const QString installedBeside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/voroduve"));
    const QStringList folders = {QDir::currentPath(), QCoreApplication::applicationDirPath(),
                                 installedBeside, QString::fromUtf8(KWO_HELP_INSTALL_DIR)};
    for (const QString& folder : folders) {
        const QFileInfo candidate(QDir(folder), bareName);
        if (candidate.isFile()) {
            return candidate.absoluteFilePath();
        }
    }
    return {};
}

void HtmlHelp::OpenHelp(QWidget* caller, const char* file) {
    // The pointer turns null when the window is destroyed, for instance along with its caller, and
    // the next call then makes a new one.
    if (window_ == nullptr) {
        window_ = new HelpBrowser(caller);
        // Without this flag a browser with a parent would be drawn inside the caller instead of as
        // a window of its own.
        window_->setWindowFlags(Qt::Window);
        window_->setWindowTitle(QStringLiteral("KWO Quarterly Article Index - Help"));
        window_->resize(640, 560);
        // Opened over the program, where the user is looking; after that where they put it.
        const QWidget* owner = caller->window();
        window_->move(CentredOver(owner->frameGeometry(), window_->size() + FrameExtent(*owner)));
    }
    const QString name = QString::fromLocal8Bit(file);
    const QString path = FindHelpFile(name);
    // A null archive means the file was not found; one that is not open means it was found but
    // could not be read. The message below tells the two apart.
    auto archive = path.isEmpty() ? nullptr : std::make_shared<ChmArchive>(path);
    if (archive == nullptr || !archive->IsOpen()) {
        window_->setHtml(
            QStringLiteral("<h3>Help is not available</h3><p>The help file <b>%1</b> %2.</p>")
                .arg(name.toHtmlEscaped(), path.isEmpty() ? QStringLiteral("could not be found")
                                                          : QStringLiteral("could not be read")));
    } else {
        // The topic is read before the archive is moved away: within one call, the order in which
        // arguments are evaluated would not be certain.
        const QString topic = archive->DefaultTopic();
        window_->Show(std::move(archive), topic);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

}  // namespace kwo
