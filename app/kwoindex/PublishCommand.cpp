// publish: the index as a web catalogue in a folder of its own.
#include "app/kwoindex/Commands.h"

#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "app/kwoindex/CommandSupport.h"
#include "app/kwoindex/ProgressLine.h"
#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/text/GroupedNumber.h"
#include "unicode/DetailsWords.h"
#include "unicode/QueryFolding.h"
#include "web/PublishWebCatalogue.h"

namespace kwo::cli {

// Writes the catalogue's web catalogue into the folder named, complete or not at all.
int Publish(const Invocation& invocation) {
    if (invocation.operands[0].empty()) {
        throw UsageError{"publish needs the name of the folder to write the web catalogue into"};
    }
    web::Site site{MagazineName(invocation), {}};
    if (!invocation.baseUrl.empty()) {
        const std::optional<std::string> address = web::SiteAddressOf(invocation.baseUrl);
        if (!address) {
            throw UsageError{
                "--base-url takes the http:// or https:// address of the folder the catalogue "
                "will be read at"};
        }
        site.address = *address;
    }
    Catalogue catalogue = ReadCatalogueNamed(invocation.catalogue);
    // The pages show the whole articles, their details too.
    const std::unique_ptr<CatalogueDetails> details = About(invocation.catalogue, [&] {
        return CatalogueDetails::Of(catalogue.File().Path(), catalogue.Articles());
    });
    std::optional<std::size_t> pages;
    {
        ProgressLine progress("writing the web catalogue");
        pages = web::PublishWebCatalogue(
            catalogue.Articles(), invocation.operands[0], site, HoldableFoldsBeyondTheCodePage(),
            std::ref(progress), details.get(), WordsOfDetails(details.get(), Abstracts::Left));
    }
    // "1,003 pages and the search in site/".
    const std::string& target = invocation.operands[0];
    std::cout << GroupedNumber(pages.value_or(0)) << (pages == 1U ? " page" : " pages")
              << " and the search in " << target << (target.ends_with('/') ? "" : "/") << "\n";
    return 0;
}

}  // namespace kwo::cli
