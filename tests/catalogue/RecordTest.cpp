/*
 * Checks the byte layout of one article record, then the file class that reads and writes such
 * records, and last the messages for system errors. A record is six text fields, each a length
 * byte followed by a fixed number of characters, 124 bytes together. The file class addresses
 * whole records counted from 0, and its failures arrive as CatalogueError with the wording
 * expected for the error number.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalogue/file/ArticleRecord.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/RecordFile.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/TestFolder.h"

namespace kwo {
namespace {

using test::Article;
using test::TestFolder;

// Copies the record's memory as it is, length bytes and unused characters included, so that tests
// can compare the exact layout.
std::string Bytes(const ArticleRecord& record) {
    return {reinterpret_cast<const char*>(&record), sizeof record};
}

TEST(ArticleRecord, BlankRecordFillsEveryFieldWithBlanksAtFullLength) {
    ArticleRecord record{};
    BlankRecord(record);
    // Starts from 124 blanks and then puts each field's capacity at its offset. A blanked field
    // therefore counts as full of blanks, not as empty.
    std::string expected(RecordSize, ' ');
    for (auto [offset, length] :
         {std::pair{0, 58}, {59, 25}, {85, 25}, {111, 3}, {115, 4}, {120, 3}}) {
        expected[static_cast<std::size_t>(offset)] = static_cast<char>(length);
    }
    EXPECT_EQ(Bytes(record), expected);
}

TEST(ArticleRecord, CopyKeepsTheFirstCapacityBytesAndLeavesTheRestOfTheField) {
    ArticleRecord record{};
    BlankRecord(record);
    record.title.assign("Ice");
    EXPECT_EQ(record.title.length, 3);
    // Only the length byte and the first three characters change; the 55 blanks behind them stay.
    EXPECT_EQ(Bytes(record).substr(1, 58), "Ice" + std::string(55, ' '));

    const std::string seventy(70, 'x');
    record.title.assign(seventy);
    EXPECT_EQ(record.title.view(), seventy.substr(0, 58));
    record.issue.assign("0123");
    EXPECT_EQ(record.issue.view(), "012");
    record.year.assign("20245");
    EXPECT_EQ(record.year.view(), "2024");
    // The forename's first byte after the title is untouched by the longer title.
    EXPECT_EQ(record.forename.length, 25);
}

TEST(ArticleRecord, LengthAboveCapacityCountsAsCapacity) {
    ArticleRecord record{};
    BlankRecord(record);
    record.page.length = 200;
    // The view stops at the field's 3 characters, so a wrong length byte cannot make it run into
    // the year that follows.
    EXPECT_EQ(record.page.view(), "   ");
}

TEST(RecordFile, RecordThreeLiesAtOffset248AndAnAppendWritesOverARemnant) {
    TestFolder folder;
    test::WriteCatalogueFile("c.kwc", {{"one"}, {"two"}});
    auto bytes = test::ReadFileBytes("c.kwc");
    bytes.push_back('r');
    bytes.push_back('r');  // a 250-byte file: two records and a remnant
    test::WriteFileBytes("c.kwc", bytes);

    RecordFile file = RecordFile::OpenExisting(SystemFileIo(), "c.kwc");
    EXPECT_EQ(file.SizeInRecords(), 2);
    // 250 bytes hold two whole records, 2 * 124 = 248, so seeking to record 2 lands on the remnant
    // and the write covers it. The file ends at 372 bytes, with no gap or leftover.
    file.Seek(file.SizeInRecords());
    file.Write(test::MakeRecord({"three"}));
    file.Close();

    bytes = test::ReadFileBytes("c.kwc");
    ASSERT_EQ(bytes.size(), 3 * RecordSize);
    EXPECT_EQ(bytes[248], 5);
    EXPECT_EQ(std::string(bytes.begin() + 249, bytes.begin() + 254), "three");

    RecordFile again = RecordFile::OpenExisting(SystemFileIo(), "c.kwc");
    // Positions count from 0, so 2 is the third record, unlike the tables, which count from 1.
    again.Seek(2);
    ArticleRecord third{};
    again.Read(third);
    EXPECT_EQ(third.title.view(), "three");
    EXPECT_TRUE(again.AtEnd());
    again.Close();
}

TEST(RecordFile, FailuresCarryTheUsersMessage) {
    TestFolder folder;
    try {
        RecordFile::OpenExisting(SystemFileIo(), "missing.kwc");
        FAIL() << "opened a missing file";
    } catch (const CatalogueError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }

    // On Linux this device opens normally but refuses every write with ENOSPC, which gives a full
    // disk without filling one.
    RecordFile full = RecordFile::OpenExisting(SystemFileIo(), "/dev/full");
    try {
        full.Write(test::MakeRecord({"Ice"}));
        FAIL() << "wrote to a full disk";
    } catch (const CatalogueError& e) {
        EXPECT_STREQ(e.what(), "Disk full");
    }
}

// Three refusals share one message, as do a full disk and a used-up quota. An error without its
// own wording, here EIO, falls back to the system's text.
TEST(CatalogueError, MessagesForErrorNumbers) {
    EXPECT_EQ(MessageForErrno(ENOENT), "File not found");
    EXPECT_EQ(MessageForErrno(EACCES), "File access denied");
    EXPECT_EQ(MessageForErrno(EPERM), "File access denied");
    EXPECT_EQ(MessageForErrno(EROFS), "File access denied");
    EXPECT_EQ(MessageForErrno(ENOSPC), "Disk full");
    EXPECT_EQ(MessageForErrno(EDQUOT), "Disk full");
    EXPECT_EQ(MessageForErrno(EIO), std::strerror(EIO));
}

}  // namespace
}  // namespace kwo
