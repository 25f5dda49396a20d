#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <cstdint>
#include <memory>

struct chmFile;

namespace kwo {

// A compiled help file, read with chmlib.
class ChmArchive {
  public:
    explicit ChmArchive(const QString& path);
    ~ChmArchive();
    ChmArchive(const ChmArchive&) = delete;
    ChmArchive& operator=(const ChmArchive&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // The bytes of a file inside the archive ("/index.htm"); empty when there is none.
    QByteArray Read(const QString& path) const;
    // The topic the file opens with, as a path inside the archive.
    QString DefaultTopic() const;

  private:
    chmFile* file_ = nullptr;
};

// The help window: shows pages of one help file and follows their links and pictures.
class HelpBrowser : public QTextBrowser {
  public:
    explicit HelpBrowser(QWidget* parent = nullptr) : QTextBrowser(parent) {}
    void Show(std::shared_ptr<ChmArchive> archive, const QString& topic);

  protected:
    QVariant loadResource(int type, const QUrl& name) override;
    // Pages of the help file open here; web and mail links go to the desktop's own programs.
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

  private:
    std::shared_ptr<ChmArchive> archive_;
};

// The help layer: finds a help file named without a folder (the current folder, then the
// program's own folder, then the installed data folder) and shows its default topic in a help
// window of its own. A file that cannot be found or read is reported in that window.
class HtmlHelp {
  public:
    // Opens the help window (made once, over the caller) at the default topic of the help file
    // of that name; a file that cannot be found or read is told in that window.
    void OpenHelp(QWidget* caller, const char* file);

    static QString FindHelpFile(const QString& bareName);
    HelpBrowser* Window() const { return window_; }

  private:
    QPointer<HelpBrowser> window_;
};

}  // namespace kwo
