/*
 * Publishes small catalogues into throwaway folders and checks the result mostly by searching the
 * written files for exact fragments, so a change in the markup has to be matched here. Nearly all
 * tests go through Publish, which builds a catalogue from plain article records and tells whether
 * the publish finished. A refusal arrives as a PublishError instead, and RefusalOf turns its
 * message into a string. Tests about replacing a folder publish into the same target more than
 * once, because a later run is judged by what the earlier one left there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/CatalogueFixtures.h"
#include "tests/support/FilingTable.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestFolder.h"
#include "web/HtmlText.h"
#include "web/PublishFolder.h"
#include "web/PublishWebCatalogue.h"
#include "web/Site.h"

namespace kwo::web {
namespace {

namespace fs = std::filesystem;
using test::Article;

// A file that cannot be opened reads as an empty string, so a search for wanted text then fails as
// it should, while a search for unwanted text would succeed. Binary mode keeps the "\r\n" line
// ends that the reference checks compare.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fields are title, forename, surname, page, year and issue. The five articles make three
// issues: 10 with three articles, 2 with one, and "two" with one. Several tests count on these
// numbers, so an article added here changes their expected totals; tests that need more articles
// extend a copy.
const std::vector<Article> Articles = {
    {"Saturn's <b>rings</b> & \"moons\"", "Ren\xE9", "Dubois", "12", "2016", "10"},
    {"Editorial", "", "NASA Earth Observatory", "3", "2016", "10"},
    {"Back\x81"
     "cover",
     "Ann", "Lee", "x", "2016", "10"},
    {"Comets\x01 old", "Jo", "Ray", "7", "2014", "2"},
    {"No issue", "Jo", "Ray", "7", "2014", "two"},
};

// Returns false when the publish ends without a result, as it does once the progress callback
// returns false; a PublishError passes through to the caller. The default callback never stops,
// and the site has a name but no address.
bool Publish(
    const std::vector<Article>& articles, const fs::path& target,
    const PublishProgress& progress = [](std::size_t, std::size_t) { return true; }) {
    const Catalogue catalogue = test::MakeCatalogue(articles);
    return PublishWebCatalogue(catalogue.Articles(), target, Site{"The <Quarterly>", {}}, {},
                               progress)
        .has_value();
}

// No folder of a publish that is being built, or was abandoned, is left beside the target.
bool OnlyTheTargetIsLeft(const fs::path& folder) {
    // Only the entries directly in the folder are looked at, since a publish builds its new folder
    // beside the target and marks it with ".new-" in the name.
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".new-") != std::string::npos) {
            return false;
        }
    }
    return true;
}

TEST(PublishWebCatalogue, EveryIssueHasAPageInPageOrderWithItsTextsShownAsTyped) {
    test::TestFolder folder;
    ASSERT_TRUE(Publish(Articles, folder.path() / "web"));
    const fs::path web = folder.path() / "web";

    const std::string home = Read(web / "index.html");
    EXPECT_NE(home.find("<h1>The &lt;Quarterly&gt;</h1>"), std::string::npos);
    // An older file's issue that is no number ("two") is an issue of its own, shown as it stands.
    EXPECT_NE(home.find("5 articles in 3 issues."), std::string::npos) << home;
    // An issue that is no number gets a page named x followed by its bytes in hex: "two" is 74,
    // 77, 6f, which gives x74776f.html. The x keeps such a name apart from the pages of numbered
    // issues.
    const std::string two = Read(web / "i/x74776f.html");
    EXPECT_NE(two.find("<h1>KWO Quarterly No two</h1>"), std::string::npos) << two;
    EXPECT_NE(two.find("<td>No issue<td data-a=r0>Jo Ray<td>7\n"), std::string::npos) << two;

    const std::string issues = Read(web / "issues.html");
    // The positions of the three links are kept so that their order in the list can be compared
    // below.
    const auto tenth =
        issues.find("<a href=\"i/10.html\">KWO Quarterly No 10</a> (2016, 3 articles)");
    const auto second =
        issues.find("<a href=\"i/2.html\">KWO Quarterly No 2</a> (2014, 1 article)");
    const auto unnumbered =
        issues.find("<a href=\"i/x74776f.html\">KWO Quarterly No two</a> (2014, 1 article)");
    // These must hold before the comparisons: a link that is not found has the position npos, the
    // largest value, and would pass as coming last.
    ASSERT_NE(tenth, std::string::npos) << issues;
    ASSERT_NE(second, std::string::npos) << issues;
    ASSERT_NE(unnumbered, std::string::npos) << issues;
    EXPECT_LT(tenth, second) << "the newest issue comes first";
    EXPECT_LT(second, unnumbered) << "an issue that is no number after the numbered";

    const std::string ten = Read(web / "i/10.html");
    // An organisation's name of several words is named as one, for the references made from
    // the row.
    const auto editorial = ten.find(
        "<tr id=1><td>Editorial<td data-given=\"\" data-family=\"NASA Earth Observatory\" "
        "data-a=n0>NASA Earth Observatory<td>3\n");
    const auto saturn = ten.find(
        "<tr id=2><td>Saturn&#39;s &lt;b&gt;rings&lt;/b&gt; &amp; &quot;moons&quot;"
        "<td data-a=d0>Ren\u00e9 Dubois<td>12\n");
    // The byte 81 in the title shows as a single blank, so the two halves of "Back cover" do not
    // run together.
    const auto cover = ten.find("<tr id=3><td>Back cover<td data-a=l0>Ann Lee<td>x\n");
    EXPECT_NE(editorial, std::string::npos) << ten;
    EXPECT_NE(saturn, std::string::npos) << ten;
    EXPECT_NE(cover, std::string::npos) << ten;
    EXPECT_NE(ten.find("href=\"../index.html\""), std::string::npos) << "every page links home";
    // Each issue's page leads to the issues beside it in the list, and back to the list.
    EXPECT_NE(ten.find("<link rel=\"prev\" href=\"2.html\">"), std::string::npos) << ten;
    EXPECT_EQ(ten.find("rel=\"next\""), std::string::npos) << "the newest has none after it";
    EXPECT_NE(two.find("<a rel=\"next\" href=\"2.html\">No 2 \u2192</a>"), std::string::npos)
        << two;
    EXPECT_NE(two.find("<a href=\"../issues.html\">All issues</a>"), std::string::npos);
    // The title holds the byte 01 followed by a real blank, hence the two blanks between "Comets"
    // and "old".
    EXPECT_NE(Read(web / "i/2.html").find("<td>Comets  old<td data-a=r0>"), std::string::npos)
        << "a control character shows as a blank";
    // The issue "two" must not be taken for the number 0 and given that page.
    EXPECT_FALSE(fs::exists(web / "i/0.html"));
    EXPECT_TRUE(fs::exists(web / MarkerFileName));
    EXPECT_TRUE(fs::exists(web / "style.css"));
    EXPECT_TRUE(OnlyTheTargetIsLeft(folder.path()));
}

TEST(PublishWebCatalogue, ReferencesBesideThePagesAndAnAddressOnlyWhereOneIsGiven) {
    test::TestFolder folder;
    const fs::path web = folder.path() / "web";
    ASSERT_TRUE(Publish(Articles, web));
    const std::string ten = Read(web / "i/10.ris");
    // The title and author lines are searched as one piece with their line ends, which also proves
    // that no other line stands between them and that the organisation's name is not split into
    // surname and forename.
    const auto editorial = ten.find("TI  - Editorial\r\nAU  - NASA Earth Observatory\r\n");
    const auto cover = ten.find("TI  - Back cover\r\n");
    EXPECT_NE(editorial, std::string::npos) << ten;
    EXPECT_LT(editorial, cover) << "in the page's order";
    // The journal's name keeps its angle brackets here, because a RIS file is plain text; only the
    // HTML pages escape them.
    EXPECT_NE(ten.find("JO  - The <Quarterly>\r\n"), std::string::npos) << ten;
    EXPECT_TRUE(fs::exists(web / "i/x74776f.ris")) << "beside the page of the issue \"two\"";
    EXPECT_NE(Read(web / "i/10.html").find("<a href=\"10.ris\" download"), std::string::npos);
    const std::string home = Read(web / "index.html");
    for (const char* file : {"references.ris", "references.bib", "references.json"}) {
        EXPECT_NE(home.find(Concat("href=\"", file, "\" download")), std::string::npos) << file;
        EXPECT_TRUE(fs::exists(web / file)) << file;
    }
    EXPECT_EQ(home.find("canonical"), std::string::npos) << "a folder on the disk has no address";
    EXPECT_FALSE(fs::exists(web / "sitemap.xml"));
    EXPECT_FALSE(fs::exists(web / "robots.txt"));

    const Catalogue catalogue = test::MakeCatalogue(Articles);
    // The second publish goes over the first in the same folder, now with an address, so the
    // sitemap and robots.txt can only come from this run. Publish cannot be used, as it always
    // passes a site without an address.
    ASSERT_TRUE(PublishWebCatalogue(catalogue.Articles(), web,
                                    Site{"The <Quarterly>", "https://kwo.example.org/index/"}, {},
                                    [](std::size_t, std::size_t) { return true; }));
    EXPECT_NE(
        Read(web / "i/10.html")
            .find("<link rel=\"canonical\" href=\"https://kwo.example.org/index/i/10.html\">"),
        std::string::npos);
    EXPECT_NE(
        Read(web / "titles/e.html").find("href=\"https://kwo.example.org/index/titles/e.html\""),
        std::string::npos);
    const std::string map = Read(web / "sitemap.xml");
    // The sample takes in a top page, a list, both kinds of issue page and an author page, so that
    // no kind of page among these is left out of the sitemap.
    for (const char* page :
         {"index.html", "issues.html", "i/2.html", "i/x74776f.html", "authors/r.html"}) {
        EXPECT_NE(map.find(Concat("<loc>https://kwo.example.org/index/", page, "</loc>")),
                  std::string::npos)
            << page << "\n"
            << map;
    }
    EXPECT_EQ(map.find(".ris"), std::string::npos) << "pages only";
    EXPECT_EQ(Read(web / "robots.txt"),
              "User-agent: *\nAllow: /\nSitemap: https://kwo.example.org/index/sitemap.xml\n");
}

TEST(SiteAddress, AnAbsoluteAddressOfAFolderOrNone) {
    // A null pointer marks an address that must be refused. An accepted one is kept as typed,
    // capitals included, except that a missing final slash is added: page names are appended
    // directly, so ".../index/" and "i/10.html" join into a whole address.
    const std::pair<const char*, const char*> cases[] = {
        {"https://kwo.example.org/index/", "https://kwo.example.org/index/"},
        {"https://kwo.example.org/index", "https://kwo.example.org/index/"},
        {"HTTP://example.org", "HTTP://example.org/"},
        {"http://127.0.0.1:8000/a%20b/", "http://127.0.0.1:8000/a%20b/"},
        {"ftp://example.org/", nullptr},
        {"file:///srv/www/", nullptr},
        {"example.org/index/", nullptr},
        {"https://", nullptr},
        {"https:///index/", nullptr},
        {"https://example.org/a b/", nullptr},
        {"https://example.org/?page=1", nullptr},
        {"https://example.org/#top", nullptr},
        {"https://example.org/\"><script>", nullptr},
        {"https://b\xC3\xBC"
         "cher.example/",
         nullptr},
    };
    for (const auto& [given, address] : cases) {
        const std::optional<std::string> found = SiteAddressOf(given);
        if (address == nullptr) {
            EXPECT_FALSE(found.has_value()) << given;
        } else {
            // The fallback "none" equals no expected address, so a wrongly refused one fails with
            // a readable message instead of reading an empty optional.
            EXPECT_EQ(found.value_or("none"), address) << given;
        }
    }
}

TEST(PublishWebCatalogue, TitlesAndAuthorsHaveAPageForEachFoldedFirstLetter) {
    std::vector<Article> articles = Articles;
    // Bytes C9 and C5 are accented capitals that must fold to E and A, and the leading quotation
    // mark must be passed over. The surname stands without a forename, like the organisation in
    // Articles.
    articles.push_back({"\"\xC9t\xE9\" in the north", "", "\xC5str\xF6m", "4", "2014", "2"});
    articles.push_back({"1984 again", "Jo", "Ray", "9", "2014", "2"});
    test::TestFolder folder;
    ASSERT_TRUE(Publish(articles, folder.path() / "web"));
    const fs::path web = folder.path() / "web";

    const std::string titles = Read(web / "titles.html");
    // E counts two titles because the accented one joins "Editorial". The page for digits has a
    // file name with a plain hyphen, while its label shows a dash.
    for (const char* letter :
         {"<a href=\"titles/0-9.html\">0\u20139</a> (1 title)",
          "<a href=\"titles/b.html\">B</a> (1 title)", "<a href=\"titles/e.html\">E</a> (2 titles)",
          "<a href=\"titles/s.html\">S</a> (1 title)"}) {
        EXPECT_NE(titles.find(letter), std::string::npos) << letter << "\n" << titles;
    }
    EXPECT_TRUE(fs::exists(web / "titles/n.html")) << "the article of the issue \"two\"";
    // Numbered in the order the titles file: "1984" (0), Back (1), Comets (2), Editorial (3),
    // "\"\xC9t\xE9\"" (4), No issue (5), Saturn's (6). E holds one run, as its first and its end.
    EXPECT_NE(Read(web / "titles/e.html").find("data-runs=\"3 5\""), std::string::npos);

    const std::string authors = Read(web / "authors.html");
    // The A is the accented surname added above, and N is the organisation, filed by the first
    // word of its name.
    for (const char* letter : {"<a href=\"authors/a.html\">A</a> (1 author)",
                               "<a href=\"authors/n.html\">N</a> (1 author)",
                               "<a href=\"authors/r.html\">R</a> (1 author)"}) {
        EXPECT_NE(authors.find(letter), std::string::npos) << letter << "\n" << authors;
    }
    // The three articles of the one author under R are "Comets", "No issue" and the added "1984
    // again", spread over two issues.
    EXPECT_NE(Read(web / "authors/r.html").find("<p>1 author, 3 articles.</p>"), std::string::npos)
        << "the article of the issue \"two\" is counted";
    EXPECT_NE(Read(web / "index.html").find("<a href=\"authors.html\">Browse the authors</a>"),
              std::string::npos);
}

// The title and author pages file as the printed index files: each title and name under the
// letter the table gives it, in the table's order.
TEST(PublishWebCatalogue, TitlesAndAuthorsFileAsThePrintedIndexFiles) {
    std::vector<Article> articles;
    // The names are dealt out in turn and start again when they run out. The author counts further
    // down expect every name to occur, which needs at least as many titles as names in the table.
    for (std::size_t k = 0; k < test::FiledTitles.size(); ++k) {
        const test::FiledName& name = test::FiledNames[k % test::FiledNames.size()];
        articles.push_back({test::FiledTitles[k].title, name.forename, name.surname,
                            std::to_string(k + 1), "2020", "7"});
    }
    test::TestFolder folder;
    ASSERT_TRUE(Publish(articles, folder.path() / "web"));
    const fs::path web = folder.path() / "web";
    // Turns a table letter into the file name of its page: "0-9" stays, "#" becomes "other", and a
    // capital gets 32 added, so "A" (65) becomes "a" (97). Any other letter in the table must
    // therefore be a single ASCII capital.
    const auto pageOf = [](const std::string& letter) {
        return letter == "0-9" ? letter
               : letter == "#" ? std::string("other")
                               : std::string(1, static_cast<char>(letter[0] + 32));
    };
    // The articles are numbered in the table's order: a letter's titles are one run of them.
    for (std::size_t first = 0; first < test::FiledTitles.size();) {
        const std::string letter = test::FiledTitles[first].letter;
        std::size_t end = first + 1;
        while (end < test::FiledTitles.size() && test::FiledTitles[end].letter == letter) {
            ++end;
        }
        const std::string runs =
            "data-runs=\"" + std::to_string(first) + " " + std::to_string(end) + "\"";
        EXPECT_NE(Read(web / "titles" / (pageOf(letter) + ".html")).find(runs), std::string::npos)
            << letter << " " << runs;
        first = end;
    }
    // Counts names and not articles: a name dealt to several titles is still one author on the
    // list, which is why the count comes from the table.
    std::map<std::string, std::size_t> authorsOf;
    for (const test::FiledName& name : test::FiledNames) {
        ++authorsOf[name.letter];
    }
    const std::string authors = Read(web / "authors.html");
    for (const auto& [letter, count] : authorsOf) {
        const std::string line = "<a href=\"authors/" + pageOf(letter) + ".html\">" + letter +
                                 "</a> (" + std::to_string(count) +
                                 (count == 1 ? " author)" : " authors)");
        EXPECT_NE(authors.find(line), std::string::npos) << line << "\n" << authors;
    }
}

TEST(PublishWebCatalogue, OnlyAnEmptyFolderOrAnEarlierCatalogueIsReplaced) {
    test::TestFolder folder;
    const fs::path web = folder.path() / "web";

    fs::create_directory(web);
    // One file that no publish wrote is enough for a refusal, and the checks after it make sure
    // that the refused run neither touched that file nor began to write pages.
    std::ofstream(web / "notes.txt") << "mine";
    EXPECT_THROW(Publish(Articles, web), PublishError);
    EXPECT_EQ(Read(web / "notes.txt"), "mine");
    EXPECT_FALSE(fs::exists(web / "index.html"));

    // A target that is a plain file is refused too and keeps its content.
    std::ofstream(folder.path() / "file") << "a file";
    EXPECT_THROW(Publish(Articles, folder.path() / "file"), PublishError);
    EXPECT_EQ(Read(folder.path() / "file"), "a file");

    fs::remove(web / "notes.txt");
    ASSERT_TRUE(Publish(Articles, web));  // an empty folder
    std::vector<Article> later = Articles;
    later.push_back({"Venus", "Al", "Roe", "9", "2017", "11"});
    // Joining an empty name leaves a slash at the end of the path, so its last part is empty; the
    // publish must still find the right folder. The added article opens an issue of its own, hence
    // 6 articles in 4 issues.
    ASSERT_TRUE(Publish(later, web / ""));  // over its own earlier catalogue
    EXPECT_NE(Read(web / "index.html").find("6 articles in 4 issues."), std::string::npos);
    EXPECT_TRUE(fs::exists(web / "i/11.html"));
    EXPECT_TRUE(OnlyTheTargetIsLeft(folder.path()));
}

// The message of the publish that failed, or nothing when it did not fail.
std::string RefusalOf(const std::vector<Article>& articles, const fs::path& target) {
    // Only a PublishError is caught, so any other exception still fails the test that called this.
    // An empty string therefore means that nothing was refused.
    try {
        Publish(articles, target);
    } catch (const PublishError& refused) {
        return refused.what();
    }
    return {};
}

// A publish over its earlier catalogue replaces only what a publish wrote there: someone's own
// file or folder in it (a logo, a server's settings) is named and the publish refused.
TEST(PublishWebCatalogue, ARepublishKeepsWhatAPublishDidNotWrite) {
    test::TestFolder folder;
    const fs::path web = folder.path() / "web";
    ASSERT_TRUE(Publish(Articles, web));
    // One thing lies at the top and is a file, the other lies inside a folder the publish itself
    // made and is a directory, so the search for foreign things has to go below the first level.
    for (const fs::path& own : {web / "logo.png", web / "i" / "extra"}) {
        if (own.filename() == "extra") {
            fs::create_directory(own);
        } else {
            std::ofstream(own) << "logo";
        }
        EXPECT_EQ(RefusalOf(Articles, web),
                  own.string() +
                      " was not written by a publish, which replaces the whole folder: move it "
                      "out of the folder, then publish again.");
        EXPECT_TRUE(fs::exists(own));
        // Removed again so that the next round, and the publish after the loop, meet no foreign
        // thing left from this one.
        fs::remove(own);
    }
    // What the earlier publish wrote and the new one does not (an issue gone) is its own.
    ASSERT_TRUE(Publish({Articles[0]}, web));
    EXPECT_FALSE(fs::exists(web / "i" / "2.html"));

    // The mark of an earlier version lists nothing: what that version wrote is known. It wrote
    // no references and no script of theirs.
    std::ofstream(web / MarkerFileName, std::ios::trunc)
        << "A web catalogue written by kwoindex publish; the next publish replaces it.\n";
    for (const char* later : {"references.ris", "references.bib", "references.json", "cite.js"}) {
        fs::remove(web / later);
    }
    // A name that starts with a dot has to be noticed as well, and an old mark without a list must
    // not let it be swept away.
    std::ofstream(web / ".htaccess") << "Options -Indexes";
    EXPECT_EQ(RefusalOf(Articles, web),
              (web / ".htaccess").string() +
                  " was not written by a publish, which replaces the whole folder: move it out "
                  "of the folder, then publish again.");
    fs::remove(web / ".htaccess");
    EXPECT_TRUE(Publish(Articles, web));
}

// "." and a link name the folder itself; what a killed publish left beside it goes; a folder
// whose parent the user may not write is refused with what to do.
TEST(PublishWebCatalogue, AnyNameOfTheFolderAndWhatAKilledPublishLeft) {
    test::TestFolder folder;
    fs::create_directory(folder.path() / "web");
    // The leftover is named after the real folder "web", while the publish below is given "link".
    // It is only cleared away if the link is resolved before the names beside the target are
    // examined.
    fs::create_directory(folder.path() / ".web.new-Ab12Cd");
    std::ofstream(folder.path() / ".web.new-Ab12Cd" / "index.html") << "half";
    // The link's target is relative, so it is read from the folder that holds the link.
    fs::create_directory_symlink("web", folder.path() / "link");
    ASSERT_TRUE(Publish(Articles, folder.path() / "link"));
    // The link must still be a link afterwards, with the new pages in the folder it leads to;
    // putting the new catalogue in the link's own place would leave "web" empty.
    EXPECT_TRUE(fs::is_symlink(folder.path() / "link"));
    EXPECT_TRUE(fs::exists(folder.path() / "web" / "index.html"));
    EXPECT_TRUE(OnlyTheTargetIsLeft(folder.path()));

    // The publish runs from inside the very folder it replaces. The result is kept and the working
    // directory moved out before anything is checked, so a failed check cannot leave the process
    // standing there.
    fs::current_path(folder.path() / "web");
    const bool here = Publish(Articles, ".");
    fs::current_path(folder.path());
    EXPECT_TRUE(here);
    EXPECT_TRUE(fs::exists(folder.path() / "web" / "index.html"));

    fs::create_directories(folder.path() / "www" / "html");
    // The parent gets mode 755 and the target 777: users other than the owner may write in html
    // but not beside it. That shows that a writable target alone is not enough.
    fs::permissions(folder.path() / "www", fs::perms::owner_all | fs::perms::group_read |
                                               fs::perms::group_exec | fs::perms::others_read |
                                               fs::perms::others_exec);
    fs::permissions(folder.path() / "www" / "html", fs::perms::all);
    const fs::path html = folder.path() / "www" / "html";
    // The publish goes through RunUnprivileged because the owner of www could write there and
    // would get no refusal.
    const std::string refusal =
        test::RunUnprivileged([&html] { return RefusalOf(Articles, html); });
    EXPECT_EQ(refusal, "Cannot write in " + (folder.path() / "www").string() +
                           " (Permission denied): a web catalogue is built beside its folder and "
                           "then put in its place, so the folder that holds html must be writable "
                           "too. Publish into a folder inside one you may write, or ask for the "
                           "right to write " +
                           (folder.path() / "www").string() + ".");
}

TEST(PublishWebCatalogue, AStoppedPublishLeavesTheEarlierCatalogueAsItWas) {
    test::TestFolder folder;
    const fs::path web = folder.path() / "web";
    ASSERT_TRUE(Publish(Articles, web));
    const std::string before = Read(web / "index.html");

    std::vector<Article> later = Articles;
    later.push_back({"Venus", "Al", "Roe", "9", "2017", "11"});
    // Told of the steps in order, up to all of them: the pages, the references and the search's
    // index, which may go on beside the pages.
    std::vector<std::size_t> steps;
    std::size_t all = 0;
    // The whole run goes to another folder, so it reveals the number of steps for these articles
    // without touching the catalogue in web.
    ASSERT_TRUE(Publish(later, folder.path() / "other", [&](std::size_t done, std::size_t total) {
        steps.push_back(done);
        all = total;
        return true;
    }));
    // With more than three steps, stopping at step 2 and stopping at the last step are two
    // different cases below.
    ASSERT_GT(all, 3U);
    // Sorted allows the same count to be told twice, but never a smaller one after a larger.
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(steps.back(), all);

    // Stopped among the pages, and at the search's last step.
    // Nothing is told once the progress said stop.
    for (const std::size_t stopAt : {std::size_t{2}, all}) {
        bool stopped = false;
        EXPECT_FALSE(Publish(later, web, [&](std::size_t done, std::size_t) {
            EXPECT_FALSE(stopped) << "told after a stop";
            // At or beyond the step, not exactly at it, so the stop also works if the told counts
            // skip a number.
            stopped = done >= stopAt;
            return !stopped;
        }));
        EXPECT_TRUE(stopped);
        // The stopped run had one article and one issue more, so its home page would differ from
        // the kept text had it replaced the folder.
        EXPECT_EQ(Read(web / "index.html"), before);
        EXPECT_FALSE(fs::exists(web / "i/11.html"));
        EXPECT_TRUE(OnlyTheTargetIsLeft(folder.path()));
    }
}

TEST(PublishWebCatalogue, EveryPageIsValidHtml5) {
    // Letters with more titles and authors than a page shows at once name their beginnings.
    std::vector<Article> articles = Articles;
    // Each title begins with "<" and holds "&", so unescaped text would break a page, yet all file
    // under S, as do the 150 different surnames. That makes both the title page and the author
    // page of S long.
    for (int n = 0; n < 150; ++n) {
        const std::string number = std::to_string(n);
        articles.push_back({"<S" + number + "> & co", "Kim", "S" + number, "1", "2016", "10"});
    }
    test::TestFolder folder;
    ASSERT_TRUE(Publish(articles, folder.path() / "web"));
    // Makes sure that the long letter really has its section links; without them the check below
    // would pass without having seen that markup.
    ASSERT_NE(Read(folder.path() / "web/titles/s.html").find("<nav class=\"sections\""),
              std::string::npos);
    // The checker script comes from the KWO_CHECK_HTML macro and is given the whole folder. An
    // exit code of 0 means that it accepted the pages; otherwise both of its outputs are shown.
    const test::ProgramResult check =
        test::RunProgram("/usr/bin/python3", {KWO_CHECK_HTML, (folder.path() / "web").string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

}  // namespace
}  // namespace kwo::web
