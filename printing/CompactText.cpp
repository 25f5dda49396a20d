#include "printing/CompactText.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <zlib.h>

namespace kwo::printing {
namespace {

// The widths of a font's glyphs, in thousandths of its size, by the glyph's number.
struct GlyphWidths {
    std::vector<double> widths;
    double otherwise = 1000;  // /DW
    double Of(unsigned glyph) const { return glyph < widths.size() ? widths[glyph] : otherwise; }
};

// The widths of a composite font (Qt writes Type0 fonts over one CIDFontType2).
GlyphWidths WidthsOf(QPDFObjectHandle font) {
    GlyphWidths glyphs;
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (!descendants.isArray() || descendants.getArrayNItems() < 1) {
        return glyphs;
    }
    QPDFObjectHandle cidFont = descendants.getArrayItem(0);
    if (QPDFObjectHandle dw = cidFont.getKey("/DW"); dw.isNumber()) {
        glyphs.otherwise = dw.getNumericValue();
    }
    QPDFObjectHandle w = cidFont.getKey("/W");
    if (!w.isArray()) {
        return glyphs;
    }
    const auto put = [&glyphs](long long glyph, double width) {
        if (glyph < 0 || glyph > 65535) {
            return;
        }
        const auto at = static_cast<std::size_t>(glyph);
        if (glyphs.widths.size() <= at) {
            glyphs.widths.resize(at + 1, glyphs.otherwise);
        }
        glyphs.widths[at] = width;
    };
    // "c [w1 w2 ...]" gives glyphs c, c + 1, ...; "c1 c2 w" gives c1 to c2 one width.
    const int items = w.getArrayNItems();
    for (int at = 0; at + 1 < items;) {
        QPDFObjectHandle first = w.getArrayItem(at);
        QPDFObjectHandle next = w.getArrayItem(at + 1);
        if (!first.isInteger()) {
            break;
        }
        if (next.isArray()) {
            const long long start = first.getIntValue();
            for (int k = 0; k < next.getArrayNItems(); ++k) {
                if (next.getArrayItem(k).isNumber()) {
                    put(start + k, next.getArrayItem(k).getNumericValue());
                }
            }
            at += 2;
        } else if (next.isInteger() && at + 2 < items && w.getArrayItem(at + 2).isNumber()) {
            const double width = w.getArrayItem(at + 2).getNumericValue();
            for (long long glyph = first.getIntValue(); glyph <= next.getIntValue(); ++glyph) {
                put(glyph, width);
            }
            at += 3;
        } else {
            break;
        }
    }
    return glyphs;
}

// A number as PDF writes it, in the C locale whatever the program's: at most `decimals`
// decimals, no trailing zeros.
std::string Number(double value, int decimals) {
    std::array<char, 64> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value,
                                            std::chars_format::fixed, decimals);
    std::string written(text.data(), error == std::errc() ? end : text.data());
    if (written.find('.') != std::string::npos) {
        while (written.back() == '0') {
            written.pop_back();
        }
        if (written.back() == '.') {
            written.pop_back();
        }
    }
    return written == "-0" ? "0" : written;
}

std::optional<double> NumberOf(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsOperand(std::string_view token) {
    const char c = token.front();
    return c == '/' || c == '<' || c == '[' || c == ']' || c == '-' || c == '+' || c == '.' ||
           (c >= '0' && c <= '9');
}

// One glyph as Qt sets it: "<0013>".
std::optional<unsigned> GlyphOf(std::string_view token) {
    if (token.size() != 6 || token.front() != '<' || token.back() != '>') {
        return std::nullopt;
    }
    unsigned glyph = 0;
    const auto [end, error] = std::from_chars(token.data() + 1, token.data() + 5, glyph, 16);
    if (error != std::errc() || end != token.data() + 5) {
        return std::nullopt;
    }
    return glyph;
}

// The content of one page, its glyphs gathered into arrays; nothing where it holds what Qt's
// pages of the index do not (a literal string, an inline image), which is then left as it is.
class TextCompactor {
  public:
    explicit TextCompactor(const std::map<std::string, GlyphWidths>& fonts) : fonts_(fonts) {}

    std::optional<std::string> Compact(std::string_view content) {
        out_.reserve(content.size() / 2);
        for (std::size_t at = 0; at < content.size();) {
            if (IsSpace(content[at])) {
                ++at;
                continue;
            }
            std::size_t end = at;
            while (end < content.size() && !IsSpace(content[end])) {
                ++end;
            }
            const std::string_view token = content.substr(at, end - at);
            at = end;
            if (token.find_first_of("(%") != std::string_view::npos || token == "BI") {
                return std::nullopt;
            }
            if (IsOperand(token)) {
                operands_.push_back(token);
            } else {
                Instruction(token);
                operands_.clear();
            }
        }
        EndRun();
        WritePendingMove();
        for (const std::string_view operand : operands_) {
            out_.append(operand).append(" ");
        }
        return std::move(out_);
    }

  private:
    struct Move {
        double x;
        double y;
    };

    void Instruction(std::string_view name) {
        if (name == "Td" && operands_.size() == 2) {
            const std::optional<double> x = NumberOf(operands_[0]);
            const std::optional<double> y = NumberOf(operands_[1]);
            if (x && y) {
                if (pendingMove_) {  // a move followed by a move: the first as it was
                    EndRun();
                    WritePendingMove();
                }
                pendingMove_ = Move{*x, *y};
                return;
            }
        }
        const std::optional<unsigned> glyph =
            name == "Tj" && operands_.size() == 1 ? GlyphOf(operands_[0]) : std::nullopt;
        if (glyph && pendingMove_ && widths_ != nullptr && size_ > 0) {
            const std::string_view hex = operands_[0].substr(1, 4);
            if (run_ && pendingMove_->y == 0) {
                // Where the glyph stands beyond where the one before leaves the pen, in
                // thousandths of the font's size: TJ moves the other way.
                const double beyond = pendingMove_->x - lastWidth_ * size_ / 1000;
                const std::string adjustment = Number(-beyond * 1000 / size_, 2);
                if (adjustment != "0") {
                    run_->append(">").append(adjustment).append("<");
                }
                run_->append(hex);
                shift_ += pendingMove_->x;
            } else {
                EndRun();
                WritePendingMove();
                run_ = std::string(hex);
            }
            pendingMove_.reset();
            lastWidth_ = widths_->Of(*glyph);
            return;
        }
        EndRun();
        WritePendingMove();
        if (name == "BT" || name == "ET" || name == "Tm") {
            shift_ = 0;  // the line starts again
        }
        if (name == "Tf" && operands_.size() == 2) {
            const auto font = fonts_.find(std::string(operands_[0]));
            widths_ = font == fonts_.end() ? nullptr : &font->second;
            size_ = NumberOf(operands_[1]).value_or(0);
        }
        for (const std::string_view operand : operands_) {
            out_.append(operand).append(" ");
        }
        out_.append(name).append("\n");
    }

    // The glyphs gathered, as one array.
    void EndRun() {
        if (run_) {
            out_.append("[<").append(*run_).append(">] TJ\n");
            run_.reset();
        }
    }

    // A move held: from where the line began before the glyphs gathered since the last move.
    void WritePendingMove() {
        if (pendingMove_) {
            out_.append(Number(shift_ + pendingMove_->x, 6))
                .append(" ")
                .append(Number(pendingMove_->y, 6))
                .append(" Td\n");
            shift_ = 0;
            pendingMove_.reset();
        }
    }

    const std::map<std::string, GlyphWidths>& fonts_;
    std::string out_;
    std::vector<std::string_view> operands_;
    std::optional<Move> pendingMove_;
    std::optional<std::string> run_;  // the hex of the glyphs gathered, with their adjustments
    const GlyphWidths* widths_ = nullptr;
    double size_ = 0;
    double lastWidth_ = 0;
    double shift_ = 0;  // how far the glyphs gathered moved the line's start in Qt's text
};

// The bytes deflated as a PDF stream holds them, at zlib's own level: a fraction of a stronger
// one's time for a few hundredths more bytes.
std::string Deflated(const std::string& bytes) {
    uLongf size = compressBound(bytes.size());
    std::string deflated(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(deflated.data()), &size,
                  reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        throw std::runtime_error("the pages could not be compressed");
    }
    deflated.resize(size);
    return deflated;
}

}  // namespace

void CompactQtText(const std::string& path) {
    QPDF pdf;
    pdf.processFile(path.c_str());
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        std::map<std::string, GlyphWidths> fonts;
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        QPDFObjectHandle fontDictionary =
            resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle::newNull();
        if (fontDictionary.isDictionary()) {
            for (const std::string& name : fontDictionary.getKeys()) {
                fonts.emplace(name, WidthsOf(fontDictionary.getKey(name)));
            }
        }
        for (QPDFObjectHandle& stream : page.getPageContents()) {
            const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
            const std::optional<std::string> compact =
                TextCompactor(fonts).Compact(std::string_view(
                    reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
            if (compact) {
                stream.replaceStreamData(Deflated(*compact),
                                         QPDFObjectHandle::newName("/FlateDecode"),
                                         QPDFObjectHandle::newNull());
            }
        }
    }
    const std::string compacted = path + ".compact";
    {
        QPDFWriter writer(pdf, compacted.c_str());
        writer.setStreamDataMode(qpdf_s_preserve);
        writer.write();
    }
    if (std::rename(compacted.c_str(), path.c_str()) != 0) {
        throw std::runtime_error("the pages could not be written");
    }
}

}  // namespace kwo::printing
