#pragma once

#include <QByteArray>
#include <QIODevice>

namespace kwo::printing {

// A file open at a descriptor, for Qt's PDF writer to write its pages into. Qt's writer looks at
// no write's result, and QFile forgets a failed write at its next seek, so this device keeps the
// first failure (a full disk, say) until it is asked: pages are never taken for whole when one
// of their writes was lost. Writes are gathered into large pieces, as QFile's buffer does. The
// device only writes; what it wrote is read back from the file by name.
class CheckedFile : public QIODevice {
  public:
    // The descriptor stays open and the caller's.
    explicit CheckedFile(int fd);
    ~CheckedFile() override;
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    qint64 size() const override;
    bool seek(qint64 position) override;

    // Writes what is gathered; throws FileError with the system's reason ("Disk full") for the
    // first write that failed since the device was made.
    void Finish();

  protected:
    qint64 readData(char* data, qint64 most) override;
    qint64 writeData(const char* data, qint64 length) override;

  private:
    bool WriteGathered();

    int fd_;
    int failure_ = 0;  // the errno of the first write that failed
    QByteArray gathered_;
    qint64 gatheredAt_ = 0;  // where in the file the gathered bytes go
    qint64 written_ = 0;     // the end of what reached the file
};

}  // namespace kwo::printing
