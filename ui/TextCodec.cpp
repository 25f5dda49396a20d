/*
 * Passes text through the code page lookups one character at a time, CharacterOf towards the
 * screen and ByteOf towards the catalogue, and composes the line that names an entry from a
 * record's fields.
 */
#include "ui/TextCodec.h"

#include <QList>

#include "catalogue/file/ArticleTables.h"
#include "catalogue/text/Windows1252.h"

namespace kwo {

QString ToDisplayText(std::string_view catalogueBytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(catalogueBytes.size()));
    for (char byte : catalogueBytes) {
        // Every character of the code page lies in the basic plane: one UTF-16 unit each.
        text += QChar(static_cast<char16_t>(CharacterOf(static_cast<unsigned char>(byte))));
    }
    return text;
}

std::string ToCatalogueBytes(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    // toUcs4 joins surrogate pairs, so a character outside the basic plane gives one Unheld, not
    // two; the bytes can be fewer than the UTF-16 units reserved for.
    for (const char32_t character : text.toUcs4()) {
        const std::optional<unsigned char> byte = ByteOf(character);
        bytes += byte ? static_cast<char>(*byte) : Unheld;
    }
    return bytes;
}

}  // namespace kwo

namespace kwo {

QString EntryText(const ArticleRecord& record) {
    const std::string_view forename = Trimmed(record.forename.view());
    QString text = ToDisplayText(Trimmed(record.title.view())) + QStringLiteral(" - ");
    // A blank forename drops out together with its separating blank: "Ice - Lee, KWOQ8", without a
    // double gap.
    if (!forename.empty()) {
        text += ToDisplayText(forename) + QLatin1Char(' ');
    }
    return text + ToDisplayText(Trimmed(record.surname.view())) + QStringLiteral(", KWOQ") +
           ToDisplayText(record.issue.view()) + QStringLiteral(", ") +
           ToDisplayText(record.year.view()) + QStringLiteral(", page ") +
           ToDisplayText(record.page.view());
}

}  // namespace kwo
