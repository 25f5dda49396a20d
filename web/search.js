// The web catalogue's script: the search, with results as the reader types, matched as
// `kwoindex find` matches (every query word begins a folded word of the article's title,
// forename, surname, page, year or issue), and the lists of the browse pages. The data lies
// beside this script in parts that are loaded as scripts when a query or a list needs them, so
// that it works from a web server and from a folder opened from the disk alike.
(function () {
  "use strict";
  var base = document.currentScript.src.replace(/search\.js(\?.*)?$/, "");
  var root = base.replace(/search\/$/, "");
  var loaded = {};      // url -> Promise
  var waiting = {};     // url -> resolve, until the script hands over its data
  var data = {
    texts: {}, authors: {}, subjects: {}, words: {}, summaries: {}, summaryFiles: {}, manifest: null,
    codePage: null, beyond: null, issueIndex: null, issueLists: {}, dictionary: null
  };

  function load(name, key) {
    var url = base + name;
    if (!loaded[url]) {
      loaded[url] = new Promise(function (resolve, reject) {
        waiting[key] = resolve;
        var script = document.createElement("script");
        script.src = url;
        script.onerror = function () { delete loaded[url]; reject(new Error("cannot load " + url)); };
        document.head.appendChild(script);
      });
    }
    return loaded[url];
  }
  function handOver(key) {
    if (waiting[key]) { waiting[key](); delete waiting[key]; }
  }

  window.KWO = {
    manifest: function (m) { data.manifest = m; handOver("manifest"); },
    folds: function (codePage, beyond) { data.codePage = codePage; data.beyond = beyond; handOver("folds"); },
    // The dictionary the texts are deflated against: its bytes.
    dictionary: function (packed) {
      data.dictionary = inflatedBytes(packed);
      handOver("dictionary");
    },
    texts: function (part, places, blocks) {
      data.texts[part] = inflateBlocks(placesOf(places), blocks);
      handOver("t" + part);
    },
    authors: function (part, packed) {
      data.authors[part] = inflate(packed).then(namedLists).then(function (lists) {
        return lists.map(function (list) {
          return { name: list[0], ids: numbers(list[1]) };
        });
      });
      handOver("a" + part);
    },
    // A part of the subjects' lists: each term, its articles and its references ("S" and the
    // term it leads to, or "A" and the terms near it, each followed by its list's address).
    subjects: function (part, packed) {
      data.subjects[part] = inflate(packed).then(namedLists).then(function (lists) {
        return lists.map(function (list) {
          var fields = list[1].split("\u007f");
          return { name: list[0], ids: numbers(fields[0]), refs: fields[1] || "" };
        });
      });
      handOver("v" + part);
    },
    words: function (key, packed) {
      data.words[key] = inflate(packed).then(function (lines) {
        return lines.split("\n").filter(Boolean).map(function (line) {
          var tab = line.indexOf("\t");
          return [line.slice(0, tab), line.slice(tab + 1)];
        });
      });
      handOver("w" + key);
    },
    // The issues newest first, and the first issue of each file of their lists.
    issueIndex: function (shown, firsts) {
      data.issueIndex = { shown: shown, firsts: firsts };
      handOver("issueIndex");
    },
    issueLists: function (file, text) {
      data.issueLists[file] = text.split("\n");
      handOver("i" + file);
    },
    // A summary file: for each beginning of words in it, how many articles match and the
    // lines of the first matches ([beginning, count, first line, end line]).
    summaries: function (file, entries, packed) {
      data.summaryFiles[file] = inflateTexts(packed).then(function (text) {
        var lines = text.split("\n");
        entries.forEach(function (entry) {
          data.summaries[entry[0]] = { count: entry[1], lines: lines.slice(entry[2], entry[3]) };
        });
      });
      handOver("s" + file);
    }
  };

  // Data come deflated (raw DEFLATE) as the text of a string, seven bits a character, most
  // significant first: a character under U+0080 is those bits; one of two UTF-8 bytes holds
  // one of the five groups a string cannot hold as they are (NUL, LF, CR, '"', '\\'), at 128 x
  // its index above U+0080, and the next group; at 128 x (5 + its index), it alone, the last.
  // The bits past the last whole byte are padding.
  var heldApart = [0, 10, 13, 34, 92];
  var encoder = new TextEncoder();
  function bytesOfText(utf8) {
    var bytes = new Uint8Array(Math.floor(utf8.length * 7 / 8) + 1);
    var out = 0, bits = 0, held = 0;
    var put = function (group) {
      held = (held << 7 | group) & 0x7fff;
      bits += 7;
      if (bits >= 8) { bits -= 8; bytes[out++] = held >> bits & 255; }
    };
    for (var at = 0; at < utf8.length; ++at) {
      var c = utf8[at];
      if (c < 0x80) { put(c); continue; }
      var code = ((c & 0x1f) << 6 | (utf8[++at] & 0x3f)) - 0x80;
      var index = code >> 7;
      put(heldApart[index % 5]);
      if (index < 5) { put(code & 127); }
    }
    return bytes.subarray(0, out);
  }
  // `packed`: a string of a script, or the UTF-8 bytes of one read from its file.
  function inflatedBytes(packed, before) {
    var bytes = bytesOfText(typeof packed === "string" ? encoder.encode(packed) : packed);
    var parts = before ? before.concat([bytes]) : [bytes];
    var stream = new Blob(parts).stream().pipeThrough(new DecompressionStream("deflate-raw"));
    return new Response(stream).arrayBuffer().then(function (buffer) { return new Uint8Array(buffer); });
  }
  var utf8 = new TextDecoder();
  function inflate(packed) {
    return inflatedBytes(packed).then(function (bytes) { return utf8.decode(bytes); });
  }
  // Texts deflated against the dictionary: inflated after it, as if they followed it. The
  // dictionary goes ahead as a stored block (no compression, not the last block: a zero byte,
  // its length and the length's complement, lowest byte first), which ends on a byte, where
  // the texts' own blocks begin.
  var dictionaryBlock = null;
  function inflateTexts(packed) {
    if (!dictionaryBlock) {
      dictionaryBlock = load("dictionary.js", "dictionary").then(function () {
        return data.dictionary;
      }).then(function (dictionary) {
        var n = dictionary.length;
        return [new Uint8Array([0, n & 255, n >> 8, ~n & 255, (~n >> 8) & 255]), dictionary];
      });
      dictionaryBlock.catch(function () { dictionaryBlock = null; });
    }
    return dictionaryBlock.then(function (stored) {
      return inflatedBytes(packed, stored).then(function (bytes) {
        return utf8.decode(bytes.subarray(stored[1].length));
      });
    });
  }

  // A part of named lists: their count, each name (a character whose code less 32 says how
  // many characters it shares with the name before, then the rest of it), each list's numbers;
  // a line each. As [name, numbers] pairs.
  function namedLists(text) {
    var lines = text.split("\n");
    var count = Number(lines[0]);
    var lists = [];
    var name = "";
    for (var i = 1; i <= count; ++i) {
      name = name.slice(0, lines[i].charCodeAt(0) - 32) + lines[i].slice(1);
      lists.push([name, lines[count + i]]);
    }
    return lists;
  }

  function hex(text) {
    return Array.from(new TextEncoder().encode(text), function (b) {
      return (b < 16 ? "0" : "") + b.toString(16);
    }).join("");
  }

  // The folded words of a query, by the catalogue's folding rule. A letter pasted as a base and a
  // combining accent is first made the one letter the catalogue holds.
  var alnum = /[\p{L}\p{Nd}]/u;

  // What a character adds to its folded word, or null where it separates words.
  function foldedPiece(character) {
    var code = character.codePointAt(0);
    if (Object.prototype.hasOwnProperty.call(data.codePage, code)) {
      return data.codePage[code] === "" ? null : data.codePage[code];
    }
    if (Object.prototype.hasOwnProperty.call(data.beyond, code)) { return data.beyond[code]; }
    return alnum.test(character) ? "\u007f" : null;  // a letter no word of the catalogue holds
  }

  // The words of a text as the search folds them: each with where it starts in the text and,
  // for each of its characters, where that character ends and how long the folded word is
  // up to it.
  function wordsOf(text) {
    var words = [];
    var word = null;
    var at = 0;
    for (var character of text) {
      var piece = foldedPiece(character);
      if (piece === null) {
        word = null;
      } else {
        if (word === null) { word = { start: at, folded: "", ends: [] }; words.push(word); }
        word.folded += piece;
        word.ends.push([at + character.length, word.folded.length]);
      }
      at += character.length;
    }
    return words;
  }

  function foldedWords(query) {
    return wordsOf(query.normalize("NFC")).map(function (word) { return word.folded; })
      .filter(Boolean);
  }

  // The text with the beginning of each of its words that a query word begins marked.
  function marked(text, queryWords) {
    var fragment = document.createDocumentFragment();
    var shown = 0;
    wordsOf(text).forEach(function (word) {
      var end = -1;
      queryWords.forEach(function (query) {
        if (!word.folded.startsWith(query)) { return; }
        var reached = word.ends.find(function (e) { return e[1] >= query.length; });
        end = Math.max(end, reached[0]);
      });
      if (end < 0) { return; }
      fragment.appendChild(document.createTextNode(text.slice(shown, word.start)));
      var mark = document.createElement("mark");
      mark.textContent = text.slice(word.start, end);
      fragment.appendChild(mark);
      shown = end;
    });
    fragment.appendChild(document.createTextNode(text.slice(shown)));
    return fragment;
  }

  // Numbers, five bits a character: "P" to "o" for the first characters of a number, "0" to
  // "O" for its last.
  function numbers(text) {
    var values = [];
    var value = 0;
    for (var i = 0; i < text.length; ++i) {
      var c = text.charCodeAt(i);
      if (c >= 80) {
        value = value * 32 + (c - 80);
      } else {
        values.push(value * 32 + (c - 48));
        value = 0;
      }
    }
    return values;
  }

  // Article numbers, each written as its difference from the one before.
  function decode(postings) {
    var id = 0;
    return numbers(postings).map(function (difference) { return id += difference; });
  }

  // The articles that hold a word beginning with `word`, in order.
  function articlesFor(word) {
    // The parts hold the words in order, each from the word it is named by to the next part's:
    // the words that begin with `word` lie in the parts from the last one named at or before it
    // up to the last one named by a word that begins with it.
    var names = data.manifest.words;
    var keys = [];
    for (var i = 0; i < names.length; ++i) {
      var next = i + 1 < names.length ? names[i + 1] : null;
      if ((next === null || next > word) && (names[i] <= word || names[i].startsWith(word))) {
        keys.push(names[i]);
      }
    }
    var ofIssues = articlesOfIssuesFor(word);
    return Promise.all(keys.map(function (key) {
      return load("w/w-" + hex(key) + ".js", "w" + key);
    })).then(function () {
      return Promise.all(keys.map(function (key) { return data.words[key]; }).concat([ofIssues]));
    }).then(function (parts) {
      var found = new Set();
      var exact = new Set();
      var issues = parts.pop();
      parts.forEach(function (part) {
        part.forEach(function (entry) {
          if (!entry[0].startsWith(word)) { return; }
          decode(entry[1]).forEach(function (id) {
            found.add(id);
            if (entry[0] === word) { exact.add(id); }
          });
        });
      });
      issues.forEach(function (issue) {
        issue.ids.forEach(function (id) {
          found.add(id);
          if (issue.exact) { exact.add(id); }
        });
      });
      var ids = Array.from(found).sort(function (a, b) { return a - b; });
      // Those that hold the word whole, not only a longer word it begins: the best matches.
      ids.exact = Array.from(exact).sort(function (a, b) { return a - b; });
      return ids;
    });
  }

  // The articles whose year and issue their issue speaks for, where the issue's number or year
  // holds a word that begins with `word`: the words' parts leave those to the issues' lists. For
  // each such issue, those articles and whether it holds the word whole.
  var issueWords = null;  // issue shown -> its folded words and its year's
  function articlesOfIssuesFor(word) {
    if (!issueWords) {
      issueWords = {};
      Object.keys(data.manifest.years).forEach(function (issue) {
        issueWords[issue] = foldedWords(issue).concat(foldedWords(data.manifest.years[issue]));
      });
    }
    var holds = function (issue) {
      return issueWords[issue].some(function (folded) { return folded.startsWith(word); });
    };
    if (!Object.keys(issueWords).some(holds)) { return Promise.resolve([]); }
    return load("i/index.js", "issueIndex").then(function () {
      var places = [];
      data.issueIndex.shown.forEach(function (issue, place) {
        if (holds(issue)) { places.push(place); }
      });
      return articlesOfIssues(places).then(function (lists) {
        return lists.map(function (ids, at) {
          var issue = data.issueIndex.shown[places[at]];
          var unspoken = new Set(ids.unspoken);
          return { ids: ids.filter(function (id) { return !unspoken.has(id); }),
                   exact: issueWords[issue].indexOf(word) >= 0 };
        });
      });
    });
  }

  function intersect(lists) {
    lists = lists.slice().sort(function (a, b) { return a.length - b.length; });
    var result = lists[0];
    for (var i = 1; i < lists.length; ++i) {
      var other = new Set(lists[i]);
      result = result.filter(function (id) { return other.has(id); });
    }
    return result;
  }

  // The best matches first: the articles that hold whole the words the reader has finished
  // typing (all but the last, and the last too once a blank follows it), then the others, each
  // in the numbers' order (the order the titles file). A word still being typed reorders
  // nothing: each keystroke's first matches stay those whose texts the one before loaded.
  function bestFirst(ids, lists, lastFinished) {
    var finished = lastFinished ? lists : lists.slice(0, -1);
    if (finished.length === 0 || finished.some(function (list) { return !list.exact; })) {
      return ids;
    }
    var whole = new Set(intersect(finished.map(function (list) { return list.exact; })));
    return ids.filter(function (id) { return whole.has(id); })
      .concat(ids.filter(function (id) { return !whole.has(id); }));
  }

  // What the reader narrowed the search to and how it is ordered: the years from and to, an
  // issue, and "" (the best matches first), "newest" or "title".
  var fromBox, toBox, issueBox, orderBox;
  function narrowing() {
    var year = function (box) { return /^\d{4}$/.test(box.value.trim()) ? Number(box.value) : null; };
    return { from: year(fromBox), to: year(toBox), issue: issueBox.value.trim(),
             order: orderBox.value };
  }
  function narrowed(n) { return n.from !== null || n.to !== null || n.issue !== ""; }

  // The articles of the issues at these places of the issues' list (newest first), an array of
  // numbers for each, in the numbers' order.
  function articlesOfIssues(places) {
    return load("i/index.js", "issueIndex").then(function () {
      var firsts = data.issueIndex.firsts;
      var fileOf = function (place) {
        var file = 0;
        while (file + 1 < firsts.length && firsts[file + 1] <= place) { ++file; }
        return file;
      };
      var files = Array.from(new Set(places.map(fileOf)));
      return Promise.all(files.map(function (file) {
        return load("i/" + file + ".js", "i" + file);
      })).then(function () {
        return places.map(function (place) {
          var file = fileOf(place);
          var line = data.issueLists[file][place - firsts[file]].split("\u007f");
          var ids = decode(line[0]);
          // Those whose year or issue the issue does not speak for.
          ids.unspoken = line.length > 1 ? decode(line[1]) : [];
          return ids;
        });
      });
    });
  }

  // The matches of those issues that the narrowing keeps, newest first where it asks for that.
  function narrowMatches(ids, n) {
    return load("i/index.js", "issueIndex").then(function () {
      var shown = data.issueIndex.shown;
      var places = [];
      shown.forEach(function (issue, place) {
        var year = Number(data.manifest.years[issue]);
        if ((n.issue === "" || issue.toLowerCase() === n.issue.toLowerCase()) &&
            (n.from === null || year >= n.from) && (n.to === null || year <= n.to)) {
          places.push(place);
        }
      });
      return articlesOfIssues(places).then(function (lists) {
        var kept = new Set(ids);
        if (n.order === "newest") {
          var newest = [];
          lists.forEach(function (list) {
            list.forEach(function (id) { if (kept.has(id)) { newest.push(id); } });
          });
          return newest;
        }
        var allowed = new Set();
        lists.forEach(function (list) { list.forEach(function (id) { allowed.add(id); }); });
        return ids.filter(function (id) { return allowed.has(id); });
      });
    });
  }

  // A text part holds its articles in blocks, each deflated on its own, behind the places where
  // the blocks begin among them (and where the last ends), three characters of base 64 each.
  var digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  function placesOf(text) {
    var places = [];
    for (var i = 0; i + 3 <= text.length; i += 3) {
      places.push((digits.indexOf(text[i]) * 64 + digits.indexOf(text[i + 1])) * 64 +
        digits.indexOf(text[i + 2]));
    }
    return places;
  }
  function linesOfBlock(packed) {
    return inflateTexts(packed).then(function (text) { return text.split("\n").slice(0, -1); });
  }
  // The blocks: the string of a part's script, or the UTF-8 bytes of its file from them on;
  // the places count bytes.
  function inflateBlocks(places, blocks) {
    var bytes = typeof blocks === "string" ? encoder.encode(blocks) : blocks;
    var inflated = [];
    for (var b = 0; b + 1 < places.length; ++b) {
      inflated.push(linesOfBlock(bytes.subarray(places[b], places[b + 1])));
    }
    return Promise.all(inflated).then(function (lines) { return [].concat.apply([], lines); });
  }

  // A whole text part's lines, loaded as a script.
  function wholePart(part) {
    return load("t/" + part + ".js", "t" + part).then(function () { return data.texts[part]; });
  }

  // From a web server, only the blocks the matches shown need are read, by their bytes: first
  // the part's places, then each block. A server that sends whole files, or a page opened from
  // the disk, has the whole part instead.
  var byBytes = /^https?:$/.test(location.protocol) && typeof fetch === "function";
  var partPlaces = {};  // part -> Promise of { blocksAt, places } or { whole: Promise of lines }
  var blockLines = {};  // "part/block" -> Promise of lines

  function bytesOf(part, first, last) {
    return fetch(base + "t/" + part + ".js", { headers: { Range: "bytes=" + first + "-" + last } })
      .then(function (response) {
        if (response.status !== 206 && response.status !== 200) { throw new Error(response.status); }
        return response.arrayBuffer().then(function (buffer) {
          return { bytes: new Uint8Array(buffer), whole: response.status === 200 };
        });
      });
  }
  // The places of a text part: the file begins KWO.texts(PART,"PLACES","BLOCKS").
  function placesOfPart(part) {
    if (!partPlaces[part]) {
      partPlaces[part] = bytesOf(part, 0, 79).then(function (got) {
        var opening = "KWO.texts(" + part + ",\"";
        var text = utf8.decode(got.bytes.subarray(0, 80));  // the opening and places: ASCII
        var end = text.indexOf("\"", opening.length);
        if (!text.startsWith(opening) || end < 0) { throw new Error("not a text part"); }
        var places = placesOf(text.slice(opening.length, end));
        var blocksAt = end + 3;  // past ","
        if (got.whole) {
          var whole = inflateBlocks(places, got.bytes.subarray(blocksAt));
          data.texts[part] = whole;
          return { whole: whole };
        }
        return { blocksAt: blocksAt, places: places };
      }).catch(function () { return { whole: wholePart(part) }; });
    }
    return partPlaces[part];
  }
  function linesOf(part, block) {
    var size = data.manifest.textBlock;
    var key = part + "/" + block;
    if (!blockLines[key]) {
      var whole = function (lines) { return lines.slice(block * size, (block + 1) * size); };
      blockLines[key] = !byBytes ? wholePart(part).then(whole) : placesOfPart(part).then(function (found) {
        if (found.whole) { return found.whole.then(whole); }
        var first = found.blocksAt + found.places[block];
        var end = found.blocksAt + found.places[block + 1];
        return bytesOf(part, first, end - 1).then(function (got) {
          return linesOfBlock(got.whole ? got.bytes.subarray(first, end) : got.bytes);
        });
      }).catch(function () {
        // A part that changed since its places were read (a publish meanwhile) is read whole.
        return wholePart(part).then(whole);
      });
    }
    return blockLines[key];
  }

  function textsOf(ids) {
    var part = data.manifest.textPart;
    var size = data.manifest.textBlock;
    return Promise.all(ids.map(function (id) {
      var within = id % part;
      return linesOf(Math.floor(id / part), Math.floor(within / size)).then(function (lines) {
        return lines[within % size];
      });
    }));
  }

  var queryBox, matchCount, resultList, moreButton;
  var asked = 0;       // the latest query's number: an older answer is not shown
  var matches = [];    // of the query shown: article numbers, or summary lines
  var shownCount = 0;
  var shownWords = []; // the folded words of the query shown, whose beginnings are marked

  // The count of the matches; of a narrowed search, how many of how many.
  function say(total, of) {
    if (of !== undefined) {
      matchCount.textContent = total + " of " + (of === 1 ? "1 match" : of + " matches");
      return;
    }
    matchCount.textContent = total === 0 ? "No matches" : total === 1 ? "1 match" : total + " matches";
  }

  // A text's fields: title, author, issue, place on the issue's page, page, year.
  function fieldsOf(line) { return line.split("\u007f"); }
  // The year of a text's article: its own, or its issue's where they are one.
  function yearOf(f) { return f[5] || data.manifest.years[f[2]] || ""; }

  // The page of an issue: by its number, or (an older file's issue that is no number, "S1")
  // by its text in hexadecimal, as the publish names it.
  function issuePage(issue) {
    return root + "i/" + (/^-?[0-9]+$/.test(issue) ? issue : "x" + hex(issue)) + ".html";
  }

  // The article's title, linking to its row on its issue's page; with the query's words, the
  // beginnings they match are marked.
  function articleLink(f, queryWords) {
    var link = document.createElement("a");
    link.href = issuePage(f[2]) + "#" + f[3];
    if (queryWords) { link.appendChild(marked(f[0], queryWords)); } else { link.textContent = f[0]; }
    return link;
  }

  // A result: its title, author, issue with the year, and page, each with the beginnings of
  // words that the query matched marked.
  function addRow(line) {
    var f = fieldsOf(line);
    var item = document.createElement("li");
    item.appendChild(articleLink(f, shownWords));
    var rest = document.createElement("span");
    function add(text, matchable) {
      rest.appendChild(matchable ? marked(text, shownWords) : document.createTextNode(text));
    }
    if (f[1]) { add(" \u2014 "); add(f[1], true); }
    add(" \u2014 KWO Quarterly No "); add(f[2], true);
    var year = yearOf(f);
    if (year) { add(" ("); add(year, true); add(")"); }
    if (f[4]) { add(", page "); add(f[4], true); }
    item.appendChild(rest);
    resultList.appendChild(item);
  }

  function showMore(number) {
    var shown = data.manifest.shown;
    var next = matches.slice(shownCount, shownCount + shown);
    var lines = typeof next[0] === "string" ? Promise.resolve(next) : textsOf(next);
    return lines.then(function (texts) {
      if (number !== asked) { return; }
      texts.forEach(addRow);
      shownCount += texts.length;
      moreButton.hidden = shownCount >= matches.length;
    });
  }

  function run() {
    var number = ++asked;
    var words = foldedWords(queryBox.value);
    resultList.textContent = "";
    moreButton.hidden = true;
    shownCount = 0;
    shownWords = words;
    if (words.length === 0) { matchCount.textContent = ""; matches = []; return Promise.resolve(); }
    // A single word is answered by the summary file of its first two characters where that file
    // sums it up: every word of up to three characters (one the file does not name matches
    // nothing), and the beginnings of very many articles. Any other query by the words' parts.
    var characters = [...words[0]];
    var file = characters.slice(0, 2).join("");
    var typed = [...queryBox.value];
    var lastFinished = typed.length > 0 && foldedPiece(typed[typed.length - 1]) === null;
    var fromParts = function () {
      return Promise.all(words.map(articlesFor)).then(function (lists) {
        var ids = bestFirst(intersect(lists), lists, lastFinished);
        return { total: ids.length, ids: ids };
      });
    };
    var n = narrowing();
    var allIds = narrowed(n) || n.order !== "";
    var answer;
    if (words.length > 1) {
      answer = fromParts();
    } else if (data.manifest.summaries.indexOf(file) < 0) {
      answer = Promise.resolve({ total: 0, ids: [] });
    } else {
      answer = load("s/s-" + hex(file) + ".js", "s" + file).then(function () {
        return data.summaryFiles[file];
      }).then(function () {
        var summary = data.summaries[words[0]];
        if (summary) { return { total: summary.count, summary: summary }; }
        return characters.length <= data.manifest.summarised ? { total: 0, ids: [] } : fromParts();
      });
    }
    moreOf = null;
    if (allIds) {
      // Narrowed or ordered otherwise: every match is needed, also of a word a summary answers.
      answer = answer.then(function (found) {
        if (!found.summary) { return found; }
        return articlesFor(words[0]).then(function (ids) {
          return { total: found.total, ids: bestFirst(ids, [ids], lastFinished) };
        });
      }).then(function (found) {
        var ids = n.order === "title" || n.order === "newest"
          ? found.ids.slice().sort(function (a, b) { return a - b; }) : found.ids;
        if (!narrowed(n) && n.order !== "newest") { return { total: ids.length, ids: ids }; }
        return narrowMatches(ids, n).then(function (kept) {
          return { total: kept.length, of: narrowed(n) ? found.total : undefined, ids: kept };
        });
      });
    }
    return answer.then(function (found) {
      if (number !== asked) { return; }
      say(found.total, found.of);
      var next = function () { return showMore(number); };
      if (found.summary) {
        // The summary holds the first matches; the rest come from the words' parts.
        matches = found.summary.lines.map(function (line) { return line.slice(line.indexOf("\t") + 1); });
        return showMore(number).then(function () {
          if (found.total <= matches.length) { return; }
          moreButton.hidden = false;
          moreOf = function () {
            return articlesFor(words[0]).then(function (ids) {
              if (number !== asked) { return; }
              matches = ids;
              moreOf = next;
              return next();
            });
          };
        });
      }
      matches = found.ids;
      moreOf = next;
      return next();
    });
  }

  // The next results of the query shown, when the reader asks for them or scrolls to their
  // end; once at a time.
  var moreOf = null;    // loads them
  var loadingMore = 0;  // the number of the query whose next results are loading
  function askForMore() {
    var number = asked;
    if (!moreOf || moreButton.hidden || loadingMore === number) { return; }
    loadingMore = number;
    moreOf().finally(function () { if (loadingMore === number) { loadingMore = 0; } });
  }
  // The reader who has scrolled down to the end of the results, "Show more" coming into view,
  // is given more; one whose results all fit in the window has not asked for more.
  function watchTheEnd() {
    new IntersectionObserver(function (entries) {
      if (entries[entries.length - 1].isIntersecting && window.scrollY > 0) { askForMore(); }
    }, { rootMargin: "0px 0px 200px 0px" }).observe(moreButton);
  }

  // A browse page's list of titles: the runs of article numbers that begin with its letter.
  // Its place is the number of titles before it.
  function titleList(view) {
    var runs = view.dataset.runs.split(" ").map(Number);
    var total = 0;
    for (var r = 0; r < runs.length; r += 2) { total += runs[r + 1] - runs[r]; }
    var body = view.tBodies[0];
    var next = 0;
    function cell(row, content) {
      var td = row.insertCell();
      if (typeof content === "string") { td.textContent = content; } else { td.appendChild(content); }
    }
    return {
      start: function (place) { body.textContent = ""; next = Math.min(place, total); },
      // The next `count` titles at most: resolves to how to draw them, which moves the place on.
      more: function (count) {
        var ids = [];
        for (var i = 0, at = 0; i < runs.length && ids.length < count; i += 2) {
          for (var id = runs[i] + Math.max(0, next - at); id < runs[i + 1] && ids.length < count; ++id) {
            ids.push(id);
          }
          at += runs[i + 1] - runs[i];
        }
        return textsOf(ids).then(function (lines) {
          return function () {
            lines.forEach(function (line) {
              var f = fieldsOf(line);
              var row = body.insertRow();
              cell(row, articleLink(f));
              cell(row, f[1]);
              cell(row, f[2]);
              cell(row, yearOf(f));
              cell(row, f[4]);
            });
            next += ids.length;
            return next >= total;
          };
        });
      }
    };
  }

  // The references of a subject under its articles: "See Glaciers" or "See also Ice ages; Moons",
  // each term a link to its list.
  function referencesOf(refs) {
    var line = document.createElement("p");
    var fields = refs.slice(1).split("\t");
    line.appendChild(document.createTextNode(refs[0] === "S" ? "See " : "See also "));
    for (var k = 0; k + 1 < fields.length; k += 2) {
      if (k > 0) { line.appendChild(document.createTextNode("; ")); }
      var link = document.createElement("a");
      link.href = "../" + fields[k + 1];
      link.textContent = fields[k];
      line.appendChild(link);
    }
    return line;
  }

  // A browse page's list of named lists (the authors; the subjects, from `folder` "v", with
  // their references): their parts, the first of them and the place in the page's list where
  // each begins. Its place is the number of entries before it; within an entry, the number of
  // its articles already drawn.
  function namedList(view, folder, store) {
    var first = Number(view.dataset.first);
    var starts = view.dataset.starts.split(" ").map(Number);
    var total = Number(view.dataset.count);
    var nextAuthor = 0;
    var nextArticle = 0;
    var items = null;  // the list the next article of the author drawn last goes to
    function author(at) {
      var k = 0;
      while (k + 1 < starts.length && starts[k + 1] <= at) { ++k; }
      var part = first + k;
      return load(folder + "/" + part + ".js", folder + part).then(function () {
        return data[store][part];
      }).then(function (entries) { return entries[at - starts[k]]; });
    }
    return {
      start: function (place) {
        view.textContent = "";
        nextAuthor = Math.min(place, total);
        nextArticle = 0;
        items = null;
      },
      // The next `count` articles at most, by author: resolves to how to draw them, which
      // moves the place on. An author with more goes on in the next window, under the same
      // heading.
      more: function (count) {
        var taken = [];  // [author, first article, end]
        var articles = 0;
        function take(at, from) {
          if (at >= total || articles >= count) { return Promise.resolve(); }
          return author(at).then(function (found) {
            var end = Math.min(found.ids.length, from + count - articles);
            taken.push([found, from, end]);
            articles += end - from;
            return end < found.ids.length ? Promise.resolve() : take(at + 1, 0);
          });
        }
        return take(nextAuthor, nextArticle).then(function () {
          var ids = [];
          taken.forEach(function (t) { ids = ids.concat(t[0].ids.slice(t[1], t[2])); });
          return textsOf(ids);
        }).then(function (lines) {
          return function () {
            var line = 0;
            taken.forEach(function (t) {
              if (t[1] === 0 || items === null) {
                var heading = document.createElement("h2");
                heading.textContent = t[0].name;
                view.appendChild(heading);
                items = document.createElement("ul");
                if (t[0].ids.length > 0) { view.appendChild(items); }
              }
              for (var a = t[1]; a < t[2]; ++a) {
                var f = fieldsOf(lines[line++]);
                var item = document.createElement("li");
                item.appendChild(articleLink(f));
                var year = yearOf(f);
                item.appendChild(document.createTextNode(" \u2014 No " + f[2] +
                  (year ? " (" + year + ")" : "") + (f[4] ? ", page " + f[4] : "")));
                items.appendChild(item);
              }
              if (t[2] < t[0].ids.length) {
                nextArticle = t[2];
              } else {
                if (t[0].refs) { view.appendChild(referencesOf(t[0].refs)); }
                ++nextAuthor;
                nextArticle = 0;
              }
            });
            return nextAuthor >= total;
          };
        });
      }
    };
  }

  // Draws the browse page's list a window at a time, from the place the address names ("#p120":
  // from the 121st entry) or from the start, and on with "Show more".
  function startBrowse(view, ready) {
    var more = document.getElementById("kwo-browse-more");
    var kind = view.dataset.kind;
    var list = kind === "titles" ? titleList(view)
      : kind === "subjects" ? namedList(view, "v", "subjects") : namedList(view, "a", "authors");
    var shown = Number(view.dataset.shown);
    var drawing = 0;  // the latest drawing's number: an older one is not shown
    window.kwoBrowsing = 0;
    function showWindow(number) {
      more.hidden = true;
      ++window.kwoBrowsing;
      return ready.then(function () { return list.more(shown); }).then(function (draw) {
        if (number !== drawing) { return; }
        more.hidden = draw();
      }).finally(function () { --window.kwoBrowsing; });
    }
    function drawFrom(place, focus) {
      var number = ++drawing;
      list.start(place);
      return showWindow(number).then(function () {
        if (focus && number === drawing) { view.focus(); }
      });
    }
    function fromAddress() {
      var place = /^#p(\d+)$/.exec(location.hash);
      return place ? Number(place[1]) : 0;
    }
    more.addEventListener("click", function () { showWindow(drawing); });
    window.addEventListener("hashchange", function () { drawFrom(fromAddress(), true); });
    drawFrom(fromAddress(), false);
  }

  // The query is kept in the page's address ("index.html?q=m%C3%BCller"), so that a copy of the
  // address, a bookmark and Back give the same results: the address is replaced as the reader
  // types, not added to the history at each keystroke.
  var addressed = { q: null, from: null, to: null, issue: null, order: null };
  function readAddress() {
    var params = new URLSearchParams(location.search);
    Object.keys(addressed).forEach(function (name) { addressed[name] = params.get(name) || ""; });
  }
  function keepInAddress() {
    var params = new URLSearchParams(location.search);
    var kept = { q: queryBox.value, from: fromBox.value, to: toBox.value, issue: issueBox.value,
                 order: orderBox.value };
    Object.keys(kept).forEach(function (name) {
      if (kept[name]) { params.set(name, kept[name]); } else { params.delete(name); }
    });
    var search = params.toString();
    try {
      history.replaceState(history.state, "", location.pathname + (search ? "?" + search : "") +
        location.hash);
    } catch (refused) {
      // A browser that does not let this page change its address: the results stand as they are.
    }
  }

  // An issue's page names each author's entry ("m12": the thirteenth of authors/m.html; "0"
  // for 0-9, "_" for the rest): the record's author, the first named, is linked to it.
  function linkAuthors() {
    document.querySelectorAll("td[data-a]").forEach(function (cell) {
      var entry = /^([a-z0_])(\d+)$/.exec(cell.dataset.a);
      var text = cell.firstChild;
      if (!entry || !text || text.nodeType !== Node.TEXT_NODE) { return; }
      var named = text.data;
      if (cell.dataset.authors) {
        var name = JSON.parse(cell.dataset.authors)[0].join(" ");
        if (named.startsWith(name)) { named = name; }
      }
      var page = entry[1] === "0" ? "0-9" : entry[1] === "_" ? "other" : entry[1];
      var link = document.createElement("a");
      link.href = root + "authors/" + page + ".html#p" + entry[2];
      link.textContent = named;
      text.data = text.data.slice(named.length);
      cell.insertBefore(link, text);
    });
  }

  function start() {
    linkAuthors();
    queryBox = document.getElementById("kwo-q");
    fromBox = document.getElementById("kwo-from");
    toBox = document.getElementById("kwo-to");
    issueBox = document.getElementById("kwo-issue");
    orderBox = document.getElementById("kwo-order");
    matchCount = document.getElementById("kwo-count");
    resultList = document.getElementById("kwo-results");
    moreButton = document.getElementById("kwo-more");
    moreButton.addEventListener("click", askForMore);
    watchTheEnd();
    queryBox.form.addEventListener("submit", function (event) { event.preventDefault(); });
    var ready = Promise.all([load("manifest.js", "manifest"), load("folds.js", "folds")]);
    // For the tests and the benchmark: searches under way, and how long the last one took from
    // the keystroke to its results on the page.
    window.kwoSearching = 0;
    var searchAgain = function () {
      var started = performance.now();
      keepInAddress();
      ++window.kwoSearching;
      ready.then(run).then(function () {
        window.kwoLastSearchMs = performance.now() - started;
      }).finally(function () { --window.kwoSearching; });
    };
    [queryBox, fromBox, toBox, issueBox].forEach(function (box) {
      box.addEventListener("input", searchAgain);
    });
    orderBox.addEventListener("change", searchAgain);
    readAddress();
    if (addressed.q) { queryBox.value = addressed.q; }
    fromBox.value = addressed.from;
    toBox.value = addressed.to;
    issueBox.value = addressed.issue;
    orderBox.value = ["newest", "title"].indexOf(addressed.order) >= 0 ? addressed.order : "";
    if (addressed.from || addressed.to || addressed.issue || orderBox.value) {
      document.getElementById("kwo-narrow").open = true;
    }
    if (queryBox.value) {
      ++window.kwoSearching;
      ready.then(run).finally(function () { --window.kwoSearching; });
    }
    var view = document.getElementById("kwo-browse");
    if (view) { startBrowse(view, ready); }
  }
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", start);
  } else {
    start();
  }
})();
