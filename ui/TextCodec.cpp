#include "ui/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace kwo {
namespace {

constexpr const char* CatalogueEncoding = "windows-1252";

}  // namespace

QString ToDisplayText(std::string_view catalogueBytes) {
    QStringDecoder decoder(CatalogueEncoding);
    if (!decoder.isValid()) {
        return QString::fromLatin1(catalogueBytes.data(),
                                   static_cast<qsizetype>(catalogueBytes.size()));
    }
    return decoder.decode(
        QByteArrayView(catalogueBytes.data(), static_cast<qsizetype>(catalogueBytes.size())));
}

std::string ToCatalogueBytes(const QString& text) {
    QStringEncoder encoder(CatalogueEncoding, QStringConverter::Flag::Stateless);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    // Encoded one character at a time, so that one the code page lacks can become "?"
    // (the encoder alone would write a control byte in its place).
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView character = QStringView(text).mid(i, length);
        const QByteArray encoded =
            encoder.isValid() ? encoder.encode(character) : character.toLatin1();
        const bool held = !encoder.hasError() && encoded.size() == 1 &&
                          (encoded.at(0) != '\x1a' || character == u"\x1a");
        if (held) {
            bytes += encoded.at(0);
        } else {
            bytes += '?';
        }
        encoder.resetState();
        i += length;
    }
    return bytes;
}

}  // namespace kwo
