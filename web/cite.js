// The issue page's references for reference managers and search engines: a COinS span for each
// article and one JSON-LD block that describes the issue and its articles. Both are made
// from the table the page shows, so that the page carries each article's texts once: the
// table names the issue, its year and the magazine; a row names an article's own year where it
// differs, and an author cell names forename and surname where the cell's text alone would
// part them wrongly (a surname of several words, an organisation's name of several), or every
// author of an article with more. Such an article's title cell holds its whole title, a link
// to its DOI or web address, and its subjects after a line break; its page cell the range.
(function () {
  "use strict";

  var DoiAddress = "https://doi.org/";

  // The authors of a row, each {given, family} or {literal} for an organisation.
  function authorsOf(cell) {
    if ("authors" in cell.dataset) {
      return JSON.parse(cell.dataset.authors).map(function (name) {
        return name.length === 1 ? { literal: name[0] } : { given: name[0], family: name[1] };
      });
    }
    var author = authorOf(cell);
    return author === null ? [] : [author];
  }

  // The author of a row: {given, family}, {literal} for an organisation, or null.
  function authorOf(cell) {
    if ("family" in cell.dataset) {
      if (cell.dataset.family === "") { return null; }
      return cell.dataset.given ? { given: cell.dataset.given, family: cell.dataset.family }
        : { literal: cell.dataset.family };
    }
    var name = cell.textContent.trim();
    var space = name.lastIndexOf(" ");
    if (name === "") { return null; }
    return space < 0 ? { literal: name }
      : { given: name.slice(0, space), family: name.slice(space + 1) };
  }

  function pair(key, value) {
    return value ? "&" + key + "=" + encodeURIComponent(value) : "";
  }

  function nameOf(author) {
    return author.literal || (author.given ? author.given + " " + author.family : author.family);
  }

  // What the title cell says: the title (the text before a line break), where its link leads,
  // and the subjects.
  function titleCellOf(cell) {
    var title = "";
    for (var node = cell.firstChild; node && node.nodeName !== "BR"; node = node.nextSibling) {
      title += node.textContent;
    }
    var link = cell.querySelector("a");
    var href = link ? link.getAttribute("href") : "";
    var isDoi = href.indexOf(DoiAddress) === 0;
    return {
      title: title.trim(),
      doi: isDoi ? decodeURIComponent(href.slice(DoiAddress.length)) : "",
      url: isDoi ? "" : href,
      subjects: Array.from(cell.querySelectorAll("small > a, small > span"), function (subject) {
        return subject.textContent;
      })
    };
  }

  function coinsOf(article) {
    var first = article.authors[0];
    var more = article.authors.slice(1);
    return pair("rft.atitle", article.title) + pair("rft.spage", article.firstPage) +
      pair("rft.epage", article.lastPage) + pair("rft.date", article.date) +
      (!first ? "" : first.literal ? pair("rft.aucorp", first.literal)
        : pair("rft.aulast", first.family) + pair("rft.aufirst", first.given)) +
      more.map(function (author) {
        return author.literal ? pair("rft.aucorp", author.literal) : pair("rft.au", nameOf(author));
      }).join("") +
      article.subjects.map(function (subject) { return pair("rft.subject", subject); }).join("") +
      pair("rft_id", article.doi && "info:doi/" + article.doi) + pair("rft_id", article.url);
  }

  function partOf(article, year) {
    var part = { "@type": "Article", name: article.title };
    var people = article.authors.map(function (author) {
      return author.literal ? { "@type": "Organization", name: author.literal }
        : { "@type": "Person", name: nameOf(author), givenName: author.given,
          familyName: author.family };
    });
    if (people.length > 0) { part.author = people.length === 1 ? people[0] : people; }
    if (article.firstPage) { part.pageStart = article.firstPage; }
    if (article.lastPage) { part.pageEnd = article.lastPage; }
    if (article.date !== year) { part.datePublished = article.date; }
    if (article.subjects.length > 0) {
      part.keywords = article.subjects;
      part.about = article.subjects.map(function (term) { return { "@type": "Thing", name: term }; });
    }
    if (article.doi) {
      part.identifier = { "@type": "PropertyValue", propertyID: "DOI", value: article.doi };
      part.sameAs = DoiAddress + article.doi;
    }
    if (article.url) { part.url = article.url; }
    return part;
  }

  function start() {
    var table = document.getElementById("kwo-articles");
    if (!table) { return; }
    var issue = table.dataset.issue;
    var year = table.dataset.year;
    var magazine = table.dataset.magazine;
    // What every article's COinS says alike, written once.
    var common = "ctx_ver=Z39.88-2004&rft_val_fmt=" +
      encodeURIComponent("info:ofi/fmt:kev:mtx:journal") + "&rft.genre=article" +
      pair("rft.jtitle", magazine) + pair("rft.issue", issue);
    var spans = document.createDocumentFragment();
    var parts = [];
    // The rows taken once: the table's own list of them is looked through again after every
    // change of the page.
    Array.from(table.tBodies[0].rows).forEach(function (row) {
      var article = titleCellOf(row.cells[0]);
      var pages = row.cells[2].textContent.trim().split("\u2013");
      article.authors = authorsOf(row.cells[1]);
      article.firstPage = pages[0];
      article.lastPage = pages[1] || "";
      article.date = row.dataset.year || year;
      var span = document.createElement("span");
      span.className = "Z3988";
      span.title = common + coinsOf(article);
      spans.appendChild(span);
      parts.push(partOf(article, year));
    });
    // The spans, in the order of the rows, follow the table in one step.
    table.parentNode.insertBefore(spans, table.nextSibling);
    var block = document.createElement("script");
    block.type = "application/ld+json";
    block.textContent = JSON.stringify({
      "@context": "https://schema.org", "@type": "PublicationIssue", issueNumber: issue,
      datePublished: year, isPartOf: { "@type": "Periodical", name: magazine }, hasPart: parts
    });
    document.head.appendChild(block);
  }
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", start);
  } else {
    start();
  }
})();
