#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace kwo {

// Lets a screen reader read the article list as a table: its size, the column headings, each
// cell's text as the list paints it and the current row. Cells are made when they are asked
// for, never all at once, so a list of a million rows costs no more to read than a short one.
// Installs the factory that gives ArticleGrid its accessible table; once is enough.
void InstallArticleGridAccessibility();

}  // namespace kwo
