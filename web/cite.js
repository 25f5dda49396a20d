// The issue page's references for reference managers and search engines: a COinS span for each
// article and one JSON-LD block that describes the issue and its articles. Both are made
// from the table the page shows, so that the page carries each article's texts once: the
// table names the issue, its year and the magazine; a row names an article's own year where it
// differs, and an author cell names forename and surname where the cell's text alone would
// part them wrongly (a surname of several words, an organisation's name of several).
(function () {
  "use strict";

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
      var title = row.cells[0].textContent.trim();
      var author = authorOf(row.cells[1]);
      var page = row.cells[2].textContent.trim();
      var date = row.dataset.year || year;
      var span = document.createElement("span");
      span.className = "Z3988";
      span.title = common + pair("rft.atitle", title) + pair("rft.spage", page) +
        pair("rft.date", date) + (author === null ? ""
        : author.literal ? pair("rft.aucorp", author.literal)
          : pair("rft.aulast", author.family) + pair("rft.aufirst", author.given));
      spans.appendChild(span);
      var part = { "@type": "Article", name: title };
      if (author) {
        part.author = author.literal ? { "@type": "Organization", name: author.literal }
          : { "@type": "Person", name: author.given + " " + author.family,
            givenName: author.given, familyName: author.family };
      }
      if (page) { part.pageStart = page; }
      if (date !== year) { part.datePublished = date; }
      parts.push(part);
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
