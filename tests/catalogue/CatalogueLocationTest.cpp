// The program's folder argument: a folder, or a catalog.kwc in one; anything else is refused
// with its name.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/file/CatalogueLocation.h"
#include "tests/support/TestFolder.h"

namespace kwo {
namespace {

TEST(CatalogueLocation, AFolderOrACatalogueInOne) {
    test::TestFolder folder;
    std::filesystem::create_directory("Magazine");
    test::WriteFileBytes("notes.txt", {'x'});
    // Each row fills in either folder or refusal and leaves the other empty, and both are
    // compared, so a refused argument must also give no folder.
    struct Case {
        std::string argument;
        std::string folder;
        std::string refusal;
    };
    // The existence of the folder decides, not that of the catalogue file: Magazine/catalog.kwc is
    // accepted before it is made, while Missing/catalog.kwc is refused.
    const Case cases[] = {
        {"Magazine", "Magazine", ""},
        {"Magazine/catalog.kwc", "Magazine", ""},  // not made yet: the program makes it
        {"catalog.kwc", ".", ""},
        {"notes.txt", "",
         "notes.txt is not a catalogue: the index is kept in a file named catalog.kwc. Give the "
         "folder that holds it."},
        {"Missing", "", "There is no folder Missing."},
        {"Missing/catalog.kwc", "", "There is no folder Missing for the catalogue."},
    };
    for (const Case& c : cases) {
        const CatalogueLocation location = LocateCatalogue(c.argument);
        EXPECT_EQ(location.folder, c.folder) << c.argument;
        EXPECT_EQ(location.refusal, c.refusal) << c.argument;
    }
}

TEST(CatalogueLocation, TheToolkitsOptionsAreNotTheFolder) {
    using Words = std::vector<std::string>;
    EXPECT_EQ(CatalogueArgument(Words{}), std::nullopt);
    // offscreen is the value of -platform and must not be mistaken for a folder.
    EXPECT_EQ(CatalogueArgument(Words{"-platform", "offscreen"}), std::nullopt);
    EXPECT_EQ(CatalogueArgument(Words{"-platform", "xcb", "/home/ed/Magazine"}),
              "/home/ed/Magazine");
    // -reverse takes no value, so Magazine after it is the argument, while fusion belongs to
    // -style.
    EXPECT_EQ(CatalogueArgument(Words{"-reverse", "Magazine", "-style", "fusion"}), "Magazine");
}

}  // namespace
}  // namespace kwo
