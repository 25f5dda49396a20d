#pragma once

#include <QByteArray>
#include <QIODevice>

namespace kwo::printing {

// A file open at a descriptor, for Qt's PDF writer to write into. Qt's writer looks at no
// write's result, and QFile forgets a failed write at its next seek, so this device keeps the
// first failure (a full disk, say) until it is asked: a PDF is never taken for whole when one
// of its writes was lost. Writes are gathered into large pieces, as QFile's buffer does. A pipe
// or a device is written in order and cannot be read back.
class CheckedFile : public QIODevice {
  public:
    // The descriptor stays open and the caller's; the device opens for reading and writing.
    explicit CheckedFile(int fd);
    ~CheckedFile() override;
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    bool isSequential() const override;
    qint64 size() const override;
    bool seek(qint64 position) override;

    // Writes what is gathered; throws CatalogueError with the system's reason ("Disk full") for
    // the first write that failed since the device was made.
    void Finish();

  protected:
    qint64 readData(char* data, qint64 most) override;
    qint64 writeData(const char* data, qint64 length) override;

  private:
    bool WriteGathered();

    int fd_;
    bool sequential_;
    int failure_ = 0;  // the errno of the first write that failed
    QByteArray gathered_;
    qint64 gatheredAt_ = 0;  // where in the file the gathered bytes go
};

}  // namespace kwo::printing
