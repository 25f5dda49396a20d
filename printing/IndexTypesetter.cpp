#include "printing/IndexTypesetter.h"

#include <QLocale>
#include <QPagedPaintDevice>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "printing/IndexBlocks.h"
#include "printing/IndexPages.h"

namespace kwo::printing {
namespace {

// Blocks are measured on the machine's cores in pieces of this many, in the order they print.
constexpr std::size_t BlocksMeasuredTogether = 512;
// A run of pages painted onto a PDF of its own holds at least this many blocks, and an index has
// at most some two hundred runs: each run's PDF holds its own copy of the fonts it uses.
constexpr std::size_t LeastBlocksInRun = 8192;
constexpr std::size_t MostRuns = 200;

// The machine's cores for one typesetting. Whatever ends it, no task outlives it: those not
// begun are dropped, the others waited for.
class Cores {
  public:
    Cores() { pool_.setMaxThreadCount(QThread::idealThreadCount()); }
    ~Cores() {
        pool_.clear();
        pool_.waitForDone();
    }
    Cores(const Cores&) = delete;
    Cores& operator=(const Cores&) = delete;
    QThreadPool& Pool() { return pool_; }

  private:
    QThreadPool pool_;
};

// Runs `work` on the pool; its result, or what it threw, is waited for through the future.
template <typename Work>
auto OnPool(QThreadPool& pool, Work work) -> std::future<decltype(work())> {
    using Result = decltype(work());
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    std::future<Result> result = task->get_future();
    pool.start([task] { (*task)(); });
    return result;
}

// A block and the room it takes in a column.
struct Measured {
    Block block;
    double height = 0;
    bool newPage = false;  // it begins a page: the first of a section after another
};

// Where whole pages go, in order.
class PageSink {
  public:
    virtual ~PageSink() = default;
    virtual void Take(IndexPage page) = 0;
    // After the last page.
    virtual void Finish() = 0;
};

// Places measured blocks in the two columns of the pages, a heading never left alone at the foot
// of a column, nor an author's name; an author or a term whose articles run on into the next
// column is named again at its head, "(continued)". Each page goes to the sink once whole.
class PagePlacer {
  public:
    PagePlacer(const PageGeometry& geometry, const QString& heading, PageSink& sink,
               std::vector<OutlineEntry>* outline)
        : geometry_(geometry), setter_(geometry), sink_(sink), outline_(outline) {
        top_ = geometry.Top() + setter_.HeadingHeight(heading) + geometry.Points(12);
        y_ = top_;
    }

    void Add(Measured measured) {
        if (measured.newPage && !page_.blocks.empty()) {
            NextPage();
        }
        const bool keep = measured.block.keepWithNext();
        kept_.push_back(std::move(measured));
        if (keep) {
            return;
        }
        // The headings and the first line of what they head go into a column together.
        double together = 0;
        for (const Measured& piece : kept_) {
            together += piece.height;
        }
        if (y_ + together > geometry_.Bottom() && y_ > top_) {
            NextColumn();
            ContinueGroupOf(kept_.front().block);
        }
        PlaceKept();
    }

    // Places what is left and hands on the last page; returns the number of pages.
    int Finish() {
        PlaceKept();
        sink_.Take(std::move(page_));
        return pages_;
    }

  private:
    void PlaceKept() {
        for (Measured& piece : kept_) {
            Place(std::move(piece));
        }
        kept_.clear();
    }

    void Place(Measured measured) {
        const Block::Kind kind = measured.block.kind;
        if (y_ + measured.height > geometry_.Bottom() && y_ > top_) {
            NextColumn();
            ContinueGroupOf(measured.block);
        }
        if (kind == Block::Kind::Name) {
            group_ = measured.block;
        } else if (kind != Block::Kind::SubEntry) {
            group_.reset();
        }
        if (outline_ != nullptr && (kind == Block::Kind::Section || kind == Block::Kind::Letter)) {
            outline_->push_back(
                {measured.block.text, kind == Block::Kind::Section ? 0 : 1, pages_ - 1,
                 geometry_.pageHeightPoints - geometry_.paintTopPoints - y_ / geometry_.unit});
        }
        page_.blocks.push_back({std::move(measured.block), column_, y_});
        y_ += measured.height;
    }

    // At the head of a column, the name of the author or term whose articles go on in it.
    void ContinueGroupOf(const Block& next) {
        if (next.kind != Block::Kind::SubEntry || !group_ || group_->entry != next.entry) {
            return;
        }
        Block continued = *group_;
        const QString more = QStringLiteral("(continued)");
        continued.italicFrom = static_cast<int>(continued.text.size()) + 1;
        continued.italicLength = static_cast<int>(more.size());
        continued.text += QChar(' ') + more;
        double height = 0;
        setter_.Set(continued, height);
        page_.blocks.push_back({std::move(continued), column_, y_});
        y_ += height;
    }

    void NextColumn() {
        if (column_ == 0) {
            column_ = 1;
            y_ = top_;
            return;
        }
        NextPage();
    }

    void NextPage() {
        sink_.Take(std::move(page_));
        page_ = IndexPage{++pages_, {}};
        top_ = geometry_.Top();
        column_ = 0;
        y_ = top_;
    }

    PageGeometry geometry_;
    BlockSetter setter_;  // the typesetting thread's own, for the names "(continued)"
    PageSink& sink_;
    std::vector<OutlineEntry>* outline_;
    std::vector<Measured> kept_;  // headings waiting for the block they go with
    std::optional<Block> group_;  // the name whose articles are being placed
    IndexPage page_;
    int pages_ = 1;
    int column_ = 0;
    double top_ = 0;
    double y_ = 0;
};

// Lays the index out: its blocks measured on the pool, a piece at a time, placed in order.
// Returns the number of pages, or 0 when `progress` stopped it.
int Typeset(IndexBlocks& blocks, const PageGeometry& geometry, const QString& heading,
            PageSink& sink, QThreadPool& pool, const PrintProgress& progress,
            std::vector<OutlineEntry>* outline) {
    const std::size_t total = blocks.Total();
    PagePlacer placer(geometry, heading, sink, outline);
    struct Piece {
        std::future<std::vector<Measured>> measured;
        std::size_t entriesDone;
    };
    std::deque<Piece> pieces;  // measured on the pool, not yet placed
    const auto placeFirst = [&] {
        for (Measured& measured : pieces.front().measured.get()) {
            placer.Add(std::move(measured));
        }
        const std::size_t done = pieces.front().entriesDone;
        pieces.pop_front();
        return progress(done, total);
    };
    const std::size_t measuredAtOnce = 2 * static_cast<std::size_t>(pool.maxThreadCount());
    for (bool more = true; more;) {
        std::vector<Measured> piece;
        piece.reserve(BlocksMeasuredTogether);
        bool newPage = false;
        while (piece.size() < BlocksMeasuredTogether) {
            std::optional<Block> block = blocks.Next(newPage);
            if (!block) {
                more = false;
                break;
            }
            piece.push_back({std::move(*block), 0, newPage});
        }
        pieces.push_back({OnPool(pool,
                                 [geometry, piece = std::move(piece)]() mutable {
                                     const BlockSetter setter(geometry);
                                     for (Measured& measured : piece) {
                                         setter.Set(measured.block, measured.height);
                                     }
                                     return std::move(piece);
                                 }),
                          blocks.EntriesDone()});
        if (pieces.size() >= measuredAtOnce && !placeFirst()) {
            return 0;
        }
    }
    while (!pieces.empty()) {
        if (!placeFirst()) {
            return 0;
        }
    }
    const int pages = placer.Finish();
    sink.Finish();
    return progress(total, total) ? pages : 0;
}

// Paints each page onto the one device as it comes.
class DeviceSink final : public PageSink {
  public:
    explicit DeviceSink(PagePainter& painter) : painter_(painter) {}
    void Take(IndexPage page) override { painter_.Paint(page); }
    void Finish() override {}

  private:
    PagePainter& painter_;
};

// Gathers pages into runs and paints each run on the pool onto a device of its own.
class RunSink final : public PageSink {
  public:
    RunSink(const PageGeometry& geometry, const QString& heading, const RunTarget& target,
            QThreadPool& pool, std::size_t total)
        : geometry_(geometry),
          heading_(heading),
          target_(target),
          pool_(pool),
          leastBlocks_(std::max(LeastBlocksInRun, total / MostRuns)),
          paintedAtOnce_(static_cast<std::size_t>(pool.maxThreadCount()) + 1) {}

    void Take(IndexPage page) override {
        blocks_ += page.blocks.size();
        run_.push_back(std::move(page));
        if (blocks_ >= leastBlocks_) {
            Dispatch();
        }
    }

    void Finish() override {
        if (!run_.empty()) {
            Dispatch();
        }
        while (!painting_.empty()) {
            WaitForFirst();
        }
    }

    std::size_t Runs() const { return runs_; }

  private:
    void Dispatch() {
        if (painting_.size() >= paintedAtOnce_) {
            WaitForFirst();
        }
        painting_.push_back(OnPool(pool_, [painting = target_(runs_++), pages = std::move(run_),
                                           geometry = geometry_, heading = heading_] {
            painting([&](QPagedPaintDevice& device) {
                PagePainter painter(device, geometry, heading);
                if (!painter.Begin()) {
                    throw std::runtime_error("the pages could not be painted");
                }
                for (const IndexPage& page : pages) {
                    painter.Paint(page);
                }
                painter.End();
            });
        }));
        run_.clear();
        blocks_ = 0;
    }

    // Throws what the run's painting threw.
    void WaitForFirst() {
        std::future<void> first = std::move(painting_.front());
        painting_.pop_front();
        first.get();
    }

    PageGeometry geometry_;
    QString heading_;
    const RunTarget& target_;
    QThreadPool& pool_;
    std::size_t leastBlocks_;
    std::size_t paintedAtOnce_;
    std::vector<IndexPage> run_;
    std::size_t blocks_ = 0;
    std::size_t runs_ = 0;
    std::deque<std::future<void>> painting_;
};

}  // namespace

QPageSize PaperForLocale() {
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
               ? QPageSize(QPageSize::Letter)
               : QPageSize(QPageSize::A4);
}

int TypesetIndex(const ArticleTables& tables, const PrintedIndex& index, const QString& heading,
                 QPagedPaintDevice& device, const PrintProgress& progress,
                 std::vector<OutlineEntry>* outline) {
    const CatalogueDetails::BatchedReads batched(index.details);
    IndexBlocks blocks(tables, index);
    const PageGeometry geometry = PageGeometry::Of(device);
    PagePainter painter(device, geometry, heading);
    if (!painter.Begin()) {
        return 0;
    }
    DeviceSink sink(painter);
    int pages = 0;
    {
        Cores cores;
        pages = Typeset(blocks, geometry, heading, sink, cores.Pool(), progress, outline);
    }
    painter.End();
    return pages;
}

IndexRuns TypesetIndexInRuns(const ArticleTables& tables, const PrintedIndex& index,
                             const QString& heading, const QPagedPaintDevice& model,
                             const RunTarget& target, const PrintProgress& progress,
                             std::vector<OutlineEntry>* outline) {
    const CatalogueDetails::BatchedReads batched(index.details);
    IndexBlocks blocks(tables, index);
    const PageGeometry geometry = PageGeometry::Of(model);
    Cores cores;
    RunSink sink(geometry, heading, target, cores.Pool(), blocks.Total());
    const int pages = Typeset(blocks, geometry, heading, sink, cores.Pool(), progress, outline);
    return {pages, pages == 0 ? 0 : sink.Runs()};
}

}  // namespace kwo::printing
